/*
 * Splits the chips of a hand into layers, one per distinct total among the live players, and finds
 * the unmatched part of the highest total. Both functions work from the list they are given, and
 * folded players' chips count in both.
 */
#include "server/poker/Pots.h"

#include <algorithm>

namespace Zorvex::Server::Poker {

std::vector<Pot> BuildPots(std::span<const Contribution> contributions) {
    std::vector<Chips> levels;
    for (const auto& c : contributions) {
        if (c.live && c.amount > 0) {
            levels.push_back(c.amount);
        }
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    std::vector<Pot> pots;
    Chips previous = 0;
    for (const Chips level : levels) {
        Pot pot;
        for (const auto& c : contributions) {
            // What this player has between the two levels: with previous 50 and level 100, a total
            // of 80 gives 30 and a total of 40 gives nothing.
            pot.amount += std::min(c.amount, level) - std::min(c.amount, previous);
            if (c.live && c.amount >= level) {
                pot.eligible.push_back(c.seat);
            }
        }
        std::sort(pot.eligible.begin(), pot.eligible.end());
        previous = level;
        if (pot.amount == 0) {
            continue;
        }
        if (!pots.empty() && pots.back().eligible == pot.eligible) {
            pots.back().amount += pot.amount;
        } else {
            pots.push_back(std::move(pot));
        }
    }
    // `previous` is now the highest live total, so any surplus comes from folded players.
    Chips above = 0;
    for (const auto& c : contributions) {
        above += std::max<Chips>(0, c.amount - previous);
    }
    if (above > 0 && !pots.empty()) {
        pots.back().amount += above;
    }
    return pots;
}

std::optional<Uncalled> FindUncalled(std::span<const Contribution> contributions) {
    const Contribution* top = nullptr;
    Chips second = 0;
    for (const auto& c : contributions) {
        // A tie for the top takes the else branch and lifts `second` to the same amount, so
        // nothing is returned. Totals of 100, 60 and 40 return 40.
        if (top == nullptr || c.amount > top->amount) {
            if (top != nullptr) {
                second = std::max(second, top->amount);
            }
            top = &c;
        } else {
            second = std::max(second, c.amount);
        }
    }
    if (top == nullptr || top->amount <= second) {
        return std::nullopt;
    }
    return Uncalled{top->seat, top->amount - second};
}

} // namespace Zorvex::Server::Poker
