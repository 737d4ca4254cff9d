#pragma once

// Shared helpers of the home menus' tests: the fixture, dialogs that stand in for the other features' dialogs,
// stand-ins for the profile widgets, a game server on a loopback socket and the account service over HTTP.

#include "framework/BaseDialog.h"
#include "framework/FrameworkLinkHooks.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Component.h"
#include "host/net/tests/LoopbackHttpServer.h"
#include "link/tests/LinkTestSupport.h"

#include <any>
#include <cstdint>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Host::Ui {
class Image;
class Text;
} // namespace Host::Ui

namespace HomeTest {

// A dialog that records every show: the template path it was made from and the show data.
class RecordingDialog : public BaseDialog {
public:
    struct Shown {
        std::string path;
        std::any data;
        // The "button_click" sounds played before the show.
        std::size_t clicksBefore = 0;
    };
    static inline std::vector<Shown> shows;
    static inline std::function<std::size_t()> countClicks;

    std::string path;
    void OnShow(std::any showData, std::function<void()> callback) override;
};

// The profile widgets' stand-ins: the same type names and references, nothing behind them.
class StandInAvatar : public Host::Component {
public:
    Host::WeakRef<Host::Ui::Image> imgAvatar;
    int clicks = 0;
    void ClickAvatar() { ++clicks; }
};
class StandInNickname : public Host::Component {
public:
    Host::WeakRef<Host::Ui::Text> nickName;
};
class StandInMoney : public Host::Component {
public:
    Host::WeakRef<Host::Ui::Text> txtCoin;
};

// The paths of the dialogs that other features build; each opens a RecordingDialog in these tests.
std::vector<std::string> StandInDialogPaths();

// A fresh world with the services, the saved record loaded, the framework's link hooks installed, the home
// components and the stand-ins registered, and every other feature's dialog played by a RecordingDialog.
class HomeFixture : public FrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A scene controller with a dialog layer, where dialogs open (no home scene start-up runs).
    void AddDialogLayer();
    // A signed-in player with this gold, silver and Facebook-link reward.
    void SignIn(std::int64_t gold, std::int64_t silver, std::int64_t rewardLoginFb = 0);
    std::size_t Clicks() const;

    FrameworkLinkHooks hooks;
};

// The game server played by the test: listens on 127.0.0.1, accepts the client and reads its frames.
class LoopbackGameServer {
public:
    LoopbackGameServer();
    ~LoopbackGameServer();
    LoopbackGameServer(const LoopbackGameServer&) = delete;
    LoopbackGameServer& operator=(const LoopbackGameServer&) = delete;

    int Port() const { return port_; }
    // Connects the client's link here and accepts it (frames of zero length, so no timed step runs).
    bool ConnectClient(Host::Runtime& runtime);
    // The (command, action) pairs of the frames that arrive within `milliseconds`, in order.
    std::vector<std::pair<int, int>> FramesWithin(int milliseconds);
    // True when no byte is waiting now.
    bool NothingWaiting();

private:
    int listener_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

// The account service played by the test: every POST is recorded and answered with the scripted reply.
class ScriptedAccountService {
public:
    ScriptedAccountService();
    int Port() const { return server_.Port(); }
    void Reply(int status, std::string body);
    std::vector<std::pair<std::string, std::string>> Requests() const;

private:
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string reply_ = "{}";
    std::vector<std::pair<std::string, std::string>> requests_;
    HostTest::LoopbackHttpServer server_;
};

using LinkTest::PumpUntil;

} // namespace HomeTest
