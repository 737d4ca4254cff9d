// Where the table scene's pieces stand on screen (scenes/PokerZorvexScene.json with the bet panel and the
// table chat templates), played as the user does: the buttons are pressed through the driver, which presses
// at an object's middle, so a covered button does not answer; a test server writes the table's messages.
#include "framework/FrameworkLinkHooks.h"
#include "framework/GameDataManager.h"
#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/driver/Driver.h"
#include "host/driver/LabelFit.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/common.h"
#include "messages/userMessage.h"
#include "poker/PokerCardComponents.h"
#include "poker/chat/ChatDialog.h"
#include "poker/chat/ChatPackConfigs.h"
#include "poker/controller/PKGame.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/dialogs/PokerDialogComponents.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/scene/PokerSceneComponents.h"
#include "poker/scene/tests/SceneMessages.h"
#include "poker/scene/tests/TableSceneFixture.h"
#include "poker/views/PokerViewComponents.h"
#include "table/CardComponents.h"
#include "table/TableComponents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Poker;
using Core::Proto::ProtoPackage;
using Host::Ui::Rect;

using namespace SceneMessages;
using namespace SceneTest;

const std::string kControl = "TableCanvas/PKPlayerControl/";
const std::string kRaise = kControl + "Raise/";
const std::string kChat = "TableCanvas/TableChat/";

Rect WorldRect(const Host::GameObject& object) {
    const auto* rect = object.GetComponent<Host::Ui::RectTransform>();
    if (rect == nullptr)
        return {};
    const auto corners = rect->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

bool Overlap(const Rect& a, const Rect& b) {
    return !a.Intersect(b).Empty();
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}

class TableLayoutTest : public TableFixture {
protected:
    // Gold enough for the largest buy-in; the driver steps frames at 60 a second.
    TableLayoutTest() : TableFixture({.gold = 1000000, .driverFrameDelta = 1.0f / 60.0f}) {}

    // The user at position 1 with `chips`, players 3 and 4 beside him; a hand starts in which the user is
    // the dealer and acts first, facing the big blind.
    void SeatedAtHisTurn(std::int64_t chips) {
        ASSERT_NO_FATAL_FAILURE(OpenTable());
        (void)LinkTest::ReadFrames(*server, 60);
        Deliver(Act::GET_ROOM_INFO_ACTION, Room({{kUser, 1, chips}, {3, 3, 5000}, {4, 4, 5000}}, false, 200000));
        Frames(2);
        Deliver(Act::GAME_START_ACTION, Start(kUser, 3, 4, kUser, {12, 25}));
        Seconds(2.5);
        ASSERT_EQ(driver->IsActive(kControl + "Turn"), std::optional<bool>(true));
        (void)LinkTest::ReadFrames(*server, 60);
    }
    template <class C> C* Component(const std::string& path) {
        Host::GameObject* object = driver->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->GetComponent<C>() : nullptr;
    }
    Rect RectOf(const std::string& path) {
        Host::GameObject* object = driver->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? WorldRect(*object) : Rect{};
    }
    std::string Label(const std::string& path) { return driver->LabelText(path).value_or("<none>"); }
};

// ---- the seats -----------------------------------------------------------------------------------------

TEST_F(TableLayoutTest, ASeatsMoneyShowsWholeWhateverTheStack) {
    ASSERT_NO_FATAL_FAILURE(OpenTable());
    Deliver(Act::GET_ROOM_INFO_ACTION,
            Room({{3, 1, 100000000}, {4, 2, 20000000}, {5, 3, 1002381}, {6, 4, 76000}}, true, 200000));
    Frames(3);
    std::vector<Host::GameObject*> values;
    std::vector<std::string> shown;
    for (int slot = 0; slot < 5; ++slot) {
        const std::string path = "TableCanvas/Table/Slots/Slot" + std::to_string(slot) +
                                 "/PanelPlayer/Player/CommonAndHand/Common/MoneyBar/Money/Value";
        if (driver->IsActive(path) != std::optional<bool>(true))
            continue;
        values.push_back(driver->Find(path));
        shown.push_back(Label(path));
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"1.002.381", "100.000.000", "20.000.000", "76.000"}));
    for (const Host::Driver::LabelFault& fault : Host::Driver::FindLabelFaults(values))
        ADD_FAILURE() << fault.object << " \"" << fault.text << "\": " << fault.what;
}

// ---- the raise panel ------------------------------------------------------------------------------------

TEST_F(TableLayoutTest, TheRaiseMarksStandOverTheSliderPointsThatGiveTheirFiguresAndAllInMarksItsEnd) {
    // 1000 chips: marks close together (the smallest raise is a tenth of the stack); 57,900 chips: the
    // stack of the screen that showed $46K over MAX.
    for (const std::int64_t chips : {std::int64_t{1000}, std::int64_t{57900}}) {
        SCOPED_TRACE(chips);
        SeatedAtHisTurn(chips);
        if (HasFatalFailure())
            return;
        const Rect raiseButton = RectOf(kControl + "Turn/RaiseButton");
        ASSERT_TRUE(driver->Click(kControl + "Turn/RaiseButton")) << driver->lastError();
        Frames(2);
        // The panel leaves the user's cards, his ring and every other seat in view; its confirm stands
        // where the raise button stood.
        const Rect panel = RectOf(kControl + "Raise");
        for (int i = 0; i < 5; ++i) {
            const std::string player =
                "TableCanvas/Table/Slots/Slot" + std::to_string(i) + "/PanelPlayer/Player/";
            for (const char* part :
                 {"Timer", "CommonAndHand/Hand/Card0", "CommonAndHand/Hand/Card1", "CardUI"})
                EXPECT_FALSE(Overlap(panel, RectOf(player + part))) << "slot " << i << " " << part;
        }
        const Rect confirm = RectOf(kRaise + "Confirm");
        EXPECT_NEAR(confirm.x, raiseButton.x, 0.5f);
        EXPECT_NEAR(confirm.y, raiseButton.y, 0.5f);
        const Rect slider = RectOf(kRaise + "Slider");
        const Rect track = RectOf(kRaise + "Slider/Track");

        // ALL IN stands right of the slider's end, level with its track, clear of the handle at the end.
        ASSERT_TRUE(driver->Click(kRaise + "Presets/Max")) << driver->lastError();
        Frames(2);
        EXPECT_EQ(Label(kRaise + "Amount"), GameUtils::FormatMoney(chips));
        const Rect allIn = RectOf(kRaise + "AllInCaption");
        const Rect handle = RectOf(kRaise + "Slider/Handle");
        EXPECT_GE(allIn.x, slider.max().x) << Describe(allIn) << " slider " << Describe(slider);
        EXPECT_FALSE(Overlap(allIn, handle)) << Describe(allIn) << " handle " << Describe(handle);
        EXPECT_LT(allIn.y, track.max().y);
        EXPECT_GT(allIn.max().y, track.y);

        // Each mark stands over the track and the slider at its point gives the figure it shows; no two
        // marks shown run into each other, and none stands over a preset.
        int shown = 0;
        Rect last{};
        for (const char* mark : {"Mark40", "Mark60", "Mark80"}) {
            const std::string path = kRaise + "Slider/" + mark;
            if (driver->IsActive(path) != std::optional<bool>(true))
                continue;
            ++shown;
            const Rect r = RectOf(path);
            EXPECT_GE(r.y, track.max().y) << mark;
            for (const char* preset : {"Minus", "HalfPot", "Pot", "Max", "Plus"})
                EXPECT_FALSE(Overlap(r, RectOf(kRaise + "Presets/" + preset))) << mark << " over " << preset;
            if (shown > 1) {
                EXPECT_FALSE(Overlap(r, last)) << mark;
            }
            last = r;
            const float at = (r.x + r.width / 2 - slider.x) / slider.width;
            ASSERT_TRUE(driver->SetSlider(kRaise + "Slider", at)) << driver->lastError();
            Frames(1);
            EXPECT_EQ("$" + Label(kRaise + "Amount"), Label(path)) << mark << " at " << at;
        }
        EXPECT_GE(shown, 2);

        // The amount confirmed is the one shown.
        ASSERT_TRUE(driver->Click(kRaise + "Presets/Max")) << driver->lastError();
        Frames(1);
        ASSERT_TRUE(driver->Click(kRaise + "Confirm")) << driver->lastError();
        EXPECT_EQ(BetsSent(), std::vector<std::int64_t>{chips});
        Host::SceneManager::LoadSceneAsync("LoadingScene");
        Frames(3);
    }
}

// ---- the chat drawer and the quick-chat strip ----------------------------------------------------------

TEST_F(TableLayoutTest, WithTheChatDrawerOpenTheUsersTurnCanBePlayedAndTheDrawerStillUsed) {
    SeatedAtHisTurn(1000);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(driver->Click(kChat + "ChatButton")) << driver->lastError();
    Seconds(0.5);
    ASSERT_EQ(driver->IsActive(kChat + "ChatDialog"), std::optional<bool>(true));
    const Rect drawer = RectOf(kChat + "ChatDialog");
    for (const char* button : {"Turn/Fold", "Turn/Call", "Turn/RaiseButton", "Caption"})
        EXPECT_FALSE(Overlap(RectOf(kControl + button), drawer)) << button;
    // The raise panel opens over the drawer, and its confirm answers.
    ASSERT_TRUE(driver->Click(kControl + "Turn/RaiseButton")) << driver->lastError();
    Frames(2);
    ASSERT_TRUE(driver->Click(kRaise + "Presets/Plus")) << driver->lastError();
    ASSERT_TRUE(driver->Click(kRaise + "Confirm")) << driver->lastError();
    EXPECT_EQ(BetsSent().size(), 1u);
    // The drawer's own line can still be typed and sent.
    ASSERT_TRUE(driver->Type(kChat + "ChatDialog/Input", "nice")) << driver->lastError();
    Frames(2);
    const auto chats = LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), kPoker, 5);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(Core::Proto::ChatRequestBean::Parser().ParseFrom(chats[0].Data()).Message(), "nice");
}

TEST_F(TableLayoutTest, TheQuickChatStripStandsClearOfTheUsersSeatAndSpeaksHisLanguage) {
    struct Case {
        const char* language;
        const char* loseLine; // the first LOSE line of the pack, as the strip shows it
    };
    for (const Case& c : {Case{"English", "Unlucky..."}, Case{"Vietnamese", "Xui quá..."}}) {
        SCOPED_TRACE(c.language);
        LanguageManager::Instance()->ChangeLanguage(c.language);
        SeatedAtHisTurn(1000);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(driver->Click(kControl + "Turn/Fold")) << driver->lastError();
        Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::FOLD, 0, 3));
        Core::Proto::PokerFinishGameResponseProto finish;
        for (const auto& [id, chip] : {std::pair{kUser, 1000}, std::pair{3, 5030}, std::pair{4, 4970}}) {
            auto& entry = finish.Players().Add();
            entry.SetPlayerId(id);
            entry.SetChip(chip);
        }
        auto& pot = finish.Pots().Add();
        pot.SetChip(30);
        pot.WinPlayers().Add(3);
        Deliver(Act::FINISH_GAME_ACTION, finish);
        // The strip is offered once the finish has paid the pot out.
        ASSERT_TRUE(driver->WaitUntilActive(kChat + "QuickChatDialog/Panel", 8.0)) << driver->lastError();
        Seconds(0.5);
        EXPECT_EQ(Label(kChat + "QuickChatDialog/Panel/Line0"), c.loseLine);

        const std::string me = "TableCanvas/Table/Slots/Slot0/PanelPlayer/Player/";
        const std::vector<std::string> mine = {me + "Timer",
                                               me + "CommonAndHand/Common/Frame",
                                               me + "CommonAndHand/Common/Name",
                                               me + "CommonAndHand/Hand/Card0",
                                               me + "CommonAndHand/Hand/Card1",
                                               kChat + "ChatButton"};
        for (int i = 0; i < 4; ++i) {
            const std::string line = kChat + "QuickChatDialog/Panel/Line" + std::to_string(i);
            const Rect r = RectOf(line);
            EXPECT_GE(r.y, 0.0f) << line << " " << Describe(r);
            for (const std::string& part : mine)
                EXPECT_FALSE(Overlap(r, RectOf(part))) << line << " over " << part;
            const auto* text = Component<Host::Ui::Text>(line + "/Label");
            ASSERT_NE(text, nullptr);
            EXPECT_LE(text->preferredWidth(), RectOf(line + "/Label").width) << text->text();
        }
        // Every ready-made line of the pack fits a button of the strip in this language.
        const auto pack = ChatPackConfigs::Instance();
        ASSERT_NE(pack, nullptr);
        auto* probe = Component<Host::Ui::Text>(kChat + "QuickChatDialog/Panel/Line3/Label");
        ASSERT_NE(probe, nullptr);
        const std::string shown = probe->text();
        for (const ChatPackConfig& entry : pack->configs) {
            probe->SetText(entry.Text());
            EXPECT_NE(entry.Text(), c.language == std::string("English") ? "" : entry.content)
                << entry.content;
            EXPECT_LE(probe->preferredWidth(), RectOf(kChat + "QuickChatDialog/Panel/Line3/Label").width)
                << entry.Text();
        }
        probe->SetText(shown);
        // A line of the strip goes out as it reads.
        (void)LinkTest::ReadFrames(*server, 60);
        ASSERT_TRUE(driver->Click(kChat + "QuickChatDialog/Panel/Line0")) << driver->lastError();
        const auto chats = LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), kPoker, 5);
        ASSERT_EQ(chats.size(), 1u);
        EXPECT_EQ(Core::Proto::ChatRequestBean::Parser().ParseFrom(chats[0].Data()).Message(), c.loseLine);
        Host::SceneManager::LoadSceneAsync("LoadingScene");
        Frames(3);
    }
    LanguageManager::Instance()->ChangeLanguage("English");
}

// ---- seats ---------------------------------------------------------------------------------------------

TEST_F(TableLayoutTest, BetsFoldMarksAndDealerChipsStandClearOfTheRingsTheSeatsTheBoardAndThePot) {
    // Five seats: the user and four others, every seat with a bet of a long amount, then the ones that fold.
    ASSERT_NE(Host::SceneManager::LoadSceneAsync("PokerZorvexScene"), nullptr);
    Frames(3);
    game = Host::FindObjectOfType<PKGame>();
    ASSERT_NE(game, nullptr);
    Deliver(Act::GET_ROOM_INFO_ACTION,
            Room({{kUser, 1, 5000000}, {2, 2, 5000000}, {3, 3, 5000000}, {4, 4, 5000000}, {5, 5, 5000000}}, false, 200000));
    Frames(2);
    Deliver(Act::GAME_START_ACTION, Start(kUser, 2, 3, 4, {12, 25}));
    Seconds(2.5);
    Deliver(Act::PLAYER_BET_ACTION, Bet(4, PKBetType::RAISE, 1234560, 5));
    Deliver(Act::PLAYER_BET_ACTION, Bet(5, PKBetType::CALL, 1234560, kUser));
    Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::CALL, 1234560, 2));
    Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::CALL, 1234550, 3));
    Deliver(Act::PLAYER_BET_ACTION, Bet(3, PKBetType::CALL, 1234540, 4));
    Seconds(1.0);

    const std::string slots = "TableCanvas/Table/Slots/Slot";
    std::vector<Rect> rings, frames;
    for (int i = 0; i < 5; ++i) {
        const std::string player = slots + std::to_string(i) + "/PanelPlayer/Player/";
        rings.push_back(RectOf(player + "Timer"));
        frames.push_back(RectOf(player + "CommonAndHand/Common/Frame"));
    }
    const Rect board = RectOf("TableCanvas/Table/Board");
    const Rect pot = RectOf("TableCanvas/Table/Pot");
    const auto clearOfTable = [&](const Rect& r, const std::string& what) {
        EXPECT_FALSE(Overlap(r, board)) << what << " " << Describe(r) << " on the board " << Describe(board);
        EXPECT_FALSE(Overlap(r, pot)) << what << " on the pot";
        for (int j = 0; j < 5; ++j)
            EXPECT_FALSE(Overlap(r, rings[j]))
                << what << " " << Describe(r) << " on seat " << j << "'s ring " << Describe(rings[j]);
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const std::string slot = slots + std::to_string(i);
        const std::string player = slot + "/PanelPlayer/Player/";
        // The ring is a frame just outside the seat's panel, filled round it as the time goes.
        const Rect ring = rings[i];
        const Rect frame = frames[i];
        EXPECT_TRUE(ring.x < frame.x && ring.max().x > frame.max().x && ring.y < frame.y &&
                    ring.max().y > frame.max().y);
        EXPECT_LE(frame.x - ring.x, 12.0f);
        const auto* fill = Component<Host::Ui::Image>(player + "Timer/Ring");
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->type(), Host::Ui::Image::Type::Filled);
        EXPECT_EQ(fill->fillMethod(), Host::Ui::Image::FillMethod::Radial360);
        for (const char* part : {"CommonAndHand/Hand/Card0", "CommonAndHand/Hand/Card1", "CardUI"})
            EXPECT_FALSE(Overlap(RectOf(player + part), ring)) << part;
        const Rect dealer = RectOf(slot + "/Dealer");
        const Rect chip{dealer.x + dealer.width / 2 - 18, dealer.y + dealer.height / 2 - 18, 36, 36};
        EXPECT_FALSE(Overlap(chip, ring)) << "dealer chip";

        // The bet: its icon, chips and amount; the amount's text fits its box.
        ASSERT_EQ(driver->IsActive(player + "Bet/Panel"), std::optional<bool>(true));
        for (const char* part :
             {"Bet/Panel/IconSpot/Icon", "Bet/Panel/AmountPart/Chips", "Bet/Panel/AmountPart/Amount"}) {
            clearOfTable(RectOf(player + part), part);
            EXPECT_FALSE(Overlap(RectOf(player + part), chip)) << part << " under the dealer chip";
        }
        const auto* amount = Component<Host::Ui::Text>(player + "Bet/Panel/AmountPart/Amount");
        ASSERT_NE(amount, nullptr);
        EXPECT_LE(amount->preferredWidth(), RectOf(player + "Bet/Panel/AmountPart/Amount").width)
            << amount->text();
    }

    // Folds: the mark stands where the stack stood, clear of the table as well.
    Deliver(Act::PLAYER_BET_ACTION, Bet(4, PKBetType::FOLD, 0, 5));
    Deliver(Act::PLAYER_BET_ACTION, Bet(5, PKBetType::FOLD, 0, kUser));
    Seconds(1.0);
    for (const int i : {3, 4}) {
        const std::string icon = slots + std::to_string(i) + "/PanelPlayer/Player/Bet/Panel/IconSpot/Icon";
        clearOfTable(RectOf(icon), "fold mark of slot " + std::to_string(i));
    }
}

} // namespace
