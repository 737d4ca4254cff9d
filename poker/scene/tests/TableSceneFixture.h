#pragma once

// The world the table scene tests start from: the table scene's component types, the application services,
// the user (42, "Me") logged in, and the link connected to a game server the test plays.
#include "framework/FrameworkLinkHooks.h"
#include "framework/GameDataManager.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/driver/Driver.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"
#include "poker/PKCard.h"
#include "poker/PokerCardComponents.h"
#include "poker/chat/ChatDialog.h"
#include "poker/controller/PKGame.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/dialogs/PokerDialogComponents.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/scene/PokerSceneComponents.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKSlot.h"
#include "poker/views/PokerViewComponents.h"
#include "table/CardComponents.h"
#include "table/TableComponents.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace SceneTest {

constexpr int kPoker = MessageCommand::POKER_COMMAND;
using Act = MessageRespond::PokerResponse;
constexpr std::int32_t kUser = 42;

// What one fixture's world has other than the rest.
struct TableSetup {
    // The user's gold at login.
    std::int64_t gold = 100000;
    // The driver's frame step while it waits for a press to take.
    float driverFrameDelta = 0.05f;
};

class TableFixture : public FrameworkTest {
protected:
    explicit TableFixture(TableSetup setup = {}) : setup_(setup) {}

    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterCardComponents();
        RegisterTableComponents();
        RegisterPokerCardComponents();
        RegisterPokerViewComponents();
        RegisterPokerDialogComponents();
        Poker::RegisterChatComponents();
        Poker::RegisterControlComponents();
        Poker::RegisterLocalComponents();
        RegisterPokerSceneComponents();
        Host::GameObject& services = AddServices();
        services.AddComponent<JoinGameHelper>();
        AddToWorld(services);
        GameDataManager::Instance()->LoadData();
        hooks.Install();
        Login(setup_.gold);
        JoinGameHelper::Instance()->gameType = JoinGameHelper::POKER;
        server = std::make_unique<LinkTest::ScriptedGameServer>();
        LinkTest::ConnectLink(*server, *runtime);
        if (HasFatalFailure())
            return;
        // The link's own greeting is over; the test reads only what the table sends.
        Seconds(1.1);
        (void)LinkTest::ReadFrames(*server, 60);
        driver = std::make_unique<Host::Driver::Driver>(*runtime, nullptr, setup_.driverFrameDelta);
    }
    void TearDown() override {
        driver.reset();
        runtime.reset();
        server.reset();
        FrameworkTest::TearDown();
    }

    // Runs in SetUp once the services carry the join helper, before the game data loads and the link
    // connects: for the component types and services a fixture adds.
    virtual void AddToWorld(Host::GameObject& /*services*/) {}

    void Login(std::int64_t gold) {
        Core::Proto::LoginResponseBean login;
        login.SetUserId(kUser);
        login.SetNickName("Me");
        login.SetGold(gold);
        UserProfile::Instance()->RebuildUser(login);
    }
    // Loads the table scene; the table asks for its room at once.
    void OpenTable() {
        ASSERT_NE(Host::SceneManager::LoadSceneAsync("PokerZorvexScene"), nullptr);
        Frames(3);
        game = Host::FindObjectOfType<Poker::PKGame>();
        ASSERT_NE(game, nullptr);
    }
    template <class Message> void Deliver(int action, const Message& body) {
        LinkTest::DeliverFrame(*server, *runtime, LinkTest::Frame(kPoker, action, body));
    }
    // The bet amounts the user sent since the last call.
    std::vector<std::int64_t> BetsSent() {
        std::vector<std::int64_t> out;
        for (const Core::Proto::ProtoPackage& frame : LinkTest::FramesOf(
                 LinkTest::ReadFrames(*server, 60), kPoker, MessageRequest::PokerRequest::PLAYER_BET_ACTION))
            out.push_back(Core::Proto::PokerRequestBetProto::Parser().ParseFrom(frame.Data()).NewBetMoney());
        return out;
    }

    Poker::PKPlayer* ViewOf(std::int32_t id) const {
        Poker::PKSlot* slot = game->GetPKSlotWithId(id);
        return slot != nullptr ? slot->GetPlayer() : nullptr;
    }
    // The board cards on show.
    int BoardShown() const {
        int shown = 0;
        for (const auto& card : game->communityCards->cards) {
            if (card && card->panel && card->panel->activeSelf())
                ++shown;
        }
        return shown;
    }

    FrameworkLinkHooks hooks;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
    std::unique_ptr<Host::Driver::Driver> driver;
    Poker::PKGame* game = nullptr;

private:
    TableSetup setup_;
};

} // namespace SceneTest
