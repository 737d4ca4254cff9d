/*
 * Covers the helper that caches a card game's lobby list, sends the lobby, join, resume and leave
 * requests, and reacts to their replies. Cache tests feed replies straight into the helper. The
 * others connect to a scripted server, compare the bytes or frames it receives, deliver replies
 * through the link and read the recorded interface calls. The current game type and the isInGame
 * flag persist between calls and decide which handlers are registered and whether a reply enters
 * the table or goes home.
 */
#include "link/JoinGameHelper.h"

#include "link/MessageCommand.h"
#include "link/tests/LinkFixture.h"
#include "messages/CardGame.h"
#include "messages/Frame.h"

using namespace LinkTest;
using namespace Core::Proto;

namespace {

// Builds a lobby list reply from tuples of group id, lobby id, stake and room ids, kept in the
// order given.
CardGameInfoResponseProto
Lobbies(std::initializer_list<std::tuple<int, int, std::int64_t, std::vector<int>>> lobbies) {
    CardGameInfoResponseProto reply;
    for (const auto& [group, id, stake, rooms] : lobbies) {
        auto& lobby = reply.Lobby().Add();
        lobby.SetGroupId(group);
        lobby.SetLobbyId(id);
        lobby.SetStakeMoney(stake);
        for (int room : rooms) {
            auto& r = lobby.Rooms().Add();
            r.SetRoomId(room);
            // The player count is derived from the room id so that expectations can be worked out:
            // room 7 holds 2 of 5 players and room 8 holds 3.
            r.SetCountPlayer(room % 5);
            r.SetMaxPlayer(5);
        }
    }
    return reply;
}

class JoinGameHelperTest : public LinkFixture {
protected:
    JoinGameHelper& Join() { return *JoinGameHelper::Instance(); }
};

TEST_F(JoinGameHelperTest, CacheEnumeratesGroupsAscendingWithLobbiesInReplyOrder) {
    Join().RewriteLobbyData(
        Lobbies({{3, 30, 300, {}}, {1, 10, 100, {}}, {2, 20, 200, {}}, {1, 11, 110, {}}}));
    ASSERT_TRUE(Join().cachedLobbyData);
    std::vector<int> groups;
    for (const auto& [group, lobbies] : *Join().cachedLobbyData) {
        groups.push_back(group);
    }
    EXPECT_EQ(groups, (std::vector<int>{1, 2, 3}));
    const auto& first = Join().cachedLobbyData->at(1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].lobbyID, 10);
    EXPECT_EQ(first[1].lobbyID, 11);
    EXPECT_EQ(first[1].stake, 110);

    // An empty reply leaves a cache that exists but holds no groups, which differs from having no
    // cache at all.
    Join().RewriteLobbyData(CardGameInfoResponseProto());
    EXPECT_TRUE(Join().cachedLobbyData->empty());
}

TEST_F(JoinGameHelperTest, RoomsAreDeduplicatedWithinALobbyOnly) {
    Join().RewriteLobbyData(Lobbies({{1, 10, 100, {7, 8, 7}}, {1, 11, 500, {7}}}));
    const auto& lobbies = Join().cachedLobbyData->at(1);
    ASSERT_EQ(lobbies[0].rooms.size(), 2u);
    // The repeated room 7 is dropped while first-seen order stays. The stake of 100 comes from the
    // lobby, so the same room id in lobby 11 is kept separately with 500.
    EXPECT_EQ(lobbies[0].rooms[0], RoomData(7, 100, 2, 5));
    EXPECT_EQ(lobbies[0].rooms[1], RoomData(8, 100, 3, 5));
    ASSERT_EQ(lobbies[1].rooms.size(), 1u);
    EXPECT_EQ(lobbies[1].rooms[0], RoomData(7, 500, 2, 5));
}

TEST_F(JoinGameHelperTest, GroupRefreshNeedsACacheAndAKnownGroupAndNeverInserts) {
    // With no cache yet, a group refresh does nothing and does not create one.
    Join().UpdateGroupData(Lobbies({{1, 10, 100, {1}}}), 1);
    EXPECT_FALSE(Join().cachedLobbyData);

    Join().RewriteLobbyData(Lobbies({{1, 10, 100, {}}, {3, 30, 300, {}}}));
    Join().UpdateGroupData(Lobbies({{2, 20, 200, {}}}), 2);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "KHONG TON TAI ID NAY"));
    EXPECT_EQ(Join().cachedLobbyData->size(), 2u);
    EXPECT_FALSE(Join().cachedLobbyData->contains(2));

    // A refresh replaces the group's whole list: lobby 10 gives way to 12 and 13, and the
    // duplicate room 4 is stored once.
    Join().UpdateGroupData(Lobbies({{1, 12, 120, {4, 4}}, {1, 13, 130, {}}}), 1);
    const auto& group = Join().cachedLobbyData->at(1);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].lobbyID, 12);
    EXPECT_EQ(group[0].rooms.size(), 1u);
    EXPECT_EQ(Join().cachedLobbyData->begin()->first, 1);
}

TEST_F(JoinGameHelperTest, RequestLobbyTwiceKeepsOneHandlerPerPair) {
    Connect();
    Join().RequestLobby(61);
    Join().RequestLobby(61);
    for (int action : {1, 12, 27, 31}) {
        EXPECT_EQ(Connector().HandlerCount(61, action), 1u) << action;
    }
    // The first byte is the length of the rest, then field 1 holds the game (3D is 61) and field 2
    // the action (1). The second call sends its request again even though its handlers are not
    // doubled.
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 3D 10 01");
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 3D 10 01");
    // Switching games removes the handlers of 61 before those of 60 count, so replies for the
    // former game no longer reach the helper.
    Join().RequestLobby(60);
    EXPECT_EQ(Connector().HandlerCount(61, 1), 0u);
    EXPECT_EQ(Connector().HandlerCount(60, 1), 1u);
}

// A lobby's join goes to the current game's command with the lobby id in its body; it asks for no busy panel.
TEST_F(JoinGameHelperTest, RequestJoinLobbySendsTheLobbyIdToTheCurrentGame) {
    Connect();
    Join().RequestLobby(61);
    Join().RequestJoinLobby(7);
    Join().RequestLobby(60);
    Join().RequestJoinLobby(-3);
    const auto frames = ReadFrames(server, 100);
    const auto joins61 = FramesOf(frames, 61, MessageRequest::CardGameRequest::JOIN_LOBBY_ACTION);
    const auto joins60 = FramesOf(frames, 60, MessageRequest::CardGameRequest::JOIN_LOBBY_ACTION);
    ASSERT_EQ(joins61.size(), 1u);
    ASSERT_EQ(joins60.size(), 1u);
    EXPECT_EQ(JoinLobbyRequestProto::Parser().ParseFrom(joins61[0].Data()).LobbyId(), 7);
    EXPECT_EQ(JoinLobbyRequestProto::Parser().ParseFrom(joins60[0].Data()).LobbyId(), -3);
    // Two lobby requests and two joins; the negative lobby id is sent like any other.
    EXPECT_EQ(frames.size(), 4u);
    EXPECT_TRUE(log.Contains("REQUEST JOIN LOBBY: 7"));
    EXPECT_FALSE(hooks.Has("ShowLoading(true)"));
}

TEST_F(JoinGameHelperTest, ResumeMarkThenQuickJoinThenJoinOfARoom) {
    Connect();
    // Marking a resume selects game 61 and registers its handlers but sends nothing; the first
    // frame the server sees is the one from RequestJoinTable.
    Join().MarkResume();
    EXPECT_EQ(Join().gameType, 61);
    EXPECT_TRUE(Join().isInGame);
    EXPECT_EQ(Connector().HandlerCount(61, 27), 1u);

    Join().RequestJoinTable(-1); // the pending resume goes first
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 3D 10 19");
    // The pending resume is used up by that request, so later joins are ordinary ones.
    EXPECT_EQ(Join().gameIDResume, -1);
    Join().RequestQuickJoin();
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 3D 10 1B");
    Join().JoinGame(5);
    // Action 0C is 12, and 1A 02 introduces a two-byte body whose field 1 is room 5.
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "08 08 3D 10 0C 1A 02 08 05");
    EXPECT_EQ(hooks.Take(),
              (std::vector<std::string>{"ShowLoading(true)", "ShowLoading(true)", "ShowLoading(true)"}));
}

TEST_F(JoinGameHelperTest, JoinRepliesEnterTheTableOrLeaveTheGameOnError) {
    Connect();
    Join().MarkResume();
    // Clears the pending resume while leaving isInGame set, so the replies below are handled as at
    // a table.
    Join().gameIDResume = -1;
    int leftTable = 0;
    Join().SetCallbackLeaveTable([&] { ++leftTable; });
    Deliver(Frame(61, 27));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "LoadScene(PokerZorvexScene)"}));
    // The leave-table callback runs once as the successful reply loads the table scene.
    EXPECT_EQ(leftTable, 1);

    // A failed quick join at a table: OK leaves the game and goes home.
    Deliver(ErrorFrame(61, 27, 2021));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "ShowErrorMessage(2021)"}));
    hooks.PressOk();
    // Pressing OK sends action 2, the leave request, before the home scene is loaded.
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 3D 10 02");
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"LoadScene(HomeScene)"}));

    // Away from tables the OK does nothing more.
    Join().isInGame = false;
    Deliver(ErrorFrame(61, 12, 2018));
    hooks.Take();
    hooks.PressOk();
    EXPECT_TRUE(hooks.Take().empty());
    EXPECT_TRUE(server.NothingWithin(30));
}

TEST_F(JoinGameHelperTest, LobbyListReplyRebuildsTheCacheAndEntersAPendingTable) {
    Connect();
    Join().RequestLobby(61);
    server.ReadFrameBytes();
    Deliver(Frame(61, 1, Lobbies({{2, 20, 200, {1}}})));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)"}));
    EXPECT_TRUE(Join().cachedLobbyData->contains(2));

    // With the flag set, the same kind of reply also loads the table scene, even when it lists no
    // lobbies.
    Join().isInGame = true;
    Deliver(Frame(61, 1, Lobbies({})));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "LoadScene(PokerZorvexScene)"}));

    Deliver(ErrorFrame(61, 1, 1998));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "ShowErrorMessage(1998)"}));
    hooks.PressOk();
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"LoadScene(HomeScene)"}));

    // A body that does not parse shows the message of code 0.
    auto broken = Frame(61, 1);
    // 0A opens a length-delimited field, and FF is a length byte that promises another one, so the
    // body ends in the middle of its length.
    broken.SetData(std::string("\x0A\xFF", 2));
    Deliver(broken);
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "ShowErrorMessage(0)"}));
}

TEST_F(JoinGameHelperTest, EnteringATableOfAnotherGameShowsNotDefined) {
    // Only game 61 has a table scene in these tests; for 60 the helper shows a message and leaves
    // isInGame false.
    Join().gameType = 60;
    Join().JOinIntoTable();
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowCommonErrorMessage()"}));
    EXPECT_FALSE(Join().isInGame);
}

TEST_F(JoinGameHelperTest, LeaveGameClearsDataFlagAndCache) {
    // Stored as a std::string because GameData is asked for that type below.
    Join().gameData = std::string("table");
    ASSERT_NE(Join().GameData<std::string>(), nullptr);
    Join().isInGame = true;
    Join().RewriteLobbyData(Lobbies({{1, 10, 100, {}}}));
    Join().LeaveGame();
    EXPECT_EQ(Join().GameData<std::string>(), nullptr);
    EXPECT_FALSE(Join().isInGame);
    // Leaving empties the cache but keeps it present, so it can still be dereferenced here.
    EXPECT_TRUE(Join().cachedLobbyData->empty());
}

} // namespace
