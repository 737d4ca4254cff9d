#pragma once

// Shared helpers of the home menus' tests: the fixture, dialogs that stand in for the other features' dialogs,
// stand-ins for the profile widgets, a game server on a loopback socket and the account service over HTTP.

#include "framework/BaseDialog.h"
#include "framework/FrameworkLinkHooks.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Component.h"
#include "host/net/tests/LoopbackHttpServer.h"
#include "link/tests/LinkTestSupport.h"
#include "link/tests/ScriptedAccountService.h"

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

// The game and account services played by the tests: the link's fakes.
using LinkTest::ScriptedAccountService;
using LoopbackGameServer = LinkTest::ScriptedGameServer;
using LinkTest::PumpUntil;

} // namespace HomeTest
