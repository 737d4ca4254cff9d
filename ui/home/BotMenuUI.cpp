/*
 * Handles the buttons of a home-screen menu, chiefly the linking of a Facebook account.
 * Click_LoginReward starts the Facebook login, OnFacebookToken passes the token to the passport
 * service, and the success handler checks the reply, records the link, updates the profile and
 * claims the reward from the game server. The token waits in cacheFBID between the request and its
 * answer. The remaining buttons open a dialog or a coming-soon notice.
 */
#include "ui/home/BotMenuUI.h"

#include "framework/DialogPaths.h"
#include "framework/ErrorManager.h"
#include "framework/FBManager.h"
#include "framework/GameDataManager.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "link/PassportConnector.h"
#include "ui/home/HomeActions.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

// An absent, null or non-text field gives an empty string, so an odd reply does not raise the type
// error that a direct get would.
std::string StringField(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void ShowLoading(bool show) {
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(show);
}

} // namespace

// ---- FacebookConnectResponse ----------------------------------------------------------------------------

FacebookConnectResponse FacebookConnectResponse::FromJson(const std::string& text) {
    FacebookConnectResponse out;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so returns the default response below.
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (!reply.is_object()) {
        return out;
    }
    if (auto it = reply.find("error_code"); it != reply.end() && it->is_number_integer()) {
        const std::int64_t code = it->get<std::int64_t>();
        // The range is checked before narrowing, because a plain cast could turn a foreign code
        // into the success code: 4294967297 would become 1.
        if (code >= std::numeric_limits<std::int32_t>::min() &&
            code <= std::numeric_limits<std::int32_t>::max()) {
            out.error_code = static_cast<std::int32_t>(code);
        }
    }
    out.error_description = StringField(reply, "error_description");
    // A reply without a data object is still accepted; only the profile fields stay unset.
    if (auto data = reply.find("data"); data != reply.end() && data->is_object()) {
        out.data.nickname = StringField(*data, "nickname");
        out.data.fbId = StringField(*data, "fbId");
        out.data.avatar = StringField(*data, "avatar");
    }
    return out;
}

// ---- BotMenuUI ------------------------------------------------------------------------------------------

void BotMenuUI::Start() {
    ShowLinkButton();
}

void BotMenuUI::ShowLinkButton() {
    const UserLoginInfo* login = UserLoginInfo::Instance();
    // With no login info the account counts as not linked, so the button is shown.
    const bool linked = login != nullptr && login->isLinkFB();
    if (Host::GameObject* button = gBtnLogin.Get()) {
        button->SetActive(!linked);
    }
}

void BotMenuUI::CheckShowRewardLogin() {
    const UserDatas* user = UserDatas::Instance();
    // No user or no user info counts as no reward, so the dialog is skipped. The link button is
    // refreshed either way.
    const std::int64_t reward = user != nullptr && user->info ? user->info->moneyRewardLoginFb : 0;
    if (reward > 0) {
        HomeActions::ShowDialog(DialogPaths::LoginFBRewardDialog, std::int64_t{reward});
    }
    ShowLinkButton();
}

void BotMenuUI::Click_Heart() {
    HomeActions::ShowDialog(DialogPaths::RateDialog);
    HomeActions::PlayButtonClick();
}

void BotMenuUI::Click_Sale() {
    HomeActions::ShowDialog(DialogPaths::SaleDialog);
    HomeActions::PlayButtonClick();
}

void BotMenuUI::Click_LoginReward() {
    FBManager* fb = FBManager::Instance();
    // The login answers later, when this menu may already be gone. The weak reference then gives
    // null and the answer is dropped; a captured this would dangle.
    Host::WeakRef<BotMenuUI> self(*this);
    fb->LoginFacebook([self](const std::string& token) {
        if (BotMenuUI* bar = self.Get()) {
            bar->OnFacebookToken(token);
        }
    });
    HomeActions::PlayButtonClick();
}

void BotMenuUI::OnFacebookToken(const std::string& token) {
    // A cancelled or failed Facebook login ends the link quietly.
    if (token.empty()) {
        return;
    }
    PassportConnector* passport = PassportConnector::Instance();
    if (passport == nullptr) {
        return;
    }
    Host::WeakRef<BotMenuUI> self(*this);
    // Exactly these two handlers lower the overlay raised below. The answer has to arrive after
    // this method returns, because the overlay and cacheFBID are set only once the request is
    // handed over.
    passport->LinkFacebook(
        token,
        [self](const std::string& reply) {
            if (BotMenuUI* bar = self.Get()) {
                bar->OnLinkFacebookSuccess(reply);
            }
        },
        [self](const std::string& error) {
            if (BotMenuUI* bar = self.Get()) {
                bar->OnLinkFacebookError(error);
            }
        });
    ShowLoading(true);
    cacheFBID = token;
}

void BotMenuUI::OnLinkFacebookSuccess(const std::string& reply) {
    // Lowered before the reply is examined, so a refused link does not leave the screen blocked
    // either.
    ShowLoading(false);
    // The reply body carries the player's Facebook identity: only its size goes to the log.
    Host::Debug::LogError("ON LINK FB SUCCESSS - (reply of " + std::to_string(reply.size()) + " bytes)");
    const FacebookConnectResponse response = FacebookConnectResponse::FromJson(reply);
    Host::Debug::LogError("Return obj code = " + std::to_string(response.error_code) +
                          " - des = " + response.error_description);
    // Only code 1 means success. For other codes the player sees the error, and no link is
    // recorded, no profile field changed and no reward claimed.
    if (response.error_code != 1) {
        ErrorManager* errors = ErrorManager::Instance();
        errors->ShowErrorMessage(response.error_code);
        return;
    }
    if (UserLoginInfo* login = UserLoginInfo::Instance()) {
        // Uses the token kept by OnFacebookToken, since the reply handler is given only the reply
        // text.
        login->LinkFB(cacheFBID);
    }
    UserProfile* profile = UserProfile::Instance();
    // A success without the profile fields leaves the avatar and nickname as they are.
    if (!response.data.avatar.empty()) {
        profile->ChangeAvatar(response.data.avatar);
    }
    if (!response.data.nickname.empty()) {
        profile->ChangeNickname(response.data.nickname);
    }
    // Comes last, so the reward is claimed only for a link that the passport service has
    // confirmed.
    RequestClaimLinkFb();
}

void BotMenuUI::OnLinkFacebookError(const std::string& error) {
    ShowLoading(false);
    Host::Debug::LogError("ON LINK FB ERROR - " + error);
    // Drops the token of the failed attempt so that it is not kept for a link that never happened.
    cacheFBID.clear();
}

// Sends the claim without waiting for or reading an answer. CheckShowRewardLogin is the separate
// step that shows a reward, once the user info holds an amount above zero.
void BotMenuUI::RequestClaimLinkFb() {
    GameManagerServer* server = GameManagerServer::Instance();
    server->Send(MessageCommand::PAYMENT_COMMAND, MessageRequest::PaymentRequest::CLAIM_LOGIN_FB_REQUEST);
}

void BotMenuUI::Click_Tour() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void BotMenuUI::Click_Friend() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void BotMenuUI::Click_Player() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void BotMenuUI::Bind(BotMenuUI& c, Host::ComponentBinding& b) {
    // The only reference taken from the template; while it is unset, ShowLinkButton does nothing.
    b.Reference("gBtnLogin", c.gBtnLogin);
}
