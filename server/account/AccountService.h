#pragma once

// The HTTP account service: sign-up, sign-in by name and password, guest
// sign-in by device id, social sign-in and social link. Every reply is a JSON
// object {error_code, error_description, data}; error_code 1 is success.
// Requests are read by HttpServer's one thread; sign-up and password sign-in
// (argon2id, 64 MiB each) run on a few hashing threads, everything else on the
// service's worker threads, each behind a bounded queue: work beyond it is
// answered "server busy" at once.

#include "server/account/AccountStore.h"
#include "server/account/HttpServer.h"
#include "server/account/PasswordHasher.h"
#include "server/account/SignInBackoff.h"
#include "server/account/SignInRateLimiter.h"
#include "server/account/WorkQueue.h"
#include "server/config/ServerConfig.h"
#include "server/log/LogBudget.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace Zorvex::Server {

// Account-service error codes (the client's PassportErrorCode).
enum PassportCode : int {
    kPassportSuccess = 1,
    kWrongUserOrPass = 2,
    kUserOrPassNotValid = 3,
    kUserNameExists = 4,
    kWrongSocialToken = 5,
    kWrongDeviceId = 6,
    kCannotCreateByDevice = 7,
    kCannotCreateBySocial = 8,
    kNotDefined = 9,
    kAccountLinkedSocial = 10,
    kSocialLinkedToOther = 11,
};

class AccountService {
public:
    using Clock = std::function<int64_t()>; // Unix seconds

    // `gamePort` is the game server's port named in sign-in replies.
    AccountService(const ServerConfig& config, AccountStore& accounts, uint16_t gamePort, Clock clock);
    ~AccountService();
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // Binds config.address:port (0 picks a free port) and serves. False when the bind fails, with the reason
    // in `error`.
    [[nodiscard]] bool Start(uint16_t port, std::string& error);
    void Stop();
    [[nodiscard]] uint16_t Port() const { return port_; }

private:
    using Answer = std::string; // the JSON body
    void Route(HttpRequest request, HttpServer::Responder respond);
    Answer HandleRegister(const HttpRequest& req);
    Answer HandleLogin(const HttpRequest& req);
    Answer HandleDeviceLogin(const HttpRequest& req);
    Answer HandleSocialLogin(const HttpRequest& req);
    Answer HandleLinkSocial(const HttpRequest& req);
    Answer ReplySignedIn(AccountId account, const char* how, const std::string& remoteAddr);
    [[nodiscard]] bool IsKnownAddress(const std::string& pair);
    void RememberAddress(const std::string& pair);

    const ServerConfig& config_;
    AccountStore& accounts_;
    uint16_t gamePort_;
    Clock clock_;
    PasswordHasher hasher_;
    SignInRateLimiter pairLimiter_;      // failed passwords per (name, address)
    SignInBackoff nameBackoff_;          // failed passwords per name, from any address
    SignInBackoff addressBackoff_;       // failed passwords per address, over any names
    SignInRateLimiter socialLimiter_;    // bad social tokens per address
    SignInRateLimiter signUpLimiter_;    // sign-ups per address
    SignInRateLimiter guestLimiter_;     // new guest accounts per address
    std::mutex knownMutex_;
    std::unordered_set<std::string> knownAddresses_; // (name, address) pairs that signed in
    AddressLogBudgets refusalLog_;                   // lines about sign-ins, refused or not, per address
    std::unique_ptr<HttpServer> http_;
    // Declared after http_ so that they are gone first: a queued task answers through the HTTP thread.
    std::unique_ptr<WorkQueue> work_;
    std::unique_ptr<WorkQueue> hashing_;
    uint16_t port_ = 0;
    std::atomic<uint64_t> signIns_{0};
};

} // namespace Zorvex::Server
