/*
 * Turns a stake into money texts: the stake is multiplied by fixed factors through StakeTimes, and
 * MoneyPair joins the two results into one text, which stays empty when the formatting gives no
 * value.
 */
#include "ui/lobby/LobbyFormat.h"

#include "framework/GameDefine.h"
#include "framework/GameUtils.h"
#include "framework/TextFormat.h"

#include <limits>

namespace LobbyFormat {

namespace {

std::string MoneyPair(std::int64_t low, std::int64_t high) {
    return FormatText("{0}$ / {1}$", {GameUtils::FormatMoney(low), GameUtils::FormatMoney(high)})
        .value_or("");
}

} // namespace

std::int64_t StakeTimes(std::int64_t stake, std::int64_t factor) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(stake, factor, &product)) {
        // The signs alone decide which end is returned: unlike signs mean the true product lies
        // below the range, like signs above it. A zero operand never overflows, so it does not
        // reach this line.
        return (stake < 0) != (factor < 0) ? std::numeric_limits<std::int64_t>::min()
                                           : std::numeric_limits<std::int64_t>::max();
    }
    return product;
}

std::int64_t MinBuyIn(std::int64_t stake) {
    return StakeTimes(stake, GameDefine::POKERDefine::MIN_BUYIN_MULTI);
}

std::string Blinds(std::int64_t stake) {
    using namespace GameDefine::POKERDefine;
    return MoneyPair(StakeTimes(stake, SMALL_BLIND_MULTI), StakeTimes(stake, BIG_BLIND_MULTI));
}

std::string BuyInRange(std::int64_t stake) {
    using namespace GameDefine::POKERDefine;
    return MoneyPair(StakeTimes(stake, MIN_BUYIN_MULTI), StakeTimes(stake, MAX_BUYIN_MULTI));
}

} // namespace LobbyFormat
