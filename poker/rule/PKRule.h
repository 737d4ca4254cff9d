#pragma once

// The client's Texas hold'em hand evaluator and the hand-strength score behind the strength meter.
// The server decides every showdown; the client evaluates only the local player's own cards.
//
// Cards are card ids 0..51: suit = id mod 4 (spades, clubs, diamonds, hearts) and, inside the
// evaluator, rank = (id div 4 + 12) mod 13, 0 for a deuce up to 12 for an ace. Runs of ranks never
// wrap from the ace to the deuce; only the straight check knows the five-high straight.

#include "messages/contract/Poker.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Poker {

// The hand types as the finish message and the player records number them.
using Zorvex::Contract::PKHandType;

class PKRule {
public:
    using CardIds = std::span<const std::int32_t>;
    using RankCounts = std::array<int, 13>;
    using SuitCounts = std::array<int, 4>;
    // One run of consecutive ranks: (start rank, length).
    using Run = std::array<int, 2>;

    PKRule() = delete;

    // The English name of a hand type ("HIGHT CARD" .. "ROYAL FLUSH"); empty for ERROR and any
    // value without a name.
    static std::string convertCardType(PKHandType type);

    // The strength score of the user's hole cards with the board. An absent board scores the hole
    // cards twice; an empty one (before the flop) four times. Neither argument is changed.
    static float getHandScore(std::optional<CardIds> hole, std::optional<CardIds> board);
    // The score of one card set: the starting-hand score of two cards, the hand type / 8 of five
    // or more (sorted in place), 0 otherwise.
    static float GetScoreCards(std::span<std::int32_t> cards);
    // The best hand type among the cards (up to seven), its five cards written to `output`, the
    // best first. The cards are sorted in place. Invalid input gives ERROR; slots a hand does not
    // fill keep what they held.
    static PKHandType getBestHandType(std::array<std::int32_t, 5>& output, std::span<std::int32_t> cards);

    // Every id in 0..51 and no id twice.
    static bool isValidHand(CardIds cards);
    // Sorts by rank, ascending (an exchange sort: equal ranks keep the order it leaves them in).
    static void sort(std::span<std::int32_t> cards);
    // Adds one per card to its rank's and its suit's count; ids that are no card are skipped.
    static void countCards(RankCounts& rankCounts, SuitCounts& suitCounts, CardIds cards);
    // The number of ranks whose count is exactly n.
    static int countNum(int n, const RankCounts& rankCounts);
    static int countPairs(const RankCounts& rankCounts) { return countNum(2, rankCounts); }
    static int countThreeOfKinds(const RankCounts& rankCounts) { return countNum(3, rankCounts); }
    static int countFourOfKinds(const RankCounts& rankCounts) { return countNum(4, rankCounts); }
    // Appends every maximal run of at least three present ranks, ascending by start.
    static void countStraights(std::vector<Run>& runs, const RankCounts& rankCounts);
    // Index of the largest entry, the first on ties; -1 for an empty array.
    static int getMax(std::span<const int> values);
    // Index of the first card at or after `start` with that rank (and suit, -1 for any); -1 when
    // there is none or `start` is negative.
    static int pickActualCard(int rank, int suit, CardIds cards, int start);
    static bool checkIfHasNameInType(int rank, int suit, CardIds cards);
    // The cards whose rank differs from `rank`.
    static std::vector<std::int32_t> removeOneCardFromHand(int rank, CardIds cards);
    static int getCardRank(std::int32_t id) { return (id / 4 + 12) % 13; }
    static int getCardSuit(std::int32_t id) { return id % 4; }
};

} // namespace Poker
