#include "poker/meter/PKMainPlayerBarScore.h"

#include "framework/GameDataManager.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "poker/rule/PKRule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace Poker;

namespace {

// Card ids: rank from id div 4 (0 aces, 1 deuces .. 12 kings), suit id mod 4 (0 spades .. 3 hearts).
constexpr std::int32_t Card(int rankIndex, int suit) {
    return rankIndex * 4 + suit;
}
constexpr int kAce = 0, kTwo = 1, kSeven = 6, kNine = 8, kTen = 9, kJack = 10, kQueen = 11, kKing = 12;
constexpr int kSpades = 0, kClubs = 1, kDiamonds = 2, kHearts = 3;

// A seat view that holds a meter, as the user's own seat does.
struct Seat : Host::Component {
    PKMainPlayerBarScore barScore;
};

class PKMainPlayerBarScoreTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        AddServices();
        GameDataManager::Instance()->LoadData();
        Host::GameObject& holder = Host::GameObject::Create("BarScore");
        Host::GameObject& barObject = Host::GameObject::Create("Bar", &holder.transform());
        bar = &barObject.AddComponent<Host::Ui::Image>();
        bar->SetType(Host::Ui::Image::Type::Filled);
        bar->SetFillAmount(0.0f);
        holder.SetActive(false);
        meter.panel = holder;
        meter.imgBarScore = *bar;
    }

    bool Shown() const { return meter.panel->activeSelf(); }
    // Long enough for any fill to arrive.
    void Settle() { Seconds(PKMainPlayerBarScore::kFillSeconds + 0.1); }
    static void SwitchMeter(bool on) { UserSetting::Instance()->ChangeStateShowHandMeter(on); }

    PKMainPlayerBarScore meter;
    Host::Ui::Image* bar = nullptr;
};

TEST_F(PKMainPlayerBarScoreTest, SetBarScoreShowsTheHolderAndMovesTheFillOverAFifthOfASecond) {
    meter.SetBarScore(0.8f);
    EXPECT_TRUE(Shown());
    Seconds(0.1);
    EXPECT_GT(bar->fillAmount(), 0.0f);
    EXPECT_LT(bar->fillAmount(), 0.8f);
    Settle();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.8f);

    // The next score starts from where the bar stands, not from empty.
    meter.SetBarScore(0.6f);
    Seconds(0.05);
    EXPECT_GT(bar->fillAmount(), 0.6f);
    EXPECT_LT(bar->fillAmount(), 0.8f);
    Settle();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.6f);
}

TEST_F(PKMainPlayerBarScoreTest, ScoresMapToAFillWithinTheBar) {
    struct Case {
        float score;
        float fill;
    };
    const Case cases[] = {
        {0.0f, 0.0f}, {0.35f, 0.35f}, {1.0f, 1.0f},
        {2.4f, 1.0f}, {-0.3f, 0.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        meter.SetBarScore(0.5f);
        Settle();
        meter.SetBarScore(c.score);
        Settle();
        EXPECT_TRUE(Shown()); // a score of 0 still shows the (empty) bar
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill);
    }
}

TEST_F(PKMainPlayerBarScoreTest, HideBarScoreEmptiesAtOnceAndAFillStillMovingDoesNotRefillIt) {
    meter.SetBarScore(0.9f);
    Seconds(0.1);
    ASSERT_GT(bar->fillAmount(), 0.0f);
    meter.HideBarScore();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    Settle();
    EXPECT_EQ(bar->fillAmount(), 0.0f);
}

TEST_F(PKMainPlayerBarScoreTest, ANewScoreReplacesAFillStillMoving) {
    meter.SetBarScore(1.0f);
    Seconds(0.05);
    meter.SetBarScore(0.2f);
    Settle();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.2f);
}

TEST_F(PKMainPlayerBarScoreTest, WithTheSwitchOffEveryUpdateHidesAndTheNextOneAfterSwitchingOnShows) {
    meter.SetBarScore(0.7f);
    Settle();
    SwitchMeter(false);
    // Switching does not touch the meter by itself.
    EXPECT_TRUE(Shown());

    const std::vector<std::int32_t> hole{Card(kAce, kSpades), Card(kAce, kHearts)};
    const std::vector<std::int32_t> flop{Card(kSeven, kClubs), Card(kTwo, kDiamonds), Card(kNine, kHearts)};
    meter.SetBarScore(0.7f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    meter.UpdateHandScore(true, hole, {});
    Settle();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bar->fillAmount(), 0.0f);

    SwitchMeter(true);
    EXPECT_FALSE(Shown());
    meter.UpdateHandScore(true, hole, flop);
    Settle();
    EXPECT_TRUE(Shown());
    EXPECT_GT(bar->fillAmount(), 0.0f);
}

TEST_F(PKMainPlayerBarScoreTest, UpdateShowsTheScoreOfTheHoleCardsWithTheBoardSoFar) {
    const std::int32_t aceSpades = Card(kAce, kSpades), kingSpades = Card(kKing, kSpades);
    const std::vector<std::int32_t> strong{aceSpades, kingSpades};
    const std::vector<std::int32_t> weak{Card(kSeven, kClubs), Card(kTwo, kHearts)};
    const std::vector<std::int32_t> flop{Card(kQueen, kSpades), Card(kJack, kSpades), Card(kTwo, kDiamonds)};
    std::vector<std::int32_t> turn = flop;
    turn.push_back(Card(kNine, kHearts));
    std::vector<std::int32_t> river = turn;
    river.push_back(Card(kTen, kSpades)); // the royal flush for ace-king of spades

    // The fills worked out by hand. Hole scores: ace-king suited 0.1 + (14 + 13) / 312, seven-deuce offsuit
    // (7 + 2) / 312; before the flop the fill is four hole scores. Ace-king of spades makes only a high card
    // (0) on the flop and the turn, so twice the hole score; the river's royal flush (9 x 0.125, doubled) is
    // past the top; seven-deuce pairs its deuce on the river (2 x 0.125) over a high-card board (0).
    const float strongHole = 0.1f + 27.0f / 312.0f;
    const float weakHole = 9.0f / 312.0f;
    struct Case {
        std::string name;
        std::vector<std::int32_t> hole;
        std::vector<std::int32_t> board;
        float fill;
    };
    const std::vector<Case> cases{
        {"no cards", {}, {}, 0.0f},
        {"one hole card", {aceSpades}, {}, 0.0f},
        {"strong hole only", strong, {}, 4.0f * strongHole},
        {"weak hole only", weak, {}, 4.0f * weakHole},
        {"flop", strong, flop, 2.0f * strongHole},
        {"turn", strong, turn, 2.0f * strongHole},
        {"river", strong, river, 1.0f},
        {"weak on the river", weak, river, 2.0f * 0.125f + 2.0f * weakHole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meter.UpdateHandScore(true, c.hole, c.board);
        Settle();
        EXPECT_TRUE(Shown());
        EXPECT_NEAR(bar->fillAmount(), c.fill, 1e-5f);
    }

    // Fixed points: before the flop the two aces score their starting-hand value four times; the royal
    // flush is past the top of the bar.
    meter.UpdateHandScore(true, std::vector<std::int32_t>{aceSpades, Card(kAce, kHearts)}, {});
    Settle();
    EXPECT_NEAR(bar->fillAmount(), 4.0f * (28.0f / 312.0f + 0.15f), 1e-5f);
    meter.UpdateHandScore(true, strong, river);
    Settle();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    meter.UpdateHandScore(true, std::vector<std::int32_t>{}, {});
    Settle();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(bar->fillAmount(), 0.0f);
}

TEST_F(PKMainPlayerBarScoreTest, UpdateHidesWhenTheUserIsNotInTheHandOrTheCardsAreNoValidSet) {
    const std::vector<std::int32_t> hole{Card(kAce, kSpades), Card(kKing, kHearts)};
    const std::vector<std::int32_t> flop{Card(kSeven, kClubs), Card(kTwo, kDiamonds), Card(kNine, kHearts)};
    struct Case {
        std::string name;
        bool inHand;
        std::vector<std::int32_t> hole;
        std::vector<std::int32_t> board;
    };
    const std::vector<Case> cases{
        {"not in the hand", false, hole, flop},
        {"hole id past the deck", true, {Card(kAce, kSpades), 52}, {}},
        {"hidden-card id", true, {-1, -1}, flop},
        {"one card twice in the hole", true, {Card(kAce, kSpades), Card(kAce, kSpades)}, {}},
        {"board repeats a hole card",
         true,
         hole,
         {Card(kKing, kHearts), Card(kTwo, kDiamonds), Card(kNine, kHearts)}},
        {"board id past the deck", true, hole, {Card(kSeven, kClubs), Card(kTwo, kDiamonds), 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meter.UpdateHandScore(true, hole, flop);
        Seconds(0.1); // a fill still moving
        meter.UpdateHandScore(c.inHand, c.hole, c.board);
        EXPECT_FALSE(Shown());
        Settle();
        EXPECT_EQ(bar->fillAmount(), 0.0f);
    }
}

TEST_F(PKMainPlayerBarScoreTest, AMeterWithoutSceneDataOrWhoseBarIsGoneDoesNothing) {
    // Without scene data: every call returns, nothing is made and the meter of the seat is not touched.
    PKMainPlayerBarScore empty;
    const std::size_t objects = Host::FindObjectsOfType<Host::Transform>(true).size();
    empty.SetBarScore(0.5f);
    empty.UpdateHandScore(true, std::vector<std::int32_t>{Card(kAce, kSpades), Card(kKing, kHearts)}, {});
    Settle();
    empty.HideBarScore();
    EXPECT_FALSE(empty.panel);
    EXPECT_FALSE(empty.imgBarScore);
    EXPECT_EQ(Host::FindObjectsOfType<Host::Transform>(true).size(), objects);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bar->fillAmount(), 0.0f);

    // A bar destroyed while its fill moves: the holder still shows and hides.
    meter.SetBarScore(0.9f);
    Seconds(0.05);
    Host::Destroy(&bar->gameObject());
    Settle();
    meter.SetBarScore(0.3f);
    EXPECT_TRUE(Shown());
    meter.HideBarScore();
    EXPECT_FALSE(Shown());
}

TEST_F(PKMainPlayerBarScoreTest, BindBarScoreFillsTheMeterFromSceneData) {
    Host::ComponentRegistry::Register<Seat>(
        "MeterTestSeat", [](Seat& seat, Host::ComponentBinding& b) { BindBarScore(b, seat.barScore); });
    const Host::Template tmpl("Test/MeterSeat", nlohmann::json::parse(R"({
        "name": "Seat",
        "components": [{"type": "MeterTestSeat",
                        "references": {"barScore.panel": "BarScore", "barScore.imgBarScore": "BarScore/Bar"}}],
        "children": [{"name": "BarScore", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]
    })"));
    Host::GameObject* seatObject = Host::Instantiate(tmpl);
    ASSERT_NE(seatObject, nullptr);
    Seat* seat = seatObject->GetComponent<Seat>();
    ASSERT_NE(seat, nullptr);
    ASSERT_TRUE(seat->barScore.panel);
    ASSERT_TRUE(seat->barScore.imgBarScore);
    EXPECT_EQ(seat->barScore.panel->name(), "BarScore");
    seat->barScore.HideBarScore();
    EXPECT_FALSE(seat->barScore.panel->activeSelf());
    EXPECT_EQ(seat->barScore.imgBarScore->fillAmount(), 0.0f);
}

} // namespace
