/*
 * Signs the player in over HTTP and turns a good reply into a game link. The sign-in operations
 * share SignIn, which posts a form and routes the result to OnLoginSucess or to the operation's
 * own error handler. A reply with error_code 1 stores the token and has GameManagerServer connect;
 * the other outcomes stop the loading display and show a message that leads to Reopen. Requests
 * advance only in the pump that OnSingletonAwake registers, so that step has to come before a
 * request can complete.
 */
#include "link/PassportConnector.h"

#include "link/GameManagerServer.h"
#include "link/LinkHooks.h"
#include "link/LinkLog.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// The account service's error code of "cannot connect to the server".
constexpr int CANT_CONNECT_TO_SERVER = 20;

// A string member, empty when absent or of another type.
std::string StringField(const nlohmann::json& object, const char* key) {
    // The type test comes before get, which throws on a mismatch. A port sent as the number 5000
    // instead of the text "5000" therefore reads as empty.
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// The object outlives scene loads, so a request started in one scene can finish in the next. The
// hook's id is kept because the pump holds a raw this and has to be removed in OnDestroy.
void PassportConnector::OnSingletonAwake() {
    Host::DontDestroyOnLoad(gameObject());
    pump_ = Host::Runtime::Current().AddPump([this] {
        http_.Pump();
        // A transfer in flight advances only here: frames keep coming at full rate until it ends.
        if (http_.Pending() > 0) {
            Host::Runtime::Current().KeepAwake();
        }
    });
}

void PassportConnector::OnDestroy() {
    // At shutdown the runtime may already be gone, and its hooks with it. Zero means no hook is
    // registered, so a second call does nothing.
    if (pump_ != 0 && Host::Runtime::HasCurrent()) {
        Host::Runtime::Current().RemoveHook(pump_);
        pump_ = 0;
    }
}

std::string PassportConnector::ServiceUrl(const std::string& address, int port, const std::string& path) {
    const bool ipv6Literal = address.find(':') != std::string::npos && address.front() != '[';
    const std::string host = ipv6Literal ? "[" + address + "]" : address;
    return "http://" + host + ":" + std::to_string(port) + path;
}

std::optional<int> PassportConnector::ParsePort(std::string_view text) {
    // Five digits are enough for 65535, and the cap keeps the value within int, so from_chars
    // below cannot overflow.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    // from_chars alone would take a minus sign and stop quietly at the first other character,
    // reading "80x" as 80.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    // Five digits can still be out of range: "65536" and "0" are refused here, while "00080"
    // passes as 80.
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

void PassportConnector::CallApiPost(const std::string& url, const Host::FormFields& fields,
                                    OnCallApiComplete success, OnCallApiComplete error) {
    // The handler copies the URL, since the caller's string may be gone by the time the transfer
    // ends.
    http_.PostForm(
        url, fields, Lifetime(),
        [url, success = std::move(success), error = std::move(error)](const Host::HttpResult& result) {
            if (result.ok) {
                LinkLog::Log("Call api - " + url + " - success");
                // Either callback may be left empty; calling an empty std::function would throw.
                if (success) {
                    success(result.body);
                }
                return;
            }
            LinkLog::Warning("Call api - " + url + " - error:" + result.error);
            if (error) {
                error(result.error);
            }
        });
}

void PassportConnector::SignIn(const std::string& path, const Host::FormFields& fields,
                               void (PassportConnector::*onError)(const std::string&)) {
    // The reply comes in a later frame, when this component may have been destroyed. Both
    // callbacks test the weak handle first and drop the reply if it has.
    Host::WeakRef<PassportConnector> self(*this);
    CallApiPost(
        ServiceUrl(GetLinkHooks().ServerAddress(), servicePort, path), fields,
        [self](const std::string& body) {
            if (self) {
                self->OnLoginSucess(body);
            }
        },
        [self, onError](const std::string& error) {
            if (self) {
                (self.Get()->*onError)(error);
            }
        });
}

void PassportConnector::Login(const std::string& userName, const std::string& password) {
    SignIn("/user/login", {{"user_name", userName}, {"user_pass", password}},
           &PassportConnector::OnLoginError);
}

void PassportConnector::Register(const std::string& userName, const std::string& password) {
    SignIn("/user/register", {{"user_name", userName}, {"user_pass", password}},
           &PassportConnector::OnRegisterError);
}

void PassportConnector::LoginDevice(const std::string& deviceId) {
    SignIn("/user/login/device", {{"device_id", deviceId}}, &PassportConnector::OnLoginDeviceError);
}

void PassportConnector::LoginFacebook(const std::string& fbToken) {
    SignIn("/user/login/fb", {{"fb_token", fbToken}}, &PassportConnector::OnLoginFacebookError);
}

void PassportConnector::LinkFacebook(const std::string& fbToken, OnCallApiComplete success,
                                     OnCallApiComplete error) {
    // Unlike the sign-in operations this needs the token of an earlier sign-in, and the reply goes
    // unread to the caller's callbacks.
    CallApiPost(ServiceUrl(GetLinkHooks().ServerAddress(), servicePort, "/user/link-fb"),
                {{"fb_token", fbToken}, {"access_token", token}}, std::move(success), std::move(error));
}

void PassportConnector::Reopen() {
    GetLinkHooks().OpenLoginDialog();
}

void PassportConnector::CannotConnect() {
    // The saved login stays: the service answered, only its connection data is unusable.
    GetLinkHooks().ShowLoading(false);
    GetLinkHooks().ShowErrorMessage(CANT_CONNECT_TO_SERVER, &PassportConnector::Reopen);
}

void PassportConnector::OnLoginSucess(const std::string& body) {
    // With exceptions off, malformed text gives a discarded value, which is not an object either,
    // so one test covers both cases.
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) {
        LinkLog::Warning("Sign-in reply is not a JSON object");
        CannotConnect();
        return;
    }
    // A missing or non-integer code stays -1 and takes the failure path.
    std::int64_t errorCode = -1;
    if (auto it = reply.find("error_code"); it != reply.end() && it->is_number_integer()) {
        errorCode = it->get<std::int64_t>();
    }
    LinkLog::Error("Return obj code = " + std::to_string(errorCode) +
                   " - des = " + StringField(reply, "error_description"));
    if (errorCode == 1) {
        auto data = reply.find("data");
        if (data == reply.end() || !data->is_object()) {
            LinkLog::Warning("Can't connect because host and port null");
            CannotConnect();
            return;
        }
        const std::optional<int> port = ParsePort(StringField(*data, "port"));
        // Stored before the port and host are checked, so the token is kept even when no link can
        // be opened.
        token = StringField(*data, "token");
        if (!port || StringField(*data, "host").empty()) {
            LinkLog::Warning("Can't connect because host and port null");
            CannotConnect();
            return;
        }
        // Only the port is taken from the reply. Its host merely has to be present; the link goes
        // to the configured address.
        const std::string address = GetLinkHooks().ServerAddress();
        GameManagerServer::Instance()->DoConnect(address, address, *port);
        return;
    }
    LinkHooks& hooks = GetLinkHooks();
    hooks.ShowLoading(false);
    // A refused sign-in forgets the saved login, whereas CannotConnect keeps it.
    hooks.ClearLoginData();
    // The cast below would change a code such as 3000000000 into another number, so codes beyond
    // 32 bits get the common message instead.
    if (errorCode < std::numeric_limits<std::int32_t>::min() ||
        errorCode > std::numeric_limits<std::int32_t>::max()) {
        hooks.ShowCommonErrorMessage("", &PassportConnector::Reopen);
    } else {
        hooks.ShowErrorMessage(static_cast<std::int32_t>(errorCode), &PassportConnector::Reopen);
    }
}

void PassportConnector::RequestFailed(const std::string& logPrefix, bool logAsError,
                                      const std::string& contentKey, const std::string& error,
                                      bool clearLogin) {
    // The transfer's own text (libcurl's, or the HTTP status) goes to the log only; the player reads the
    // localised connection error.
    logAsError ? LinkLog::Error(logPrefix + error) : LinkLog::Log(logPrefix + error);
    LinkHooks& hooks = GetLinkHooks();
    hooks.ShowLoading(false);
    hooks.ShowCommonErrorMessage(hooks.GetString(contentKey) + " \n " + hooks.GetString("CANT_CONNECT_TO_SERVER"),
                                 &PassportConnector::Reopen);
    if (clearLogin) {
        hooks.ClearLoginData();
    }
}

void PassportConnector::OnLoginError(const std::string& error) {
    RequestFailed("OnLoginError - ", true, "CONTENT_OnLoginError", error, true);
}

void PassportConnector::OnRegisterError(const std::string& error) {
    // The last argument is false, so a failed sign-up leaves the saved login alone; the other
    // three handlers clear it.
    RequestFailed("OnRegisterError - ", false, "CONTENT_OnRegisterError", error, false);
}

void PassportConnector::OnLoginDeviceError(const std::string& error) {
    RequestFailed("OnLoginDeviceError - ", false, "CONTENT_OnLoginError", error, true);
}

void PassportConnector::OnLoginFacebookError(const std::string& error) {
    RequestFailed("OnLoginFacebookError - ", false, "CONTENT_OnLoginError", error, true);
}
