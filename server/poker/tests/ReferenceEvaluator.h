#pragma once

// A deliberately plain evaluator for cross-checking: every five-card subset is
// classified from sorted strengths and the best one kept.

#include "server/poker/Card.h"
#include "server/poker/PokerTypes.h"

#include <algorithm>
#include <array>
#include <compare>
#include <span>
#include <string_view>
#include <vector>

namespace Zorvex::Server::Poker::Testing {

struct RefValue {
    int category = -1; // PKHandType numbering, royal flush 9
    std::array<int, 5> kickers{-1, -1, -1, -1, -1};

    // The defaulted <=> compares with a literal 0, which the standard library takes as a null pointer.
    friend auto operator<=>(const RefValue&, const RefValue&) = default; // NOLINT(modernize-use-nullptr)
};

inline RefValue RefEvaluate5(std::span<const Card> five) {
    std::array<int, 13> counts{};
    bool flush = true;
    for (const Card c : five) {
        ++counts[static_cast<std::size_t>(c.Strength())];
        flush = flush && c.Suit() == five[0].Suit();
    }
    // Strengths grouped: larger groups first, higher strengths first.
    std::array<std::pair<int, int>, 5> groups{}; // (count, strength)
    std::size_t n = 0;
    for (int count = 4; count >= 1; --count) {
        for (int s = 12; s >= 0; --s) {
            if (counts[static_cast<std::size_t>(s)] == count) {
                groups[n++] = {count, s};
            }
        }
    }
    RefValue v;
    for (std::size_t i = 0; i < n; ++i) {
        v.kickers[i] = groups[i].second;
    }
    int straightTop = -1;
    if (n == 5) {
        if (v.kickers[0] - v.kickers[4] == 4) {
            straightTop = v.kickers[0];
        } else if (v.kickers == std::array<int, 5>{12, 3, 2, 1, 0}) {
            straightTop = 3;
        }
    }
    if (straightTop >= 0) {
        v.kickers = {straightTop, -1, -1, -1, -1};
    }
    if (straightTop >= 0 && flush) {
        v.category = straightTop == 12 ? 9 : 8;
    } else if (groups[0].first == 4) {
        v.category = 7;
    } else if (groups[0].first == 3 && groups[1].first == 2) {
        v.category = 6;
    } else if (flush) {
        v.category = 5;
    } else if (straightTop >= 0) {
        v.category = 4;
    } else if (groups[0].first == 3) {
        v.category = 3;
    } else if (groups[0].first == 2 && groups[1].first == 2) {
        v.category = 2;
    } else if (groups[0].first == 2) {
        v.category = 1;
    } else {
        v.category = 0;
    }
    return v;
}

// The best five of five to seven cards: every subset is tried.
inline RefValue RefEvaluateBest(std::span<const Card> cards) {
    RefValue best;
    const int n = static_cast<int>(cards.size());
    std::array<Card, 5> five{};
    for (int mask = 0; mask < (1 << n); ++mask) {
        if (__builtin_popcount(static_cast<unsigned>(mask)) != 5) {
            continue;
        }
        std::size_t k = 0;
        for (int i = 0; i < n; ++i) {
            if ((mask >> i & 1) != 0) {
                five[k++] = cards[static_cast<std::size_t>(i)];
            }
        }
        best = std::max(best, RefEvaluate5(five));
    }
    return best;
}

inline std::vector<Card> ParseCards(std::string_view text) {
    std::vector<Card> cards;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        cards.push_back(*ParseCard(text.substr(i, 2)));
        i += 2;
    }
    return cards;
}

} // namespace Zorvex::Server::Poker::Testing
