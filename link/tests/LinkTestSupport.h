#pragma once

// Shared pieces of the link's tests: a scripted game server on a loopback socket, hooks that record
// what the link asks of the framework, a capture of the log, and frame stepping that waits for the
// I/O thread without moving the virtual clock.

#include "host/core/Debug.h"
#include "host/core/Runtime.h"
#include "link/LinkHooks.h"
#include "messages/base.h"
#include "messages/userMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace LinkTest {

std::string Hex(const std::string& bytes);
std::string Bytes(std::initializer_list<int> values);

// A game server played by the test: listens on 127.0.0.1 at an ephemeral port, accepts one client and
// writes and reads raw bytes (blocking, with a 5 s bound on every read).
class ScriptedGameServer {
public:
    // `backlog` 0 lets one connection wait to be accepted; a further connect then stays in progress.
    explicit ScriptedGameServer(int backlog = 4);
    ~ScriptedGameServer();
    ScriptedGameServer(const ScriptedGameServer&) = delete;
    ScriptedGameServer& operator=(const ScriptedGameServer&) = delete;

    int Port() const { return port_; }
    // Waits for the client's connection (it is queued by the kernel once the client connected).
    bool Accept();
    void Write(const std::string& bytes);
    void WriteFrame(const Core::Proto::ProtoPackage& frame);
    // Exactly n bytes, or fewer when the client closed or 5 s passed.
    std::string Read(std::size_t n);
    // One frame as raw bytes: the varint length and the message.
    std::string ReadFrameBytes();
    // True when nothing arrives within `milliseconds`.
    bool NothingWithin(int milliseconds);
    void ClosePeer();

    // A port on which nothing listens (it was free a moment ago).
    static int ClosedPort();

private:
    int listener_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

// Records every call the link makes to the framework; keeps the OK action of the last message box.
class RecordingHooks : public LinkHooks {
public:
    RecordingHooks();
    ~RecordingHooks() override;

    void ShowErrorMessage(std::int32_t code, Action onOk) override;
    void ShowCommonErrorMessage(const std::string& content, Action onOk) override;
    std::string GetString(const std::string& key) override { return "<" + key + ">"; }
    void ShowLoading(bool show) override {
        calls.push_back(show ? "ShowLoading(true)" : "ShowLoading(false)");
    }
    void LoadScene(const std::string& name) override { calls.push_back("LoadScene(" + name + ")"); }
    void OpenLoginDialog() override { calls.push_back("OpenLoginDialog"); }
    void OpenProfileDialog(bool own, const Core::Proto::GetInfoOtherUserResponseBean&) override {
        calls.push_back(own ? "OpenProfileDialog(own)" : "OpenProfileDialog(other)");
    }
    void OpenLoginFBRewardDialog(std::int64_t money) override {
        calls.push_back("OpenLoginFBRewardDialog(" + std::to_string(money) + ")");
    }
    void SignOut() override;
    void ClearLoginData() override { calls.push_back("ClearLoginData"); }
    void InitClient(const Core::Proto::InitClientResponseBean&) override { calls.push_back("InitClient"); }
    void UserLogin(const Core::Proto::LoginResponseBean& reply) override {
        calls.push_back("UserLogin(" + std::to_string(reply.UserId()) + ")");
    }
    void ChangeGold(std::int64_t gold) override {
        calls.push_back("ChangeGold(" + std::to_string(gold) + ")");
    }
    std::int32_t SignedInUserId() override { return userId; }
    std::string DeviceId() override { return deviceId; }
    std::string ServerAddress() override { return serverAddress; }
    void RegisterServiceCallbacks() override { calls.push_back("RegisterServiceCallbacks"); }
    void UnregisterServiceCallbacks() override { calls.push_back("UnregisterServiceCallbacks"); }

    // Runs and forgets the OK action of the last message box.
    void PressOk();
    // Calls recorded since the last Take, and forgets them.
    std::vector<std::string> Take();
    bool Has(const std::string& call) const;

    std::vector<std::string> calls;
    Action lastOk;
    std::int32_t userId = 7;
    std::string deviceId = "device-42";
    std::string serverAddress = "127.0.0.1";
    // When set, SignOut closes the link as UserLoginInfo.Exit does.
    bool signOutClosesLink = true;
};

// Every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::pair<Host::LogLevel, std::string>> Lines() const;
    bool Contains(const std::string& text) const;
    bool Contains(Host::LogLevel level, const std::string& text) const;

private:
    // Shared with the sink: a line logged on another thread may still arrive after RemoveSink returned.
    struct State {
        std::mutex mutex;
        std::vector<std::pair<Host::LogLevel, std::string>> lines;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    Host::Debug::SinkId id_;
};

// Frames of zero length (the virtual clock stands still) with a 1 ms real pause between them, until
// `done` holds or 5 s passed.
bool PumpUntil(Host::Runtime& runtime, const std::function<bool()>& done);
// Frames of zero length for about `milliseconds` of real time.
void PumpFor(Host::Runtime& runtime, int milliseconds);

// A frame as the server would send it.
Core::Proto::ProtoPackage Frame(int command, int action);
template <class Message> Core::Proto::ProtoPackage Frame(int command, int action, const Message& body) {
    auto frame = Frame(command, action);
    frame.SetData(body.ToByteString());
    return frame;
}
Core::Proto::ProtoPackage ErrorFrame(int command, int action, std::int32_t code);

// Connects the application's link (GameManagerServer) to `server`, hands the connect outcome to the main
// thread with one zero-length frame and accepts the connection; a failure fails the calling test.
void ConnectLink(ScriptedGameServer& server, Host::Runtime& runtime);
// The frames the client wrote, read until nothing arrives within `quietMs`.
std::vector<Core::Proto::ProtoPackage> ReadFrames(ScriptedGameServer& server, int quietMs);
// The frames of one (command, action), in order.
std::vector<Core::Proto::ProtoPackage> FramesOf(const std::vector<Core::Proto::ProtoPackage>& frames, int command,
                                                int action);
// The (command, action) pairs of ReadFrames, in order.
std::vector<std::pair<int, int>> PairsOf(const std::vector<Core::Proto::ProtoPackage>& frames);
// Connects the client's link (GameManagerServer) to the scripted server and accepts it there, stepping
// frames of zero length meanwhile (so no timed step runs); false when either side does not come within 5 s.
bool ConnectClient(ScriptedGameServer& server, Host::Runtime& runtime);
// Writes a frame to the client and steps one zero-length frame once the link has it for the main thread.
void DeliverFrame(ScriptedGameServer& server, Host::Runtime& runtime, const Core::Proto::ProtoPackage& frame);

} // namespace LinkTest
