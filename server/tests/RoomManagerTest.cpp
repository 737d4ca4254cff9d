#include "server/rooms/RoomManager.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace Zorvex::Server {
namespace {

// Records the room events and lets a test put players into a running hand.
class FakeTables : public TableService {
public:
    // Both callbacks append to one list, so a test can check the order of entries and exits as
    // well as their number.
    void OnPlayerEntered(const Room& room, UserId user) override { events.push_back({room.id, user, true}); }
    void OnPlayerLeft(const Room& room, UserId user) override { events.push_back({room.id, user, false}); }
    bool IsInRunningHand(UserId user) const override { return playing.count(user) != 0; }

    struct Event {
        RoomId room;
        UserId user;
        bool entered;
    };
    std::vector<Event> events;
    std::set<UserId> playing;
};

// Each lobby reads as id, group, stake, least buy-in and number of permanent rooms. Both lobbies
// share group 1.
ServerConfig TwoLobbies() {
    ServerConfig c;
    c.lobbies = {{1, 1, 100, 2000, 2}, {2, 1, 1000, 20000, 1}};
    return c;
}

TEST(RoomManagerTest, PermanentRoomsExistAtStart) {
    const ServerConfig config = TwoLobbies();
    FakeTables tables;
    RoomManager rooms(config, tables);
    EXPECT_EQ(rooms.RoomsOf(1).size(), 2u);
    EXPECT_EQ(rooms.RoomsOf(2).size(), 1u);
    // Group 1 comes from both lobbies; 2 is a lobby id but no group, so mixing the two up would
    // show here.
    EXPECT_TRUE(rooms.HasGroup(1));
    EXPECT_FALSE(rooms.HasGroup(2));
}

TEST(RoomManagerTest, JoinRefusalsByCode) {
    const ServerConfig config = TwoLobbies();
    FakeTables tables;
    RoomManager rooms(config, tables);
    const RoomId small = rooms.RoomsOf(1).front()->id;
    const RoomId dear = rooms.RoomsOf(2).front()->id;
    EXPECT_EQ(rooms.Join(1, 1000, 999).code, kJoinRoomNotFound);
    // One short of the least buy-in of 2000.
    EXPECT_EQ(rooms.Join(1, 1999, small).code, kJoinNotEnoughMoney);
    // Five players fill the room, so the sixth is refused although 5000 is enough money.
    for (UserId u = 1; u <= 5; ++u)
        EXPECT_EQ(rooms.Join(u, 5000, small).code, kJoinOk);
    EXPECT_EQ(rooms.Join(6, 5000, small).code, kJoinRoomFull);
    // Joining the room one is in again is fine; moving is fine unless in a running hand.
    EXPECT_EQ(rooms.Join(1, 50000, small).code, kJoinOk);
    // Player 2 has money for the dear room and there is a free seat, which leaves the running hand
    // as the reason for the refusal.
    tables.playing.insert(2);
    EXPECT_EQ(rooms.Join(2, 50000, dear).code, kJoinPlayerInOtherRoom);
    EXPECT_EQ(rooms.Join(1, 50000, dear).code, kJoinOk);
    EXPECT_EQ(rooms.RoomOf(1), dear);
    // Five sat here, player 1 moved out and player 2 had to stay: four remain.
    EXPECT_EQ(rooms.FindRoom(small)->players.size(), 4u);
    // 77 is the id of neither lobby.
    EXPECT_EQ(rooms.Create(1, 50000, 77).code, kJoinLobbyNotExist);
}

TEST(RoomManagerTest, QuickJoinPicksTheFullestAffordableRoomElseMakesOne) {
    const ServerConfig config = TwoLobbies();
    FakeTables tables;
    RoomManager rooms(config, tables);
    const auto small = rooms.RoomsOf(1);
    ASSERT_EQ(rooms.Join(1, 5000, small[1]->id).code, kJoinOk);
    ASSERT_EQ(rooms.Join(2, 5000, small[1]->id).code, kJoinOk);
    ASSERT_EQ(rooms.Join(3, 50000, rooms.RoomsOf(2).front()->id).code, kJoinOk);
    // Two players in small[1] beat one in the dear room.
    JoinOutcome out = rooms.QuickJoin(10, 50000);
    ASSERT_EQ(out.code, kJoinOk);
    EXPECT_EQ(out.room->id, small[1]->id);
    // A poorer player cannot afford the dear room.
    for (UserId u = 11; u <= 12; ++u)
        ASSERT_EQ(rooms.QuickJoin(u, 5000).code, kJoinOk);
    // Players 1, 2, 10, 11 and 12 make five, which is a full room.
    EXPECT_EQ(rooms.FindRoom(small[1]->id)->players.size(), 5u);
    // With small[1] full and 20000 out of reach, the empty small[0] is what 5000 can still buy.
    out = rooms.QuickJoin(13, 5000);
    EXPECT_EQ(out.room->id, small[0]->id);
    // 10 is below both buy-ins, so no room is made either.
    EXPECT_EQ(rooms.QuickJoin(14, 10).code, kJoinNotEnoughMoney);
}

TEST(RoomManagerTest, QuickJoinWithEveryRoomFullMakesARoomInTheDearestAffordableLobby) {
    ServerConfig config;
    // Zero permanent rooms in both lobbies, so a quick join has nothing to pick from and must
    // create.
    config.lobbies = {{1, 1, 100, 2000, 0}, {2, 1, 1000, 20000, 0}};
    FakeTables tables;
    RoomManager rooms(config, tables);
    const JoinOutcome out = rooms.QuickJoin(1, 30000);
    ASSERT_EQ(out.code, kJoinOk);
    // 30000 covers the buy-ins of 2000 and 20000, and the higher one wins.
    EXPECT_EQ(out.room->lobby->lobbyId, 2);
    const RoomId made = out.room->id;
    // A created room goes away with its last player; a permanent one would stay.
    EXPECT_TRUE(rooms.Leave(1));
    EXPECT_EQ(rooms.FindRoom(made), nullptr);
    ASSERT_EQ(tables.events.size(), 2u);
    EXPECT_TRUE(tables.events[0].entered);
    EXPECT_FALSE(tables.events[1].entered);
}

TEST(RoomManagerTest, DisconnectedPlayerStaysOnlyWhileInARunningHand) {
    const ServerConfig config = TwoLobbies();
    FakeTables tables;
    RoomManager rooms(config, tables);
    const RoomId room = rooms.RoomsOf(1).front()->id;
    ASSERT_EQ(rooms.Join(1, 5000, room).code, kJoinOk);
    ASSERT_EQ(rooms.Join(2, 5000, room).code, kJoinOk);
    tables.playing.insert(1);
    rooms.OnDisconnected(1);
    rooms.OnDisconnected(2);
    // Player 1 keeps the seat because of the hand, while player 2 lost it on disconnecting.
    EXPECT_EQ(rooms.RoomOf(1), room);
    EXPECT_FALSE(rooms.RoomOf(2));
    // The same rule holds for leaving on request: player 1 is still in the playing set.
    EXPECT_FALSE(rooms.Leave(1));
}

// A table service that keeps seats: `seated` people per room, and a minimum buy-in of 40 stakes.
class SeatedTables : public FakeTables {
public:
    int32_t PeopleSeated(RoomId room) const override {
        auto it = seated.find(room);
        return it == seated.end() ? 0 : it->second;
    }
    int64_t MinBuyIn(int64_t stake) const override { return stake * 40; }
    std::map<RoomId, int32_t> seated;
};

TEST(RoomManagerTest, WatchersTakeNoSeatAndAreCappedOnTheirOwn) {
    ServerConfig config = TwoLobbies();
    config.maxWatchersPerRoom = 7;
    SeatedTables tables;
    RoomManager rooms(config, tables);
    const auto small = rooms.RoomsOf(1);
    const RoomId room = small[0]->id;
    // Five watchers and every seat empty: the room still takes people, up to seven watching.
    for (UserId u = 1; u <= 7; ++u)
        EXPECT_EQ(rooms.Join(u, 5000, room).code, kJoinOk) << u;
    EXPECT_EQ(rooms.Join(8, 5000, room).code, kJoinRoomFull);
    // Two of them sit down: two more may watch.
    tables.seated[room] = 2;
    EXPECT_EQ(rooms.Join(8, 5000, room).code, kJoinOk);
    EXPECT_EQ(rooms.Join(9, 5000, room).code, kJoinOk);
    EXPECT_EQ(rooms.Join(10, 5000, room).code, kJoinRoomFull);
    // Every seat held by people: full, however few watch.
    tables.seated[small[1]->id] = 5;
    for (UserId u = 20; u < 25; ++u)
        ASSERT_EQ(rooms.Join(u, 5000, small[1]->id).code, kJoinOk);
    EXPECT_EQ(rooms.Join(25, 5000, small[1]->id).code, kJoinRoomFull);
    // A quick join goes past both full rooms to the fullest room with a seat left: here a new one.
    const JoinOutcome quick = rooms.QuickJoin(30, 5000);
    ASSERT_EQ(quick.code, kJoinOk);
    EXPECT_NE(quick.room->id, room);
    EXPECT_NE(quick.room->id, small[1]->id);
}

TEST(RoomManagerTest, JoiningNeedsTheGoldForTheTablesOwnMinimumBuyIn) {
    const ServerConfig config = TwoLobbies(); // the stake of 100 asks for 2,000 in its lobby, 4,000 at its table
    SeatedTables tables;
    RoomManager rooms(config, tables);
    const RoomId small = rooms.RoomsOf(1).front()->id;
    struct Case {
        int64_t gold;
        int32_t code;
    };
    for (const Case c : {Case{1999, kJoinNotEnoughMoney}, Case{3000, kJoinNotEnoughMoney}, Case{3999, kJoinNotEnoughMoney},
                         Case{4000, kJoinOk}}) {
        SCOPED_TRACE(c.gold);
        EXPECT_EQ(rooms.Join(1, c.gold, small).code, c.code);
        EXPECT_EQ(rooms.Create(2, c.gold, 1).code, c.code);
        EXPECT_EQ(rooms.QuickJoin(3, c.gold).code, c.code);
        for (UserId u : {1, 2, 3})
            (void)rooms.Leave(u);
    }
    // The dearer lobby's own minimum stays when it is above its table's.
    ServerConfig dear = TwoLobbies();
    dear.lobbies[1].minBuyIn = 60000;
    RoomManager strict(dear, tables);
    EXPECT_EQ(strict.Join(1, 50000, strict.RoomsOf(2).front()->id).code, kJoinNotEnoughMoney);
}

} // namespace
} // namespace Zorvex::Server
