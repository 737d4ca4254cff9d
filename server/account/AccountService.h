#pragma once

// The HTTP account service: sign-up, sign-in by name and password, guest
// sign-in by device id, social sign-in and social link. Every reply is a JSON
// object {error_code, error_description, data}; error_code 1 is success.

#include "server/account/AccountStore.h"
#include "server/account/PasswordHasher.h"
#include "server/account/SignInRateLimiter.h"
#include "server/config/ServerConfig.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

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

    // Binds config.address:port (0 picks a free port) and serves on a thread of its own. False when the bind
    // fails.
    [[nodiscard]] bool Start(uint16_t port);
    void Stop();
    [[nodiscard]] uint16_t Port() const { return port_; }

private:
    void Route();
    void HandleRegister(const httplib::Request& req, httplib::Response& res);
    void HandleLogin(const httplib::Request& req, httplib::Response& res);
    void HandleDeviceLogin(const httplib::Request& req, httplib::Response& res);
    void HandleSocialLogin(const httplib::Request& req, httplib::Response& res);
    void HandleLinkSocial(const httplib::Request& req, httplib::Response& res);
    void ReplySignedIn(httplib::Response& res, AccountId account, const char* how);

    const ServerConfig& config_;
    AccountStore& accounts_;
    uint16_t gamePort_;
    Clock clock_;
    PasswordHasher hasher_;
    SignInRateLimiter nameLimiter_;
    SignInRateLimiter addressLimiter_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    uint16_t port_ = 0;
    std::atomic<uint64_t> signIns_{0};
};

} // namespace Zorvex::Server
