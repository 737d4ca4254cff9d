#pragma once

// What the table reports back for every intent. Seats are 1..5; every entry
// that names a seat also carries the player's id.

#include "server/poker/Card.h"
#include "server/poker/HandEvaluator.h"
#include "server/poker/PokerTypes.h"
#include "server/poker/Pots.h"

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace Zorvex::Server::Poker {

// The figures of the decision that is up, for the player to act.
struct DecisionLimits {
    // Chips he must add to call (0: he may check). May exceed his stack; then
    // calling means going all-in.
    Chips minBet = 0;
    // Fewest chips he may add as a raise (the call plus the last full raise,
    // or his whole stack when that is less); 0 when he may not raise.
    Chips minRaise = 0;
    // Most chips he may add as a raise (his stack); 0 when he may not raise.
    Chips maxRaise = 0;
    // The highest bet of the betting round ("the bet to reach").
    Chips currentBet = 0;

    friend bool operator==(const DecisionLimits&, const DecisionLimits&) = default;
};

struct PlayerSeated {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    Chips chips = 0;
};

struct PlayerBoughtIn {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    Chips amount = 0;
    // Chips at the table afterwards.
    Chips chips = 0;
};

struct PlayerLeft {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    // The chips he takes away from the table.
    Chips chips = 0;
};

struct DealtPlayer {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    PKRoleType role = PKRoleType::PLAYER;
    // Chips before the blinds and the blind he posted.
    Chips chipsBefore = 0;
    Chips blind = 0;
    std::array<Card, 2> hole{};
};

struct HandStarted {
    std::int64_t handNumber = 0;
    SeatNo dealer = kNoSeat;
    SeatNo smallBlindSeat = kNoSeat;
    SeatNo bigBlindSeat = kNoSeat;
    Chips smallBlind = 0;
    Chips bigBlind = 0;
    // Dealt-in players in ascending seat order.
    std::vector<DealtPlayer> players;
    // Seated players left out of this hand.
    std::vector<SeatNo> sittingOut;
    SeatNo firstToAct = kNoSeat;
    DecisionLimits limits;
};

struct Putback {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    Chips amount = 0;

    friend bool operator==(const Putback&, const Putback&) = default;
};

struct BetApplied {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    PKBetType type = PKBetType::NONE;
    // Chips this action added.
    Chips added = 0;
    // His bet in the round and his stack behind, after the action.
    Chips roundBet = 0;
    Chips chipsLeft = 0;
    // Made by the turn timer, or for a player who had stood up during the hand.
    bool timedOut = false;
    bool automatic = false;

    // The player to act next; kNoSeat when the hand has ended.
    SeatNo nextSeat = kNoSeat;
    DecisionLimits limits;

    // This action closed the betting round: uncalled chips were returned and
    // the pots rebuilt. When the hand goes on, the new board cards follow.
    bool roundClosed = false;
    std::vector<Pot> pots;
    std::vector<Card> newCards;
    std::vector<Putback> putbacks;
    // No more betting: a HandFinished event follows.
    bool handFinished = false;
};

struct PotWinner {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    Chips amount = 0;
};

struct PotResult {
    Chips amount = 0;
    std::vector<SeatNo> eligible;
    // In seat order from the left of the dealer; odd chips went to the first.
    std::vector<PotWinner> winners;
};

struct PlayerResult {
    SeatNo seat = kNoSeat;
    PlayerId player = 0;
    Chips chipsBefore = 0;
    Chips chipsAfter = 0;
    Chips contributed = 0;
    Chips won = 0;
    bool folded = false;
    // His hand was compared at a showdown.
    bool showdown = false;
    std::array<Card, 2> hole{};
    // ERROR with no best cards while fewer than five cards are known.
    PKHandType category = PKHandType::ERROR;
    HandValue value = 0;
    std::vector<Card> best;
};

struct HandFinished {
    std::int64_t handNumber = 0;
    // The board as dealt: all five after a showdown.
    std::vector<Card> board;
    std::vector<PotResult> pots;
    // Every dealt-in player, ascending seat order.
    std::vector<PlayerResult> players;
    // A showdown (false: everybody else folded).
    bool normalFinish = false;
    // Every stack at the table before the hand (adjusted for players who sat
    // down, bought in or left without taking part) and after it: always equal.
    Chips tableChipsBefore = 0;
    Chips tableChipsAfter = 0;
};

using TableEvent =
    std::variant<PlayerSeated, PlayerBoughtIn, PlayerLeft, HandStarted, BetApplied, HandFinished>;

enum class EngineError {
    None,
    InvalidSeat,
    SeatTaken,
    AlreadySeated,
    SeatEmpty,
    InvalidAmount,
    HandRunning,
    PlayerInHand,
    NotEnoughPlayers,
    NoHand,
    NotPlayerTurn,
    InvalidBet,
};

// The server error code for a refusal (join-game and card-game ranges).
std::int32_t ErrorCodeOf(EngineError error);

struct [[nodiscard]] Outcome {
    EngineError error = EngineError::None;
    std::vector<TableEvent> events;

    bool Ok() const { return error == EngineError::None; }
};

} // namespace Zorvex::Server::Poker
