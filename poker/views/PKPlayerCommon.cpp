/*
 * Turns a plain amount into a gold commodity for the seat's currency label; without a label the
 * amount is dropped, and binding is the base class's.
 */
#include "poker/views/PKPlayerCommon.h"

#include "framework/BoosterCommodity.h"
#include "host/core/ComponentRegistry.h"
#include "table/TextCurrency.h"

namespace Poker {

void PKPlayerCommon::setMoney(std::int64_t money) {
    if (TextCurrency* label = txtMoney.Get()) {
        label->ParseData(BoosterCommodity(BoosterType::GOLD, money));
    }
}

void PKPlayerCommon::Bind(PKPlayerCommon& c, Host::ComponentBinding& b) {
    IPlayerCommon::Bind(c, b);
}

} // namespace Poker
