#pragma once

#include "host/core/MonoSingleton.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The social-login SDK as the client sees it.
class ISocialLoginProvider {
public:
    struct LoginResult {
        bool loggedIn = false;
        std::string accessToken;
        std::vector<std::string> grantedPermissions;
    };
    using LoginCallback = std::function<void(const LoginResult&)>;

    virtual ~ISocialLoginProvider() = default;
    virtual bool IsInitialized() const = 0;
    // Initialises the SDK; `onInit` runs when that is done (IsInitialized tells how it went).
    virtual void Init(std::function<void()> onInit, std::function<void(bool shown)> onVisibility) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          LoginCallback done) = 0;
};

// Our stand-in provider: it asks "Continue as a test player?" with a name (through `prompt` in the window,
// or answers from a script when headless) and returns a token signed the way the stand-in account service
// checks it, or nothing when cancelled. Logins are answered in order.
class StandInSocialProvider final : public ISocialLoginProvider {
public:
    static constexpr const char* kQuestion = "Continue as a test player?";

    // The signing secret shared with the stand-in account service.
    explicit StandInSocialProvider(std::string secret);
    // The secret from ZORVEX_SOCIAL_SECRET, else the development service's default.
    static std::string ConfiguredSecret();

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInit, std::function<void(bool)> onVisibility) override;
    void ActivateApp() override { activated_ = true; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) override;

    // Asks the player (window mode): the answer is the name typed, or nullopt for Cancel.
    std::function<void(std::function<void(std::optional<std::string>)> answer)> prompt;
    // Headless: the answers to the next logins, in order (a name, or nullopt for Cancel).
    std::deque<std::optional<std::string>> scripted;

    // Logins waiting for an answer.
    std::size_t Pending() const { return pending_.size(); }
    // Answers the oldest waiting login (a name continues, nullopt cancels).
    void Answer(const std::optional<std::string>& name);
    // Answers waiting logins from `scripted` while it has entries.
    void AnswerScripted();

    // The token of a test player of that name.
    std::string MintToken(const std::string& name) const;

private:
    std::string secret_;
    bool initialized_ = false;
    bool activated_ = false;
    std::deque<LoginCallback> pending_;
};

// The social-login wrapper: initialises the SDK and turns a login into an access token for its caller
// (empty when cancelled).
class FBManager : public MonoSingleton<FBManager> {
public:
    using TokenListener = std::function<void(const std::string& token)>;

    // The provider behind it (not owned); the stand-in when none is set.
    static void SetProvider(ISocialLoginProvider* provider);
    static ISocialLoginProvider& Provider();

    TokenListener callback;

    void LoginFacebook(TokenListener listener);
    void AuthCallback(const ISocialLoginProvider::LoginResult& result);
    void InitCallback();

protected:
    void Start() override;
};
