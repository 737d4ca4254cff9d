#include "link/GameManagerClient.h"

#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/LinkHooks.h"
#include "link/LinkLog.h"
#include "link/MessageCommand.h"
#include "link/PassportConnector.h"
#include "messages/base.h"
#include "messages/shop.h"
#include "messages/userMessage.h"

#include <exception>
#include <limits>

using namespace Core::Proto;

namespace {

using Handler = bool (GameManagerClient::*)(int, int, int, const std::optional<std::string>&);

struct Standing {
    int command;
    int action;
    Handler handler;
};

// The standing handlers, in registration order.
constexpr Standing kStanding[] = {
    {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::DISCONNECT_RESPONSE_BEAN,
     &GameManagerClient::OnDisconnectReponse},
    {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::GET_INFO_OTHER_PLAYER_RESPONSE_BEAN,
     &GameManagerClient::OnGetInfoOtherResponse},
    {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::UPDATE_MONEY_RESPONSE_BEAN,
     &GameManagerClient::OnUpdateMoneyResponse},
    {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::INIT_CLIENT_RESPONSE_BEAN,
     &GameManagerClient::OnInitResponse},
    {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::LOGIN_RESPONSE_BEAN,
     &GameManagerClient::OnLoginSucess},
    {MessageCommand::PAYMENT_COMMAND, MessageRespond::PaymentResponse::CLAIM_LOGIN_FB_RESPONSE,
     &GameManagerClient::OnLinkFacebookResponse},
    {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::PING_SERVER_CHECK_CLIENT_ACTION,
     &GameManagerClient::OnPingServerCheck},
    {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::PING_CLIENT_CHECK_ACTION,
     &GameManagerClient::OnPingServerResponse},
};

template <class Message> Message ParsePayload(const std::optional<std::string>& data) {
    if (!data) {
        throw std::runtime_error("the reply carries no payload");
    }
    return Message::Parser().ParseFrom(*data);
}

} // namespace

void GameManagerClient::RegisterCallBack() {
    GameManagerServer* server = GameManagerServer::Instance();
    for (const Standing& entry : kStanding) {
        server->RegisterCallback(entry.command, entry.action, OnMessageResponse(*this, entry.handler));
    }
    JoinGameHelper::Instance()->RegisterCallback();
    GetLinkHooks().RegisterServiceCallbacks();
}

void GameManagerClient::UnRegisterCallback() {
    GameManagerServer* server = GameManagerServer::Instance();
    for (const Standing& entry : kStanding) {
        server->UnregisterCallback(entry.command, entry.action, OnMessageResponse(*this, entry.handler));
    }
    GetLinkHooks().UnregisterServiceCallbacks();
}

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
    if (GameManagerServer::Instance()->Send(request, MessageCommand::USER_COMMAND,
                                            MessageRequest::UserRequest::INIT_CLIENT)) {
        LinkLog::Log("Sent init to server with data: ");
        LinkLog::Log("clientVersion: " + std::to_string(clientVersion) +
                     "\nplatform: " + std::to_string(request.Platform()));
    }
}

void GameManagerClient::UpdateMoneyRequest() {
    LinkLog::Log("get call req");
    GameManagerServer::Instance()->Send(MessageCommand::USER_COMMAND,
                                        MessageRequest::UserRequest::UPDATE_MONEY);
}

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
    const std::int64_t sum = code + offset;
    if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max()) {
        // Empty content: the "not defined" message.
        GetLinkHooks().ShowCommonErrorMessage("", std::move(onOk));
        return;
    }
    GetLinkHooks().ShowErrorMessage(static_cast<std::int32_t>(sum), std::move(onOk));
}

void GameManagerClient::BackToLogin() {
    LinkHooks& hooks = GetLinkHooks();
    hooks.ShowLoading(false);
    hooks.SignOut();
    hooks.OpenLoginDialog();
}

bool GameManagerClient::OnInitResponse(int, int, int errorCode, const std::optional<std::string>& data) {
    if (errorCode != 0) {
        LinkLog::Error("INIT ERROR: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, &GameManagerClient::BackToLogin);
        return false;
    }
    try {
        const auto reply = ParsePayload<InitClientResponseBean>(data);
        if (reply.ErrorCode() != 0) {
            // A refusal in the reply's own error field: not an init.
            LinkLog::Error("INIT ERROR: " + std::to_string(reply.ErrorCode()));
            GetLinkHooks().ShowErrorMessage(reply.ErrorCode(), &GameManagerClient::BackToLogin);
            return false;
        }
        GetLinkHooks().InitClient(reply);
        DoLoginServerGame();
        return true;
    } catch (const std::exception& error) {
        LinkLog::Error(std::string("OnInitResponse: ") + error.what());
        return false;
    }
}

void GameManagerClient::DoLoginServerGame() {
    token = PassportConnector::Instance()->Token();
    LinkLog::Log("Login to the game server");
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

bool GameManagerClient::OnLoginSucess(int, int, int errorCode, const std::optional<std::string>& data) {
    LinkLog::Log("On Login Sucess = " + std::to_string(errorCode));
    if (errorCode != 0) {
        LinkLog::Error("LOGIN ERROR: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, &GameManagerClient::BackToLogin);
        return false;
    }
    try {
        const auto reply = ParsePayload<LoginResponseBean>(data);
        GetLinkHooks().UserLogin(reply);
        const int game = reply.GameIdPlaying();
        if (game == -1) {
            GetLinkHooks().LoadScene("HomeScene");
        } else if (game == JoinGameHelper::POKER) {
            JoinGameHelper::Instance()->MarkResume();
            GetLinkHooks().LoadScene("PokerZorvexScene");
        } else {
            LinkLog::Warning("Login names an unknown game in progress: " + std::to_string(game));
            GetLinkHooks().LoadScene("HomeScene");
        }
    } catch (const std::exception& error) {
        LinkLog::Error(std::string("OnLoginSucess: ") + error.what());
    }
    return false;
}

bool GameManagerClient::OnPingServerCheck(int, int, int errorCode, const std::optional<std::string>&) {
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

bool GameManagerClient::OnPingServerResponse(int, int, int, const std::optional<std::string>&) {
    return true;
}

bool GameManagerClient::OnDisconnectReponse(int, int, int errorCode, const std::optional<std::string>& data) {
    try {
        const auto notice = ParsePayload<DisconectBean>(data);
        LinkLog::Log("Disconnect notice: packet error " + std::to_string(errorCode) + ", notice error " +
                     std::to_string(notice.ErrorCode()));
        ShowRelativeErrorMessage(notice.ErrorCode(), 100, [] {
            LinkHooks& hooks = GetLinkHooks();
            hooks.ShowLoading(false);
            hooks.SignOut();
            hooks.LoadScene("LoadingScene");
        });
    } catch (const std::exception& error) {
        LinkLog::Error(std::string("OnDisconnectReponse: ") + error.what());
    }
    return true;
}

bool GameManagerClient::OnUpdateMoneyResponse(int, int, int errorCode,
                                              const std::optional<std::string>& data) {
    LinkLog::Log("get response");
    if (errorCode != 0) {
        LinkLog::Error("UPDATE MONEY: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, {});
        return false;
    }
    try {
        const auto reply = ParsePayload<UpdateGoldAndSilverResponseBean>(data);
        LinkLog::Log("update response");
        GetLinkHooks().ChangeGold(reply.Gold());
    } catch (const std::exception& error) {
        LinkLog::Error(std::string("OnUpdateMoneyResponse: ") + error.what());
    }
    return false;
}

bool GameManagerClient::OnGetInfoOtherResponse(int, int, int errorCode,
                                               const std::optional<std::string>& data) {
    if (errorCode != 0) {
        LinkLog::Error("GET INFO OTHER ERROR CODE: " + std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, {});
        GetLinkHooks().ShowLoading(false);
        return false;
    }
    try {
        const auto reply = ParsePayload<GetInfoOtherUserResponseBean>(data);
        GetLinkHooks().OpenProfileDialog(reply.UserId() == GetLinkHooks().SignedInUserId(), reply);
        GetLinkHooks().ShowLoading(false);
        return true;
    } catch (const std::exception& error) {
        LinkLog::Error(std::string("OnGetInfoOtherResponse: ") + error.what());
        return false;
    }
}

bool GameManagerClient::OnLinkFacebookResponse(int, int, int errorCode,
                                               const std::optional<std::string>& data) {
    LinkLog::Log("get response");
    if (errorCode != 0) {
        LinkLog::Error(std::to_string(errorCode));
        GetLinkHooks().ShowErrorMessage(errorCode, {});
        return false;
    }
    try {
        const auto reply = ParsePayload<ClaimLoginFBResponseBean>(data);
        GetLinkHooks().OpenLoginFBRewardDialog(reply.MoneyReward());
        UpdateMoneyRequest();
    } catch (const std::exception& error) {
        LinkLog::Error(std::string("OnLinkFacebookResponse: ") + error.what());
    }
    return false;
}
