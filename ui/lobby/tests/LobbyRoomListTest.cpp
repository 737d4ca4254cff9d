/*
 * Drives the lobby's room list with replies from a scripted server and checks the pool of row
 * widgets that shows them. The fixture opens the lobby over a one-group cache; each list test then
 * delivers rooms, runs frames in which rows are created, refilled or retired one at a time, and
 * lets seconds pass for the fades. Rows are reused between lists, so the tests look both at the
 * pool and at which of its rows are shown. The money arithmetic is tested apart, without the
 * fixture.
 */
#include "host/ui/CanvasGroup.h"
#include "host/ui/Layout.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "ui/lobby/LobbyDialog.h"
#include "ui/lobby/LobbyFormat.h"
#include "ui/lobby/LobbyTabbase.h"
#include "ui/lobby/LobbyroomItem.h"
#include "ui/lobby/tests/LobbyTestSupport.h"

#include <limits>
#include <numeric>

namespace {

using namespace LobbyTesting;

// Consecutive ids to compare with ShownRoomIds(): Ids(101, 3) gives 101, 102, 103. The count must
// not be negative, as it is cast to an unsigned size.
std::vector<int> Ids(int first, int count) {
    std::vector<int> out(static_cast<std::size_t>(count));
    std::iota(out.begin(), out.end(), first);
    return out;
}

class LobbyRoomListTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        SetCache({{1, 10, 100, {}}});
        ASSERT_NE(OpenLobby(), nullptr);
        // Drops the requests written while the lobby opened, so a later Sent() returns only what
        // the test itself caused.
        Sent();
    }
    float Alpha(std::size_t row) { return Rows()[row]->canvas->alpha(); }
    // A reply of `count` rooms (ids first..), and the frames it takes to show them all, faded in or out.
    void ShowRooms(int count, int first) {
        // The delivery runs one frame itself, so 15 pass in all, enough for the 12 rooms of the
        // longest list here at one row per frame. The seconds follow the frames because the last
        // row handled still has its whole fade ahead.
        DeliverRooms(RoomsReply(1, 10, 100, count, first));
        Frames(14);
        Seconds(0.6);
    }
};

// Row n is expected before the nth Frames(1), because the delivery has already run a frame: one
// row right after it, two after the first extra frame. The three frames after the loop show that
// nothing is created past the twelfth row.
TEST_F(LobbyRoomListTest, FirstReplyCreatesOneRowPerFrameEachFilledWhenCreated) {
    DeliverRooms(RoomsReply(1, 10, 100, 12, 101));
    for (int n = 1; n <= 12; ++n) {
        ASSERT_EQ(Rows().size(), static_cast<std::size_t>(n));
        EXPECT_EQ(Rows().back()->roomID, 100 + n);
        EXPECT_EQ(Rows().back()->txtID->text(), std::to_string(100 + n));
        Frames(1);
    }
    Frames(3);
    EXPECT_EQ(Rows().size(), 12u);
    EXPECT_EQ(ShownRoomIds(), Ids(101, 12));
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Alpha(11), 1.0f);
}

TEST_F(LobbyRoomListTest, ShorterListRefillsAndFadesTheSurplusLongerOneRefillsWithoutCreating) {
    ShowRooms(12, 101);
    std::vector<LobbyroomItem*> pool = Rows();

    DeliverRooms(RoomsReply(1, 10, 100, 5, 201));
    // One row of each kind per frame: the first row refilled and the first surplus row retired.
    EXPECT_EQ(Rows()[0]->roomID, 201);
    EXPECT_EQ(Rows()[1]->roomID, 102);
    EXPECT_FALSE(Rows()[5]->IsShown());
    EXPECT_TRUE(Rows()[6]->IsShown());
    // Five refills and seven retirements run side by side and the delivery frame did the first of
    // each, so eight frames cover the six retirements left.
    Frames(8);
    Seconds(0.6);
    EXPECT_EQ(Rows(), pool);
    EXPECT_EQ(ShownRoomIds(), Ids(201, 5));
    for (std::size_t i = 5; i < 12; ++i) {
        EXPECT_FLOAT_EQ(Alpha(i), 0.0f) << i;
    }

    // Eight rooms bring the retired rows 5 to 7 back; row 8 is the first one past the list and
    // stays faded out.
    ShowRooms(8, 301);
    EXPECT_EQ(Rows(), pool);
    EXPECT_EQ(ShownRoomIds(), Ids(301, 8));
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(Alpha(i), 1.0f) << i;
    }
    EXPECT_FLOAT_EQ(Alpha(8), 0.0f);
}

TEST_F(LobbyRoomListTest, EmptyListFadesEveryRow) {
    ShowRooms(3, 1);
    ShowRooms(0, 0);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_TRUE(ShownRoomIds().empty());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Alpha(i), 0.0f);
    }
}

TEST_F(LobbyRoomListTest, RoomsOfEveryLobbyOfTheGroupInListOrder) {
    // The third row belongs to the second lobby, so its blinds must come from that lobby's stake
    // of 200, not from the 100 of the first.
    DeliverRooms(Reply({{1, 10, 100, {{3, 1, 5}, {1, 0, 5}}}, {1, 11, 200, {{2, 4, 5}}}}));
    Frames(5);
    EXPECT_EQ(ShownRoomIds(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Rows()[2]->txtBlind->text(), "200$ / 400$");
}

TEST_F(LobbyRoomListTest, RowShowsBlindsBuyInRangeAndSeats) {
    struct Case {
        std::int64_t stake;
        int players, seats;
        const char* blinds;
        const char* buyIn;
        const char* status;
    };
    // The blinds are the stake and its double, the buy-in range 40 to 200 times the stake: 2500
    // gives 2.5K / 5K and 100K / 500K.
    const Case cases[] = {
        {1000, 3, 5, "1K$ / 2K$", "40K$ / 200K$", "3/5"},
        {100, 0, 5, "100$ / 200$", "4K$ / 20K$", "0/5"},
        {2500, 5, 5, "2.5K$ / 5K$", "100K$ / 500K$", "5/5"},
        {20000000, 1, 4, "20M$ / 40M$", "800M$ / 4B$", "1/4"},
    };
    for (const Case& c : cases) {
        DeliverRooms(Reply({{1, 10, c.stake, {{7, c.players, c.seats}}}}));
        Frames(2);
        LobbyroomItem* shown = Rows()[0];
        EXPECT_EQ(shown->txtID->text(), "7");
        EXPECT_EQ(shown->txtBlind->text(), c.blinds) << c.stake;
        EXPECT_EQ(shown->txtMinMax->text(), c.buyIn) << c.stake;
        EXPECT_EQ(shown->txtStatus->text(), c.status) << c.stake;
    }
}

TEST(LobbyFormatTest, StakeMultiplesHoldAtTheEndsOfTheRange) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(LobbyFormat::StakeTimes(1000, 40), 40000);
    // The product does not fit in 64 bits and stops at the limit on its own side of zero. With a
    // stake of max both ends of the range stop there, hence the same text twice.
    EXPECT_EQ(LobbyFormat::StakeTimes(max / 2, 200), max);
    EXPECT_EQ(LobbyFormat::StakeTimes(min / 2, 40), min);
    EXPECT_EQ(LobbyFormat::MinBuyIn(max), max);
    EXPECT_EQ(LobbyFormat::BuyInRange(max), "9.2Qi$ / 9.2Qi$");
}

TEST_F(LobbyRoomListTest, RetiredRowTakesNoTaps) {
    ShowRooms(3, 1);
    ShowRooms(1, 50);
    LobbyroomItem& retired = *Rows()[2];
    EXPECT_FALSE(retired.canvas->blocksRaycasts());
    // Pressed directly, so the raycast setting cannot hold the tap back and the row has to ignore
    // it by itself. The press on row 0 then proves that a request would have been seen.
    retired.btnJoin->Press();
    EXPECT_TRUE(Sent().empty());
    Rows()[0]->btnJoin->Press();
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(LobbyRoomListTest, NewListWhileRowsAreStillBeingBuiltReplacesThem) {
    DeliverRooms(RoomsReply(1, 10, 100, 12, 101));
    Frames(2);
    ASSERT_EQ(Rows().size(), 3u);
    DeliverRooms(RoomsReply(1, 10, 100, 5, 201));
    // Long enough for all 12 rooms of the first list, so a count of 5 shows that its build was
    // given up, with the three rows already made reused.
    Frames(20);
    EXPECT_EQ(Rows().size(), 5u);
    EXPECT_EQ(ShownRoomIds(), Ids(201, 5));
}

TEST_F(LobbyRoomListTest, NewListScrollsBackToTheTop) {
    ShowRooms(12, 101);
    Host::Ui::RebuildLayouts();
    Host::Ui::ScrollRect& scroll = *lobby->tabBase->scroll;
    scroll.SetVerticalNormalizedPosition(0.0f);
    // Makes sure the list really left the top; otherwise the last check would hold without any
    // scrolling back.
    ASSERT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.0f);
    DeliverRooms(RoomsReply(1, 10, 100, 12, 301));
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
}

} // namespace
