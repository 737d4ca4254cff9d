/*
 * Turns the figures of one decision into the chips, buttons and toggles that a bet panel offers.
 * RaiseFloor sets the smallest raise; ClampRaise fits a wanted amount between that floor and the
 * stack, and DecideTurnPanel compares the floor with the stack to choose the buttons. No state is
 * kept between calls, so a caller passes fresh figures whenever the table changes.
 */
#include "poker/controls/PKBetRules.h"

#include "poker/state/PKTypes.h"

#include <algorithm>
#include <cmath>

namespace Poker {
namespace {

std::int64_t RoundDown(std::int64_t amount, std::int64_t step) {
    // Integer division drops the remainder, so 448 with a step of 10 gives 440; a step of 0 or
    // less would have no multiple and leaves the amount alone.
    return step > 0 ? amount / step * step : amount;
}

} // namespace

std::int64_t RaiseFloor(const BetFigures& f) {
    const std::int64_t call = std::max<std::int64_t>(f.toCall, 0);
    const std::int64_t step = std::max({f.bigBlind, f.smallBlind, std::int64_t{0}});
    std::int64_t floor = std::max(AddChips(call, step), f.minRaise);
    // To call 50 with blinds 10/20 and a minimum raise of 75, the floor is max(70, 75) = 75 and
    // rounds up to 80. With only 78 chips the 80 does not fit, so 75 stays.
    if (f.smallBlind > 0 && floor % f.smallBlind != 0) {
        const std::int64_t up = AddChips(RoundDown(floor, f.smallBlind), f.smallBlind);
        if (up <= f.ownMoney) {
            floor = up;
        }
    }
    floor = std::min(floor, f.ownMoney);
    return std::max<std::int64_t>(floor, 0);
}

std::int64_t ClampRaise(std::int64_t wanted, std::int64_t floor, std::int64_t maxBet,
                        std::int64_t smallBlind) {
    std::int64_t amount = 0;
    if (wanted <= floor) {
        amount = floor;
    } else if (static_cast<double>(maxBet) * 0.99 <= static_cast<double>(wanted)) {
        amount = maxBet;
    } else {
        // With a floor of 75, a stack of 1000 and a small blind of 10, a wanted 437 becomes 430,
        // while 78 becomes 70 and is lifted back to 75 by the clamp below.
        amount = RoundDown(wanted, smallBlind);
    }
    // std::clamp needs its low bound not to exceed the high one, hence the min and max on the
    // bounds.
    return std::clamp(amount, std::min(floor, maxBet), std::max<std::int64_t>(maxBet, 0));
}

std::int64_t SliderAmount(double value, std::int64_t maxBet) {
    // Written as a negated comparison so that NaN also gives 0 instead of reaching the integer
    // cast.
    if (!(value > 0.0)) {
        return 0;
    }
    if (value > 0.99) {
        return maxBet;
    }
    return static_cast<std::int64_t>(std::trunc(value * static_cast<double>(maxBet)));
}

std::int64_t MarkAmount(std::int64_t floor, std::int64_t maxBet, double share, std::int64_t smallBlind) {
    const double value = static_cast<double>(maxBet - floor) * share + static_cast<double>(floor);
    return RoundDown(static_cast<std::int64_t>(std::trunc(value)), smallBlind);
}

std::int64_t OwnToCall(std::int64_t betToReach, std::int64_t ownRoundBet) {
    return std::max<std::int64_t>(SubChips(betToReach, ownRoundBet), 0);
}

bool DecisionCanCome(const RoundStanding& standing) {
    return standing.laterRound || !standing.actedThisRound || standing.ownBet < standing.betToReach ||
           standing.ownBet < standing.actorReach;
}

TurnPanel DecideTurnPanel(const BetFigures& f) {
    TurnPanel panel;
    const std::int64_t floor = RaiseFloor(f);
    const bool canRaise = floor < f.ownMoney;
    if (f.toCall <= 0) {
        panel.bet = f.raiseOpen && canRaise;
        panel.check = true;
        // With 15 chips and a big blind of 20 the floor is cut to 15, the whole stack, so this
        // replaces the bet button.
        panel.lowAllIn = f.raiseOpen && !canRaise && f.ownMoney > 0;
        panel.captionKey = "GAME_CHECKORBET";
        panel.amount = f.ownMoney;
        return panel;
    }
    // A raise exists whenever raising is open and the stack goes past the call, even when the floor is the
    // whole stack.
    panel.raise = f.raiseOpen && f.ownMoney > f.toCall;
    // A call equal to the stack belongs to the all-in branch: 100 to call with 100 chips shows
    // all-in, not call.
    if (f.toCall < f.ownMoney) {
        panel.call = true;
        panel.captionKey = "GAME_CALLFOR";
        panel.amount = f.toCall;
    } else {
        panel.allIn = true;
        panel.captionKey = "GAME_ALLINFOR";
        panel.amount = f.ownMoney;
    }
    return panel;
}

OffTurnToggles DecideOffTurnToggles(const BetFigures& f) {
    OffTurnToggles toggles;
    if (f.toCall < f.ownMoney) {
        toggles.checkFold = true;
        toggles.check = true;
        toggles.callAny = true;
    } else {
        // Calling would take every chip: only fold, check/fold and all-in stay on offer.
        toggles.checkFold = true;
        toggles.allIn = true;
    }
    return toggles;
}

std::int64_t CallAmount(const BetFigures& f) {
    if (f.toCall <= 0) {
        return kCheckBet;
    }
    return f.toCall < f.ownMoney ? f.toCall : f.ownMoney;
}

std::optional<std::int64_t> AutoBetAmount(AutoBetEnum kind, const BetFigures& f, bool someoneAllIn) {
    switch (kind) {
    case AutoBetEnum::FOLD:
        return kFoldBet;
    case AutoBetEnum::CHECK_FOLD:
        return f.toCall > 0 ? kFoldBet : kCheckBet;
    case AutoBetEnum::CHECK:
        if (f.toCall > 0) {
            return std::nullopt;
        }
        return kCheckBet;
    case AutoBetEnum::CALL:
    case AutoBetEnum::CALL_ANY:
        if (f.toCall <= 0) {
            return kCheckBet;
        }
        // Tested after the zero case, so an all-in elsewhere does not stop a free check.
        if (someoneAllIn) {
            return std::nullopt;
        }
        return CallAmount(f);
    case AutoBetEnum::ALL_IN:
        // When the call takes the whole stack, going all-in is a call and not a raise, so it
        // passes even with raising closed.
        if (!f.raiseOpen && f.toCall < f.ownMoney) {
            return std::nullopt;
        }
        return f.ownMoney;
    case AutoBetEnum::NONE:
        break;
    }
    return std::nullopt;
}

} // namespace Poker
