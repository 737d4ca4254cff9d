#pragma once

// Pots from each player's total contribution to a hand.

#include "server/poker/PokerTypes.h"

#include <optional>
#include <span>
#include <vector>

namespace Zorvex::Server::Poker {

struct Contribution {
    SeatNo seat = kNoSeat;
    Chips amount = 0;
    // Still in the hand (not folded): only live players can win a pot.
    bool live = false;
};

struct Pot {
    Chips amount = 0;
    // Ascending seat order.
    std::vector<SeatNo> eligible;

    friend bool operator==(const Pot&, const Pot&) = default;
};

// The main pot first, then the side pots. Each live player's total is a
// level; a pot takes from everybody (folded players too) the chips between
// two levels, and belongs to the live players who reached the upper one.
// Neighbouring pots with the same eligible players are merged; empty ones
// dropped. Chips above the highest live level (none once the uncalled part
// has been returned) go to the last pot.
std::vector<Pot> BuildPots(std::span<const Contribution> contributions);

struct Uncalled {
    SeatNo seat = kNoSeat;
    Chips amount = 0;
};

// The part of the single highest contribution that nobody matched, to be
// returned to its owner; nullopt when the two highest are equal.
std::optional<Uncalled> FindUncalled(std::span<const Contribution> contributions);

} // namespace Zorvex::Server::Poker
