/*
 * Turns card ids into a hand type, the five cards that form it and a strength score. getHandScore
 * copies the caller's cards and has GetScoreCards rate the hole cards, the board and both
 * together; from five cards on, that score comes from getBestHandType. There the cards are
 * validated, sorted by rank and counted by rank and suit, and the categories are then tested in a
 * fixed order until one returns. The sort has to come first, because the flush, high-card and
 * two-pair branches read the strongest cards from the end. Nothing is kept between calls; the
 * sorted span and the output array belong to the caller.
 */
#include "poker/rule/PKRule.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

namespace Poker {

namespace {

constexpr int kRankCount = 13;
constexpr int kAce = 12;
// A five-rank window that starts here covers ranks 8 to 12, ten to ace, which is how a royal flush
// is told from other straight flushes.
constexpr int kTenRank = 8;
constexpr int kCardCount = 52;

bool IsCard(std::int32_t id) {
    return id >= 0 && id < kCardCount;
}

// The poker order level of a card: 2 (deuce) .. 14 (ace).
int OrderLevel(std::int32_t id) {
    return PKRule::getCardRank(id) + 2;
}

// The index must not be negative: -1 would become a huge size_t and read far outside the array.
std::size_t At(int index) {
    return static_cast<std::size_t>(index);
}

// Highest rank at or below `from` whose count is exactly n, skipping `except`; -1 when none.
int HighestRankWithCount(const PKRule::RankCounts& counts, int n, int from = kAce, int except = -1) {
    // A negative `from` skips the loop and gives -1, so callers may pass `high - 1` even when high
    // is the deuce.
    for (int r = from; r >= 0; --r) {
        if (r != except && counts[At(r)] == n) {
            return r;
        }
    }
    return -1;
}

// Fills the output slots in order from the chosen cards; any card that cannot be found makes
// the whole evaluation fail.
class Picker {
public:
    Picker(std::array<std::int32_t, 5>& output, std::span<const std::int32_t> cards)
        : output_(output), cards_(cards) {}

    // The first card of that rank and suit at or after `start`; its index, or -1 (and failed).
    int Take(int rank, int suit, int start = 0) {
        const int index = PKRule::pickActualCard(rank, suit, cards_, start);
        Put(index);
        return index;
    }
    // Every card of the rank, in sorted order, up to `count` of them.
    void TakeAll(int rank, int count) {
        // Each search resumes just after the last hit, so the same card is never taken twice;
        // starting from -1 makes the first search begin at index 0.
        int index = -1;
        for (int i = 0; i < count; ++i) {
            index = Take(rank, -1, index + 1);
            if (index < 0) {
                return;
            }
        }
    }
    void Put(int index) {
        // Failure is sticky, and a sixth card counts as one too. Cards written before the failure
        // stay in the output.
        if (index < 0 || next_ >= output_.size()) {
            failed_ = true;
            return;
        }
        output_[next_++] = cards_[At(index)];
    }
    bool Failed() const { return failed_; }
    PKHandType Result(PKHandType type) const { return failed_ ? PKHandType::ERROR : type; }

private:
    // Both members refer to the caller's storage, so a Picker must not outlive the array or the
    // cards, and the cards must not be reordered while it picks by index.
    std::array<std::int32_t, 5>& output_;
    std::span<const std::int32_t> cards_;
    std::size_t next_ = 0;
    bool failed_ = false;
};

} // namespace

std::string PKRule::convertCardType(PKHandType type) {
    switch (type) {
    case PKHandType::HIGH_CARD:
        return "HIGHT CARD";
    case PKHandType::ONE_PAIR:
        return "PAIR";
    case PKHandType::TWO_PAIR:
        return "TWO PAIR";
    case PKHandType::THREE_OF_A_KIND:
        return "THREE OF A KIND";
    case PKHandType::STRAIGHT:
        return "STRAIGHT";
    case PKHandType::FLUSH:
        return "FLUSH";
    case PKHandType::FULL_HOUSE:
        return "FULL HOUSE";
    case PKHandType::FOUR_OF_A_KIND:
        return "FOUR OF A KIND";
    case PKHandType::STRAIGHT_FLUSH:
        return "STRAIGHT FLUSH";
    case PKHandType::STRAIGHT_FLUSH_KING:
        return "ROYAL FLUSH";
    case PKHandType::ERROR:
        break;
    }
    return "";
}

float PKRule::getHandScore(std::optional<CardIds> hole, std::optional<CardIds> board) {
    if (!hole || hole->empty()) {
        return 0.0f;
    }
    // Scoring sorts card sets in place; work on copies so the caller's lists stay as they are.
    std::vector<std::int32_t> holeCards(hole->begin(), hole->end());
    const float holeScore = holeCards.size() >= 2 ? GetScoreCards(holeCards) : 0.0f;
    if (!board) {
        return 2.0f * holeScore;
    }
    std::vector<std::int32_t> all(hole->begin(), hole->end());
    all.insert(all.end(), board->begin(), board->end());
    std::vector<std::int32_t> boardCards(board->begin(), board->end());
    // The board's own score is taken off once, so a hand made by the board alone counts less than
    // one the hole cards improve. As Ks with Kd 7c 2h gives 2 * 0.125 for the pair, plus 2 *
    // 0.1865 for the hole cards, minus 0 for three board cards: about 0.623.
    return 2.0f * GetScoreCards(all) + (2.0f * holeScore - GetScoreCards(boardCards));
}

float PKRule::GetScoreCards(std::span<std::int32_t> cards) {
    float score = 0.0f;
    // Sets of none, one, three or four cards match neither branch and score 0.
    if (cards.size() == 2) {
        // Two ids that are no cards, or one card twice, are no starting hand.
        if (!isValidHand(cards)) {
            return 0.0f;
        }
        if (getCardSuit(cards[0]) == getCardSuit(cards[1])) {
            score += 0.1f;
        }
        const int first = OrderLevel(cards[0]);
        const int second = OrderLevel(cards[1]);
        score += static_cast<float>(first) / 312.0f;
        score += static_cast<float>(second) / 312.0f;
        if (first == second) {
            score += 0.15f;
        }
    } else if (cards.size() >= 5) {
        std::array<std::int32_t, 5> best{};
        // Only the type matters here and the chosen five are dropped. The absolute value keeps the
        // score from going negative when the type is ERROR.
        score += static_cast<float>(std::abs(static_cast<int>(getBestHandType(best, cards)))) * 0.125f;
    }
    return score;
}

PKHandType PKRule::getBestHandType(std::array<std::int32_t, 5>& output, std::span<std::int32_t> cards) {
    // This runs before the sort, so a rejected hand keeps its order and the output is not touched.
    // It also rules out duplicates, so no rank can count more than four.
    if (!isValidHand(cards)) {
        return PKHandType::ERROR;
    }
    sort(cards);
    // An empty set passes isValidHand, so it needs its own check.
    if (cards.empty()) {
        return PKHandType::ERROR;
    }
    RankCounts ranks{};
    SuitCounts suits{};
    countCards(ranks, suits, cards);
    const int pairs = countPairs(ranks);
    const int trips = countThreeOfKinds(ranks);
    const int quads = countFourOfKinds(ranks);
    // Among seven cards at most one suit can reach five, so the fullest suit is the only flush
    // candidate.
    const int flushSuit = getMax(suits);

    std::vector<Run> runs;
    countStraights(runs, ranks);
    const Run* bestRun = nullptr;
    for (const Run& run : runs) {
        // Only the longest run matters for up to seven cards. With 2 3 4 5 Q K A the runs are {0,
        // 4} and {10, 3}, and the longer one leads to the five-high straight. The pointer stays
        // valid because `runs` no longer changes.
        if (bestRun == nullptr || run[1] > (*bestRun)[1]) {
            bestRun = &run;
        }
    }

    Picker pick(output, cards);
    const CardIds sorted = cards;

    if (suits[At(flushSuit)] >= 5) {
        if (bestRun != nullptr && (*bestRun)[1] >= 5) {
            const int runStart = (*bestRun)[0];
            // Windows are tried from the highest down, so the best straight flush wins. For 6d 7d
            // 8d 9d Td Jc the run is {4, 6}: start 5 (seven to jack) fails on the jack, then start
            // 4 (six to ten) succeeds.
            for (int start = runStart + (*bestRun)[1] - 5; start >= runStart; --start) {
                bool suited = true;
                for (int r = start; r < start + 5 && suited; ++r) {
                    suited = checkIfHasNameInType(r, flushSuit, sorted);
                }
                if (suited) {
                    for (int r = start + 4; r >= start; --r) {
                        pick.Take(r, flushSuit);
                    }
                    return pick.Result(start == kTenRank ? PKHandType::STRAIGHT_FLUSH_KING
                                                         : PKHandType::STRAIGHT_FLUSH);
                }
            }
        }
        // The five-high straight flush (ace, deuce to five of one suit) beats a flush too.
        bool wheel = checkIfHasNameInType(kAce, flushSuit, sorted);
        for (int r = 0; r <= 3 && wheel; ++r) {
            wheel = checkIfHasNameInType(r, flushSuit, sorted);
        }
        if (wheel) {
            for (int r = 3; r >= 0; --r) {
                pick.Take(r, flushSuit);
            }
            // The ace plays low here, so it goes in the last slot.
            pick.Take(kAce, flushSuit);
            return pick.Result(PKHandType::STRAIGHT_FLUSH);
        }
        int taken = 0;
        // The cards ascend by rank, so walking back from the end takes the five highest of the
        // suit, best first.
        for (int i = static_cast<int>(cards.size()) - 1; i >= 0 && taken < 5; --i) {
            if (getCardSuit(cards[At(i)]) == flushSuit) {
                pick.Put(i);
                ++taken;
            }
        }
        return pick.Result(PKHandType::FLUSH);
    }

    // Flush and straight may be tested before quads and full house because seven cards cannot hold
    // both kinds. Five different ranks leave two spare cards, while quads or a full house would
    // need three. Larger sets would break this order.
    if (bestRun != nullptr) {
        const int runStart = (*bestRun)[0];
        const int runLength = (*bestRun)[1];
        // The length must be exactly 4: once the six is present the run has five or more ranks,
        // and the higher straight below has to win.
        if (runLength == 4 && runStart == 0 && ranks[At(kAce)] > 0) {
            for (int r = 3; r >= 0; --r) {
                pick.Take(r, -1);
            }
            pick.Take(kAce, -1);
            return pick.Result(PKHandType::STRAIGHT);
        }
        if (runLength >= 5) {
            const int top = runStart + runLength - 1;
            for (int r = top; r > top - 5; --r) {
                pick.Take(r, -1);
            }
            return pick.Result(PKHandType::STRAIGHT);
        }
    }

    if (quads >= 1) {
        const int q = HighestRankWithCount(ranks, 4);
        for (int suit = 0; suit < 4; ++suit) {
            pick.Take(q, suit);
        }
        // Any other rank can supply the kicker, even one held two or three times. With just the
        // four cards nothing is found, the fifth slot keeps its content and the type still stands.
        for (int r = kAce; r >= 0; --r) {
            if (r != q && ranks[At(r)] > 0) {
                pick.Take(r, -1);
                break;
            }
        }
        return pick.Result(PKHandType::FOUR_OF_A_KIND);
    }

    if (trips == 1) {
        const int t = HighestRankWithCount(ranks, 3);
        pick.TakeAll(t, 3);
        if (pairs == 0) {
            int kickers = 0;
            for (int r = kAce; r >= 0 && kickers < 2; --r) {
                if (r != t && ranks[At(r)] > 0) {
                    pick.Take(r, -1);
                    ++kickers;
                }
            }
            return pick.Result(PKHandType::THREE_OF_A_KIND);
        }
        // Two pairs may sit beside the trips; the higher one fills the hand.
        pick.TakeAll(HighestRankWithCount(ranks, 2), 2);
        return pick.Result(PKHandType::FULL_HOUSE);
    }

    if (trips >= 2) {
        const int high = HighestRankWithCount(ranks, 3);
        pick.TakeAll(high, 3);
        // The lower trips serve as the pair, so only two of its cards are taken. Searching from
        // `high - 1` keeps the first rank from being found again.
        pick.TakeAll(HighestRankWithCount(ranks, 3, high - 1), 2);
        return pick.Result(PKHandType::FULL_HOUSE);
    }

    // No rank repeats at this point, so the last five sorted cards are simply the five highest.
    if (pairs == 0) {
        if (cards.size() < 5) {
            return PKHandType::ERROR;
        }
        for (int i = 0; i < 5; ++i) {
            pick.Put(static_cast<int>(cards.size()) - 1 - i);
        }
        return pick.Result(PKHandType::HIGH_CARD);
    }

    if (pairs == 1) {
        const int p = HighestRankWithCount(ranks, 2);
        pick.TakeAll(p, 2);
        int kickers = 0;
        for (int r = kAce; r >= 0 && kickers < 3; --r) {
            if (ranks[At(r)] == 1) {
                pick.Take(r, -1);
                ++kickers;
            }
        }
        return pick.Result(PKHandType::ONE_PAIR);
    }

    const int high = HighestRankWithCount(ranks, 2);
    const int low = HighestRankWithCount(ranks, 2, high - 1);
    pick.TakeAll(high, 2);
    pick.TakeAll(low, 2);
    // Only the two pairs in use are removed, so a third pair can still give the kicker. For Q Q 9
    // 9 4 4 2 the rest is 2 4 4, and its last card, a four, is the highest.
    const std::vector<std::int32_t> rest = removeOneCardFromHand(low, removeOneCardFromHand(high, sorted));
    if (rest.empty() || pick.Failed()) {
        return PKHandType::ERROR;
    }
    output[4] = rest.back();
    return PKHandType::TWO_PAIR;
}

bool PKRule::isValidHand(CardIds cards) {
    std::array<bool, kCardCount> seen{};
    for (const std::int32_t id : cards) {
        // The range check must come first, since the id is used as an index into `seen`.
        if (!IsCard(id) || seen[At(id)]) {
            return false;
        }
        seen[At(id)] = true;
    }
    return true;
}

void PKRule::sort(std::span<std::int32_t> cards) {
    // Writing `i + 1 < size` instead of `i < size - 1` avoids unsigned wrap-around on an empty
    // span.
    for (std::size_t i = 0; i + 1 < cards.size(); ++i) {
        for (std::size_t j = i + 1; j < cards.size(); ++j) {
            if (getCardRank(cards[j]) < getCardRank(cards[i])) {
                std::swap(cards[i], cards[j]);
            }
        }
    }
}

void PKRule::countCards(RankCounts& rankCounts, SuitCounts& suitCounts, CardIds cards) {
    for (const std::int32_t id : cards) {
        // The counts are added to what the arrays already hold, so callers start from zeroed ones.
        // Skipping bad ids also keeps the indexes in range: the suit of -1 would be -1.
        if (IsCard(id)) {
            ++rankCounts[At(getCardRank(id))];
            ++suitCounts[At(getCardSuit(id))];
        }
    }
}

int PKRule::countNum(int n, const RankCounts& rankCounts) {
    int count = 0;
    for (const int c : rankCounts) {
        if (c == n) {
            ++count;
        }
    }
    return count;
}

void PKRule::countStraights(std::vector<Run>& runs, const RankCounts& rankCounts) {
    int start = -1;
    // The extra step at r = 13 counts as an absent rank, which closes a run that ends at the ace.
    for (int r = 0; r <= kRankCount; ++r) {
        const bool present = r < kRankCount && rankCounts[At(r)] >= 1;
        if (present && start < 0) {
            start = r;
        } else if (!present && start >= 0) {
            if (r - start >= 3) {
                runs.push_back({start, r - start});
            }
            start = -1;
        }
    }
}

int PKRule::getMax(std::span<const int> values) {
    if (values.empty()) {
        return -1;
    }
    int best = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // The strict comparison keeps the first of equal entries.
        if (values[i] > values[At(best)]) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

int PKRule::pickActualCard(int rank, int suit, CardIds cards, int start) {
    if (start < 0) {
        return -1;
    }
    for (std::size_t i = At(start); i < cards.size(); ++i) {
        if (getCardRank(cards[i]) == rank && (suit == -1 || getCardSuit(cards[i]) == suit)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool PKRule::checkIfHasNameInType(int rank, int suit, CardIds cards) {
    return pickActualCard(rank, suit, cards, 0) >= 0;
}

std::vector<std::int32_t> PKRule::removeOneCardFromHand(int rank, CardIds cards) {
    std::vector<std::int32_t> rest;
    for (const std::int32_t id : cards) {
        // All cards of the rank go, not just one, and the order of the others is kept; the
        // two-pair kicker relies on both.
        if (getCardRank(id) != rank) {
            rest.push_back(id);
        }
    }
    return rest;
}

} // namespace Poker
