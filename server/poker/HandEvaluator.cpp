/*
 * Ranks poker hands by packing them into sortable integers (shapes), listing the shapes of all
 * five-card classes in order and using a shape's position as its value. The constructor looks up
 * that value for the flush masks and for the seven-card rank multisets, and BuildRankSlots places
 * the latter in a hash table. DescribeHand goes the longer way, from counts and suit masks to a
 * shape, and then finds the five cards behind it. The evaluator and the class list are
 * function-local statics built on first use; the constructor needs the list, so it is built first.
 */
#include "server/poker/HandEvaluator.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <functional>
#include <stdexcept>

namespace Zorvex::Server::Poker {

namespace {

// The order of these numbers is the ranking of the hands, because the category fills the highest
// bits of a shape and decides a comparison first.
constexpr std::uint32_t kHighCard = 0;
constexpr std::uint32_t kPair = 1;
constexpr std::uint32_t kTwoPair = 2;
constexpr std::uint32_t kTrips = 3;
constexpr std::uint32_t kStraight = 4;
constexpr std::uint32_t kFlush = 5;
constexpr std::uint32_t kFullHouse = 6;
constexpr std::uint32_t kQuads = 7;
constexpr std::uint32_t kStraightFlush = 8;

// Packs a hand into one integer whose numeric order is the hand order. Strengths run from 0
// (deuce) to 12 (ace), so each fits its four bits. A pair of aces with king, queen and jack is
// category 1 with 12, 12, 11, 10, 9 and gives 0x1CCBA9.
std::uint32_t MakeShape(std::uint32_t category, std::array<int, 5> strengths) {
    std::uint32_t shape = category << 20;
    for (int i = 0; i < 5; ++i) {
        shape |= static_cast<std::uint32_t>(strengths[static_cast<std::size_t>(i)]) << (16 - 4 * i);
    }
    return shape;
}

// The top strength of the best straight within a 13-bit strength mask, -1
// for none; the five-high straight (ace, two, three, four, five) has top 3.
int StraightTop(unsigned mask) {
    // Searching from the ace down finds the best run first: ace, 2, 3, 4, 5, 6 matches at top 4,
    // before the five-high straight is tried.
    for (int top = 12; top >= 4; --top) {
        const unsigned run = 0x1Fu << (top - 4);
        if ((mask & run) == run) {
            return top;
        }
    }
    constexpr unsigned kWheel = 0x100Fu; // ace, 2, 3, 4, 5
    return (mask & kWheel) == kWheel ? 3 : -1;
}

std::array<int, 5> StraightStrengths(int top) {
    if (top == 3) {
        // The ace plays low and goes last, so a plain straight gets 0x43210C and sorts below the
        // six-high 0x443210.
        return {3, 2, 1, 0, 12};
    }
    return {top, top - 1, top - 2, top - 3, top - 4};
}

// Fills `out` from position `from` with the highest strengths of `mask`,
// skipping `skipA` and `skipB`.
void FillKickers(std::array<int, 5>& out, int from, unsigned mask, int skipA, int skipB) {
    // A skip of -1 matches no strength. If the mask runs out, the remaining positions keep what
    // the caller put there.
    for (int s = 12; s >= 0 && from < 5; --s) {
        if ((mask >> s & 1u) != 0 && s != skipA && s != skipB) {
            out[static_cast<std::size_t>(from++)] = s;
        }
    }
}

// The five-strength "shape" of a hand class: its category (the royal flush
// counted as a straight flush) in bits 20..23 and the five strengths in
// significance order below, so that shapes compare like hands.
std::uint32_t ShapeOfCounts(const std::array<int, 13>& counts) {
    unsigned present = 0;
    int quads = -1;
    std::array<int, 3> trips{-1, -1, -1};
    std::array<int, 3> pairs{-1, -1, -1};
    int nTrips = 0;
    int nPairs = 0;
    // Going from ace to deuce stores trips and pairs highest first, so index 0 is the best of its
    // kind.
    for (int s = 12; s >= 0; --s) {
        const int c = counts[static_cast<std::size_t>(s)];
        if (c > 0) {
            present |= 1u << s;
        }
        if (c >= 4 && quads < 0) {
            quads = s;
        } else if (c == 3 && nTrips < 3) {
            trips[static_cast<std::size_t>(nTrips++)] = s;
        } else if (c == 2 && nPairs < 3) {
            pairs[static_cast<std::size_t>(nPairs++)] = s;
        }
    }
    std::array<int, 5> out{};
    if (quads >= 0) {
        out = {quads, quads, quads, quads, 0};
        FillKickers(out, 4, present, quads, -1);
        return MakeShape(kQuads, out);
    }
    if (nTrips > 0 && (nTrips > 1 || nPairs > 0)) {
        const int t = trips[0];
        // Second trips can serve as the pair: K K K 9 9 9 4 is kings full of nines, with p taken
        // from trips[1]. The -1 marks a missing candidate and loses to any real strength.
        const int p = std::max(nTrips > 1 ? trips[1] : -1, nPairs > 0 ? pairs[0] : -1);
        return MakeShape(kFullHouse, {t, t, t, p, p});
    }
    // Must come before the test for trips, because 9 9 9 8 7 6 5 holds both. Quads or a full house
    // leave at most four different strengths in seven cards, so they cannot meet a straight.
    if (const int top = StraightTop(present); top >= 0) {
        return MakeShape(kStraight, StraightStrengths(top));
    }
    if (nTrips > 0) {
        const int t = trips[0];
        out = {t, t, t, 0, 0};
        FillKickers(out, 3, present, t, -1);
        return MakeShape(kTrips, out);
    }
    if (nPairs >= 2) {
        const int a = pairs[0];
        const int b = pairs[1];
        out = {a, a, b, b, 0};
        // A third pair is still in `present` and can supply the kicker: in A A K K Q Q 2 it is the
        // queen.
        FillKickers(out, 4, present, a, b);
        return MakeShape(kTwoPair, out);
    }
    if (nPairs == 1) {
        const int p = pairs[0];
        out = {p, p, 0, 0, 0};
        FillKickers(out, 2, present, p, -1);
        return MakeShape(kPair, out);
    }
    FillKickers(out, 0, present, -1, -1);
    return MakeShape(kHighCard, out);
}

// Expects at least five bits and keeps the best five of a longer mask. All strengths are of one
// suit, so a straight among them is a straight flush.
std::uint32_t ShapeOfFlushMask(unsigned mask) {
    if (const int top = StraightTop(mask); top >= 0) {
        return MakeShape(kStraightFlush, StraightStrengths(top));
    }
    std::array<int, 5> out{};
    FillKickers(out, 0, mask, -1, -1);
    return MakeShape(kFlush, out);
}

// Every class shape, ascending; index + 1 is the class value.
const std::vector<std::uint32_t>& ClassShapes() {
    static const std::vector<std::uint32_t> shapes = [] {
        std::vector<std::uint32_t> all;
        all.reserve(kHandClassCount);
        std::array<int, 13> counts{};
        std::function<void(int, int)> walk = [&](int strength, int left) {
            if (strength == 13) {
                if (left == 0) {
                    all.push_back(ShapeOfCounts(counts));
                }
                return;
            }
            // Tries 0 to 4 cards of this strength and leaves the rest to the higher ones. Five
            // cards give 6,175 multisets: 6,188 selections with repetition, less the 13 with five
            // alike.
            for (int c = 0; c <= std::min(4, left); ++c) {
                counts[static_cast<std::size_t>(strength)] = c;
                walk(strength + 1, left - c);
            }
            counts[static_cast<std::size_t>(strength)] = 0;
        };
        walk(0, 5);
        // The 1,287 five-bit masks add the flushes and straight flushes, which brings the total to
        // 7,462.
        for (unsigned mask = 0; mask < (1u << 13); ++mask) {
            if (std::popcount(mask) == 5) {
                all.push_back(ShapeOfFlushMask(mask));
            }
        }
        // Sorting turns a position into a rank, and the binary search in ValueOfShape depends on
        // it.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        if (all.size() != static_cast<std::size_t>(kHandClassCount)) {
            throw std::logic_error("hand classes: wrong count");
        }
        return all;
    }();
    return shapes;
}

// The class value (1..7462) of a shape, 0 for a shape that is no class.
HandValue ValueOfShape(std::uint32_t shape) {
    const auto& shapes = ClassShapes();
    const auto it = std::lower_bound(shapes.begin(), shapes.end(), shape);
    if (it == shapes.end() || *it != shape) {
        return 0;
    }
    return static_cast<HandValue>(it - shapes.begin() + 1);
}

} // namespace

const HandEvaluator& HandEvaluator::Instance() {
    static const HandEvaluator instance;
    return instance;
}

HandEvaluator::HandEvaluator() {
    std::uint64_t power = 1;
    for (int strength = 0; strength < 13; ++strength) {
        for (int suit = 0; suit < 4; ++suit) {
            const Card card = Card::FromStrength(strength, suit);
            // A strength occurs at most four times, so the base-5 digits cannot carry. The largest
            // seven-card sum, four aces and three kings, is 1,123,046,875 and stays below bit 32.
            // A suit counter goes from 3 to at most 10 and does not spill into the next one.
            cardKeys_[static_cast<std::size_t>(card.Id())] = power + (1ull << (32 + 4 * suit));
            cardBits_[static_cast<std::size_t>(card.Id())] = 1ull << (16 * suit + strength);
        }
        power *= 5;
    }

    for (unsigned mask = 0; mask < (1u << 13); ++mask) {
        // Masks with fewer than five strengths hold no flush and keep the value 0.
        if (std::popcount(mask) >= 5) {
            values_[kFlushBase + mask] = ValueOfShape(ShapeOfFlushMask(mask));
        }
    }

    // Every multiset of seven strengths with at most four of each.
    std::vector<std::uint32_t> keys;
    std::vector<HandValue> values;
    keys.reserve(49205);
    values.reserve(49205);
    std::array<int, 13> counts{};
    // Builds the same base-5 sums as the card keys: `unit` is 5^strength and is added once per
    // card. Keys and values are pushed together, so equal indexes belong to one multiset.
    std::function<void(int, int, std::uint32_t, std::uint32_t)> walk =
        [&](int strength, int left, std::uint32_t key, std::uint32_t unit) {
            if (strength == 13) {
                if (left == 0) {
                    keys.push_back(key);
                    values.push_back(ValueOfShape(ShapeOfCounts(counts)));
                }
                return;
            }
            for (int c = 0; c <= std::min(4, left); ++c) {
                counts[static_cast<std::size_t>(strength)] = c;
                walk(strength + 1, left - c, key + static_cast<std::uint32_t>(c) * unit, unit * 5);
            }
            counts[static_cast<std::size_t>(strength)] = 0;
        };
    walk(0, 7, 0, 1);

    // BuildRankSlots gives up before it writes a table, so without this throw all hands without a
    // flush would be valued 0.
    if (!BuildRankSlots(keys, values)) {
        throw std::logic_error("hand evaluator: the rank hash has collisions");
    }
}

// Searches a displacement for each bucket that sends its keys to free slots, then stores the
// values there. Bucket and base slot must be cut from the product exactly as Slot does it, or
// lookups would read the wrong entries.
bool HandEvaluator::BuildRankSlots(const std::vector<std::uint32_t>& keys,
                                   const std::vector<HandValue>& values) {
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    std::vector<std::vector<std::uint32_t>> buckets(kBuckets); // indexes into keys
    std::vector<std::uint32_t> baseSlot(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t p = Product(keys[i]);
        buckets[p >> (64 - kBucketBits)].push_back(static_cast<std::uint32_t>(i));
        baseSlot[i] = static_cast<std::uint32_t>(p >> (64 - kBucketBits - kSlotBits)) & 0xFFFF;
    }
    std::vector<std::uint32_t> order(kBuckets);
    for (std::size_t b = 0; b < kBuckets; ++b) {
        order[b] = static_cast<std::uint32_t>(b);
        auto& members = buckets[b];
        for (std::size_t x = 0; x < members.size(); ++x) {
            // XOR with one displacement keeps different slots different, so checking the pairs
            // once is enough; the search below has to avoid just the slots of other buckets.
            for (std::size_t y = x + 1; y < members.size(); ++y) {
                if (baseSlot[members[x]] == baseSlot[members[y]]) {
                    return false; // no displacement can separate these two
                }
            }
        }
    }
    // Large buckets need many free slots at once and go first, while the table is still empty. The
    // stable sort makes the outcome repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return buckets[a].size() > buckets[b].size(); });

    std::vector<bool> used(kSlots, false);
    std::array<std::uint16_t, kBuckets> displacement{};
    for (const std::uint32_t b : order) {
        const auto& members = buckets[b];
        // Sizes are descending, so the remaining buckets are empty too and keep displacement 0.
        if (members.empty()) {
            break;
        }
        bool placed = false;
        // Takes the first displacement that fits. Base slots 5 and 9 with d = 2 land on 7 and 11.
        for (std::uint32_t d = 0; d < kSlots && !placed; ++d) {
            placed = std::all_of(members.begin(), members.end(),
                                 [&](std::uint32_t i) { return !used[baseSlot[i] ^ d]; });
            if (placed) {
                for (const std::uint32_t i : members) {
                    used[baseSlot[i] ^ d] = true;
                }
                displacement[b] = static_cast<std::uint16_t>(d);
            }
        }
        if (!placed) {
            return false;
        }
    }

    // Must precede the loop, since Slot reads displacement_.
    displacement_ = displacement;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        values_[Slot(Product(keys[i]))] = values[i];
    }
    return true;
}

std::size_t HandEvaluator::TableBytes() const {
    return sizeof(cardKeys_) + sizeof(cardBits_) + sizeof(displacement_) + sizeof(values_) +
           sizeof(kCategoryByValue);
}

HandDescription DescribeHand(std::span<const Card> cards) {
    HandDescription result;
    if (cards.size() < 5 || cards.size() > 7) {
        return result;
    }
    std::uint64_t seen = 0;
    std::array<int, 13> counts{};
    std::array<unsigned, 4> suitMasks{};
    std::array<int, 4> suitCounts{};
    for (const Card c : cards) {
        // The id is checked first, because a shift by an id outside 0..63 is undefined.
        if (!Card::IsValidId(c.Id()) || (seen >> c.Id() & 1u) != 0) {
            return result;
        }
        seen |= 1ull << c.Id();
        ++counts[static_cast<std::size_t>(c.Strength())];
        suitMasks[static_cast<std::size_t>(c.Suit())] |= 1u << c.Strength();
        ++suitCounts[static_cast<std::size_t>(c.Suit())];
    }
    int flushSuit = -1;
    for (int s = 0; s < 4; ++s) {
        if (suitCounts[static_cast<std::size_t>(s)] >= 5) {
            flushSuit = s;
        }
    }
    // At most one suit can hold five of seven cards. Its five different strengths rule out quads
    // and a full house, so the counts can be ignored.
    const std::uint32_t shape = flushSuit >= 0
                                    ? ShapeOfFlushMask(suitMasks[static_cast<std::size_t>(flushSuit)])
                                    : ShapeOfCounts(counts);
    // The rank slots were filled for seven-card multisets; shorter hands are looked up in the
    // class list.
    result.value = cards.size() == 7 ? HandEvaluator::Instance().Evaluate(cards.data()) : ValueOfShape(shape);
    assert(result.value == ValueOfShape(shape));
    result.category = HandEvaluator::CategoryOf(result.value);

    std::uint64_t taken = 0;
    for (int i = 0; i < 5; ++i) {
        // Reads the strengths back from the shape. `taken` makes a repeated strength pick another
        // card, so a pair of nines yields two different nines, lowest suit number first.
        const int strength = static_cast<int>(shape >> (16 - 4 * i) & 0xF);
        for (int suit = 0; suit < 4; ++suit) {
            // Another suit may hold the same strength, but that card is not part of the flush.
            if (flushSuit >= 0 && suit != flushSuit) {
                continue;
            }
            const Card c = Card::FromStrength(strength, suit);
            if ((seen >> c.Id() & 1u) != 0 && (taken >> c.Id() & 1u) == 0) {
                taken |= 1ull << c.Id();
                result.best[static_cast<std::size_t>(i)] = c;
                break;
            }
        }
    }
    assert(std::popcount(taken) == 5);
    return result;
}

} // namespace Zorvex::Server::Poker
