#pragma once

#include "host/core/MonoSingleton.h"
#include "link/TypedHandler.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Core::Proto {
class ClaimLoginFBResponseBean;
class DisconectBean;
class GetInfoOtherUserResponseBean;
class InitClientResponseBean;
class LoginResponseBean;
class RequestInitClientBean;
class UpdateGoldAndSilverResponseBean;
} // namespace Core::Proto

// The user-level part of the game-server protocol: on each new link it registers the standing handlers
// and sends the init request; the init reply is followed by the login with the account service's token;
// it answers the server's pings, handles the disconnect notice, updates the gold, fetches a player's
// profile and shows the Facebook-link reward.
class GameManagerClient : public MonoSingleton<GameManagerClient> {
public:
    int clientVersion = 1;
    // The token used for the last game-server login.
    std::string token;

    // The standing handlers, registered on the current link in a fixed order.
    void RegisterCallBack();
    void UnRegisterCallback();
    void RequestInitClient();
    void UpdateMoneyRequest();
    void GetInfoOtherRequest(int otherId);
    void CheckResumeGameRequest();

    // The init request as sent.
    static Core::Proto::RequestInitClientBean BuildInitRequest(int clientVersion,
                                                               const std::string& deviceId);

    // Handlers (see RegisterCallBack for their pairs).
    // A missing or unreadable payload is logged by the typed handler and changes nothing.
    bool OnDisconnectReponse(const Core::Proto::DisconectBean& notice, int errorCode);
    bool OnGetInfoOtherResponse(const Core::Proto::GetInfoOtherUserResponseBean& reply, int errorCode);
    void OnGetInfoOtherFailed(const Link::HandlerFailure& failure);
    // An init or login reply without a readable payload.
    void OnSignInReplyFailed(const Link::HandlerFailure& failure);
    bool OnUpdateMoneyResponse(const Core::Proto::UpdateGoldAndSilverResponseBean& reply, int errorCode);
    bool OnInitResponse(const Core::Proto::InitClientResponseBean& reply, int errorCode);
    bool OnLoginSucess(const Core::Proto::LoginResponseBean& reply, int errorCode);
    bool OnLinkFacebookResponse(const Core::Proto::ClaimLoginFBResponseBean& reply, int errorCode);
    bool OnPingServerCheck(int errorCode);
    bool OnPingServerResponse(int errorCode);

    // Shows the message of a server code that arrives relative to its range (code + offset, summed in 64
    // bits; a sum outside the 32-bit range shows the "not defined" message).
    static void ShowRelativeErrorMessage(std::int64_t code, std::int64_t offset, std::function<void()> onOk);

private:
    void DoLoginServerGame();
    // The OK action after an init or login failure: the player goes back to the login dialog.
    static void BackToLogin();
};
