/*
 * Fills the reward dialog and clears the pending amount when the player claims it. OnShow runs the
 * base class first, then ParseData takes the amount from data, formats it once into reward and
 * inserts that text into two language patterns. A bad amount or pattern ends the parsing with a
 * log line and an error message.
 */
#include "framework/ErrorManager.h"
#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/LoginSignupDialog.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/Debug.h"
#include "host/ui/Text.h"

void LoginFBRewardDialog::OnShow(std::any showData, std::function<void()> callback) {
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    ParseData();
}

void LoginFBRewardDialog::ParseData() {
    const auto fail = [](const std::string& why) {
        Host::Debug::LogError("LoginFBRewardDialog: " + why);
        ErrorManager* errors = ErrorManager::Instance();
        errors->ShowCommonErrorMessage("");
    };
    // The pointer form of any_cast yields null instead of throwing, and the type must match
    // exactly: a plain int 5000 is rejected just like empty data.
    const std::int64_t* amount = std::any_cast<std::int64_t>(&data);
    if (amount == nullptr) {
        fail("the reward is missing or not an amount");
        return;
    }
    reward = GameUtils::FormatMoneyDot(*amount, ".");
    const std::optional<std::string> description = FormatText(CommonText("LOGIN_REWARD_FB_DES"), {reward});
    if (!description) {
        fail("the description text is not a valid pattern");
        return;
    }
    if (txtDesReward) {
        txtDesReward->SetText(*description);
    }
    const std::optional<std::string> caption =
        FormatText(CommonText("LOGIN_REWARD_FB_BUTTONCLAIM"), {reward});
    if (!caption) {
        fail("the claim caption is not a valid pattern");
        return;
    }
    if (txtBtnClaim) {
        txtBtnClaim->SetText(*caption);
    }
}

void LoginFBRewardDialog::Click_Claim() {
    if (UserDatas* datas = UserDatas::Instance(); datas != nullptr && datas->info) {
        datas->info->moneyRewardLoginFb = 0;
    }
    ClickCloseDialog();
}
