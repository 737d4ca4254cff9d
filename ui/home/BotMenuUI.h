#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <cstdint>
#include <string>

namespace Host {
class ComponentBinding;
}

// The account service's answer to a Facebook link ("/user/link-fb"). Keys that are absent or of another
// type keep their defaults; a text that is not a JSON object reads as all defaults (code -1, a failure).
struct FacebookConnectData {
    std::string nickname;
    std::string fbId;
    std::string avatar;
};

struct FacebookConnectResponse {
    // 1 is success; anything else is an account-service error code.
    std::int32_t error_code = -1;
    std::string error_description;
    FacebookConnectData data;

    static FacebookConnectResponse FromJson(const std::string& text);
};

// The home screen's bottom bar: rating, the sale, linking the account to Facebook with its reward, and the
// buttons still to come.
class BotMenuUI : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(BotMenuUI& c, Host::ComponentBinding& b);
    // The Facebook link button; shown only while no Facebook token is stored.
    Host::WeakRef<Host::GameObject> gBtnLogin;
    // The Facebook access token of the last link call; emptied when that call fails in transport.
    std::string cacheFBID;

    void Click_Heart();
    void Click_Sale();
    void Click_LoginReward();
    void Click_Tour();
    void Click_Friend();
    void Click_Player();

    // Run by the home scene once it has parsed its data: opens the reward dialog for a pending Facebook-link
    // reward, then sets the link button's visibility.
    void CheckShowRewardLogin();
    // The two answers of the link call.
    void OnLinkFacebookSuccess(const std::string& reply);
    void OnLinkFacebookError(const std::string& error);
    // The Facebook-link claim to the game server (6, 4), no body; its answer opens the reward dialog.
    void RequestClaimLinkFb();

protected:
    void Start() override;

private:
    void OnFacebookToken(const std::string& token);
    void ShowLinkButton();
};
