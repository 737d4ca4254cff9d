#pragma once

#include "host/core/MonoSingleton.h"
#include "host/core/Runtime.h"
#include "host/net/HttpClient.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The client of the HTTP account service: signs the player in (name and password, sign-up, guest by
// device id, Facebook token), keeps the session token, connects the game link on success, and leads
// every failure back to the login dialog. Requests complete in the frame's pump step, never inside the
// call that starts them.
class PassportConnector : public MonoSingleton<PassportConnector> {
public:
    using OnCallApiComplete = std::function<void(const std::string& result)>;
    static constexpr int ACCOUNT_SERVICE_PORT = 8898;

    const std::string& Token() const { return token; }
    void SetToken(std::string value) { token = std::move(value); }
    const std::string& getToken() const { return token; }

    void Login(const std::string& userName, const std::string& password);
    void Register(const std::string& userName, const std::string& password);
    void LoginDevice(const std::string& deviceId);
    void LoginFacebook(const std::string& fbToken);
    void LinkFacebook(const std::string& fbToken, OnCallApiComplete success, OnCallApiComplete error);

    // POSTs the fields (in order) as a form to the URL; one of the callbacks runs when it completes.
    void CallApiPost(const std::string& url, const Host::FormFields& fields, OnCallApiComplete success,
                     OnCallApiComplete error);

    // "http://<address>:<port><path>" for the configured server address.
    static std::string ServiceUrl(const std::string& address, int port, const std::string& path);
    // The account service's port, 8898 unless a test runs its own service elsewhere.
    void SetServicePort(int port) { servicePort = port; }
    // A usable game-server port: a decimal number 1..65535 and nothing else.
    static std::optional<int> ParsePort(std::string_view text);

    // The reply handlers of the sign-in operations.
    void OnLoginSucess(const std::string& body);
    void OnLoginError(const std::string& error);
    void OnRegisterError(const std::string& error);
    void OnLoginDeviceError(const std::string& error);
    void OnLoginFacebookError(const std::string& error);

    // Requests still in flight.
    std::size_t PendingRequests() const { return http_.Pending(); }

protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

private:
    void SignIn(const std::string& path, const Host::FormFields& fields,
                void (PassportConnector::*onError)(const std::string&));
    void RequestFailed(const std::string& logPrefix, bool logAsError, const std::string& contentKey,
                       const std::string& error, bool clearLogin);
    static void CannotConnect();
    static void Reopen();

    std::string token;
    int servicePort = ACCOUNT_SERVICE_PORT;
    Host::HttpClient http_;
    Host::HookId pump_ = 0;
};
