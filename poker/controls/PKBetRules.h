#pragma once

// The amounts and choices behind the user's bet panel, as pure functions of the table's figures, so that
// every rule can be checked on its own. Amounts are chips the user adds with the action; -1 is a fold and 0 a
// check.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Poker {

// The kinds of automatic bet a user may pre-select while another player acts.
enum class AutoBetEnum : std::int32_t {
    NONE = 0,
    FOLD = 1,
    CHECK_FOLD = 2,
    CHECK = 3,
    CALL = 4,
    CALL_ANY = 5,
    ALL_IN = 6
};

inline constexpr std::int64_t kFoldBet = -1;
inline constexpr std::int64_t kCheckBet = 0;

// The figures of a decision: chips to call (PKLogic.minBet), the blinds, the server's minimum raise (the
// fewest chips a raise adds, the call included; 0 when not known) and the user's chips. `raiseOpen` is false
// when the server has closed raising for this decision (it sends a minimum raise of 0: nobody left who could
// answer a raise, or a short all-in that did not reopen the betting): then only fold, check or call stand.
struct BetFigures {
    std::int64_t toCall = 0;
    std::int64_t smallBlind = 0;
    std::int64_t bigBlind = 0;
    std::int64_t minRaise = 0;
    std::int64_t ownMoney = 0;
    bool raiseOpen = true;
};

// The user's own amount to call while another player acts: the highest bet of the round less his own bet in
// it; never negative.
std::int64_t OwnToCall(std::int64_t betToReach, std::int64_t ownRoundBet);

// Where the user stands in the betting round while another player acts.
struct RoundStanding {
    // His bet in the round (a posted blind included) and the highest bet of the round.
    std::int64_t ownBet = 0;
    std::int64_t betToReach = 0;
    // He has acted in this round; a posted blind is no action.
    bool actedThisRound = false;
    // The largest round total the player to act can bring his bet to (PKLogic.maxRaise).
    std::int64_t actorReach = 0;
    // A betting round follows this one (the river is not dealt yet) and another player of the hand can still
    // bet: the next street brings the user a decision whatever happens in this round.
    bool laterRound = false;
};

// Whether a decision of the user's can still come in this hand, so that the off-turn toggles apply: a later
// street brings him one, he has not acted in this round yet (a big blind's option included), he is behind the
// bet, or the player to act can raise past his bet. Only on the last round, once he has acted, matched the bet
// and the player to act cannot go beyond it, is there nothing to pre-select.
bool DecisionCanCome(const RoundStanding& standing);

// The smallest raise the panel offers. It is never below the call: at least the call plus a big blind (the
// smallest raise of the table) and at least the server's minimum raise, rounded up to a multiple of the small
// blind when that still fits, and at most the user's chips (then the raise is an all-in). Never negative.
std::int64_t RaiseFloor(const BetFigures& f);

// The raise amount for a wanted amount: the floor for anything at or below it, the user's chips from 99 % of
// them on, otherwise rounded down to a multiple of the small blind; always within [floor, maxBet].
std::int64_t ClampRaise(std::int64_t wanted, std::int64_t floor, std::int64_t maxBet,
                        std::int64_t smallBlind);

// The amount a slider position (0..1) stands for: maxBet above 0.99, else the position times maxBet,
// truncated; computed in double so that large stacks stay exact.
std::int64_t SliderAmount(double value, std::int64_t maxBet);

// A slider mark: (maxBet - floor) x share + floor, truncated and rounded down to the small blind.
std::int64_t MarkAmount(std::int64_t floor, std::int64_t maxBet, double share, std::int64_t smallBlind);

// What the turn panel shows.
struct TurnPanel {
    bool check = false;
    bool call = false;
    // All-in in place of call: calling takes every chip.
    bool allIn = false;
    // Bet (nothing to call) or raise (something to call): shown only while raising is open, the bet when a
    // raise below all-in exists, the raise whenever the stack goes past the call.
    bool bet = false;
    bool raise = false;
    // All-in in place of bet: nothing to call, raising open and the floor already takes every chip.
    bool lowAllIn = false;
    std::string_view captionKey;
    // The amount in the caption and on the call or all-in button.
    std::int64_t amount = 0;
};
TurnPanel DecideTurnPanel(const BetFigures& f);

// Which toggles the off-turn panel shows.
struct OffTurnToggles {
    bool fold = true;
    bool checkFold = false;
    bool check = false;
    bool callAny = false;
    bool allIn = false;
};
OffTurnToggles DecideOffTurnToggles(const BetFigures& f);

// What a selected automatic bet does when the user's turn comes: the amount to send, or none when the turn
// panel must show instead (a check facing a bet, a call facing an all-in). Something to call always makes a
// check/fold a fold, and an amount to call of 0 or less makes a call a check. An all-in that would raise
// while raising is closed also gives the turn panel.
std::optional<std::int64_t> AutoBetAmount(AutoBetEnum kind, const BetFigures& f, bool someoneAllIn);

// The amount the call button sends: the call, the user's chips when calling takes them all, a check when
// there is nothing to call.
std::int64_t CallAmount(const BetFigures& f);

} // namespace Poker
