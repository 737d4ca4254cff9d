/*
 * Drives the lobby dialog through a faked server exchange: opening it or switching tabs sends
 * room-list requests, and delivered replies go through the registered handler into the shared
 * cache and the rows. Most checks compare the requests sent since the last look, the busy panel,
 * the cache entries and the room ids on show. Rows are built over several frames, so a test lets
 * frames pass before it reads them. The cache has to be set before the lobby is opened, as the
 * tabs are wired at a showing that finds groups in it.
 */
#include "ui/lobby/LobbyDialog.h"

#include "framework/ErrorManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "host/core/GameObject.h"
#include "host/ui/Selectable.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "ui/lobby/CreateRoomDialog.h"
#include "ui/lobby/LobbyTabbase.h"
#include "ui/lobby/LobbyroomItem.h"
#include "ui/lobby/tests/LobbyTestSupport.h"

namespace {

using namespace LobbyTesting;
using Strings = std::vector<std::string>;

// Builds the expected join request for one room, so that a comparison also catches a join sent
// with the id of another row.
std::string JoinRoomRequest(int roomId) {
    Core::Proto::JoinRoomRequestProto body;
    body.SetRoomId(roomId);
    return Request(61, 12, body);
}

class LobbyDialogTest : public LobbyTest {
protected:
    // Three stake groups, listed by the server as 3, 1, 2.
    void ThreeGroups() {
        // The ids tell their origin: group 3 holds lobby 30 with room 31, group 1 lobby 10 with
        // room 11, and group 2 lobby 20 with room 21.
        SetCache({{3, 30, 10000, {{31, 1, 5}}}, {1, 10, 100, {{11, 2, 5}}}, {2, 20, 1000, {{21, 3, 5}}}});
    }
    Tab& TabAt(int i) { return *lobby->tabBase->tabs[static_cast<std::size_t>(i)].Get(); }
    std::size_t Handlers() { return GameManagerServer::Instance()->Connector()->HandlerCount(61, 32); }
    bool Busy() { return LoadingManager::Instance()->IsLoading(); }
    MessageBox& Box() { return *MessageBox::Instance(); }
    // at() throws for a group that is not in the cache, where operator[] would quietly add an
    // empty entry and change what is being tested.
    const std::vector<LobbyData>& Cached(int group) {
        return JoinGameHelper::Instance()->cachedLobbyData->at(group);
    }
    // Lets half a second pass after closing, so that tests which go on find the dialog inactive
    // and its handler gone.
    void Close() {
        lobby->ClickCloseDialog();
        Seconds(0.5);
    }
};

TEST_F(LobbyDialogTest, FirstShowingWiresTheTabsFromTheCacheAndAsksForTheFirstGroup) {
    ThreeGroups();
    ASSERT_NE(OpenLobby(), nullptr);
    // The server's order 3, 1, 2 does not matter: the ids come in the cache's key order, so tab 0
    // stands for group 1.
    EXPECT_EQ(lobby->groupIDs, (std::vector<int>{1, 2, 3}));
    // Compares addresses: the dialog has to read the helper's own map, as a copy would miss later
    // updates.
    EXPECT_EQ(lobby->Rooms(), &*JoinGameHelper::Instance()->cachedLobbyData);
    EXPECT_EQ(lobby->curLobbyIDIndex, 0);
    EXPECT_TRUE(lobby->tabBase->_isInitialized);
    EXPECT_EQ(lobby->tabBase->tabCurrentIndex, 0);
    EXPECT_TRUE(TabAt(0).isOn());
    EXPECT_FALSE(TabAt(1).isOn());
    // Only lobbyId (field 4) carries the group id.
    EXPECT_EQ(Sent(), (Strings{"61,32 [20 01]"}));
    EXPECT_TRUE(log.Contains("GET CACHE LOBBY"));
    EXPECT_TRUE(Busy());
    EXPECT_EQ(Handlers(), 1u);
    // Showing it again while it is open keeps one handler.
    OpenLobby();
    EXPECT_EQ(Handlers(), 1u);
    // Sent() returns only what went out since it was last read, so this is the second showing's
    // single request. The first tab was already selected, and switching it on adds none.
    EXPECT_EQ(Sent(), (Strings{RoomListRequest(1)}));
}

TEST_F(LobbyDialogTest, TabsWithoutAStakeGroupAreHidden) {
    SetCache({{5, 50, 100, {}}, {8, 80, 200, {}}});
    OpenLobby();
    EXPECT_EQ(lobby->groupIDs, (std::vector<int>{5, 8}));
    EXPECT_TRUE(TabAt(1).gameObject().activeSelf());
    // Two groups fill tabs 0 and 1, which leaves the third without a group to stand for.
    EXPECT_FALSE(TabAt(2).gameObject().activeSelf());
    // A refresh for an index without a group asks nothing and leaves no busy panel behind.
    Sent();
    lobby->RequestUpdate(2);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(Busy());
}

TEST_F(LobbyDialogTest, SwitchingTabsAsksForEachGroupAndTheSelectedTabSendsNothing) {
    ThreeGroups();
    OpenLobby();
    Sent();
    TabAt(1).SetIsOn(true);
    EXPECT_EQ(Sent(), (Strings{RoomListRequest(2)}));
    EXPECT_EQ(lobby->curLobbyIDIndex, 1);
    EXPECT_EQ(lobby->tabBase->tabCurrentIndex, 1);
    EXPECT_FALSE(TabAt(0).isOn());

    const std::size_t clicks = audio->CountOf("button_click");
    // Selects the current tab in both possible ways, through the tab bar and through the tab
    // itself. Neither may send a request or play a click.
    lobby->tabBase->ChangeTab(1);
    TabAt(1).SetIsOn(true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(audio->CountOf("button_click"), clicks);

    TabAt(2).SetIsOn(true);
    // The refresh repeats the request for the selected group, which is why group 3 appears twice:
    // once for the tab switch and once for the refresh.
    lobby->ClickRefresh();
    EXPECT_EQ(Sent(), (Strings{RoomListRequest(3), RoomListRequest(3)}));
}

TEST_F(LobbyDialogTest, LaterShowingsAskForTheFirstGroupAgain) {
    ThreeGroups();
    OpenLobby();
    TabAt(2).SetIsOn(true);
    Sent();
    Close();
    EXPECT_FALSE(lobby->gameObject().activeSelf());
    EXPECT_EQ(Handlers(), 0u);

    // Another tab was selected: switching the first one on asks for the first group a second time.
    ASSERT_EQ(OpenLobby(), lobby);
    EXPECT_EQ(Sent(), (Strings{RoomListRequest(1), RoomListRequest(1)}));
    EXPECT_TRUE(TabAt(0).isOn());
    EXPECT_EQ(lobby->curLobbyIDIndex, 0);
    EXPECT_EQ(Handlers(), 1u);

    // Now the dialog closes with the first tab selected, so ChangeTab returns early at the next
    // showing and only the showing's own request goes out.
    Close();
    OpenLobby();
    EXPECT_EQ(Sent(), (Strings{RoomListRequest(1)}));
}

TEST_F(LobbyDialogTest, WithoutACacheTheDialogStaysEmptyAndTriesAgainAtTheNextShowing) {
    OpenLobby();
    EXPECT_TRUE(log.Contains("JOINGAME HELPER CACHE ROOM IS NULL, MAYBE MISSING CALLING IN SOMEWHERE"));
    EXPECT_FALSE(Busy());
    EXPECT_FALSE(lobby->tabBase->_isInitialized);
    EXPECT_EQ(lobby->Rooms(), nullptr);
    Close();

    // An empty cache counts as no data: there is no group to wire a tab for, so the tab bar stays
    // uninitialised and a later showing can still set it up.
    SetCache({});
    OpenLobby();
    EXPECT_FALSE(lobby->tabBase->_isInitialized);
    EXPECT_TRUE(Sent().empty());
    Close();

    SetCache({{4, 40, 100, {}}});
    OpenLobby();
    EXPECT_EQ(Sent(), (Strings{RoomListRequest(4)}));
}

TEST_F(LobbyDialogTest, RoomListReplyReplacesTheSelectedGroupAndShowsItsRooms) {
    ThreeGroups();
    OpenLobby();
    TabAt(1).SetIsOn(true);
    // Both lobbies name group 2, the selected one. They replace its old entry as a whole, so room
    // 21 disappears, while group 1 keeps its lobby.
    DeliverRooms(Reply({{2, 20, 1000, {{5, 1, 5}, {6, 2, 5}}}, {2, 22, 2000, {{7, 0, 5}}}}));
    EXPECT_FALSE(Busy());
    ASSERT_EQ(Cached(2).size(), 2u);
    EXPECT_EQ(Cached(2)[1].lobbyID, 22);
    EXPECT_EQ(Cached(1)[0].lobbyID, 10);
    EXPECT_TRUE(log.Contains("<color=blue>get response</color>"));
    // One row is created per frame after a first wait, so five frames are enough for three rooms.
    // The rows follow the lobbies in turn: 5 and 6 from the first, 7 from the second.
    Frames(5);
    EXPECT_EQ(ShownRoomIds(), (std::vector<int>{5, 6, 7}));
}

TEST_F(LobbyDialogTest, ReplyHandlerLetsLaterHandlersOfThePacketRun) {
    ThreeGroups();
    OpenLobby();
    // A handler registered after the dialog's still gets the reply (the dialog's answers false).
    struct Probe : Host::Component {
        int calls = 0;
        bool On(int, int, int, const std::optional<std::string>&) {
            ++calls;
            return false;
        }
    };
    // The probe is registered after the lobby was opened, so its count of 1 depends on the
    // dialog's handler having let the packet pass on.
    Probe& probe = Host::GameObject::Create("Probe").AddComponent<Probe>();
    GameManagerServer::Instance()->RegisterCallback(61, 32, OnMessageResponse(probe, &Probe::On));
    DeliverRooms(RoomsReply(1, 10, 100, 1));
    EXPECT_EQ(probe.calls, 1);
}

TEST_F(LobbyDialogTest, FailedRepliesShowTheirErrorAndLeaveTheListAsItWas) {
    ThreeGroups();
    OpenLobby();
    DeliverRooms(RoomsReply(1, 10, 100, 2, 70));
    // Sets the baseline of two rooms, 70 and 71, that each failing reply below has to leave in the
    // cache and on the screen.
    Frames(3);
    ASSERT_EQ(ShownRoomIds(), (std::vector<int>{70, 71}));

    struct Case {
        const char* what;
        Core::Proto::ProtoPackage frame;
        std::string content;
    };
    auto noPayload = LinkTest::Frame(61, 32);
    auto garbage = LinkTest::Frame(61, 32);
    // In the protobuf wire format these bytes announce field 1 with a length of 127 (0x7F), but
    // only one byte follows, so parsing fails.
    garbage.SetData(LinkTest::Bytes({0x0A, 0x7F, 0x01}));
    const Case cases[] = {
        {"error code", LinkTest::ErrorFrame(61, 32, 2005), ErrorManager::Instance()->GetErrorDescript(2005)},
        {"no payload", noPayload, CommonText("COMMON_NOT_DEFINE")},
        {"bad payload", garbage, CommonText("COMMON_NOT_DEFINE")},
    };
    for (const Case& c : cases) {
        // Each case starts with the message box closed and the busy panel up, so a result left by
        // the previous case cannot make this one pass.
        Box().CloseMessageBox();
        LoadingManager::Instance()->ShowLoading(true);
        Deliver(c.frame);
        Frames(3);
        EXPECT_FALSE(Busy()) << c.what;
        EXPECT_TRUE(Box().isShowing) << c.what;
        EXPECT_EQ(Box().content, c.content) << c.what;
        EXPECT_EQ(Cached(1)[0].rooms.size(), 2u) << c.what;
        EXPECT_EQ(ShownRoomIds(), (std::vector<int>{70, 71})) << c.what;
    }
    EXPECT_TRUE(log.Contains("(61, 32) core.proto.CardGameInfoResponseProto: the packet carries no payload"));
    EXPECT_TRUE(log.Contains("(61, 32) core.proto.CardGameInfoResponseProto: the payload does not parse"));
}

TEST_F(LobbyDialogTest, ReplyWhileTheIndexIsPastTheGroupsUpdatesTheFirstGroup) {
    ThreeGroups();
    OpenLobby();
    // Three groups have the indices 0 to 2, so 3 is one past the end.
    lobby->curLobbyIDIndex = 3;
    // A reply without lobbies names no group and so falls to the selected one. As the index is out
    // of range it goes back to 0, and group 1's entry becomes empty while group 2 keeps its lobby.
    DeliverRooms(Reply({}));
    EXPECT_TRUE(log.Contains("invalid lobby index"));
    EXPECT_EQ(lobby->curLobbyIDIndex, 0);
    EXPECT_TRUE(Cached(1).empty());
    EXPECT_EQ(Cached(2).size(), 1u);
}

TEST_F(LobbyDialogTest, LateReplyOfAnEarlierTabGoesToItsOwnGroupAndIsNotShown) {
    ThreeGroups();
    OpenLobby();
    TabAt(1).SetIsOn(true);
    // The first group's answer arrives after the second tab was selected.
    DeliverRooms(RoomsReply(1, 10, 100, 3, 80));
    // Five frames would be enough to build three rows, so finding none afterwards shows that the
    // late reply was stored under group 1 without being displayed.
    Frames(5);
    EXPECT_EQ(Cached(1)[0].rooms.size(), 3u);
    ASSERT_EQ(Cached(2).size(), 1u);
    EXPECT_EQ(Cached(2)[0].lobbyID, 20);
    EXPECT_TRUE(Rows().empty());

    // The selected group's own answer does reach the rows, with ids counting up from 90.
    DeliverRooms(RoomsReply(2, 20, 1000, 2, 90));
    Frames(3);
    EXPECT_EQ(ShownRoomIds(), (std::vector<int>{90, 91}));
}

TEST_F(LobbyDialogTest, JoinsGoDirectlyOrThroughTheLeaveHookUntilTheNextShowing) {
    ThreeGroups();
    OpenLobby();
    DeliverRooms(RoomsReply(1, 10, 100, 2, 40));
    Frames(3);
    Sent();
    // Takes the busy panel down first, so that the check after the quick join proves that the join
    // itself raised it.
    LoadingManager::Instance()->ShowLoading(false);

    lobby->ClickQuickJoin();
    EXPECT_TRUE(Busy());
    Rows()[1]->btnJoin->Press();
    // The quick join carries no body, while the row's button sends the id of its own room: the
    // second row shows 41.
    EXPECT_EQ(Sent(), (Strings{Request(61, 27), JoinRoomRequest(41)}));

    // Opened from a table: the joins wait for the table to be left.
    std::vector<std::function<void()>> pending;
    lobby->SetCallbackLeave([&](std::function<void()> join) { pending.push_back(std::move(join)); });
    lobby->ClickQuickJoin();
    Rows()[0]->btnJoin->Press();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(pending.size(), 2u);
    // Running the stored joins in reverse order shows that each one carries its own request: the
    // room join goes out first, then the quick join.
    pending[1]();
    pending[0]();
    EXPECT_EQ(Sent(), (Strings{JoinRoomRequest(40), Request(61, 27)}));

    // Opened afterwards from the home menu: direct again.
    Close();
    OpenLobby();
    Sent();
    // The new showing cleared the hook, so this join is sent at once and `pending` stays at its
    // two entries.
    lobby->ClickJoinRoom(99);
    EXPECT_EQ(Sent(), (Strings{JoinRoomRequest(99)}));
    EXPECT_EQ(pending.size(), 2u);
}

TEST_F(LobbyDialogTest, CreateRoomButtonOpensTheRoomCreation) {
    ThreeGroups();
    OpenLobby();
    lobby->ClickCreateaRoom();
    EXPECT_TRUE(GameManager::Instance()->IsDialog<CreateRoomDialog>());
    // Room creation opens on top of the lobby, which has to stay open beneath it.
    EXPECT_TRUE(GameManager::Instance()->IsDialog<LobbyDialog>());
}

TEST_F(LobbyDialogTest, RequestWithoutALinkLeavesNoBusyPanel) {
    ThreeGroups();
    OpenLobby();
    GameManagerServer::Instance()->CloseSocket();
    // The opening request never got a reply that would take the busy panel down. With the link
    // closed none can come for the refresh either, so the panel must not stay up.
    lobby->ClickRefresh();
    EXPECT_FALSE(Busy());
}

} // namespace
