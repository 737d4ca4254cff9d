/*
 * Exercises the table views and the dealing routines on objects built in code, moving time on by
 * hand with Seconds and Frames. TableFrameworkTest supplies a table with a dealer anchor, and the
 * bubble, money label and player panel fixtures build on it. Views are wired by assigning their
 * weak references directly, except in the last test, which lets a template do it. Card factory and
 * avatar decoder are static, so a test that installs one takes it out again before it ends.
 */
#include "framework/GameAssetConfigs.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Assets.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/net/tests/LoopbackHttpServer.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "table/CardComponents.h"
#include "table/ICardGame.h"
#include "table/IChatBubble.h"
#include "table/IPlayer.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"
#include "table/TableComponents.h"
#include "table/TextCurrency.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A seat view that notes the order in which its cards arrive.
class RecordingPlayer : public IPlayer {
public:
    // Points at the fixture's list, shared by the seats so that the order between them can be
    // seen. It must be set before a deal, as OnDealCard uses it unchecked.
    std::vector<std::string>* order = nullptr;
    std::string label;
    int completed = 0;
    // Skips the flight and reports arrival at once, so the times measured in the dealing tests
    // come from the dealing routine alone.
    void OnDealCard(Host::Transform* dealer, const Host::Template& cardBack, int index,
                    Callback callback) override {
        (void)dealer;
        (void)cardBack;
        // Seat A's first card is noted as "A0", its second as "A1".
        order->push_back(label + std::to_string(index));
        callback();
    }
    void OnCompleteCardMove() override { ++completed; }
};

// Counts hook calls, so a test can tell a hook that ran once from one that ran twice or not at
// all.
class CountingGame : public ICardGame {
public:
    int finished = 0;
    int registered = 0;
    int unregistered = 0;
    void RegisterCallback() override { ++registered; }
    void UnRegisterCallback() override { ++unregistered; }
    void OnFinishDealCard() override { ++finished; }
};

class TableFrameworkTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterCardComponents();
        RegisterTableComponents();
        Host::GameObject& tableObject = Host::GameObject::Create("Table");
        // Adding the component to an active object runs its enable hook, so RegisterCallback has
        // already been counted when a test body starts.
        game = &tableObject.AddComponent<CountingGame>();
        Host::GameObject& dealer = Host::GameObject::Create("Dealer", &tableObject.transform());
        dealer.transform().SetPosition({640, 360, 0});
        game->tranDealer = Host::WeakRef<Host::Transform>(dealer.transform());
    }

    // Makes a seat with a bound record. The record is a local: Init keeps a copy, so nothing
    // refers to it after the return.
    RecordingPlayer& AddPlayer(const std::string& label, std::int32_t id, std::int32_t position) {
        Host::GameObject& object = Host::GameObject::Create("Seat " + label);
        auto& player = object.AddComponent<RecordingPlayer>();
        player.order = &order;
        player.label = label;
        IPlayerModel record;
        record.userId = id;
        record.position = position;
        player.Init(&record);
        return player;
    }

    // Not owned; the component belongs to the "Table" object.
    CountingGame* game = nullptr;
    std::vector<std::string> order;
};

TEST_F(TableFrameworkTest, EnablingRegistersAndLeavingRemovesTheHandlers) {
    // The one registration comes from SetUp, through the enable hook.
    EXPECT_EQ(game->registered, 1);
    game->OnLeaveTable();
    EXPECT_EQ(game->unregistered, 1);
    // Leaving removes the handlers but not the object: the table stays the current instance.
    EXPECT_EQ(IGame::ExistingInstance(), game);
}

TEST_F(TableFrameworkTest, DealsEachPassToEverySeatBeforeTheNextCard) {
    RecordingPlayer& a = AddPlayer("A", 1, 1);
    RecordingPlayer& b = AddPlayer("B", 2, 2);
    RecordingPlayer& c = AddPlayer("C", 3, 3);
    // Two passes over three seats, 0.05 s after each seat and 0.2 s more between passes. The
    // second pass therefore starts about 0.35 s after the first, and the last card comes about 0.1
    // s later.
    game->OnDealCards({&a, &b, &c}, 2, 0.05f, 0.2f);
    Seconds(0.1);
    // At 0.1 s the first pass is still under way, so the finish hook must not have run.
    EXPECT_EQ(game->finished, 0);
    Seconds(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"A0", "B0", "C0", "A1", "B1", "C1"}));
    // The callback given to OnDealCard leads to OnCompleteCardMove on the same seat, once for each
    // of its two cards.
    EXPECT_EQ(a.completed, 2);
    EXPECT_EQ(game->finished, 1);
}

TEST_F(TableFrameworkTest, DealingTimesFollowThePlayersAndThePasses) {
    RecordingPlayer& a = AddPlayer("A", 1, 1);
    RecordingPlayer& b = AddPlayer("B", 2, 2);
    // Two frames to load the card back, then A0 at once, B0 0.05 s later, the second pass 0.2 s after that.
    game->OnDealCards({&a, &b}, 2, 0.05f, 0.2f);
    Frames(2, 0.01f);
    EXPECT_EQ(order, (std::vector<std::string>{"A0"}));
    // Five frames of 0.01 s make up the 0.05 s between A and B.
    Frames(5, 0.01f);
    EXPECT_EQ(order, (std::vector<std::string>{"A0", "B0"}));
    // B waits its 0.05 s, then the pass waits 0.2 s: A1 about 0.32 s after the start.
    Frames(22, 0.01f);
    // 29 frames, or 0.29 s, have passed: the wait between passes is not over yet.
    EXPECT_EQ(order.size(), 2u);
    Frames(5, 0.01f);
    // At 34 frames, 0.34 s, A1 has been dealt while B1 is still waiting for its own 0.05 s.
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(TableFrameworkTest, NoCardsStillRunsTheFinishCallbackOnce) {
    int first = 0;
    int last = 0;
    // Both routines get no seats and no cards and run side by side; separate counters show which
    // of them has finished.
    game->StartCoroutine(game->OnWaittingShowCardsDealCards(
        {}, 0, [&] { ++first; }, 0.05f, 0.2f));
    game->StartCoroutine(game->OnWaittingDealCardsShowCards(
        {}, 0, [&] { ++last; }, 0.05f, 0.2f));
    Frames(1);
    // The callback is not run straight away on an empty deal: it is still outstanding after one
    // frame and has come by the third.
    EXPECT_EQ(first, 0);
    Frames(2);
    EXPECT_EQ(first, 1);
    Frames(5);
    EXPECT_EQ(last, 1);
    // The later frames must not run the first callback again.
    EXPECT_EQ(first, 1);
}

TEST_F(TableFrameworkTest, ClearingTheTableStopsADealUnderWay) {
    RecordingPlayer& a = AddPlayer("A", 1, 1);
    RecordingPlayer& b = AddPlayer("B", 2, 2);
    game->OnDealCards({&a, &b}, 2, 0.05f, 0.2f);
    // Two frames are enough for A0, but B0 is due only 0.05 s later, so the clear falls between
    // two cards.
    Frames(2, 0.01f);
    game->OnClear();
    Seconds(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"A0"}));
    // A stopped deal does not count as a finished one: the finish hook stays silent.
    EXPECT_EQ(game->finished, 0);
}

TEST_F(TableFrameworkTest, LooksUpPlayingSeatsByIdAndBySlot) {
    // The map of playing seats does not exist yet; a lookup then gives null instead of failing.
    EXPECT_EQ(game->getPlayerByID(1), nullptr);
    RecordingPlayer& a = AddPlayer("A", 7, 3);
    RecordingPlayer& b = AddPlayer("B", 9, 3);
    // A seat of the base type, to be asked for later as a RecordingPlayer.
    IPlayer& plain = Host::GameObject::Create("Plain").AddComponent<IPlayer>();
    IPlayerModel record;
    record.userId = 11;
    record.position = 5;
    plain.Init(&record);
    // The map is optional and has to be created before entries can be put in. The seats go in as
    // 9, 7, 11, so insertion order differs from key order.
    game->playingPlayers.emplace();
    (*game->playingPlayers)[9] = Host::WeakRef<IPlayer>(b);
    (*game->playingPlayers)[7] = Host::WeakRef<IPlayer>(a);
    (*game->playingPlayers)[11] = Host::WeakRef<IPlayer>(plain);
    EXPECT_EQ(game->getPlayerByID(9), &b);
    EXPECT_EQ(game->getPlayerByID<RecordingPlayer>(7), &a);
    // Two seats on one position: the first in the map's order.
    EXPECT_EQ(game->getPlayerBySlot(3), &a);
    // No seat has position 4.
    EXPECT_EQ(game->getPlayerBySlot(4), nullptr);
    // A view of another type is a logged error, not an exception.
    EXPECT_EQ(game->getPlayerByID<RecordingPlayer>(11), nullptr);
    EXPECT_EQ(game->getPlayerBySlot<RecordingPlayer>(5), nullptr);
    EXPECT_TRUE(log.Contains("not of the requested view type"));
    // Ending the game empties the lookup: id 9 was found above and is gone afterwards, though its
    // seat object was not destroyed here.
    game->OnEndGame();
    EXPECT_EQ(game->getPlayerByID(9), nullptr);
}

TEST_F(TableFrameworkTest, ASeatWithoutARecordHasNoIdAndNoSlot) {
    IPlayer& seat = Host::GameObject::Create("Seat").AddComponent<IPlayer>();
    EXPECT_EQ(seat.getId(), -1);
    EXPECT_EQ(seat.getSlot(), -1);
    // A null record is a valid argument and leaves the seat unbound, so the id stays -1.
    seat.Init(nullptr);
    EXPECT_EQ(seat.getId(), -1);
}

TEST_F(TableFrameworkTest, BaseCardFlightEndsAtTheSeatAndRunsTheCallback) {
    IPlayer& seat = Host::GameObject::Create("Seat").AddComponent<IPlayer>();
    seat.transform().SetPosition({100, 600, 0});
    // The shared pointer keeps the template alive for the whole test, since OnDealCard takes it by
    // reference.
    const std::shared_ptr<const Host::Template> back = Host::Assets::LoadTemplate(ICardGame::kCardBackPath);
    ASSERT_TRUE(back);
    int arrived = 0;
    seat.OnDealCard(game->tranDealer.Get(), *back, 0, [&] { ++arrived; });
    // The flying copy exists as soon as OnDealCard returns; it is found by the name its template
    // gives it.
    Host::GameObject* flying = Host::FindGameObject("card bg");
    ASSERT_NE(flying, nullptr);
    EXPECT_FLOAT_EQ(flying->transform().localScale().x, 0.0f);
    // Half of the 0.2 s flight: the card is still on its way.
    Seconds(0.1);
    EXPECT_EQ(arrived, 0);
    // 0.25 s in all, just past the end of the flight, so the callback has run and the copy is
    // destroyed.
    Seconds(0.15);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(Host::FindGameObject("card bg"), nullptr);
}

// Truncate is static and needs no scene, so this test has no fixture.
TEST(ChatBubbleText, CutsLongLinesByCodePoints) {
    struct Case {
        std::string in;
        std::string out;
    };
    // "seventeen chars!!" has 17 characters, one over the limit: its first 14, "seventeen char",
    // are kept and two dots follow. The emoji row does the same with four-byte code points, where
    // cutting by bytes would split a character or stop too early.
    const std::vector<Case> cases = {
        {"", ""},
        {"exactly sixteen!", "exactly sixteen!"},
        {"seventeen chars!!", "seventeen char.."},
        // Sixteen code points of two bytes each are shown whole; a seventeenth cuts after the fourteenth.
        {"éééééééééééééééé", "éééééééééééééééé"},
        {"ééééééééééééééééé", "éééééééééééééé.."},
        {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀.."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IChatBubble::Truncate(c.in), c.out) << c.in;
    }
}

// Builds a bubble by hand, panel inside bubble and text inside panel, with a seat on the same
// object that passes chat lines to it.
class ChatBubbleTest : public TableFrameworkTest {
protected:
    void SetUp() override {
        TableFrameworkTest::SetUp();
        Host::GameObject& object = Host::GameObject::Create("Bubble");
        object.AddComponent<Host::Ui::RectTransform>();
        group = &object.AddComponent<Host::Ui::CanvasGroup>();
        Host::GameObject& panelObject = Host::GameObject::Create("Panel", &object.transform());
        panel = &panelObject.AddComponent<Host::Ui::RectTransform>();
        // The width of 10 is a start value that showing a line must replace; the height of 44 must
        // survive.
        panel->SetSizeDelta({10, 44});
        Host::GameObject& textObject = Host::GameObject::Create("Text", &panelObject.transform());
        textObject.AddComponent<Host::Ui::RectTransform>();
        text = &textObject.AddComponent<Host::Ui::Text>();
        // The references are filled in after the component is added, so its enable hook has
        // already run without them.
        bubble = &object.AddComponent<IChatBubble>();
        bubble->can = Host::WeakRef<Host::Ui::CanvasGroup>(*group);
        bubble->panel = Host::WeakRef<Host::Ui::RectTransform>(*panel);
        bubble->txtChat = Host::WeakRef<Host::Ui::Text>(*text);
        IPlayer& seat = object.AddComponent<IPlayer>();
        seat.chat = Host::WeakRef<IChatBubble>(*bubble);
        player = &seat;
    }
    Host::Ui::CanvasGroup* group = nullptr;
    Host::Ui::RectTransform* panel = nullptr;
    Host::Ui::Text* text = nullptr;
    IChatBubble* bubble = nullptr;
    IPlayer* player = nullptr;
};

TEST_F(ChatBubbleTest, ASeatsLineHoldsTwoSecondsWhateverItsTime) {
    // The tag "<color=red>" takes 11 characters, "hi" two more and the next "<" is the 14th, so
    // the cut falls right after it.
    player->OnShowChat("<color=red>hi</color>", 9.0f);
    EXPECT_EQ(text->text(), "<color=red>hi<..");
    // With rich text off, tags typed by a player are shown as plain characters and cannot style
    // the bubble.
    EXPECT_FALSE(text->richText());
    EXPECT_FLOAT_EQ(panel->sizeDelta().x, text->preferredWidth() + IChatBubble::kPadding);
    EXPECT_FLOAT_EQ(panel->sizeDelta().y, 44.0f);
    // The end of the fade-in.
    Seconds(0.5);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-3);
    // 2.5 s after the start the two-second hold is just ending. Had the 9 s passed in been used,
    // the bubble would also still be visible at the next check.
    Seconds(2.0);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-3);
    // The fade-out takes 0.5 s; the extra 0.05 s leaves room for frame rounding.
    Seconds(0.55);
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-3);
}

TEST_F(ChatBubbleTest, ANewLineRestartsTheBubbleAndClearHidesIt) {
    bubble->OnShowChat("first", 2.0f);
    // 0.5 s fade-in, 2 s hold and 0.1 s of the fade-out: the first line is partly faded when the
    // second one arrives.
    Seconds(2.6);
    bubble->OnShowChat("second", 2.0f);
    // The new line starts again from fully transparent and does not carry on from the alpha
    // reached.
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    Seconds(0.5);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-3);
    bubble->OnClear();
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // As long as a whole cycle of fade, hold and fade; a tween that survived OnClear would have
    // raised the alpha or still be changing it.
    Seconds(3.0);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST(TurnRingFill, StaysWithinZeroAndOne) {
    struct Case {
        float current;
        float total;
        float fill;
    };
    // 15 of 10 is held at 1 and -3 of 10 at 0. A NaN total fails the "above 0" test and so shows a
    // full ring, while a NaN current with a good total gives an empty one.
    const std::vector<Case> cases = {
        {0, 10, 0}, {5, 10, 0.5f}, {10, 10, 1},  {15, 10, 1}, {-3, 10, 0},
        {0, 0, 1},  {3, -1, 1},    {NAN, 10, 0}, {1, NAN, 1},
    };
    for (const Case& c : cases) {
        const float fill = ITimer::FillOf(c.current, c.total);
        EXPECT_FALSE(std::isnan(fill));
        EXPECT_FLOAT_EQ(fill, c.fill) << c.current << " of " << c.total;
    }
}

TEST_F(TableFrameworkTest, TurnRingFillsWithTheFramesUntilCleared) {
    Host::GameObject& object = Host::GameObject::Create("Ring");
    object.AddComponent<Host::Ui::RectTransform>();
    auto& image = object.AddComponent<Host::Ui::Image>();
    auto& ring = object.AddComponent<ITimer>();
    ring.imgTimer = Host::WeakRef<Host::Ui::Image>(image);
    ring.OnTurn(2, 4);
    // OnTurn sets the fill itself, so half is shown before a frame has passed.
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.5f);
    Seconds(1.0);
    // 3 of 4 seconds are used. The tolerance allows for the frame steps not adding up to exactly
    // one second.
    EXPECT_NEAR(image.fillAmount(), 0.75f, 0.02f);
    Seconds(3.0);
    // About 6 of 4 seconds: the fill stops at 1, but running out of time does not end the turn.
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    EXPECT_TRUE(ring.isTurn);
    ring.Clear();
    EXPECT_FALSE(ring.isTurn);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
    // The ring can be used again after Clear, and a turn whose time is already used up starts
    // full.
    ring.OnTurn(5, 5);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

// Puts a money label and the text it writes to on one object; the icon reference stays empty
// because the label does not need it.
class MoneyLabelTest : public TableFrameworkTest {
protected:
    void SetUp() override {
        TableFrameworkTest::SetUp();
        Host::GameObject& object = Host::GameObject::Create("Money");
        object.AddComponent<Host::Ui::RectTransform>();
        text = &object.AddComponent<Host::Ui::Text>();
        label = &object.AddComponent<TextCurrency>();
        label->txtValue = Host::WeakRef<Host::Ui::Text>(*text);
    }
    Host::Ui::Text* text = nullptr;
    TextCurrency* label = nullptr;
};

TEST_F(MoneyLabelTest, WritesTheAmountWithDotsAndTheStoredValueForZero) {
    label->ParseData(BoosterCommodity(BoosterType::GOLD, 1234567));
    EXPECT_EQ(text->text(), "1.234.567");
    label->UpdateText(0);
    EXPECT_EQ(text->text(), "1.234.567");
    // A non-zero argument is written without being stored; `value` is still 1234567 here.
    label->UpdateText(42);
    EXPECT_EQ(text->text(), "42");
    label->ParseData(std::int64_t{-1500});
    EXPECT_EQ(text->text(), "-1.500");
    // With 0 stored, falling back to `value` also gives 0, so zero is written as such.
    label->ParseData(std::int64_t{0});
    EXPECT_EQ(text->text(), "0");
    label->AddValue(2000);
    label->SubValue(500);
    // 0 + 2000 - 500: the sums work on the stored value, not on what the text last showed.
    EXPECT_EQ(text->text(), "1.500");
}

TEST_F(MoneyLabelTest, ALongAmountStepsTheFontDownToItsBoxAndAShortOneGetsTheTemplatesSizeBack) {
    // A box 110 wide with a template size of 20: "76.000" fits as it is, while the three stacks
    // below need a smaller font.
    text->rectTransform().SetSizeDelta({110, 30});
    text->SetFontSize(20);
    text->SetBold(true);
    label->ParseData(std::int64_t{76000});
    EXPECT_EQ(text->fontSize(), 20);
    for (const std::int64_t stack : {std::int64_t{1002381}, std::int64_t{20000000}, std::int64_t{100000000}}) {
        // Each amount is fitted from size 20 again, so the result does not depend on the stack
        // shown before it.
        label->ParseData(stack);
        EXPECT_LE(text->preferredWidth(), 110.0f) << text->text();
        EXPECT_LT(text->fontSize(), 20) << text->text();
        EXPECT_GE(text->fontSize(), 15) << text->text(); // one step too many would be wasted size
    }
    // Three digits fit at the full size, so the reduction made for the previous stack is undone.
    label->ParseData(std::int64_t{500});
    EXPECT_EQ(text->text(), "500");
    EXPECT_EQ(text->fontSize(), 20);
}

TEST_F(MoneyLabelTest, ACountUpReplacesTheOneUnderWay) {
    // Counts from 0, so after half of its second it should be near 500; the tolerance of 60 covers
    // the frame steps.
    label->AddValueAnimtion(1000, 1.0f);
    Seconds(0.5);
    EXPECT_NEAR(static_cast<double>(label->value), 500.0, 60.0);
    label->AddValueAnimtion(100, 200, 1.0f);
    // The new start value is in place before a frame has passed.
    EXPECT_EQ(label->value, 100);
    // Long enough for the first count to have reached 1000 too, had it not been replaced.
    Seconds(1.1);
    EXPECT_EQ(label->value, 200);
    EXPECT_EQ(text->text(), "200");
}

// Builds a panel with name, money and avatar children and wires them to the component under test.
// No record is bound until a test calls ParseData.
class PlayerCommonTest : public TableFrameworkTest {
protected:
    void SetUp() override {
        TableFrameworkTest::SetUp();
        Host::GameObject& object = Host::GameObject::Create("Common");
        object.AddComponent<Host::Ui::RectTransform>();
        common = &object.AddComponent<IPlayerCommon>();
        Host::GameObject& name = Host::GameObject::Create("Name", &object.transform());
        name.AddComponent<Host::Ui::RectTransform>();
        nickname = &name.AddComponent<Host::Ui::Text>();
        Host::GameObject& money = Host::GameObject::Create("Money", &object.transform());
        money.AddComponent<Host::Ui::RectTransform>();
        moneyText = &money.AddComponent<Host::Ui::Text>();
        auto& label = money.AddComponent<TextCurrency>();
        label.txtValue = Host::WeakRef<Host::Ui::Text>(*moneyText);
        Host::GameObject& avatarObject = Host::GameObject::Create("Avatar", &object.transform());
        avatarObject.AddComponent<Host::Ui::RectTransform>();
        avatar = &avatarObject.AddComponent<Host::Ui::Image>();
        common->txtNickname = Host::WeakRef<Host::Ui::Text>(*nickname);
        common->txtMoney = Host::WeakRef<TextCurrency>(label);
        common->imgAvartar = Host::WeakRef<Host::Ui::Image>(*avatar);
    }
    IPlayerCommon* common = nullptr;
    Host::Ui::Text* nickname = nullptr;
    Host::Ui::Text* moneyText = nullptr;
    Host::Ui::Image* avatar = nullptr;
};

TEST_F(PlayerCommonTest, FillsNameMoneyAndBuiltInAvatar) {
    const std::shared_ptr<const AvatarsConfigs> avatars = AvatarsConfigs::Instance();
    ASSERT_TRUE(avatars);
    ASSERT_FALSE(avatars->avatars.empty());
    IPlayerModel record;
    record.nickName = "Bot Anna";
    record.money = 25000;
    // The last avatar is taken because the default is the first; with more than one built in,
    // showing the default by mistake would be noticed.
    record.avatar = avatars->avatars.back()->Name();
    common->ParseData(record);
    EXPECT_EQ(nickname->text(), "Bot Anna");
    EXPECT_EQ(moneyText->text(), "25.000");
    EXPECT_EQ(avatar->sprite(), avatars->avatars.back());
    common->setMoney(900);
    // setMoney updates the panel's own copy; the local `record` keeps 25000.
    EXPECT_EQ(common->user->money, 900);
    common->onShowMoney(false);
    EXPECT_FALSE(common->txtMoney->gameObject().activeSelf());
}

TEST_F(PlayerCommonTest, AvatarsThatAreNeitherBuiltInNorWebAddressesLeaveThePicture) {
    int decoded = 0;
    // A decoder has to be installed here: without one nothing is downloaded anyway, and the test
    // would pass for the wrong reason.
    IPlayerCommon::SetAvatarDecoder([&](std::string_view) {
        ++decoded;
        return Host::Ui::SpritePtr{};
    });
    // Starting without a sprite makes a picture set by mistake visible.
    avatar->SetSprite(nullptr);
    for (const char* text : {"", "file:///etc/passwd", "not an avatar"}) {
        common->OnLoadAvartar(text);
    }
    Seconds(0.2);
    EXPECT_EQ(avatar->sprite(), nullptr);
    EXPECT_EQ(decoded, 0);
    // The decoder captures a local by reference, so it must be gone before the test returns.
    IPlayerCommon::SetAvatarDecoder({});
}

// Another player on the panel never keeps the previous player's face: without a picture of his own (no
// avatar, an unknown one, a download that fails or is no picture) the default avatar shows.
TEST_F(PlayerCommonTest, ANewPlayerWithoutAPictureOfHisOwnShowsTheDefaultAvatar) {
    // Both routes answer with the same content type, so only the decoder's verdict on the bytes
    // tells a picture from junk.
    HostTest::LoopbackHttpServer http([](httplib::Server& s) {
        s.Get("/face",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("face", "image/png"); });
        s.Get("/junk",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("junk", "image/png"); });
    });
    const std::shared_ptr<const AvatarsConfigs> avatars = AvatarsConfigs::Instance();
    ASSERT_TRUE(avatars);
    ASSERT_GE(avatars->avatars.size(), 2u);
    const Host::Ui::SpritePtr fallback = avatars->avatars.front();
    const Host::Ui::SpritePtr previous = avatars->avatars.back();
    const auto face = std::make_shared<Host::Ui::Sprite>("face", "Test/face", "", Host::Vec2{4, 4});
    std::atomic<int> decoded = 0;
    // Stands in for a real picture decoder: the bytes "face" give the sprite, others give none.
    IPlayerCommon::SetAvatarDecoder([&](std::string_view bytes) {
        ++decoded;
        return bytes == "face" ? face : Host::Ui::SpritePtr{};
    });
    // `downloads` says whether bytes are expected to reach the decoder. It is false for the
    // missing address, as a 404 answer brings no picture to decode.
    struct Case {
        std::string avatar;
        bool downloads;
        Host::Ui::SpritePtr shown;
    };
    const Case cases[] = {
        {"", false, fallback},
        {"not an avatar", false, fallback},
        {"999999", false, fallback},
        {http.Url("/missing"), false, fallback},
        {http.Url("/junk"), true, fallback},
        {http.Url("/face"), true, face},
    };
    std::int32_t id = 1;
    // Each case first seats a player with the last built-in face, so the panel has an old picture
    // to lose. Ids keep rising, so each record belongs to a different player.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.avatar);
        IPlayerModel before;
        before.userId = id++;
        before.avatar = previous->Name();
        common->ParseData(before);
        ASSERT_EQ(avatar->sprite(), previous);
        IPlayerModel after;
        after.userId = id++;
        after.avatar = c.avatar;
        // Taken just before the bind, so that the wait below notices only a decode caused by this
        // record.
        const int decodedBefore = decoded;
        common->ParseData(after);
        // Downloads end in real time: step until the bytes were decoded (or a 404 had time to come back).
        for (int i = 0; i < 400 && (c.downloads ? decoded == decodedBefore : i < 40); ++i) {
            // With 5 ms a round, a download may take at least 2 s in 400 rounds, while the other
            // cases wait 40 rounds, about 0.2 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
        // Gives the decoded sprite time to reach the image after the decoder was called.
        Frames(2);
        EXPECT_EQ(avatar->sprite(), c.shown);
    }
    // The same player bound again keeps the picture he has, without passing through the default.
    IPlayerModel same;
    // `id` was raised after its last use, so id - 1 is the player of the "/face" case, who is
    // still on the panel.
    same.userId = id - 1;
    same.avatar = http.Url("/face");
    common->ParseData(same);
    // Checked before another frame runs: a reset to the default would be visible here even if a
    // new download later restored the face.
    EXPECT_EQ(avatar->sprite(), face);
    IPlayerCommon::SetAvatarDecoder({});
}

TEST_F(PlayerCommonTest, ANewAvatarDropsTheDownloadUnderWay) {
    int decoded = 0;
    IPlayerCommon::SetAvatarDecoder([&](std::string_view) {
        ++decoded;
        return Host::Ui::SpritePtr{};
    });
    // Nothing listens on the port: the download could only fail, and it is dropped before it ends.
    common->OnLoadAvartar("http://127.0.0.1:9/avatar.png");
    const std::shared_ptr<const AvatarsConfigs> avatars = AvatarsConfigs::Instance();
    // A built-in avatar is set at once, after the pending download has been dropped.
    common->OnLoadAvartar(avatars->avatars.front()->Name());
    EXPECT_EQ(avatar->sprite(), avatars->avatars.front());
    // Time for a late result to show itself, if the download were still alive; neither the picture
    // nor the decoder count may change.
    Seconds(0.5);
    EXPECT_EQ(avatar->sprite(), avatars->avatars.front());
    EXPECT_EQ(decoded, 0);
    IPlayerCommon::SetAvatarDecoder({});
}

TEST_F(TableFrameworkTest, HandValuesComeFromTheInstalledFactory) {
    IPlayerHand& hand = Host::GameObject::Create("Hand").AddComponent<IPlayerHand>();
    const std::vector<std::int32_t> ids = {0, 51};
    // No factory is installed yet, so the values carry their ids and a level of 0.
    hand.ParseCards(ids);
    ASSERT_EQ(hand.cards.size(), 2u);
    EXPECT_EQ(hand.cards[1].getId(), 51);
    EXPECT_EQ(hand.cards[0].getLevel(), 0);
    // Adding 100 sets the level apart from the id: card 0 gets level 100, which the default could
    // not produce.
    IPlayerHand::SetCardFactory([](std::int32_t id) { return ICardModel(id, id + 100); });
    hand.ParseCards(ids);
    EXPECT_EQ(hand.cards[0].getLevel(), 100);
    // The factory is shared by all hands and would otherwise leak into later tests.
    IPlayerHand::SetCardFactory({});
}

TEST_F(TableFrameworkTest, TemplatesBindTheSeatParts) {
    // References name objects by their path below the template's root, such as "Common/Money".
    // That object carries both the text and the currency label, and the type of the reference
    // decides which component is bound.
    const Host::Template tmpl("Test/Seat", nlohmann::json::parse(R"({
      "name": "Seat",
      "components": [{"type": "IPlayer", "references": {"commons": "Common", "hands": "Hand", "timer": "Ring",
                                                         "chat": "Bubble"}}],
      "children": [
        {"name": "Common", "components": [{"type": "IPlayerCommon",
            "references": {"txtNickname": "Common/Name", "txtMoney": "Common/Money", "imgAvartar": "Common/Avatar"}}],
         "children": [{"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                      {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text"},
                          {"type": "TextCurrency", "references": {"txtValue": "Common/Money"}}]},
                      {"name": "Avatar", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "Hand", "components": [{"type": "IPlayerHand", "references": {"handCard": []}}]},
        {"name": "Ring", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                         {"type": "ITimer", "references": {"imgTimer": "Ring"}}]},
        {"name": "Bubble", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
            {"type": "IChatBubble", "references": {"can": "Bubble", "panel": "Bubble", "txtChat": "Bubble/Text"}}],
         "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
      ]
    })"));
    Host::InstantiateResult made = Host::TryInstantiate(tmpl);
    // On failure the message tells which part of the template could not be built.
    ASSERT_TRUE(made) << made.error;
    auto* seat = made.object->GetComponent<IPlayer>();
    ASSERT_NE(seat, nullptr);
    ASSERT_NE(seat->commons.Get(), nullptr);
    ASSERT_NE(seat->timer.Get(), nullptr);
    ASSERT_NE(seat->chat.Get(), nullptr);
    IPlayerModel record;
    record.userId = 4;
    record.nickName = "Dana";
    record.money = 1500;
    // Init passes the record to the panel the template bound, so the texts below show that the
    // whole chain of references works.
    seat->Init(&record);
    EXPECT_EQ(seat->commons->txtNickname->text(), "Dana");
    EXPECT_EQ(seat->commons->txtMoney->txtValue->text(), "1.500");
    // The amount won replaces the 1500 shown; it is not added to it.
    seat->OnWin(2500);
    EXPECT_EQ(seat->commons->txtMoney->txtValue->text(), "2.500");
}

} // namespace
