/*
 * Tests the table's shared views and a seat's parts one at a time: board, pot label, winning-hand
 * banner, bet stack, chip stack, card markers and hand. The fixtures extend a common one and build
 * or fetch the view under test, which the tests then call directly, without going through the
 * seat's own bet and win calls. Timed effects are pinned by advancing the clock to points before
 * and after they are due. Several tests also clear a view midway or use it again, because
 * leftovers from one hand must not reach the next.
 */
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "poker/PKCard.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKHandWin.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPlayerHand.h"
#include "poker/views/PKPlayerPot.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "poker/views/tests/PokerViewsTestSupport.h"

#include <gtest/gtest.h>
#include <span>
#include <vector>

using namespace Poker;

namespace {

using Ids = std::vector<std::int32_t>;

class BoardTest : public PokerViewsTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        board = &AddBoard();
    }
    // How many board views show a card (their panel is on).
    int Shown() {
        int n = 0;
        for (const auto& ref : board->cards) {
            if (ref->panel->activeSelf()) {
                ++n;
            }
        }
        return n;
    }
    // The span merely views ids, and a braced list dies when the calling statement ends, so cards
    // that appear later cannot be read through it.
    void Reveal(const Ids& ids) { board->OnShowCards(std::span<const std::int32_t>(ids)); }
    PKCommunityCards* board = nullptr;
};

// Batches of one, three and four appear at once. Two cards come one now and one after a second;
// five come as three now, then one more each second.
TEST_F(BoardTest, RevealsBatchesOfTwoAndFiveOneSecondApart) {
    struct Case {
        Ids ids;
        // Cards shown at once, after 1 s and after 2 s.
        int now;
        int oneSecond;
        int twoSeconds;
    };
    // For {1, 2, 3, 4, 5} the counts are 3, 4 and 5. The last case leaves four cards on the board,
    // which the check after the loop relies on.
    const std::vector<Case> cases = {
        {{1, 2, 3}, 3, 3, 3},       {{7}, 1, 1, 1},          {{1, 2}, 1, 2, 2},
        {{1, 2, 3, 4, 5}, 3, 4, 5}, {{1, 2, 3, 4}, 4, 4, 4},
    };
    for (const Case& c : cases) {
        // The cases share one board, so cards and recorded sounds are wiped before each.
        board->OnClear();
        audio->Clear();
        Reveal(c.ids);
        EXPECT_EQ(Shown(), c.now) << c.ids.size();
        // Slightly over a second, because time moves in 0.02 s steps and the delayed card must
        // have come out by the check.
        Advance(1.02);
        EXPECT_EQ(Shown(), c.oneSecond) << c.ids.size();
        Advance(1.0);
        EXPECT_EQ(Shown(), c.twoSeconds) << c.ids.size();
        // The count is taken at the end, so it includes the cards that came out late.
        EXPECT_EQ(audio->CountOf("zorvex_dealing_card"), c.ids.size());
    }
    // No list means no change: the four cards from the last case stay.
    board->OnShowCards(std::nullopt);
    EXPECT_EQ(Shown(), 4);
}

TEST_F(BoardTest, ARevealedCardComesFromTheDealerAndTurnsUp) {
    Reveal({12});
    PKCard& card = *board->cards[0].Get();
    EXPECT_EQ(card.id, 12);
    // Read before any time passes, so the panel must be put at the dealer's height within the call
    // itself.
    EXPECT_FLOAT_EQ(card.panel->transform().position().y, board->tranDealer->position().y);
    Advance(0.7);
    // The card's own place is local zero, and the flight has to end exactly there.
    EXPECT_FLOAT_EQ(card.panel->transform().localPosition().x, 0.0f);
    EXPECT_EQ(board->dicCards.count(12), 1u);
}

// OnShowFullCards reveals what the board lacks and returns how many cards that was, so a caller
// can tell how much is still to come.
TEST_F(BoardTest, TheFullBoardAnswersHowManyCardsWereMissing) {
    const Ids full = {1, 2, 3, 4, 5};
    board->SetCards(full);
    EXPECT_EQ(board->OnShowFullCards(std::span<const std::int32_t>(full)), 0);
    EXPECT_EQ(Shown(), 5);

    board->OnClear();
    Reveal({1, 2, 3});
    // Three of five are out, so two are missing. They follow the pacing of a batch of two: the
    // fourth card now, the fifth a second later.
    EXPECT_EQ(board->OnShowFullCards(std::span<const std::int32_t>(full)), 2);
    EXPECT_EQ(Shown(), 4);
    Advance(1.02);
    EXPECT_EQ(Shown(), 5);

    board->OnClear();
    EXPECT_EQ(board->OnShowFullCards(std::span<const std::int32_t>(full)), 5);
    // Without a list there is nothing to compare, and the answer is 0.
    EXPECT_EQ(board->OnShowFullCards(std::nullopt), 0);
}

// SetCards is the direct way to fill the board, with no flight and no sound.
TEST_F(BoardTest, SetCardsShowsFacesAtOnceSilentlyAndCountsExtraIds) {
    board->SetCards(Ids{8, 9, 10, 11, 12, 13});
    EXPECT_EQ(Shown(), 5);
    // Six ids meet five views: the index counts all six, while the last view keeps the fifth id,
    // 12, and 13 is not shown.
    EXPECT_EQ(board->indexCard, 6);
    EXPECT_EQ(audio->CountOf("zorvex_dealing_card"), 0u);
    EXPECT_EQ(board->cards[4]->id, 12);
    // The board is already full, so this card is neither registered nor heard.
    Reveal({40});
    EXPECT_EQ(board->dicCards.count(40), 0u);
    EXPECT_EQ(audio->CountOf("zorvex_dealing_card"), 0u);
}

TEST_F(BoardTest, BestCardsAreLitAndTheOthersGreyed) {
    board->SetCards(Ids{0, 4, 8, 12, 16});
    // Cards are matched by id. 0 and 8 are on the board, 30 is not and must be passed over; a
    // board card outside the list loses its frame and is darkened.
    board->OnShowBestCards({PKCardModel(0), PKCardModel(8), PKCardModel(30)});
    EXPECT_TRUE(board->cards[0]->tranHightLight->activeSelf());
    EXPECT_FALSE(board->cards[1]->tranHightLight->activeSelf());
    EXPECT_LT(board->cards[1]->imgCard->color().r, 1.0f);
    EXPECT_TRUE(board->cards[2]->tranHightLight->activeSelf());
    // An empty list removes the frames that the previous call put on.
    board->OnShowBestCards({});
    EXPECT_FALSE(board->cards[0]->tranHightLight->activeSelf());
}

TEST_F(BoardTest, ClearingStopsAStaggeredReveal) {
    Reveal({1, 2, 3, 4, 5});
    EXPECT_EQ(Shown(), 3);
    board->OnClear();
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(board->indexCard, 0);
    EXPECT_TRUE(board->dicCards.empty());
    // Cards four and five were due after 1 and 2 s, so 2.5 s would bring out either one if its
    // timer had survived the clear.
    Advance(2.5);
    EXPECT_EQ(Shown(), 0);
}

// The pot label comes ready from the base fixture.
class PotTest : public PokerViewsTest::Fixture {};

TEST_F(PotTest, ShowsTheShortAmountAndChimesOnlyWhenItGrows) {
    struct Case {
        std::int64_t amount;
        const char* text;
        bool chime;
    };
    // The amounts run on from one another without a clear, since the chime depends on the previous
    // value. -50 is held at 0 and stays silent, 1000 and 1500 grow and chime, 1200 is a drop, and
    // the second 1200 is no change.
    const std::vector<Case> cases = {
        {-50, "$0", false},     {1000, "$1K", true},    {1500, "$1.5K", true},
        {1200, "$1.2K", false}, {1200, "$1.2K", false},
    };
    for (const Case& c : cases) {
        audio->Clear();
        pot->OnSetPot(c.amount);
        EXPECT_EQ(pot->txtPot->text(), c.text) << c.amount;
        EXPECT_EQ(audio->CountOf("zorvex_chip"), c.chime ? 1u : 0u) << c.amount;
        EXPECT_GE(pot->pot, 0);
    }
    // Adds to the 1200 left by the last case, giving 1500.
    pot->OnAddPot(300);
    EXPECT_EQ(pot->pot, 1500);
    pot->OnClear();
    EXPECT_EQ(pot->txtPot->text(), "$0");
}

class HandWinTest : public PokerViewsTest::Fixture {
protected:
    // No template is used here: the banner's objects are built by hand and wired into its fields,
    // with the title and the five rank labels under one panel.
    void SetUp() override {
        Fixture::SetUp();
        Host::GameObject& object = Host::GameObject::Create("HandWin");
        Host::GameObject& panel = Host::GameObject::Create("Panel", &object.transform());
        Host::GameObject& title = Host::GameObject::Create("Title", &panel.transform());
        title.AddComponent<Host::Ui::RectTransform>();
        Host::GameObject& cards = Host::GameObject::Create("Cards", &panel.transform());
        banner = &object.AddComponent<PKHandWin>();
        banner->panel = Host::WeakRef<Host::GameObject>(panel);
        banner->tran5Cards = Host::WeakRef<Host::GameObject>(cards);
        banner->txtHand = Host::WeakRef<Host::Ui::Text>(title.AddComponent<Host::Ui::Text>());
        // The labels are added in order, so the position in txt5Cards is the position of the card
        // whose rank it shows.
        for (int i = 0; i < 5; ++i) {
            Host::GameObject& label = Host::GameObject::Create("C" + std::to_string(i), &cards.transform());
            label.AddComponent<Host::Ui::RectTransform>();
            banner->txt5Cards.emplace_back(label.AddComponent<Host::Ui::Text>());
        }
        // Has to come after the wiring, because it hides the panel, sets the title to "Win" and
        // blanks the labels.
        banner->OnClear();
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& ref : banner->txt5Cards) {
            out.push_back(ref->text());
        }
        return out;
    }
    PKHandWin* banner = nullptr;
};

TEST_F(HandWinTest, NamesTheHandAndItsRanks) {
    EXPECT_FALSE(banner->panel->activeSelf());
    EXPECT_EQ(banner->txtHand->text(), "Win");
    // Ace, king, queen, jack and ten of spades.
    banner->ShowHandWin(PKHandType::STRAIGHT_FLUSH_KING,
                        {PKCardModel(0), PKCardModel(48), PKCardModel(44), PKCardModel(40), PKCardModel(36)});
    EXPECT_TRUE(banner->panel->activeSelf());
    EXPECT_EQ(banner->txtHand->text(), "ROYAL FLUSH");
    // Four ids share a rank, so id / 4 selects the label: 0 gives A, 48 / 4 = 12 gives K and 36 /
    // 4 = 9 gives 10.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"A", "K", "Q", "J", "10"}));
    // Ids 4 and 5 both divide to 1, the rank 2. Two cards write two labels, and the other three
    // keep the previous hand's ranks until OnClear.
    banner->ShowHandWin(PKHandType::ONE_PAIR, {PKCardModel(4), PKCardModel(5)});
    EXPECT_EQ(Labels(), (std::vector<std::string>{"2", "2", "Q", "J", "10"}));
    banner->OnClear();
    EXPECT_EQ(Labels(), (std::vector<std::string>(5, "")));
    EXPECT_FALSE(banner->panel->activeSelf());
}

// Reaches the parts through a seat with no record bound, so their behaviour here does not depend
// on a player's data.
class StackTest : public PokerViewsTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        slot = &AddSlot("Slot1", {200, 200, 0});
        seat = slot->GetPlayer();
        stack = seat->bet.Get();
    }
    // The part that carries the amount; its x scale is the width by which it opens and closes.
    Host::Transform& Amount() { return stack->panelBet->transform(); }
    Host::Transform& Icon() { return stack->iconBet->transform(); }
    PKSlot* slot = nullptr;
    PKPlayer* seat = nullptr;
    PKPlayerBet* stack = nullptr;
};

// A check has no amount, so the amount part stays at zero width. OnAddBet grows the whole stack
// over time, while OnSetBet shows it finished at once.
TEST_F(StackTest, ACheckGrowsWithoutWidthAndShownStillPutsTheIconOnTheStack) {
    stack->OnAddBet(PKBetType::CHECK, 0);
    EXPECT_TRUE(stack->panel->activeSelf());
    EXPECT_FLOAT_EQ(Icon().localPosition().x, 0.0f);
    Advance(0.4);
    EXPECT_NEAR(stack->panel->transform().localScale().x, 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(Amount().localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(Amount().localScale().y, 1.0f);

    stack->OnSetBet(PKBetType::CHECK, 0);
    // The still form flattens the amount in y as well, and the icon sits exactly on the stack's
    // own position.
    EXPECT_FLOAT_EQ(Amount().localScale().y, 0.0f);
    EXPECT_FLOAT_EQ(Icon().position().x, stack->transform().position().x);
    EXPECT_FLOAT_EQ(Icon().position().y, stack->transform().position().y);
    EXPECT_NE(stack->iconBet->sprite(), nullptr);
}

TEST_F(StackTest, TheIconShowsEvenWhenItsObjectStartsHidden) {
    Host::GameObject& icon = stack->iconBet->gameObject();
    for (const PKBetType kind : {PKBetType::CHECK, PKBetType::RAISE}) {
        // Both the object and its image component are switched off, and showing a bet has to turn
        // both back on.
        icon.SetActive(false);
        stack->iconBet->SetEnabled(false);
        stack->OnSetBet(kind, kind == PKBetType::CHECK ? 0 : 40);
        EXPECT_TRUE(icon.activeSelf()) << static_cast<int>(kind);
        EXPECT_TRUE(stack->iconBet->enabled()) << static_cast<int>(kind);
        EXPECT_EQ(stack->iconBet->sprite(), PKPlayerBet::SpriteOf(kind));
    }
}

TEST_F(StackTest, AddingToAStackShowsTheRoundsTotalAndWidensAfterGrowing) {
    stack->OnSetBet(PKBetType::CALL, 200);
    EXPECT_EQ(stack->txtBet->text(), "$200");
    // OnAddBet takes the increase, not the new total: 200 + 100 = 300.
    stack->OnAddBet(PKBetType::RAISE, 100);
    EXPECT_EQ(stack->bet, 300);
    EXPECT_EQ(stack->txtBet->text(), "$300");
    EXPECT_FLOAT_EQ(Amount().localScale().x, 0.0f);
    // Checked twice because the order matters: at 0.18 s the stack is still growing and the amount
    // is shut, and by 0.32 s the amount has opened fully.
    Advance(0.18);
    EXPECT_FLOAT_EQ(Amount().localScale().x, 0.0f);
    Advance(0.14);
    EXPECT_NEAR(Amount().localScale().x, 1.0f, 1e-4);
}

TEST_F(StackTest, TheBetIsZeroOnceGatheredBeforeItReachesThePot) {
    stack->OnSetBet(PKBetType::CALL, 200);
    int arrived = 0;
    // The bet is gathered first and then flies. The value drops to 0 between 0.1 and 0.2 s, well
    // before the callback, so a reader during the flight already sees an empty bet.
    stack->OnMoveBet(pot->transform().position(), [&] { ++arrived; });
    Advance(0.1);
    EXPECT_EQ(stack->bet, 200);
    Advance(0.1);
    EXPECT_EQ(stack->bet, 0);
    EXPECT_EQ(arrived, 0);
    EXPECT_TRUE(stack->panel->activeSelf());
    Advance(0.4);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(stack->panel->activeSelf());
    // The next bet puts the stack back at its place.
    stack->OnSetBet(PKBetType::CALL, 50);
    // The flight moved the panel away, so the next bet has to bring it back to local zero.
    EXPECT_FLOAT_EQ(stack->panel->transform().localPosition().x, 0.0f);
}

TEST_F(StackTest, AnUnknownBetKindShowsNoIconAndIsLogged) {
    // The amount is still shown for a kind with no picture; the icon alone is left empty, and the
    // log names the value.
    stack->OnSetBet(static_cast<PKBetType>(1234), 40);
    EXPECT_EQ(stack->iconBet->sprite(), nullptr);
    EXPECT_EQ(stack->txtBet->text(), "$40");
    EXPECT_TRUE(log.Contains("unknown bet kind 1234"));
    EXPECT_EQ(PKPlayerBet::SpriteOf(PKBetType::NONE), nullptr);
    for (PKBetType kind : {PKBetType::CHECK, PKBetType::CALL, PKBetType::RAISE, PKBetType::ALLIN,
                           PKBetType::FOLD, PKBetType::SMALL_BLIND, PKBetType::BIG_BLIND}) {
        EXPECT_NE(PKPlayerBet::SpriteOf(kind), nullptr) << static_cast<int>(kind);
    }
}

TEST_F(StackTest, AChipStackFliesThenShrinksAndAClearDropsItsCallback) {
    PKPlayerPot& chips = *seat->pot.Get();
    int arrived = 0;
    chips.OnMoveFromPot({640, 300, 0}, {200, 220, 0}, 2500, [&] { ++arrived; });
    EXPECT_TRUE(chips.panel->activeSelf());
    EXPECT_EQ(chips.txtBet->text(), "2.5K");
    // At 0.72 s the chips are in place but still have to shrink; the callback runs once that is
    // over and the panel is hidden.
    Advance(0.72);
    EXPECT_NEAR(chips.panel->transform().position().x, 200.0f, 0.5f);
    EXPECT_EQ(arrived, 0);
    Advance(0.1);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(chips.panel->activeSelf());

    chips.OnMoveFromPot({640, 300, 0}, {200, 220, 0}, 10, [&] { ++arrived; });
    Advance(0.3);
    // Clearing in mid-flight hides the stack and discards the callback, so arrived keeps its 1
    // from the first flight.
    chips.OnClear();
    Advance(1.0);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(chips.panel->activeSelf());
}

TEST_F(StackTest, CardMarkersShowByCountAndWithdrawToTheDealer) {
    PKPlayerCardUI& markers = *seat->cardUI.Get();
    // A count above the number of markers shows both and must not run past the end.
    markers.ShowCardUIWithCount(3);
    EXPECT_TRUE(markers.tranCards[0]->activeSelf());
    EXPECT_TRUE(markers.tranCards[1]->activeSelf());
    // -1 and 2 lie just outside the two valid indexes, 0 and 1, and have to be ignored.
    markers.ShowCardUI(-1);
    markers.ShowCardUI(2);
    markers.MoveCardUIToDealer({640, 420, 0});
    Advance(0.3);
    EXPECT_TRUE(markers.tranCards[0]->activeSelf());
    Advance(0.3);
    EXPECT_FALSE(markers.tranCards[0]->activeSelf());
    // The whole panel travels to the dealer, so it must return to local zero once the markers are
    // hidden, or the next cards would appear at the dealer.
    EXPECT_FLOAT_EQ(markers.panel->transform().localPosition().x, 0.0f);
    markers.ShowCardUIWithCount(1);
    EXPECT_TRUE(markers.tranCards[0]->activeSelf());
    EXPECT_FALSE(markers.tranCards[1]->activeSelf());
    markers.ShowCardUIWithCount(0);
    EXPECT_FALSE(markers.tranCards[0]->activeSelf());
}

TEST_F(StackTest, HandViewClearsToHiddenFullColourAndGreysCardsOutsideTheBest) {
    // The seat holds its hand and the hand its cards through more general types, so casts are
    // needed to reach the poker views and their images.
    auto& hand = *dynamic_cast<PKPlayerHand*>(seat->hands.Get());
    hand.ParseCards(Ids{0, 17});
    // Needs the ids from ParseCards, and shows the faces at once with no time to wait for.
    hand.OnFrontCards();
    PKCard& first = *dynamic_cast<PKCard*>(hand.handCard[0].Get());
    PKCard& second = *dynamic_cast<PKCard*>(hand.handCard[1].Get());
    EXPECT_TRUE(first.panel->activeSelf());
    EXPECT_EQ(second.id, 17);
    // Neither 0 nor 17 is among the best cards, so both are darkened.
    hand.OnHighLightCards(std::vector<ICardModel>{PKCardModel(30), PKCardModel(31)}, true);
    EXPECT_LT(first.imgCard->color().r, 1.0f);
    EXPECT_LT(second.imgCard->color().r, 1.0f);
    // Restores full colour as well as hiding the cards; otherwise the next hand would start out
    // grey.
    hand.Clear();
    EXPECT_FALSE(first.panel->activeSelf());
    EXPECT_FALSE(second.panel->activeSelf());
    EXPECT_FLOAT_EQ(first.imgCard->color().r, 1.0f);
    EXPECT_FLOAT_EQ(second.imgCard->color().r, 1.0f);
}

} // namespace
