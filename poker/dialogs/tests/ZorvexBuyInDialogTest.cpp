/*
 * Drives the buy-in dialog through its real template, with table limits, gold and slider moves as
 * input, and checks the amount, the labels, the marker and which action ran. Open writes the
 * limits into the fixture's table, shows the dialog and passes it actions that record into bought,
 * notEnough and closed. Slider moves need a frame before the amount is checked, because Update
 * picks them up, while the button handlers act at once. Closing is followed by half a second of
 * simulated time before the dialog is inspected or shown again.
 */
#include "poker/dialogs/ZorvexBuyInDialog.h"

#include "framework/GameManager.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "messages/userMessage.h"
#include "poker/dialogs/PokerDialogComponents.h"
#include "poker/state/PKLogic.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

using Poker::PKLogic;
using Poker::ZorvexBuyInDialog;

class BuyInDialogTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The component types have to be registered before Open can build the dialog from its
        // template.
        RegisterPokerDialogComponents();
        AddServices();
        AddHomeScene();
        SetGold(0);
        // ParseTableData reaches this object through PKLogic::Instance(), so it must exist before
        // a test calls Open.
        table = std::make_unique<PKLogic>();
    }
    void TearDown() override {
        // The table goes first, while the framework it was created under is still up.
        table.reset();
        FrameworkTest::TearDown();
    }
    void SetGold(std::int64_t gold) {
        Core::Proto::LoginResponseBean reply;
        reply.SetUserId(7);
        reply.SetGold(gold);
        UserProfile::Instance()->RebuildUser(reply);
    }
    // The value is the new total, not a difference: after 3000 gold, ChangeGold(12345) leaves
    // 12345.
    void ChangeGold(std::int64_t gold) {
        UserProfile::Instance()->ChangeBooster(BoosterCommodity(BoosterType::GOLD, gold));
    }
    // Opens the dialog as the openers do: show with no data, then the table's limits and the actions.
    ZorvexBuyInDialog* Open(std::int64_t min, std::int64_t max, std::int64_t smallBlind) {
        table->minBuyIn = min;
        table->maxBuyIn = max;
        table->smallBlind = smallBlind;
        ZorvexBuyInDialog* d =
            GameManager::Instance()->OnShowDialog<ZorvexBuyInDialog>(ZorvexBuyInDialog::kTemplatePath);
        // A fatal assertion cannot be used in a function that returns a value, so a null dialog is
        // returned and each test asserts on it again.
        EXPECT_NE(d, nullptr);
        if (d != nullptr) {
            d->ParseTableData([this](std::int64_t amount) { bought.push_back(amount); },
                              [this] { ++notEnough; }, [this] { ++closed; });
            Frames(1);
        }
        return d;
    }
    // A missing label gives "?", which makes the comparison fail instead of dereferencing an empty
    // reference.
    static std::string TextOf(const Host::WeakRef<Host::Ui::Text>& t) {
        return t ? std::string(t->text()) : "?";
    }
    static bool CanBuy(const ZorvexBuyInDialog& d) { return d.tranCanBuyIn && d.tranCanBuyIn->activeSelf(); }

    std::unique_ptr<PKLogic> table;
    std::vector<std::int64_t> bought;
    int notEnough = 0;
    int closed = 0;
};

TEST_F(BuyInDialogTest, OpensAtTheMaximumRoundedDownToTheSmallBlindWithFormattedTexts) {
    SetGold(2500000);
    ZorvexBuyInDialog* d = Open(100000, 1234567, 500);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->step, 500);
    // The gold covers the maximum, and 1234567 / 500 is 2469 whole steps, hence 1234500.
    EXPECT_EQ(d->moneyBuyIn, 1234500);
    EXPECT_EQ(d->slider->minValue(), 100000.0f);
    EXPECT_EQ(d->slider->maxValue(), 1234567.0f);
    EXPECT_EQ(TextOf(d->txtMin), "100K");
    EXPECT_EQ(TextOf(d->txtMax), "1.2M");
    EXPECT_EQ(TextOf(d->txtMoney), "$1.234.500");
    EXPECT_EQ(TextOf(d->txtBalance), "Balance: 2.5M");
    EXPECT_EQ(d->myMoney, 2500000);
    EXPECT_TRUE(CanBuy(*d));

    // Shown again, it starts over at the maximum of the new table.
    d->OnClickSubMoney();
    d->OnCloseDialog();
    Seconds(0.5);
    d = Open(200, 1000, 300);
    ASSERT_NE(d, nullptr);
    // Three whole steps of 300 fit into 1000; nothing of the earlier amount carries over.
    EXPECT_EQ(d->moneyBuyIn, 900);
}

// A new player's 100,000 gold at a 2,000/4,000 table (buy-in 80,000 to 400,000): the dialog opens at what his
// gold covers, so Buy-in pressed at once seats him; gold short of the minimum still opens at the minimum.
TEST_F(BuyInDialogTest, OpensAtTheMostTheGoldCoversWhenItFallsShortOfTheMaximum) {
    struct Case {
        std::int64_t gold, amount;
        bool canBuy;
    };
    // 101999 gold holds 50 whole steps of 2000, so it opens at 100000. 50000 is lifted to the
    // minimum of 80000, which it cannot pay.
    const Case cases[] = {{100000, 100000, true}, {101999, 100000, true}, {400000, 400000, true},
                          {80000, 80000, true},   {50000, 80000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        SetGold(c.gold);
        bought.clear();
        notEnough = 0;
        ZorvexBuyInDialog* d = Open(80000, 400000, 2000);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->moneyBuyIn, c.amount);
        EXPECT_EQ(CanBuy(*d), c.canBuy);
        d->OnClickBuyIn();
        Seconds(0.5);
        EXPECT_EQ(bought, c.canBuy ? std::vector<std::int64_t>{c.amount} : std::vector<std::int64_t>{});
        EXPECT_EQ(notEnough, c.canBuy ? 0 : 1);
        // A refused buy leaves the dialog open; it is closed here so that the next case shows it
        // afresh.
        if (d->gameObject().activeSelf()) {
            d->OnCloseDialog();
            Seconds(0.5);
        }
    }
}

TEST_F(BuyInDialogTest, StepsOfTheSmallBlindStopAtBothEnds) {
    SetGold(1000000);
    ZorvexBuyInDialog* d = Open(1000, 2000, 400);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->moneyBuyIn, 2000);
    d->OnClickAddMoney();
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, 2000);
    // From 2000 the steps give 1600 and 1200; the next would be 800 and is lifted to 1000, where
    // further clicks stay.
    const std::vector<std::int64_t> down = {1600, 1200, 1000, 1000};
    for (std::int64_t expected : down) {
        d->OnClickSubMoney();
        Frames(1);
        EXPECT_EQ(d->moneyBuyIn, expected);
    }
    // A minimum that is not a multiple of the step is still the lowest amount; the next step up is a
    // multiple.
    d->OnClickAddMoney();
    Frames(1);
    // 1000 + 400 is 1400, which rounds down to three steps of 400.
    EXPECT_EQ(d->moneyBuyIn, 1200);
    EXPECT_EQ(TextOf(d->txtMoney), "$1.200");
}

TEST_F(BuyInDialogTest, DraggedSliderGivesMultiplesOfTheStepWithinTheLimits) {
    SetGold(1000000);
    ZorvexBuyInDialog* d = Open(1000, 5000, 250);
    ASSERT_NE(d, nullptr);
    struct Case {
        float value;
        std::int64_t amount;
    };
    // The fraction is cut before rounding to the step: 3999.99 becomes 3999, which holds 15 steps
    // of 250, so 3750.
    const Case cases[] = {
        {1000.0f, 1000}, {1249.9f, 1000}, {1250.0f, 1250}, {3999.99f, 3750}, {5000.0f, 5000}};
    for (const Case& c : cases) {
        d->slider->SetValue(c.value);
        Frames(1);
        EXPECT_EQ(d->moneyBuyIn, c.amount) << c.value;
    }
}

TEST_F(BuyInDialogTest, LargeAmountsStayExactThroughTheFloatSlider) {
    // Neither limit is representable as a float: the float nearest to the maximum lies above it.
    const std::int64_t min = 100000001;
    const std::int64_t max = 123456789013;
    // Confirms the premise of the test. Floats lie 8192 apart at this size, and the one nearest to
    // the maximum is 123456790528, which is 1515 above it.
    ASSERT_GT(static_cast<std::int64_t>(static_cast<float>(max)), max);
    SetGold(max);
    ZorvexBuyInDialog* d = Open(min, max, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->moneyBuyIn, max);
    EXPECT_EQ(TextOf(d->txtMoney), "$123.456.789.013");
    d->OnClickAddMoney();
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, max);
    // A single chip is far below the float's spacing here, yet each step moves the amount by exactly one.
    d->OnClickSubMoney();
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, max - 1);
    d->OnClickSubMoney();
    Frames(2);
    EXPECT_EQ(d->moneyBuyIn, max - 2);
    // Dragging to the ends gives the limits themselves, never beyond them.
    d->slider->SetValue(d->slider->maxValue());
    Frames(1);
    // The amount is not checked after the first drag: max - 2 and max round to the same float, so
    // the reading did not change and the amount stayed. Going to the minimum first makes the next
    // drag to the maximum a real move.
    d->slider->SetValue(d->slider->minValue());
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, min);
    d->slider->SetValue(d->slider->maxValue());
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, max);
    d->OnClickBuyIn();
    EXPECT_EQ(bought, std::vector<std::int64_t>{max});
}

TEST_F(BuyInDialogTest, HugeLimitsWithABigBlindStepDoNotOverflow) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    SetGold(max);
    ZorvexBuyInDialog* d = Open(max - 10, max, 4);
    ASSERT_NE(d, nullptr);
    // The largest 64-bit value leaves 3 when divided by 4, so top is max - 3. Adding 4 to it would
    // overflow; the sum stops at max and rounds down to top again.
    const std::int64_t top = max - max % 4;
    EXPECT_EQ(d->moneyBuyIn, top);
    d->OnClickAddMoney();
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, top);
    // The first click gives max - 7. The second would reach max - 11, below the minimum, so it
    // gives max - 10, and the third changes nothing.
    d->OnClickSubMoney();
    d->OnClickSubMoney();
    d->OnClickSubMoney();
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, max - 10);
}

TEST_F(BuyInDialogTest, GoldBelowTheMinimumRunsTheNotEnoughActionAndStaysOpen) {
    SetGold(999);
    ZorvexBuyInDialog* d = Open(1000, 4000, 100);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(CanBuy(*d));
    // With 999 gold the dialog already opens at 1000, so the loop has nothing to do; it keeps the
    // check below tied to the minimum whatever the opening amount.
    while (d->moneyBuyIn > 1000) {
        d->OnClickSubMoney();
    }
    Frames(1);
    EXPECT_FALSE(CanBuy(*d));
    d->OnClickBuyIn();
    Seconds(0.5);
    EXPECT_EQ(notEnough, 1);
    EXPECT_TRUE(bought.empty());
    // Neither the refusal nor the dialog staying open counts as closing.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(d->gameObject().activeSelf());
    EXPECT_TRUE(log.Contains("Buy in: 1000, money 999"));
}

TEST_F(BuyInDialogTest, GoldEqualToTheAmountBuysAndClosesWithoutTheCloseAction) {
    SetGold(4000);
    ZorvexBuyInDialog* d = Open(1000, 4000, 100);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(CanBuy(*d));
    d->OnClickBuyIn();
    Seconds(0.5);
    // Gold equal to the amount is enough, as the handler refuses only when gold is less.
    EXPECT_EQ(bought, std::vector<std::int64_t>{4000});
    EXPECT_EQ(notEnough, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(d->gameObject().activeSelf());
    EXPECT_TRUE(log.Contains("Buy in: 4000, money 4000"));
}

TEST_F(BuyInDialogTest, OnlyTheCloseButtonRunsTheCloseAction) {
    ZorvexBuyInDialog* d = Open(1000, 4000, 100);
    ASSERT_NE(d, nullptr);
    d->OnCloseDialog();
    Seconds(0.5);
    // OnCloseDialog is the plain way to close; the close action belongs to ClickCloseDialog alone.
    EXPECT_EQ(closed, 0);

    d = Open(1000, 4000, 100);
    ASSERT_NE(d, nullptr);
    d->ClickCloseDialog();
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(d->gameObject().activeSelf());
    EXPECT_TRUE(bought.empty());

    // Without a close action (the empty-seat opener) the button only closes.
    d = GameManager::Instance()->OnShowDialog<ZorvexBuyInDialog>(ZorvexBuyInDialog::kTemplatePath);
    ASSERT_NE(d, nullptr);
    d->ParseData(1000, 4000, 100, nullptr, nullptr, nullptr);
    d->ClickCloseDialog();
    Seconds(0.5);
    EXPECT_FALSE(d->gameObject().activeSelf());
    // The null action replaced the one stored by the previous Open, so the count stays at 1.
    EXPECT_EQ(closed, 1);
}

TEST_F(BuyInDialogTest, GoldChangeUpdatesTheBalanceAndTheMarkerWithinAFrame) {
    SetGold(3000);
    ZorvexBuyInDialog* d = Open(1000, 4000, 100);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextOf(d->txtBalance), "Balance: 3K");
    d->slider->SetValue(4000.0f);
    Frames(1);
    EXPECT_FALSE(CanBuy(*d));
    ChangeGold(12345);
    // The listener sets the text during ChangeGold itself, so no frame is needed; the marker below
    // waits for the next Update.
    EXPECT_EQ(TextOf(d->txtBalance), "Balance: 12.3K");
    EXPECT_EQ(d->myMoney, 12345);
    Frames(1);
    EXPECT_TRUE(CanBuy(*d));

    // Once closed, the dialog no longer listens.
    d->OnCloseDialog();
    Seconds(0.5);
    ChangeGold(5);
    EXPECT_EQ(d->myMoney, 12345);
}

TEST_F(BuyInDialogTest, StepOfZeroGivesZero) {
    SetGold(100);
    ZorvexBuyInDialog* d = Open(1000, 4000, 0);
    ASSERT_NE(d, nullptr);
    // Without a positive step AmountFor gives 0 even though the minimum is 1000, and neither
    // dragging nor stepping changes that.
    EXPECT_EQ(d->moneyBuyIn, 0);
    d->slider->SetValue(2500.0f);
    d->OnClickAddMoney();
    Frames(1);
    EXPECT_EQ(d->moneyBuyIn, 0);
    EXPECT_EQ(TextOf(d->txtMoney), "$0");
    // Buying nothing hands nothing over and leaves the dialog open.
    LogCapture lines;
    // 100 gold would cover an amount of 0, so it is the check for a positive amount, made before
    // the gold comparison, that stops this buy.
    d->OnClickBuyIn();
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(notEnough, 0);
    EXPECT_TRUE(lines.Contains("Buy in: no amount to buy in"));
    EXPECT_TRUE(d->gameObject().activeSelf());
}

} // namespace
