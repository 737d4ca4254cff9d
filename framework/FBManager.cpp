#include "framework/FBManager.h"

#include "framework/GameManager.h"
#include "host/core/Debug.h"
#include "common/SocialToken.h"

#include <chrono>
#include <cstdlib>

namespace {

// Borrowed, not owned: a provider must stay alive until another one, or null for the default, is
// set.
ISocialLoginProvider* g_provider = nullptr;

StandInSocialProvider& DefaultProvider() {
    // The configured secret is read once, on first use; later changes to the environment have no
    // effect on this provider.
    static StandInSocialProvider provider(StandInSocialProvider::ConfiguredSecret());
    return provider;
}

void Log(const std::string& line) {
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->LogMessage(line);
    } else {
        Host::Debug::Log(line);
    }
}

// A test player's id from its name: the letters, digits, '_' and '-' of the name, at most 48 of them.
std::string IdOf(const std::string& name) {
    std::string id = "test-";
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        // The limit of 53 is the 5 characters of "test-" plus 48 from the name. "Ann Lee!" gives
        // "test-AnnLee".
        if (ok && id.size() < 53) {
            id.push_back(c);
        }
    }
    // A length of 5 means no character of the name was kept, so "!!" becomes "test-player", an id
    // shared by all such names.
    if (id.size() == 5) {
        id += "player";
    }
    return id;
}

} // namespace

// ---- StandInSocialProvider ------------------------------------------------------------------------------

StandInSocialProvider::StandInSocialProvider(std::string secret) : secret_(std::move(secret)) {}

std::string StandInSocialProvider::ConfiguredSecret() {
    // A variable that is set but empty counts as unset.
    if (const char* value = std::getenv("ZORVEX_SOCIAL_SECRET"); value != nullptr && *value != '\0') {
        return value;
    }
    return "zorvex-dev-social-secret";
}

void StandInSocialProvider::Init(std::function<void()> onInit, std::function<void(bool)>) {
    // Set before onInit runs, because FBManager::InitCallback asks IsInitialized straight away.
    initialized_ = true;
    if (onInit) {
        onInit();
    }
}

void StandInSocialProvider::LogInWithReadPermissions(const std::vector<std::string>&, LoginCallback done) {
    // Queued before the prompt, which may answer at once and needs the request to be there.
    // Without a prompt it waits for Answer or AnswerScripted. The prompt's callback holds this
    // provider, so it must not be called after the provider is destroyed.
    pending_.push_back(std::move(done));
    if (prompt) {
        prompt([this](std::optional<std::string> name) { Answer(name); });
    }
}

void StandInSocialProvider::Answer(const std::optional<std::string>& name) {
    if (pending_.empty()) {
        return;
    }
    // Taken off the queue before it is called, so a callback that starts another login adds a new
    // request and can't meet its own again.
    LoginCallback done = std::move(pending_.front());
    pending_.pop_front();
    LoginResult result;
    if (name && !name->empty()) {
        result.loggedIn = true;
        result.accessToken = MintToken(*name);
        result.grantedPermissions = {"public_profile", "email"};
    }
    if (done) {
        done(result);
    }
}

void StandInSocialProvider::AnswerScripted() {
    // Both queues are tested on every round, since a callback run by Answer may add requests.
    // Whatever is left in one queue waits for the other to fill.
    while (!pending_.empty() && !scripted.empty()) {
        std::optional<std::string> next = scripted.front();
        scripted.pop_front();
        Answer(next);
    }
}

std::string StandInSocialProvider::MintToken(const std::string& name) const {
    Zorvex::Social::SocialIdentity who;
    who.id = IdOf(name);
    // The display name keeps everything except line breaks, unlike the id, which keeps only a
    // small set of characters.
    for (char c : name) {
        if (c != '\n' && c != '\r') {
            who.name.push_back(c);
        }
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The token is valid for 3600 seconds: one minted at 1000 expires at 4600.
    who.expiresAt = static_cast<std::int64_t>(now) + 3600;
    return Zorvex::Social::MintSocialToken(who, secret_);
}

// ---- FBManager ------------------------------------------------------------------------------------------

void FBManager::SetProvider(ISocialLoginProvider* provider) {
    g_provider = provider;
}

ISocialLoginProvider& FBManager::Provider() {
    // Looked up on every call, so a change through SetProvider applies from the next one.
    return g_provider != nullptr ? *g_provider : DefaultProvider();
}

void FBManager::Start() {
    ISocialLoginProvider& provider = Provider();
    // The provider can outlive this component, so a later Start may find it initialised and only
    // has to activate it.
    if (provider.IsInitialized()) {
        provider.ActivateApp();
        return;
    }
    Host::WeakRef<FBManager> self(*this);
    provider.Init(
        [self] {
            if (self) {
                self->InitCallback();
            }
        },
        [](bool) {});
}

void FBManager::InitCallback() {
    if (Provider().IsInitialized()) {
        Provider().ActivateApp();
    } else {
        Log("Failed to Initialize the Facebook SDK");
    }
}

void FBManager::LoginFacebook(TokenListener listener) {
    // Stored before the request, because the provider may answer inside the call. There is room
    // for one listener, and a new login replaces the one still waiting.
    callback = std::move(listener);
    Host::WeakRef<FBManager> self(*this);
    Provider().LogInWithReadPermissions({"public_profile", "email"},
                                        [self](const ISocialLoginProvider::LoginResult& result) {
                                            if (self) {
                                                self->AuthCallback(result);
                                            }
                                        });
}

void FBManager::AuthCallback(const ISocialLoginProvider::LoginResult& result) {
    // Moved out and cleared before it is called, so a listener that starts a new login doesn't
    // have its new callback wiped. The explicit null is needed because a moved-from std::function
    // has an unspecified state.
    TokenListener listener = std::move(callback);
    callback = nullptr;
    if (result.loggedIn) {
        for (const std::string& permission : result.grantedPermissions) {
            Log("Granted permission: " + permission);
        }
        if (listener) {
            listener(result.accessToken);
        }
    } else {
        Log("User cancelled login");
        if (listener) {
            listener(std::string());
        }
    }
}
