// The poker table against a real zorvex-server with bots: the user watches hands played out on screen,
// opens the leave panel and leaves, picks another room from the lobby, asks for a new table, and loses the
// server while at the table.
#include "tests/e2e/EndToEnd.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

// Bots fill the table and leave a seat free for the watching user.
class TableEndToEnd : public ClientServerTest {
protected:
    int Bots() const override { return 4; }

    // Hands the client saw start and end (the link logs every message it receives).
    std::size_t Starts() const { return client_.CountLines("command = 61 - Bean type = 14"); }
    std::size_t Finishes() const { return client_.CountLines("command = 61 - Bean type = 112"); }

    // The rooms the user joined, in order.
    std::vector<std::string> Rooms() const { return server_.Values("event=joined", "room"); }

    void RunTableScript(const std::string& script, std::map<std::string, std::string> values = {}) {
        StartClient(script, ClientData("a"), std::move(values));
        EXPECT_EQ(FinishClient(400s), 0) << script << ":\n" << client_.Output();
    }
};

TEST_F(TableEndToEnd, WatchingHandsThenLeavingReturnsHome) {
    const std::filesystem::path shots = temp_.path() / "shots";
    std::filesystem::create_directories(shots);
    std::map<std::string, std::string> values;
    for (const char* shot : {"dealt", "board", "showdown", "leave-panel", "home"}) {
        std::string key = std::string("SHOT_") + shot;
        std::transform(key.begin(), key.end(), key.begin(), [](char c) { return c == '-' ? '_' : std::toupper(c); });
        values[key] = (shots / (std::string(shot) + ".png")).string();
    }
    RunTableScript("WatchAndLeave.txt", values);
    EXPECT_GE(Starts(), 3u) << client_.Output();
    EXPECT_GE(Finishes(), 3u) << client_.Output();
    EXPECT_EQ(Rooms().size(), 1u) << server_.process().Output();
    // The server saw the user leave the room, not only stand up.
    const std::vector<std::string> watching = server_.Values("event=left_table", "watching");
    EXPECT_EQ(watching, std::vector<std::string>{"false"}) << server_.process().Output();
    for (const char* shot : {"dealt.png", "board.png", "showdown.png", "leave-panel.png", "home.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
}

TEST_F(TableEndToEnd, SelectTableLeavesForAnotherRoomFromTheLobby) {
    RunTableScript("SelectTable.txt");
    const std::vector<std::string> rooms = Rooms();
    ASSERT_EQ(rooms.size(), 2u) << server_.process().Output();
    EXPECT_NE(rooms[0], rooms[1]);
    EXPECT_EQ(server_.Values("event=left_table", "room"), std::vector<std::string>{rooms[0]});
}

TEST_F(TableEndToEnd, NewTableLeavesAndJoinsByQuickJoin) {
    RunTableScript("NewTable.txt");
    EXPECT_EQ(Rooms().size(), 2u) << server_.process().Output();
    EXPECT_EQ(server_.Values("event=left_table", "watching"), std::vector<std::string>{"false"});
    // The second table is built and playing on screen.
    EXPECT_GE(client_.CountLines("On get room info response"), 2u) << client_.Output();
}

TEST_F(TableEndToEnd, ServerKilledAtTheTableLeadsToTheDisconnectBoxAndBackToLoading) {
    const std::filesystem::path atTable = temp_.path() / "at-table.png";
    StartClient("TableServerKilled.txt", ClientData("a"), {{"AT_TABLE", atTable.string()}});
    const auto deadline = std::chrono::steady_clock::now() + 180s;
    while (!std::filesystem::exists(atTable) && client_.Running() && std::chrono::steady_clock::now() < deadline) {
        if (client_.Wait(100ms))
            break;
    }
    ASSERT_TRUE(std::filesystem::exists(atTable)) << "the client did not reach the table:\n" << client_.Output();
    server_.Kill();
    EXPECT_EQ(FinishClient(), 0) << client_.Output();
}

} // namespace
} // namespace Zorvex::E2E
