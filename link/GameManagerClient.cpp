/*
 * Runs the sign-in and the player-level requests over the current link. After a connect, the
 * handlers are registered first and the init request is sent; a good init reply triggers the
 * login, and the login reply picks the scene to load. Requests go out through the server manager,
 * while results reach the rest of the client through the link hooks. Replies come back later
 * through the registered handlers, so the request methods return without a result. Init and login
 * failures lead back to the login dialog once the player confirms the message.
 */
#include "link/GameManagerClient.h"

#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/LinkHooks.h"
#include "link/LinkLog.h"
#include "link/MessageCommand.h"
#include "link/PassportConnector.h"
#include "link/TypedHandler.h"
#include "messages/base.h"
#include "messages/shop.h"
#include "messages/userMessage.h"

#include <limits>
#include <vector>

using namespace Core::Proto;

namespace {

// The standing handlers, in registration order.
std::vector<Link::PairHandler> StandingHandlers(GameManagerClient& client) {
    using C = GameManagerClient;
    // Register and unregister both build this list, so a pair added here is covered by both. The
    // entries with a second method have their own path for a reply that cannot be read.
    return {
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::DISCONNECT_RESPONSE_BEAN,
         Link::Typed(client, &C::OnDisconnectReponse)},
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::GET_INFO_OTHER_PLAYER_RESPONSE_BEAN,
         Link::Typed(client, &C::OnGetInfoOtherResponse, &C::OnGetInfoOtherFailed)},
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::UPDATE_MONEY_RESPONSE_BEAN,
         Link::Typed(client, &C::OnUpdateMoneyResponse)},
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::INIT_CLIENT_RESPONSE_BEAN,
         Link::Typed(client, &C::OnInitResponse, &C::OnSignInReplyFailed)},
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::LOGIN_RESPONSE_BEAN,
         Link::Typed(client, &C::OnLoginSucess, &C::OnSignInReplyFailed)},
        {MessageCommand::PAYMENT_COMMAND, MessageRespond::PaymentResponse::CLAIM_LOGIN_FB_RESPONSE,
         Link::Typed(client, &C::OnLinkFacebookResponse)},
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::PING_SERVER_CHECK_CLIENT_ACTION,
         Link::Typed(client, &C::OnPingServerCheck)},
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::PING_CLIENT_CHECK_ACTION,
         Link::Typed(client, &C::OnPingServerResponse)},
    };
}

} // namespace

// The handlers live in the connector and go away with it, so this has to run again for every new
// link, and only once that link's connector is in place; without one the registrations return
// false and nothing is stored.
void GameManagerClient::RegisterCallBack() {
    GameManagerServer* server = GameManagerServer::Instance();
    for (const Link::PairHandler& entry : StandingHandlers(*this)) {
        server->RegisterCallback(entry.command, entry.action, entry.handler);
    }
    JoinGameHelper::Instance()->RegisterCallback();
    GetLinkHooks().RegisterServiceCallbacks();
}

void GameManagerClient::UnRegisterCallback() {
    GameManagerServer* server = GameManagerServer::Instance();
    for (const Link::PairHandler& entry : StandingHandlers(*this)) {
        server->UnregisterCallback(entry.command, entry.action, entry.handler);
    }
    GetLinkHooks().UnregisterServiceCallbacks();
}

// Only the client version and the device id vary between calls. The function is static and takes
// both as arguments, so the request can be built without a link or a client instance.
RequestInitClientBean GameManagerClient::BuildInitRequest(int version, const std::string& deviceId) {
    RequestInitClientBean request;
    request.SetProductName("product");
    request.SetOsVersion("version");
    request.SetClientVersion(version);
    request.SetMacAddress("NETWORK");
    request.SetMobileCountryCode("VN");
    request.SetMobileNetworkCode("VN");
    request.SetWidth(1280);
    request.SetHeight(720);
    request.SetPlatform(2);
    request.SetDeviceId(deviceId);
    return request;
}

void GameManagerClient::RequestInitClient() {
    LinkLog::Log("Sending initialize to server");
    const RequestInitClientBean request = BuildInitRequest(clientVersion, GetLinkHooks().DeviceId());
    // The details are logged only if the request was accepted for sending.
    if (GameManagerServer::Instance()->Send(request, MessageCommand::USER_COMMAND,
                                            MessageRequest::UserRequest::INIT_CLIENT)) {
        LinkLog::Log("Sent init to server with data: ");
        LinkLog::Log("clientVersion: " + std::to_string(clientVersion) +
                     "\nplatform: " + std::to_string(request.Platform()));
    }
}

// Sends just the command pair, without a bean; the new amount arrives in OnUpdateMoneyResponse.
void GameManagerClient::UpdateMoneyRequest() {
    LinkLog::Log("get call req");
    GameManagerServer::Instance()->Send(MessageCommand::USER_COMMAND,
                                        MessageRequest::UserRequest::UPDATE_MONEY);
}

// The answer arrives in OnGetInfoOtherResponse, or in OnGetInfoOtherFailed if it cannot be read.
// Both hide the loading panel, so a caller may show it before asking.
void GameManagerClient::GetInfoOtherRequest(int otherId) {
    GetInfoOtherUserRequestBean request;
    request.SetUserId(otherId);
    GameManagerServer::Instance()->Send(request, MessageCommand::USER_COMMAND,
                                        MessageRequest::UserRequest::GET_INFO_OTHER_PLAYER);
}

void GameManagerClient::CheckResumeGameRequest() {
    GameManagerServer::Instance()->Send(MessageCommand::POKER_COMMAND,
                                        MessageRequest::CardGameRequest::RESUME_ACTION);
}

void GameManagerClient::ShowRelativeErrorMessage(std::int64_t code, std::int64_t offset,
                                                 std::function<void()> onOk) {
    // Code 5 with offset 100 shows message 105. Code 2147483600 with the same offset gives
    // 2147483700, above the 32-bit maximum of 2147483647, and takes the general message instead of
    // wrapping to a negative number.
    const std::int64_t sum = code + offset;
    if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max()) {
        // Empty content: the "not defined" message.
        GetLinkHooks().ShowCommonErrorMessage("", std::move(onOk));
        return;
    }
    GetLinkHooks().ShowErrorMessage(static_cast<std::int32_t>(sum), std::move(onOk));
}

// Static, so it can be handed over as a plain OK action that holds no pointer to this object and
// can run however late the player confirms.
void GameManagerClient::BackToLogin() {
    LinkHooks& hooks = GetLinkHooks();
    hooks.ShowLoading(false);
    hooks.SignOut();
    hooks.OpenLoginDialog();
}

bool GameManagerClient::OnInitResponse(const InitClientResponseBean& reply, int errorCode) {
    // The packet's own code is looked at first; the reply's fields matter only if that code is 0.
    if (errorCode != 0) {
        LinkLog::Error("INIT ERROR: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, &GameManagerClient::BackToLogin);
        return false;
    }
    if (reply.ErrorCode() != 0) {
        // A refusal in the reply's own error field: not an init.
        LinkLog::Error("INIT ERROR: " + std::to_string(reply.ErrorCode()));
        GetLinkHooks().ShowErrorMessage(reply.ErrorCode(), &GameManagerClient::BackToLogin);
        return false;
    }
    // The init data is passed on before the login is sent, so it is in place by the time the login
    // reply is handled.
    GetLinkHooks().InitClient(reply);
    DoLoginServerGame();
    return true;
}

// An init or login reply that cannot be read: the sign-in has failed as for an error code, so the player
// is not left behind the busy panel.
void GameManagerClient::OnSignInReplyFailed(const Link::HandlerFailure&) {
    LinkHooks& hooks = GetLinkHooks();
    hooks.ShowLoading(false);
    hooks.ShowCommonErrorMessage("", &GameManagerClient::BackToLogin);
}

void GameManagerClient::DoLoginServerGame() {
    // Fetched anew for every login, so a token renewed since the last one is used. The member
    // keeps a copy of what was last tried, even if it is empty.
    token = PassportConnector::Instance()->Token();
    LinkLog::Log("Login to the game server");
    // Nothing is sent without a token: no reply would come to move the player on, so the error is
    // shown here and its OK action returns to the login dialog.
    if (token.empty()) {
        LinkLog::Warning("Cannot login because token null");
        GetLinkHooks().ShowErrorMessage(110, &GameManagerClient::BackToLogin);
        return;
    }
    LoginRequestBean request;
    request.SetToken(token);
    GameManagerServer::Instance()->Send(request, MessageCommand::USER_COMMAND,
                                        MessageRequest::UserRequest::LOGIN);
}

// Handles refusals as well as successes. The user data is passed on before any scene is loaded, so
// the new scene can rely on it.
bool GameManagerClient::OnLoginSucess(const LoginResponseBean& reply, int errorCode) {
    LinkLog::Log("On Login Sucess = " + std::to_string(errorCode));
    if (errorCode != 0) {
        LinkLog::Error("LOGIN ERROR: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, &GameManagerClient::BackToLogin);
        return false;
    }
    GetLinkHooks().UserLogin(reply);
    const int game = reply.GameIdPlaying();
    // -1 means no game is in progress.
    if (game == -1) {
        GetLinkHooks().LoadScene("HomeScene");
    } else if (game == JoinGameHelper::POKER) {
        // Marked before the scene load, so the poker scene already finds the resume mark when it
        // starts.
        JoinGameHelper::Instance()->MarkResume();
        GetLinkHooks().LoadScene("PokerZorvexScene");
    } else {
        // An id this client does not know still completes the sign-in; the player lands on the
        // home scene instead of being stuck.
        LinkLog::Warning("Login names an unknown game in progress: " + std::to_string(game));
        GetLinkHooks().LoadScene("HomeScene");
    }
    return false;
}

// Answers the server's probe with the same action number it came in on. A probe that carries an
// error code shows the message and is not answered.
bool GameManagerClient::OnPingServerCheck(int errorCode) {
    if (errorCode != 0) {
        LinkLog::Error("PINT CHECK SERVER: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, {});
        return true;
    }
    LinkLog::Log("Server ping check client");
    GameManagerServer::Instance()->Send(MessageCommand::USER_COMMAND,
                                        MessageRequest::UserRequest::PING_SERVER_CHECK_CLIENT_ACTION);
    return true;
}

// The reply to the client's own ping needs no action: the connector's miss count goes back to 0
// when its check finds the socket quiet, not through this handler.
bool GameManagerClient::OnPingServerResponse(int) {
    return true;
}

bool GameManagerClient::OnDisconnectReponse(const DisconectBean& notice, int errorCode) {
    LinkLog::Log("Disconnect notice: packet error " + std::to_string(errorCode) + ", notice error " +
                 std::to_string(notice.ErrorCode()));
    // The notice's code counts from 100, so code 3 shows message 103. The packet's error code is
    // only logged. Sign-out and the scene change wait for the player's OK.
    ShowRelativeErrorMessage(notice.ErrorCode(), 100, [] {
        LinkHooks& hooks = GetLinkHooks();
        hooks.ShowLoading(false);
        hooks.SignOut();
        hooks.LoadScene("LoadingScene");
    });
    return true;
}

bool GameManagerClient::OnUpdateMoneyResponse(const UpdateGoldAndSilverResponseBean& reply, int errorCode) {
    LinkLog::Log("get response");
    if (errorCode != 0) {
        LinkLog::Error("UPDATE MONEY: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, {});
        return false;
    }
    LinkLog::Log("update response");
    // The amount from the server is handed over as it is; a refused update returns earlier and
    // leaves the shown gold untouched.
    GetLinkHooks().ChangeGold(reply.Gold());
    return false;
}

bool GameManagerClient::OnGetInfoOtherResponse(const GetInfoOtherUserResponseBean& reply, int errorCode) {
    // A refusal comes as the packet's error code or in the reply's own error field.
    const int refused = errorCode != 0 ? errorCode : reply.ErrorCode();
    if (refused != 0) {
        LinkLog::Error("GET INFO OTHER ERROR CODE: " + std::to_string(refused));
        GetLinkHooks().ShowErrorMessage(refused, {});
        GetLinkHooks().ShowLoading(false);
        return false;
    }
    // The first argument tells the dialog whether the profile is the signed-in player's own.
    GetLinkHooks().OpenProfileDialog(reply.UserId() == GetLinkHooks().SignedInUserId(), reply);
    GetLinkHooks().ShowLoading(false);
    return true;
}

// Without this path an unreadable reply would leave the loading panel up, since the normal handler
// that hides it is not run.
void GameManagerClient::OnGetInfoOtherFailed(const Link::HandlerFailure&) {
    LinkHooks& hooks = GetLinkHooks();
    hooks.ShowLoading(false);
    hooks.ShowCommonErrorMessage("", {});
}

bool GameManagerClient::OnLinkFacebookResponse(const ClaimLoginFBResponseBean& reply, int errorCode) {
    LinkLog::Log("get response");
    if (errorCode != 0) {
        LinkLog::Error(std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, {});
        return false;
    }
    GetLinkHooks().OpenLoginFBRewardDialog(reply.MoneyReward());
    // The reward is not added to the gold locally; the server is asked for the new amount, which
    // then arrives through OnUpdateMoneyResponse.
    UpdateMoneyRequest();
    return false;
}
