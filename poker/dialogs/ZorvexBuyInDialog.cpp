/*
 * Keeps a whole-number buy-in amount in step with a float slider and hands it to the opener's
 * action. ParseData stores the limits, step and actions and picks the first amount; afterwards
 * Update in each frame, and the plus, minus and buy handlers before they act, run OnChangeBuyIn to
 * take in a slider move. New amounts come out of AmountFor, while shownValue_ holds the last
 * slider reading already dealt with. Affordability is decided from a fresh GoldNow; the profile
 * listener feeds just the balance text.
 */
#include "poker/dialogs/ZorvexBuyInDialog.h"

#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "poker/state/PKLogic.h"

#include <limits>
#include <string>
#include <utility>

namespace Poker {

namespace {

constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinAmount = std::numeric_limits<std::int64_t>::min();

// The sign of b picks the end to stop at, since adding zero cannot overflow: the largest value
// plus 4 stays the largest value.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? kMaxAmount : kMinAmount;
    }
    return sum;
}

} // namespace

// Sets no limits, so ParseData or ParseTableData has to follow each show; until then the amount,
// limits and actions of the previous use remain.
void ZorvexBuyInDialog::OnShow(std::any showData, std::function<void()> callback) {
    BaseDialog::OnShow(std::move(showData), std::move(callback));
}

void ZorvexBuyInDialog::ParseData(std::int64_t min, std::int64_t max, std::int64_t stepMoney,
                                  std::function<void(std::int64_t)> callback,
                                  std::function<void()> callbackFail, std::function<void()> callbackClose) {
    // Step and limits are stored first because AmountFor reads them at the end of this method.
    step = stepMoney;
    if (max < min) {
        Host::Debug::LogWarning(
            "ZorvexBuyInDialog: the maximum buy-in is below the minimum; the minimum is used");
        max = min;
    }
    minBuyIn_ = min;
    maxBuyIn_ = max;
    if (Host::Ui::Slider* s = slider.Get()) {
        s->SetMinValue(static_cast<float>(min));
        s->SetMaxValue(static_cast<float>(max));
    }
    if (Host::Ui::Text* label = txtMin.Get()) {
        label->SetText(GameUtils::FormatMoney(min));
    }
    if (Host::Ui::Text* label = txtMax.Get()) {
        label->SetText(GameUtils::FormatMoney(max));
    }
    callbackBuyIn = std::move(callback);
    callbackNotEnought = std::move(callbackFail);
    _callBackClose = std::move(callbackClose);
    // The slider starts at the maximum when the gold covers it, else at the most the gold covers (never below
    // the minimum): a buy pressed at once seats whoever can afford the table at all.
    const std::int64_t gold = GoldNow();
    SetAmount(AmountFor(gold >= max ? max : gold));
}

void ZorvexBuyInDialog::ParseTableData(std::function<void(std::int64_t)> callback,
                                       std::function<void()> callbackFail,
                                       std::function<void()> callbackClose) {
    const PKLogic* table = PKLogic::Instance();
    if (table == nullptr) {
        Host::Debug::LogError("ZorvexBuyInDialog: no table state to take the buy-in limits from");
        // A step of 0 makes the amount 0, which OnClickBuyIn refuses; the actions are still
        // stored, so the close button can run its own.
        ParseData(0, 0, 0, std::move(callback), std::move(callbackFail), std::move(callbackClose));
        return;
    }
    ParseData(table->minBuyIn, table->maxBuyIn, table->smallBlind, std::move(callback),
              std::move(callbackFail), std::move(callbackClose));
}

// Clamps, rounds down, then lifts to the minimum again because rounding can fall below it. With
// limits 1000 to 2000 and step 400, 1900 gives 1600, while 1000 would round to 800 and so stays
// 1000.
std::int64_t ZorvexBuyInDialog::AmountFor(std::int64_t wanted) const {
    if (step <= 0) {
        return 0;
    }
    const std::int64_t clamped = wanted < minBuyIn_ ? minBuyIn_ : (wanted > maxBuyIn_ ? maxBuyIn_ : wanted);
    std::int64_t rounded = (clamped / step) * step;
    if (rounded > clamped) {
        // Division truncates toward zero; negative amounts round down too.
        rounded -= step;
    }
    return rounded < minBuyIn_ ? minBuyIn_ : rounded;
}

void ZorvexBuyInDialog::SetAmount(std::int64_t amount) {
    moneyBuyIn = amount;
    if (Host::Ui::Slider* s = slider.Get()) {
        s->SetValue(static_cast<float>(amount));
        // Read back instead of reusing the amount: the slider's float may differ from it, and
        // OnChangeBuyIn would take the difference for a drag and overwrite the exact amount.
        shownValue_ = s->value();
    }
    ShowMoneyBuyIn();
}

void ZorvexBuyInDialog::OnEnable() {
    UserProfile::Instance()->AddCallbackUpdateMoney(BoosterType::GOLD,
                                                    MoneyListener(*this, &ZorvexBuyInDialog::UpdateMoney));
}

void ZorvexBuyInDialog::OnDisable() {
    // Without a profile there is nothing to unregister from. The listener is built anew here, so
    // its object and method must match those given in OnEnable.
    if (UserProfile* profile = UserProfile::ExistingInstance()) {
        profile->RemoveCallbackUpdateMoney(BoosterType::GOLD,
                                           MoneyListener(*this, &ZorvexBuyInDialog::UpdateMoney));
    }
}

void ZorvexBuyInDialog::Update() {
    OnChangeBuyIn();
}

void ZorvexBuyInDialog::UpdateMoney(const BoosterCommodity& money) {
    // Feeds the balance text alone; buying checks GoldNow. If the pattern fails, the label keeps
    // its old text.
    myMoney = money.value;
    const std::optional<std::string> text =
        FormatText(CommonText("GAMEBUYIN_BALANCE"), {GameUtils::FormatMoney(myMoney)});
    if (!text) {
        Host::Debug::LogError("ZorvexBuyInDialog: the balance text is not a valid pattern");
        return;
    }
    if (Host::Ui::Text* label = txtBalance.Get()) {
        label->SetText(*text);
    }
}

void ZorvexBuyInDialog::OnChangeBuyIn() {
    const Host::Ui::Slider* s = slider.Get();
    if (s != nullptr && s->value() != shownValue_) {
        // The user moved the slider: read the amount from it. Its float is compared in double so that values
        // at or beyond the ends (a float may round past a 64-bit limit) take the limit itself.
        const double value = s->value();
        std::int64_t wanted = 0;
        if (value <= static_cast<double>(minBuyIn_)) {
            wanted = minBuyIn_;
        } else if (value >= static_cast<double>(maxBuyIn_)) {
            wanted = maxBuyIn_;
        } else {
            // Strictly between the limits here, so the value fits 64 bits; the cast drops the
            // fraction, and 1249.9 becomes 1249.
            wanted = static_cast<std::int64_t>(value);
        }
        moneyBuyIn = AmountFor(wanted);
        shownValue_ = s->value();
    }
    ShowMoneyBuyIn();
}

std::int64_t ZorvexBuyInDialog::GoldNow() {
    const UserDatas* datas = UserDatas::Instance();
    if (datas == nullptr) {
        return 0;
    }
    const std::shared_ptr<BoosterCommodity> gold = datas->GetBooster(BoosterType::GOLD);
    return gold ? gold->value : 0;
}

void ZorvexBuyInDialog::ShowMoneyBuyIn() {
    if (Host::Ui::Text* label = txtMoney.Get()) {
        label->SetText("$" + GameUtils::FormatMoneyDot(moneyBuyIn, "."));
    }
    // Evaluated again in each frame through Update, so a change of gold switches the marker even
    // when the amount stays the same.
    if (Host::GameObject* marker = tranCanBuyIn.Get()) {
        marker->SetActive(GoldNow() >= moneyBuyIn);
    }
}

void ZorvexBuyInDialog::OnClickSubMoney() {
    // Takes in a drag made since the last frame; otherwise the step would start from the old
    // amount and SetAmount would undo the drag.
    OnChangeBuyIn();
    SetAmount(AmountFor(SaturatingAdd(moneyBuyIn, step > 0 ? -step : 0)));
}

void ZorvexBuyInDialog::OnClickAddMoney() {
    OnChangeBuyIn();
    SetAmount(AmountFor(SaturatingAdd(moneyBuyIn, step > 0 ? step : 0)));
}

void ZorvexBuyInDialog::OnClickBuyIn() {
    OnChangeBuyIn();
    const std::int64_t gold = GoldNow();
    Host::Debug::Log(FormatText("Buy in: {0}, money {1}", {std::to_string(moneyBuyIn), std::to_string(gold)})
                         .value_or("Buy in"));
    // No amount to bring (a table whose limits are not known yet): nothing is handed over.
    if (moneyBuyIn <= 0) {
        Host::Debug::LogError("Buy in: no amount to buy in");
        return;
    }
    if (gold < moneyBuyIn) {
        if (callbackNotEnought) {
            // Runs a copy, since an action that calls ParseData on this dialog replaces the member
            // while it is still running.
            std::function<void()> notEnough = callbackNotEnought;
            notEnough();
        }
        return;
    }
    if (callbackBuyIn) {
        std::function<void(std::int64_t)> buy = callbackBuyIn;
        buy(moneyBuyIn);
    }
    // Closes through OnCloseDialog, not ClickCloseDialog, so a purchase does not run the close
    // action.
    OnCloseDialog();
}

void ZorvexBuyInDialog::ClickCloseDialog() {
    if (_callBackClose) {
        std::function<void()> close = _callBackClose;
        close();
    }
    BaseDialog::ClickCloseDialog();
}

void ZorvexBuyInDialog::Bind(ZorvexBuyInDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("slider", c.slider);
    b.Reference("txtMin", c.txtMin);
    b.Reference("txtMax", c.txtMax);
    b.Reference("txtMoney", c.txtMoney);
    b.Reference("txtBalance", c.txtBalance);
    b.Reference("tranCanBuyIn", c.tranCanBuyIn);
}

} // namespace Poker
