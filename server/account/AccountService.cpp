/*
 * Answers the account requests over HTTP. Route picks a handler by path and queues it, then sends
 * the JSON string the handler returns, so handlers never touch the connection themselves.
 * Registration and the three sign-in handlers end in ReplySignedIn, which issues the session,
 * while HandleLinkSocial needs an existing session and issues none. Limiters, known addresses and
 * log budgets live in the service across requests, and handlers on several threads reach them at
 * once. Start has to create the queues before Route can post to them.
 */
#include "server/account/AccountService.h"

#include "common/SocialToken.h"
#include "server/account/CredentialRules.h"
#include "server/log/LogValue.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace Zorvex::Server {

namespace {

using nlohmann::json;

// A null `data` leaves the "data" key out altogether, so error replies carry just the code and the
// description. dump() throws on text that is not valid UTF-8; in a handler that ends in Route's
// catch block.
std::string Reply(int code, const std::string& description, json data = nullptr) {
    json body = {{"error_code", code}, {"error_description", description}};
    if (!data.is_null())
        body["data"] = std::move(data);
    return body.dump();
}

std::string Busy() {
    return Reply(kNotDefined, "server busy, try again later");
}

std::string TooManyFailures() {
    return Reply(kNotDefined, "too many failed sign-ins, try again later");
}

// Changes the bytes A to Z and nothing else, whatever the locale, so multi-byte characters pass
// through intact. The result serves as a key for the limiters and known addresses; the store is
// given the name as it was typed.
std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

} // namespace

// Keeps references to `config` and `accounts`, so both must outlive the service. The address
// backoff and the social limiter get four times the base allowance, since one address may serve
// several players: with signInMaxFailures at 5, they get 20.
AccountService::AccountService(const ServerConfig& config, AccountStore& accounts, uint16_t gamePort,
                               Clock clock)
    : config_(config), accounts_(accounts), gamePort_(gamePort), clock_(std::move(clock)),
      hasher_(config.fastPasswordHashingForTests),
      pairLimiter_(config.signInMaxFailures, config.signInWindowSeconds),
      nameBackoff_(config.signInMaxFailures, config.signInBackoffMaxSeconds, config.signInWindowSeconds),
      addressBackoff_(config.signInMaxFailures * 4, config.signInBackoffMaxSeconds, config.signInWindowSeconds),
      socialLimiter_(config.signInMaxFailures * 4, config.signInWindowSeconds),
      signUpLimiter_(config.signUpsPerAddress, config.accountCreationWindowSeconds),
      guestLimiter_(config.guestsPerAddress, config.accountCreationWindowSeconds) {
    HttpLimits limits;
    limits.requestDeadlineMs = config.httpRequestDeadlineMs;
    limits.keepAliveIdleMs = config.httpKeepAliveMs;
    limits.maxConnections = config.httpMaxConnections;
    limits.maxConnectionsPerAddress = config.httpMaxConnectionsPerAddress;
    limits.busyBody = Busy();
    // The callback holds `this`, so the service must stay at one place in memory while the server
    // exists. Nothing is bound here; that waits for Start.
    http_ = std::make_unique<HttpServer>(limits, [this](HttpRequest request, HttpServer::Responder respond) {
        Route(std::move(request), std::move(respond));
    });
}

AccountService::~AccountService() {
    Stop();
}

void AccountService::Route(HttpRequest request, HttpServer::Responder respond) {
    using Handler = Answer (AccountService::*)(const HttpRequest&);
    Handler handler = nullptr;
    // Marks requests that compute a password hash. They go to a queue of their own, so a burst of
    // slow hashes cannot hold up guest and social sign-ins.
    bool hashes = false;
    if (request.path == "/user/login") {
        handler = &AccountService::HandleLogin;
        hashes = true;
    } else if (request.path == "/user/register") {
        handler = &AccountService::HandleRegister;
        hashes = true;
    } else if (request.path == "/user/login/device") {
        handler = &AccountService::HandleDeviceLogin;
    } else if (request.path == "/user/login/fb") {
        handler = &AccountService::HandleSocialLogin;
    } else if (request.path == "/user/link-fb") {
        handler = &AccountService::HandleLinkSocial;
    }
    // An unknown path is answered right here and takes no place in either queue.
    if (!handler)
        return respond(Reply(kNotDefined, "no such request"));
    // `request` is moved into the task and must not be read afterwards, but `respond` is copied
    // because the refusal below still needs it.
    auto task = [this, handler, request = std::move(request), respond]() mutable {
        std::string body;
        // Whatever standard exception a handler lets out becomes a reply here, so the client still
        // gets an answer and the exception does not reach the queue's thread.
        try {
            body = (this->*handler)(request);
        } catch (const std::exception& e) {
            spdlog::error("event=http_error path={} error={}", LogValue(request.path), LogValue(e.what()));
            body = Reply(kNotDefined, "internal error");
        }
        respond(std::move(body));
    };
    // When the queue does not take the task, the task never runs, so this is the request's one
    // answer.
    if (!(hashes ? hashing_ : work_)->TryPost(std::move(task)))
        respond(Busy());
}

bool AccountService::Start(uint16_t port, std::string& error) {
    // Both queues must exist before the server starts, because a request may arrive as soon as the
    // port is bound and Route uses the pointers unchecked. If the bind fails they stay allocated
    // until Stop or destruction.
    work_ = std::make_unique<WorkQueue>(config_.httpThreads, config_.httpQueueLimit);
    hashing_ = std::make_unique<WorkQueue>(config_.passwordHashThreads, config_.passwordHashQueueLimit);
    if (!http_->Start(config_.address, port, error))
        return false;
    port_ = http_->Port();
    return true;
}

// Also runs from the destructor, possibly without a Start before it, hence the null checks on the
// queues.
void AccountService::Stop() {
    // The queues first: what they still run answers through the HTTP thread, which stops last.
    if (hashing_)
        hashing_->Stop();
    if (work_)
        work_->Stop();
    http_->Stop();
}

bool AccountService::IsKnownAddress(const std::string& pair) {
    std::lock_guard lock(knownMutex_);
    return knownAddresses_.count(pair) != 0;
}

// `pair` must be built as in HandleLogin: lowered name, newline, address. "PlayerOne" thus starts
// its key with "playerone" and the newline keeps name and address from running together.
void AccountService::RememberAddress(const std::string& pair) {
    std::lock_guard lock(knownMutex_);
    // Bounds memory by dropping the whole set once it holds 100000 pairs. Owners then lose their
    // exemption from the backoffs until their next successful sign-in; accounts and sessions are
    // unaffected. The set is held in memory alone, so a restart empties it too.
    if (knownAddresses_.size() >= 100000)
        knownAddresses_.clear();
    knownAddresses_.insert(pair);
}

// Shared last step of registration and every sign-in. Callers must have established who the
// account belongs to, as nothing is checked here.
AccountService::Answer AccountService::ReplySignedIn(AccountId account, const char* how,
                                                      const std::string& remoteAddr) {
    const int64_t now = clock_();
    // Expired tokens are refused anyway; now and then they are also removed.
    if (++signIns_ % 1000 == 0)
        accounts_.PurgeExpiredSessions(now);
    const std::string token = accounts_.IssueSession(account, config_.sessionTtlSeconds, now);
    if (uint64_t unlogged = 0; refusalLog_.Allow(remoteAddr, unlogged))
        spdlog::info("event=sign_in how={} account={} peer={} unlogged_before={}", how, account, LogValue(remoteAddr),
                     unlogged);
    return Reply(kPassportSuccess, "success",
                 {{"host", config_.AdvertisedHost()},
                  {"host_ipv6", config_.publicHostIpv6},
                  {"port", std::to_string(gamePort_)},
                  {"token", token}});
}

AccountService::Answer AccountService::HandleRegister(const HttpRequest& req) {
    const std::string name = req.Field("user_name");
    const std::string pass = req.Field("user_pass");
    if (!IsValidUserName(name) || !IsValidPassword(pass))
        return Reply(kUserOrPassNotValid, "user name or password not valid");
    const int64_t now = clock_();
    // Checked before hashing, so a blocked address costs no hash. Attempts that fail the format
    // check above are not counted.
    if (signUpLimiter_.IsBlocked(req.remoteAddr, now)) {
        if (uint64_t unlogged = 0; refusalLog_.Allow(req.remoteAddr, unlogged))
            spdlog::warn("event=sign_up_limited peer={} unlogged_before={}", LogValue(req.remoteAddr), unlogged);
        return Reply(kNotDefined, "too many new accounts from this address, try again later");
    }
    signUpLimiter_.RecordFailure(req.remoteAddr, now); // every attempt costs a hash
    const std::string hash = hasher_.Hash(pass);
    // The store alone decides whether the name is free, and an empty result means it is taken. A
    // separate lookup beforehand would let two simultaneous sign-ups both see the name as free.
    const auto account = accounts_.CreatePasswordAccount(name, hash, now);
    if (!account)
        return Reply(kUserNameExists, "user name already exists");
    RememberAddress(LowerAscii(name) + '\n' + req.remoteAddr);
    spdlog::info("event=register account={}", *account);
    return ReplySignedIn(*account, "register", req.remoteAddr);
}

// Failed passwords lock a (name, address) pair for the window; the name and the address alone only earn
// short growing pauses, which an address the name has signed in from does not wait for. A stranger
// guessing at a name thus slows other strangers down but never shuts the owner out.
AccountService::Answer AccountService::HandleLogin(const HttpRequest& req) {
    const std::string name = req.Field("user_name");
    const std::string pass = req.Field("user_pass");
    // Only emptiness and a 64-byte cap are tested, not the sign-up rules, so a password that those
    // rules would refuse today can still be tried.
    if (!IsValidUserName(name) || pass.empty() || pass.size() > 64)
        return Reply(kUserOrPassNotValid, "user name or password not valid");
    const int64_t now = clock_();
    const std::string nameKey = LowerAscii(name);
    const std::string pair = nameKey + '\n' + req.remoteAddr;
    const bool known = IsKnownAddress(pair);
    // A known pair skips both backoffs but not its own limiter. Attempts refused here are not
    // recorded as failures and never reach the hasher.
    if (pairLimiter_.IsBlocked(pair, now) ||
        (!known && (nameBackoff_.SecondsLeft(nameKey, now) > 0 ||
                    addressBackoff_.SecondsLeft(req.remoteAddr, now) > 0))) {
        if (uint64_t unlogged = 0; refusalLog_.Allow(req.remoteAddr, unlogged))
            spdlog::warn("event=sign_in_blocked peer={} unlogged_before={}", LogValue(req.remoteAddr), unlogged);
        return TooManyFailures();
    }
    const auto account = accounts_.FindByUserName(name);
    bool ok = false;
    if (account) {
        ok = hasher_.Verify(account->passHash, pass);
    } else {
        // An unknown name still goes through the hasher and later gets the same reply as a wrong
        // password, so that neither a skipped step nor the text tells which names exist.
        hasher_.VerifyDummy(pass);
    }
    if (!ok) {
        pairLimiter_.RecordFailure(pair, now);
        // Failures from a known address count against the pair alone, so an owner's typing errors
        // do not slow down anyone else.
        if (!known) {
            nameBackoff_.RecordFailure(nameKey, now);
            addressBackoff_.RecordFailure(req.remoteAddr, now);
        }
        if (uint64_t unlogged = 0; refusalLog_.Allow(req.remoteAddr, unlogged))
            spdlog::info("event=sign_in_failed peer={} unlogged_before={}", LogValue(req.remoteAddr), unlogged);
        return Reply(kWrongUserOrPass, "wrong user name or password");
    }
    // The address backoff is deliberately left alone: clearing it would let a success with one
    // name wipe out failures made with other names from that address.
    pairLimiter_.Clear(pair);
    nameBackoff_.Clear(nameKey);
    RememberAddress(pair);
    return ReplySignedIn(account->id, "password", req.remoteAddr);
}

AccountService::Answer AccountService::HandleDeviceLogin(const HttpRequest& req) {
    const std::string device = req.Field("device_id");
    if (!IsValidDeviceId(device))
        return Reply(kWrongDeviceId, "device id not valid");
    const int64_t now = clock_();
    AccountId account = 0;
    try {
        // Existing guests sign in even when their address has used up its allowance, since the
        // limit applies to new guests.
        if (auto existing = accounts_.FindGuest(device)) {
            account = *existing;
        } else {
            if (guestLimiter_.IsBlocked(req.remoteAddr, now)) {
                if (uint64_t unlogged = 0; refusalLog_.Allow(req.remoteAddr, unlogged))
                    spdlog::warn("event=guest_limited peer={} unlogged_before={}", LogValue(req.remoteAddr), unlogged);
                return Reply(kCannotCreateByDevice, "too many new guests from this address, try again later");
            }
            // Finds or creates, because another worker may have added the same device since the
            // lookup above. Counting comes afterwards, so a creation that throws does not use up
            // the allowance.
            account = accounts_.FindOrCreateGuest(device, now);
            guestLimiter_.RecordFailure(req.remoteAddr, now);
        }
    } catch (const std::exception& e) {
        spdlog::error("event=guest_create_failed error={}", LogValue(e.what()));
        return Reply(kCannotCreateByDevice, "cannot create guest account");
    }
    return ReplySignedIn(account, "device", req.remoteAddr);
}

AccountService::Answer AccountService::HandleSocialLogin(const HttpRequest& req) {
    const int64_t now = clock_();
    // Only rejected tokens count towards this limit, but once it is reached valid ones from the
    // address are refused as well.
    if (socialLimiter_.IsBlocked(req.remoteAddr, now))
        return TooManyFailures();
    const auto who = Social::VerifySocialToken(req.Field("fb_token"), config_.socialSecret, now);
    if (!who) {
        socialLimiter_.RecordFailure(req.remoteAddr, now);
        if (uint64_t unlogged = 0; refusalLog_.Allow(req.remoteAddr, unlogged))
            spdlog::info("event=social_sign_in_failed peer={} unlogged_before={}", LogValue(req.remoteAddr), unlogged);
        return Reply(kWrongSocialToken, "social token not valid");
    }
    AccountId account = 0;
    // Caught here rather than in Route so that the client gets the specific code. ReplySignedIn
    // stays outside, and its exceptions become "internal error".
    try {
        account = accounts_.FindOrCreateSocial(who->id, who->name, who->avatar, now);
    } catch (const std::exception& e) {
        spdlog::error("event=social_create_failed error={}", LogValue(e.what()));
        return Reply(kCannotCreateBySocial, "cannot create account");
    }
    return ReplySignedIn(account, "social", req.remoteAddr);
}

AccountService::Answer AccountService::HandleLinkSocial(const HttpRequest& req) {
    const int64_t now = clock_();
    // The session decides which account is linked; the request cannot name one itself.
    const auto account = accounts_.AccountForToken(req.Field("access_token"), now);
    if (!account)
        return Reply(kNotDefined, "not signed in");
    const auto who = Social::VerifySocialToken(req.Field("fb_token"), config_.socialSecret, now);
    if (!who)
        return Reply(kWrongSocialToken, "social token not valid");
    switch (accounts_.LinkSocial(*account, who->id, who->name, who->avatar)) {
    case LinkResult::Linked:
        break;
    case LinkResult::AccountAlreadyLinked:
        return Reply(kAccountLinkedSocial, "account already linked");
    case LinkResult::SocialLinkedToOther:
        return Reply(kSocialLinkedToOther, "social account linked to another account");
    // The account can vanish between the session check and the link, and the client is then told
    // the same as for a bad session.
    case LinkResult::NoAccount:
        return Reply(kNotDefined, "not signed in");
    }
    // Read again after linking so that the reply shows the stored profile; the token's name and
    // picture stand in if no user comes back.
    const auto user = accounts_.GetUser(*account);
    spdlog::info("event=social_link account={}", *account);
    return Reply(kPassportSuccess, "success",
                 {{"nickname", user ? user->nickName : who->name},
                  {"fbId", who->id},
                  {"avatar", user ? user->avatar : who->avatar}});
}

} // namespace Zorvex::Server
