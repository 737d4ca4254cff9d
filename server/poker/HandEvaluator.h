#pragma once

// The seven-card hand evaluator.
//
// A hand's value is its class among the 7,462 distinct five-card hands, 1
// (seven-five-four-three-deuce) to 7,462 (the royal flush); a higher value
// beats a lower one and equal values split.
//
// How it works: every card adds a 64-bit key. The low 32 bits sum 5^strength,
// a base-5 count of each strength that is unique for every multiset of
// ranks; bits 32..47 hold one counter per suit, each started at 3, so bit 3
// of a suit's nibble rises exactly when that suit holds five cards or more.
// Beside the key a second word ORs one bit per card at 16 * suit + strength.
//  - Without a flush the base-5 count is hashed without collisions: one
//    multiply gives a bucket (top 13 bits) and a slot (next 16 bits); the
//    bucket's displacement, XORed into the slot, was chosen when the tables
//    were built so that all 49,205 seven-card rank multisets land on distinct
//    slots of a 65,536-entry table.
//  - A flush reads the 13-bit strength mask of its suit in 8,192 entries
//    placed after those slots.
// The tables (about 172 KiB) are built once, on first use.

#include "server/poker/Card.h"
#include "server/poker/PokerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Zorvex::Server::Poker {

using HandValue = std::uint16_t;

inline constexpr int kHandClassCount = 7462;

// Cards added one at a time; copies are cheap, so enumerations can keep one
// per depth.
struct HandAccumulator {
    static constexpr std::uint64_t kSuitCounterStart = 0x3333ull << 32;
    std::uint64_t key = kSuitCounterStart;
    std::uint64_t suitBits = 0;
};

class HandEvaluator {
public:
    // The shared, immutable tables (built on the first call, thread-safe).
    static const HandEvaluator& Instance();

    HandAccumulator Add(HandAccumulator acc, Card card) const {
        const auto id = static_cast<std::size_t>(card.Id());
        acc.key += cardKeys_[id];
        acc.suitBits |= cardBits_[id];
        return acc;
    }

    // The value of exactly seven distinct cards held in `acc`.
    HandValue Evaluate(HandAccumulator acc) const {
        const std::uint64_t flush = acc.key & kFlushFlags;
        if (flush != 0) [[unlikely]] {
            return values_[kFlushBase + ((acc.suitBits >> (16 * FlushSuit(flush))) & 0x1FFF)];
        }
        return values_[RankSlot(acc.key)];
    }

    // The value of seven distinct cards. Only the keys are summed; a flush
    // (three hands in a hundred) collects its suit's strengths afterwards.
    HandValue Evaluate(const Card* cards) const {
        std::uint64_t key = HandAccumulator::kSuitCounterStart;
        for (int i = 0; i < 7; ++i) {
            key += cardKeys_[static_cast<std::size_t>(cards[i].Id())];
        }
        const std::uint64_t flush = key & kFlushFlags;
        if (flush != 0) [[unlikely]] {
            const int suit = FlushSuit(flush);
            std::uint32_t mask = 0;
            for (int i = 0; i < 7; ++i) {
                mask |= cards[i].Suit() == suit ? 1u << cards[i].Strength() : 0u;
            }
            return values_[kFlushBase + mask];
        }
        return values_[RankSlot(key)];
    }
    HandValue Evaluate(std::span<const Card, 7> cards) const { return Evaluate(cards.data()); }

    // ERROR for 0 and anything above 7,462.
    static PKHandType CategoryOf(HandValue value) {
        return value <= kHandClassCount ? static_cast<PKHandType>(kCategoryByValue[value])
                                        : PKHandType::ERROR;
    }

    // Bytes of every lookup table used by Evaluate and CategoryOf.
    std::size_t TableBytes() const;

private:
    // The category of every value; 0 is no value.
    static constexpr std::array<std::int8_t, kHandClassCount + 1> kCategoryByValue = [] {
        // Highest value of each category, high card to royal flush.
        constexpr std::array<int, 10> top = {1277, 4137, 4995, 5853, 5863, 7140, 7296, 7452, 7461, 7462};
        std::array<std::int8_t, kHandClassCount + 1> table{};
        table[0] = static_cast<std::int8_t>(PKHandType::ERROR);
        std::size_t category = 0;
        for (int v = 1; v <= kHandClassCount; ++v) {
            while (v > top[category]) {
                ++category;
            }
            table[static_cast<std::size_t>(v)] = static_cast<std::int8_t>(category);
        }
        return table;
    }();
    static constexpr std::uint64_t kFlushFlags = 0x8888ull << 32;
    static constexpr int kBucketBits = 13;
    static constexpr int kSlotBits = 16;
    // Flush values follow the 65,536 rank slots in one table.
    static constexpr std::uint32_t kFlushBase = 1u << kSlotBits;
    // Found by trying odd constants until every bucket could be displaced;
    // the constructor throws should the tables ever stop fitting.
    static constexpr std::uint64_t kMultiplier = 0x2e65dd7d4a5044a5ull;

    HandEvaluator();
    bool BuildRankSlots(const std::vector<std::uint32_t>& keys, const std::vector<HandValue>& values);

    static int FlushSuit(std::uint64_t flushFlags) { return (__builtin_ctzll(flushFlags) - 35) / 4; }
    static std::uint64_t Product(std::uint32_t rankKey) { return rankKey * kMultiplier; }
    std::uint32_t Slot(std::uint64_t product) const {
        const auto bucket = static_cast<std::uint32_t>(product >> (64 - kBucketBits));
        const auto slot = static_cast<std::uint32_t>(product >> (64 - kBucketBits - kSlotBits)) & 0xFFFF;
        return slot ^ displacement_[bucket];
    }
    std::uint32_t RankSlot(std::uint64_t key) const { return Slot(Product(static_cast<std::uint32_t>(key))); }

    std::array<std::uint64_t, Card::kCount> cardKeys_{};
    std::array<std::uint64_t, Card::kCount> cardBits_{};
    std::array<std::uint16_t, 1u << kBucketBits> displacement_{};
    std::array<HandValue, kFlushBase + (1u << 13)> values_{};
};

// A hand's category and its five best cards, most significant first (the
// quads before the kicker, the trips before the pair, a straight from its
// top card, the five-high straight ending with the ace).
struct HandDescription {
    PKHandType category = PKHandType::ERROR;
    HandValue value = 0;
    std::array<Card, 5> best{};
};

// Five to seven distinct cards; anything else gives category ERROR and value
// 0. A second call beside Evaluate, meant for a showdown's few players.
HandDescription DescribeHand(std::span<const Card> cards);

} // namespace Zorvex::Server::Poker
