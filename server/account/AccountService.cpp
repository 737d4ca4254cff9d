/*
 * Serves five POST routes over HTTP that turn form fields into an account and then a session
 * token. Route wraps each handler in a shared exception guard, and Start binds the port before a
 * background thread begins to listen. Handlers check their input, consult the failure limiters
 * where they apply, ask the AccountStore for an account, and end in ReplySignedIn, except for the
 * social link, which works on an account already signed in. Handlers can run at the same time on
 * pool threads and share the store, the limiters and the sign-in counter.
 */
#include "server/account/AccountService.h"

#include "server/account/CredentialRules.h"
#include "common/SocialToken.h"

#include <atomic>
#include <chrono>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <thread>

namespace Zorvex::Server {

namespace {

using nlohmann::json;

// The HTTP status is 200 even for failures, so clients must look at error_code. A null `data`
// leaves the key out: code 9 with "internal error" gives
// {"error_code":9,"error_description":"internal error"}.
void Reply(httplib::Response& res, int code, const std::string& description, json data = nullptr) {
    json body = {{"error_code", code}, {"error_description", description}};
    if (!data.is_null())
        body["data"] = std::move(data);
    res.status = 200;
    res.set_content(body.dump(), "application/json");
}

// A form field of the request body; empty when absent.
std::string Field(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// Changes only the bytes A to Z, whatever the locale, so "BoB_7" becomes "bob_7" and UTF-8 bytes
// pass through untouched.
std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

} // namespace

// `config` and `accounts` are held by reference and must outlive the service. An address gets four
// times the failures of a name: with signInMaxFailures at 5, a name has 5 and an address 20, which
// leaves room for several players behind one address.
AccountService::AccountService(const ServerConfig& config, AccountStore& accounts, uint16_t gamePort,
                               Clock clock)
    : config_(config), accounts_(accounts), gamePort_(gamePort), clock_(std::move(clock)),
      hasher_(config.fastPasswordHashingForTests),
      nameLimiter_(config.signInMaxFailures, config.signInWindowSeconds),
      addressLimiter_(config.signInMaxFailures * 4, config.signInWindowSeconds),
      http_(std::make_unique<httplib::Server>()) {
    Route();
}

AccountService::~AccountService() {
    Stop();
}

void AccountService::Route() {
    const int threads = config_.httpThreads;
    // httplib calls this when listening starts and takes ownership of the returned pool, so
    // nothing here deletes it.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // 16 KiB is ample for a few short form fields; httplib refuses a larger body before a handler
    // sees it.
    http_->set_payload_max_length(16 * 1024);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_keep_alive_max_count(100);
    http_->set_tcp_nodelay(true); // replies go out in pieces; Nagle would hold the last one back

    // `path` is captured as a bare pointer for later logging, so callers must pass string literals
    // or other text that lives as long as the server.
    auto guard = [this](void (AccountService::*handler)(const httplib::Request&, httplib::Response&),
                        const char* path) {
        http_->Post(path, [this, handler, path](const httplib::Request& req, httplib::Response& res) {
            // Turns an exception such as a database error into an ordinary JSON reply with code 9,
            // so the client can still parse the answer. The exception text goes only to the log.
            try {
                (this->*handler)(req, res);
            } catch (const std::exception& e) {
                spdlog::error("event=http_error path={} error=\"{}\"", path, e.what());
                Reply(res, kNotDefined, "internal error");
            }
        });
    };
    guard(&AccountService::HandleLogin, "/user/login");
    guard(&AccountService::HandleRegister, "/user/register");
    guard(&AccountService::HandleDeviceLogin, "/user/login/device");
    guard(&AccountService::HandleSocialLogin, "/user/login/fb");
    guard(&AccountService::HandleLinkSocial, "/user/link-fb");
}

// Binding happens on the caller's thread, so a port in use is reported as false before any thread
// exists. With port 0 the system picks the port, and port_ holds the real number afterwards.
bool AccountService::Start(uint16_t port) {
    if (port == 0) {
        const int bound = http_->bind_to_any_port(config_.address);
        if (bound <= 0)
            return false;
        port_ = static_cast<uint16_t>(bound);
    } else {
        if (!http_->bind_to_port(config_.address, port))
            return false;
        port_ = port;
    }
    // Tells the waiting loop below that listening returned without ever being seen running;
    // otherwise that loop would spin forever.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        http_->listen_after_bind();
        ended->store(true);
    });
    // httplib's stop() does nothing until the listening loop has started, so a Stop right after Start would
    // leave the thread blocked in accept: wait until the loop runs (or listening has failed).
    while (!http_->is_running()) {
        if (ended->load()) {
            // The thread must be joined before returning, since a std::thread that is still
            // joinable ends the process when destroyed or assigned over.
            thread_.join();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Does nothing if the service never started or was already stopped, so the destructor can call it
// unconditionally. stop() has to come before join(), because the thread leaves its listening loop
// only when told to.
void AccountService::Stop() {
    if (thread_.joinable()) {
        http_->stop();
        thread_.join();
    }
}

void AccountService::ReplySignedIn(httplib::Response& res, AccountId account, const char* how) {
    const int64_t now = clock_();
    // Expired tokens are refused anyway; now and then they are also removed.
    if (++signIns_ % 1000 == 0)
        accounts_.PurgeExpiredSessions(now);
    const std::string token = accounts_.IssueSession(account, config_.sessionTtlSeconds, now);
    spdlog::info("event=sign_in how={} account={}", how, account);
    // The port is sent as a string, not a JSON number. This reply is the one place the client
    // receives the token, as the store keeps just its hash.
    Reply(res, kPassportSuccess, "success",
          {{"host", config_.AdvertisedHost()},
           {"host_ipv6", config_.publicHostIpv6},
           {"port", std::to_string(gamePort_)},
           {"token", token}});
}

void AccountService::HandleRegister(const httplib::Request& req, httplib::Response& res) {
    const std::string name = Field(req, "user_name");
    const std::string pass = Field(req, "user_pass");
    if (!IsValidUserName(name) || !IsValidPassword(pass))
        return Reply(res, kUserOrPassNotValid, "user name or password not valid");
    // The slow hash is computed before the store is called, so the database lock is not held
    // meanwhile.
    const std::string hash = hasher_.Hash(pass);
    // The store checks the name and inserts the row in one step, so a separate lookup here would
    // add nothing. On success the new player is signed in at once.
    const auto account = accounts_.CreatePasswordAccount(name, hash, clock_());
    if (!account)
        return Reply(res, kUserNameExists, "user name already exists");
    spdlog::info("event=register account={}", *account);
    ReplySignedIn(res, *account, "register");
}

void AccountService::HandleLogin(const httplib::Request& req, httplib::Response& res) {
    const std::string name = Field(req, "user_name");
    const std::string pass = Field(req, "user_pass");
    // Checks the password's length rather than the full sign-up rules: 64 bytes pass, 65 are
    // refused before hashing. Refusals here do not count as failures.
    if (!IsValidUserName(name) || pass.empty() || pass.size() > 64)
        return Reply(res, kUserOrPassNotValid, "user name or password not valid");
    const int64_t now = clock_();
    // Spellings that differ only in case share one failure count.
    const std::string nameKey = LowerAscii(name);
    // Either limit is enough to refuse, and it is checked before the lookup and the costly hash. A
    // refused try is not recorded as another failure.
    if (nameLimiter_.IsBlocked(nameKey, now) || addressLimiter_.IsBlocked(req.remote_addr, now)) {
        spdlog::warn("event=sign_in_blocked peer={}", req.remote_addr);
        return Reply(res, kNotDefined, "too many failed sign-ins, try again later");
    }
    const auto account = accounts_.FindByUserName(name);
    bool ok = false;
    if (account) {
        ok = hasher_.Verify(account->passHash, pass);
    } else {
        // An unknown name also goes through the hasher and then gets the same reply as a wrong
        // password, so the answer does not tell whether the name exists.
        hasher_.VerifyDummy(pass);
    }
    if (!ok) {
        nameLimiter_.RecordFailure(nameKey, now);
        addressLimiter_.RecordFailure(req.remote_addr, now);
        spdlog::info("event=sign_in_failed peer={}", req.remote_addr);
        return Reply(res, kWrongUserOrPass, "wrong user name or password");
    }
    // Only the name's count is cleared. The address keeps its failures, so signing in to one
    // account does not reset the tries made on others.
    nameLimiter_.Clear(nameKey);
    ReplySignedIn(res, account->id, "password");
}

void AccountService::HandleDeviceLogin(const httplib::Request& req, httplib::Response& res) {
    const std::string device = Field(req, "device_id");
    if (!IsValidDeviceId(device))
        return Reply(res, kWrongDeviceId, "device id not valid");
    AccountId account = 0;
    // Caught here rather than in the route guard so that the client gets the specific
    // guest-creation code instead of the general one.
    try {
        account = accounts_.FindOrCreateGuest(device, clock_());
    } catch (const std::exception& e) {
        spdlog::error("event=guest_create_failed error=\"{}\"", e.what());
        return Reply(res, kCannotCreateByDevice, "cannot create guest account");
    }
    ReplySignedIn(res, account, "device");
}

void AccountService::HandleSocialLogin(const httplib::Request& req, httplib::Response& res) {
    const int64_t now = clock_();
    // Uses the same per-address count as password sign-in, so failures of both kinds add up.
    if (addressLimiter_.IsBlocked(req.remote_addr, now))
        return Reply(res, kNotDefined, "too many failed sign-ins, try again later");
    // One `now` serves the limiter, the token check and the account's creation time. A missing
    // field arrives as an empty string.
    const auto who = Social::VerifySocialToken(Field(req, "fb_token"), config_.socialSecret, now);
    if (!who) {
        addressLimiter_.RecordFailure(req.remote_addr, now);
        spdlog::info("event=social_sign_in_failed peer={}", req.remote_addr);
        return Reply(res, kWrongSocialToken, "social token not valid");
    }
    AccountId account = 0;
    try {
        account = accounts_.FindOrCreateSocial(who->id, who->name, who->avatar, now);
    } catch (const std::exception& e) {
        spdlog::error("event=social_create_failed error=\"{}\"", e.what());
        return Reply(res, kCannotCreateBySocial, "cannot create account");
    }
    ReplySignedIn(res, account, "social");
}

// The account to link comes from the session token, never from an id in the request, so a caller
// can change only the account signed in to.
void AccountService::HandleLinkSocial(const httplib::Request& req, httplib::Response& res) {
    const int64_t now = clock_();
    const auto account = accounts_.AccountForToken(Field(req, "access_token"), now);
    if (!account)
        return Reply(res, kNotDefined, "not signed in");
    const auto who = Social::VerifySocialToken(Field(req, "fb_token"), config_.socialSecret, now);
    if (!who)
        return Reply(res, kWrongSocialToken, "social token not valid");
    // Only Linked goes on to the success reply. NoAccount means the session's account row was not
    // found, and is answered like a missing session.
    switch (accounts_.LinkSocial(*account, who->id, who->name, who->avatar)) {
    case LinkResult::Linked:
        break;
    case LinkResult::AccountAlreadyLinked:
        return Reply(res, kAccountLinkedSocial, "account already linked");
    case LinkResult::SocialLinkedToOther:
        return Reply(res, kSocialLinkedToOther, "social account linked to another account");
    case LinkResult::NoAccount:
        return Reply(res, kNotDefined, "not signed in");
    }
    // Reads the profile back because the store skips a social name or picture that fails its
    // rules; the reply then shows what was really saved. The social values are used only if the
    // row cannot be read.
    const auto user = accounts_.GetUser(*account);
    spdlog::info("event=social_link account={}", *account);
    Reply(res, kPassportSuccess, "success",
          {{"nickname", user ? user->nickName : who->name},
           {"fbId", who->id},
           {"avatar", user ? user->avatar : who->avatar}});
}

} // namespace Zorvex::Server
