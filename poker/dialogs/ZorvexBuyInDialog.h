#pragma once

#include "framework/BaseDialog.h"
#include "framework/BoosterCommodity.h"
#include "framework/DialogPaths.h"
#include "host/core/Object.h"

#include <cstdint>
#include <functional>

namespace Host {
class ComponentBinding;
class GameObject;
namespace Ui {
class Slider;
class Text;
} // namespace Ui
} // namespace Host

namespace Poker {

// Lets the user choose how many chips to bring to the table, between the table's minimum and maximum buy-in
// in steps of the small blind, with the gold balance beside it. It opens at the maximum, or at the most the
// gold covers when that is less. It sends nothing: the chosen amount goes to the opener's action.
//
// The slider holds single-precision values, which cannot hold every 64-bit amount (above 2^24 neighbouring
// values are more than one chip apart). The amount is therefore kept as a whole number: the minus and plus
// steps move the amount itself and only mirror it on the slider, and a value read back from a dragged slider
// is kept within the minimum and maximum buy-in.
class ZorvexBuyInDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(ZorvexBuyInDialog& c, Host::ComponentBinding& b);

    static constexpr const char* kTemplatePath = DialogPaths::ZorvexBuyInDialog;

    Host::WeakRef<Host::Ui::Slider> slider;
    Host::WeakRef<Host::Ui::Text> txtMin;
    Host::WeakRef<Host::Ui::Text> txtMax;
    Host::WeakRef<Host::Ui::Text> txtMoney;
    Host::WeakRef<Host::Ui::Text> txtBalance;
    Host::WeakRef<Host::GameObject> tranCanBuyIn;
    std::int64_t moneyBuyIn = 0;
    std::int64_t step = 0;
    std::function<void()> callbackNotEnought;
    std::function<void(std::int64_t)> callbackBuyIn;
    std::function<void()> _callBackClose;
    std::int64_t myMoney = 0;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void ClickCloseDialog() override;

    void ParseData(std::int64_t min, std::int64_t max, std::int64_t stepMoney,
                   std::function<void(std::int64_t)> callback, std::function<void()> callbackFail,
                   std::function<void()> callbackClose);
    // ParseData with the current table's minimum and maximum buy-in and its small blind as the step.
    void ParseTableData(std::function<void(std::int64_t)> callback, std::function<void()> callbackFail,
                        std::function<void()> callbackClose);

    void UpdateMoney(const BoosterCommodity& money);
    void OnChangeBuyIn();
    void ShowMoneyBuyIn();
    void OnClickSubMoney();
    void OnClickAddMoney();
    void OnClickBuyIn();

    // The amount for a wanted value: within the limits, rounded down to a multiple of the step but never
    // below the minimum; 0 when the step is not positive.
    std::int64_t AmountFor(std::int64_t wanted) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static std::int64_t GoldNow();
    // Puts the amount on the slider and remembers what the slider shows, so that only a real move of the
    // slider replaces the amount.
    void SetAmount(std::int64_t amount);

    std::int64_t minBuyIn_ = 0;
    std::int64_t maxBuyIn_ = 0;
    float shownValue_ = 0;
};

} // namespace Poker
