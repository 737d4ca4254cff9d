#pragma once

// A five-seat no-limit hold'em table: a pure state machine without I/O or
// clocks. Intents go in (sit down, buy in, stand up, start a hand, bet, turn
// timer ran out), events come out; a refused intent changes nothing and
// reports an error instead.
//
// Rules in brief:
//  - Blinds are the stake times SMALL_BLIND_MULTI and BIG_BLIND_MULTI; a buy-in
//    (sitting down or topping up) lies between MIN_BUYIN_MULTI and
//    MAX_BUYIN_MULTI times the stake. A top-up is cut to the room left below
//    the maximum buy-in, and refused when that is less than the minimum.
//  - A seated player with at least one big blind takes part in a hand. The
//    button moves to the next such seat after the previous button. Heads-up the
//    dealer posts the big blind (DEALDER_BIGBLIND) and the other player the
//    small blind and acts first before the flop; with three or more the next
//    players after the dealer post the blinds and the player after the big
//    blind acts first. After the flop the first player after the dealer acts
//    first.
//  - A blind goes only to a player who keeps at least one big blind after
//    posting it; a shorter player is passed over for it and plays the hand
//    without a blind, so every dealt-in player holds a big blind or more once
//    the blinds are in. Heads-up, when the player due the button could not
//    keep a big blind after posting it, the other player takes the button.
//  - Bets (`newBetMoney`, the chips added now): -1 fold, 0 check, the amount to
//    call, a raise of at least the call plus the last full raise, or the whole
//    stack. A short all-in does not reopen the betting for players who have
//    already acted: they may raise again only once the bet has grown by a full
//    raise since their last action.
//  - Uncalled chips go back when a betting round closes; pots are built from
//    every player's total contribution; odd chips go one at a time to the
//    winners in seat order from the left of the dealer.
//  - A player who stands up during a hand is folded when his turn comes and
//    leaves with his chips when the hand ends.
//  - Chips are conserved: the chips bought in minus the chips taken away
//    always equal the stacks plus the chips in the pot.

#include "server/poker/Card.h"
#include "server/poker/Deck.h"
#include "server/poker/PokerTypes.h"
#include "server/poker/Rng.h"
#include "server/poker/TableEvents.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Zorvex::Server::Poker {

enum class Street { Preflop, Flop, Turn, River };

struct SeatView {
    SeatNo seat = kNoSeat;
    bool occupied = false;
    PlayerId player = 0;
    // Stack behind (chips not yet put in this hand).
    Chips chips = 0;
    // Dealt into the running hand (folded or not).
    bool inHand = false;
    bool folded = false;
    bool allIn = false;
    // Stood up during the hand; leaves when it ends.
    bool leaving = false;
    PKRoleType role = PKRoleType::PLAYER;
    Chips roundBet = 0;
    Chips handBet = 0;
    Chips chipsAtHandStart = 0;
    // His last action in the current betting round (NONE before he acts).
    PKBetType betType = PKBetType::NONE;

    friend bool operator==(const SeatView&, const SeatView&) = default;
};

struct TableSnapshot {
    bool handRunning = false;
    std::int64_t handNumber = 0;
    Street street = Street::Preflop;
    SeatNo dealer = kNoSeat;
    SeatNo smallBlindSeat = kNoSeat;
    SeatNo bigBlindSeat = kNoSeat;
    SeatNo toAct = kNoSeat;
    DecisionLimits limits;
    std::vector<Card> board;
    // Pots of the chips collected in earlier betting rounds.
    std::vector<Pot> pots;
    std::array<SeatView, kSeatCount> seats{};

    friend bool operator==(const TableSnapshot&, const TableSnapshot&) = default;
};

// What a bot (or a test) needs to decide for the player to act.
struct Decision {
    SeatNo seat = kNoSeat;
    Street street = Street::Preflop;
    std::array<Card, 2> hole{};
    std::vector<Card> board;
    DecisionLimits limits;
    Chips stack = 0;
    Chips roundBet = 0;
    // All chips put in so far, this round included.
    Chips pot = 0;
    Chips bigBlind = 0;
    // Opponents still in the hand (not folded).
    int opponents = 0;
};

class Table {
public:
    // `stake` must be above 0.
    explicit Table(Chips stake);

    Chips Stake() const { return stake_; }
    Chips SmallBlind() const { return stake_ * SMALL_BLIND_MULTI; }
    Chips BigBlind() const { return stake_ * BIG_BLIND_MULTI; }
    Chips MinBuyIn() const { return stake_ * MIN_BUYIN_MULTI; }
    Chips MaxBuyIn() const { return stake_ * MAX_BUYIN_MULTI; }

    Outcome SitDown(SeatNo seat, PlayerId player, Chips buyIn);
    // A top-up by a seated player who takes no part in the running hand.
    Outcome BuyIn(SeatNo seat, Chips amount);
    Outcome StandUp(SeatNo seat);

    // Deals from `deck` (see Deck for the dealing order).
    Outcome StartHand(const Deck& deck);
    Outcome StartHand(Rng& rng) { return StartHand(Deck::Shuffled(rng)); }

    Outcome Act(SeatNo seat, Chips newBetMoney);
    // The turn timer of `seat` ran out: a check when he can, else a fold.
    Outcome TimeOut(SeatNo seat);

    bool HandRunning() const { return handRunning_; }
    SeatNo ToAct() const { return handRunning_ ? toAct_ : kNoSeat; }
    std::optional<Decision> PendingDecision() const;
    TableSnapshot Snapshot() const;
    std::optional<std::array<Card, 2>> HoleCards(SeatNo seat) const;
    std::optional<SeatNo> SeatOf(PlayerId player) const;

    // Chips bought in minus chips taken away.
    Chips ChipsOwed() const { return chipsIn_ - chipsOut_; }
    // Stacks plus every chip put in during the running hand.
    Chips ChipsOnTable() const;
    // Empty when chips are conserved, else what is wrong.
    std::string CheckChipInvariant() const;

private:
    struct SeatState {
        bool occupied = false;
        PlayerId player = 0;
        Chips stack = 0;
        bool leaving = false;

        bool inHand = false;
        bool folded = false;
        bool allIn = false;
        bool needsToAct = false;
        bool actedThisRound = false;
        // The bet to reach right after his last action in this round.
        Chips levelWhenActed = 0;
        Chips roundBet = 0;
        Chips handBet = 0;
        Chips chipsAtStart = 0;
        PKBetType lastType = PKBetType::NONE;
        PKRoleType role = PKRoleType::PLAYER;
        std::array<Card, 2> hole{};
    };

    static bool ValidSeat(SeatNo seat) { return seat >= 1 && seat <= kSeatCount; }
    SeatState& At(SeatNo seat) { return seats_[static_cast<std::size_t>(seat)]; }
    const SeatState& At(SeatNo seat) const { return seats_[static_cast<std::size_t>(seat)]; }
    static SeatNo After(SeatNo seat) { return seat % kSeatCount + 1; }

    bool CanAct(const SeatState& s) const { return s.inHand && !s.folded && !s.allIn; }
    bool CanRaise(SeatNo seat) const;
    DecisionLimits LimitsFor(SeatNo seat) const;
    std::vector<Contribution> Contributions() const;
    Chips SumHandBets() const;
    SeatNo NextToAct(SeatNo after) const;
    SeatNo FirstAfterDealer(bool needsToActOnly) const;

    bool ChooseRoles(SeatNo& dealer, SeatNo& sb, SeatNo& bb, std::vector<SeatNo>& dealt) const;
    // Applies one valid action and everything that follows (automatic folds,
    // the end of a round, the end of the hand).
    void Apply(SeatNo seat, PKBetType type, Chips add, bool timedOut, bool automatic,
               std::vector<TableEvent>& events);
    void DealStreet(std::vector<Card>& newCards);
    void FinishHand(bool showdown, std::vector<TableEvent>& events);
    Outcome Refuse(EngineError error) const { return Outcome{error, {}}; }
    std::optional<std::pair<PKBetType, Chips>> Classify(SeatNo seat, Chips newBetMoney) const;

    Chips stake_;
    std::array<SeatState, kSeatCount + 1> seats_{}; // index 0 unused
    Chips chipsIn_ = 0;
    Chips chipsOut_ = 0;

    bool handRunning_ = false;
    std::int64_t handNumber_ = 0;
    Street street_ = Street::Preflop;
    SeatNo dealer_ = kNoSeat;
    SeatNo smallBlindSeat_ = kNoSeat;
    SeatNo bigBlindSeat_ = kNoSeat;
    SeatNo toAct_ = kNoSeat;
    Chips currentBet_ = 0;
    Chips lastFullRaise_ = 0;
    std::array<Card, 5> boardPlan_{};
    std::vector<Card> board_;
    Chips chipsAtHandStart_ = 0;
};

} // namespace Zorvex::Server::Poker
