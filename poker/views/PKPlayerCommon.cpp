#include "poker/views/PKPlayerCommon.h"

#include "framework/BoosterCommodity.h"
#include "table/TextCurrency.h"

namespace Poker {

void PKPlayerCommon::setMoney(std::int64_t money) {
    if (TextCurrency* label = txtMoney.Get()) {
        label->ParseData(BoosterCommodity(BoosterType::GOLD, money));
    }
}

} // namespace Poker
