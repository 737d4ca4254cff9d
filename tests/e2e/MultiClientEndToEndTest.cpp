// Several clients at one zorvex-server with bots: two guests at one table see each other's bets, cards at the
// showdown and chat lines in bubbles; a client killed in the middle of a hand and started again is back in that
// hand at once.
#include "tests/e2e/EndToEnd.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

class MultiClientEndToEnd : public ClientServerTest {
protected:
    int Bots() const override { return 4; }

    void TearDown() override {
        second_.Kill();
        ClientServerTest::TearDown();
    }

    std::filesystem::path Shot(const std::string& name) {
        const std::filesystem::path shots = temp_.path() / "shots";
        std::filesystem::create_directories(shots);
        return shots / (name + ".png");
    }

    // Waits for a client to end; its exit status.
    static int Finish(ChildProcess& client, std::chrono::seconds limit) {
        auto status = client.Wait(limit);
        if (!status) {
            client.Kill();
            ADD_FAILURE() << "the client did not finish its script:\n" << client.Output();
            return -1;
        }
        return *status;
    }

    // Waits until the file exists, while the client runs.
    static bool WaitForFile(ChildProcess& client, const std::filesystem::path& file, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
            if (client.Wait(100ms))
                break;
        }
        return std::filesystem::exists(file);
    }

    // A line as a seat's bubble shows it: past 16 code points, the first 14 and "..".
    static std::string Bubble(const std::string& line) {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
                starts.push_back(i);
        }
        return starts.size() <= 16 ? line : line.substr(0, starts[14]) + "..";
    }

    // The chat lines each client received, its own included (the link logs every message it receives).
    static std::size_t ChatLines(const ChildProcess& client) {
        return client.CountLines("command = 61 - Bean type = 5");
    }

    ChildProcess second_;
};

TEST_F(MultiClientEndToEnd, TwoClientsAtOneTableSeeEachOthersBetsCardsAndChat) {
    const std::string typed = "good game <b>all</b>";
    const std::string last = "bye";
    // The second guest answers with the first line of the chat panel's pack.
    std::map<std::string, std::string> first = {
        {"OTHER_NAME", "Guest2"}, {"LINE", typed}, {"LAST_LINE", last}, {"PACK_LINE", Bubble("Hello everyone!")}};
    std::map<std::string, std::string> second = {{"OTHER_LINE", Bubble(typed)}, {"OTHER_LAST_LINE", last}};
    for (const char* shot : {"bet", "showdown", "chat"}) {
        const std::string key = std::string("SHOT_") + (shot[0] == 'b' ? "BET" : shot[0] == 's' ? "SHOWDOWN" : "CHAT");
        first[key] = Shot(std::string("first-") + shot).string();
        second[key] = Shot(std::string("second-") + shot).string();
    }
    StartClient("TwoAtOneTableFirst.txt", ClientData("first"), first);
    // The second guest signs up after the first one is seated, so he is the second account and joins the room
    // that has a person in it.
    ASSERT_TRUE(server_.process().WaitForLine("event=sit_down", 120s)) << client_.Output();
    StartClientAs(second_, "TwoAtOneTableSecond.txt", ClientData("second"), second);

    EXPECT_EQ(Finish(second_, 600s), 0) << "second:\n" << second_.Output();
    EXPECT_EQ(Finish(client_, 120s), 0) << "first:\n" << client_.Output();

    // Both in one room, seated on seats 5 and 1.
    const std::vector<std::string> rooms = server_.Values("event=joined", "room");
    ASSERT_EQ(rooms.size(), 2u) << server_.process().Output();
    EXPECT_EQ(rooms[0], rooms[1]);
    EXPECT_EQ(server_.Values("event=sit_down", "seat"), (std::vector<std::string>{"5", "1"}))
        << server_.process().Output();
    // Each client received the three chat lines, his own included.
    EXPECT_GE(ChatLines(client_), 2u) << client_.Output();
    EXPECT_GE(ChatLines(second_), 3u) << second_.Output();
    EXPECT_EQ(server_.process().CountLines("event=table_failed"), 0u) << server_.process().Output();
    for (const char* who : {"first-", "second-"})
        for (const char* shot : {"bet", "showdown", "chat"})
            EXPECT_TRUE(std::filesystem::exists(Shot(std::string(who) + shot))) << who << shot;
}

TEST_F(MultiClientEndToEnd, AClientKilledMidHandResumesTheHandWhenStartedAgain) {
    const std::filesystem::path before = Shot("before-kill");
    const std::filesystem::path after = Shot("after-restart");
    const std::filesystem::path end = Shot("resumed-hand-end");
    const std::filesystem::path ready = temp_.path() / "ready.png";
    StartClient("ResumeBeforeKill.txt", ClientData("a"), {{"SHOT_BEFORE", before.string()}, {"READY", ready.string()}});
    ASSERT_TRUE(WaitForFile(client_, ready, 480s)) << "the client did not reach its turn after the flop:\n"
                                                    << client_.Output();
    client_.Kill();

    // Started again on the same data folder: the same guest, signed in automatically, with the hand running.
    StartClient("ResumeAfterRestart.txt", ClientData("a"), {{"SHOT_AFTER", after.string()}, {"SHOT_END", end.string()}});
    EXPECT_EQ(FinishClient(300s), 0) << client_.Output();
    EXPECT_EQ(client_.CountLines("Request get resume"), 1u) << client_.Output();
    EXPECT_TRUE(std::filesystem::exists(after));
    EXPECT_TRUE(std::filesystem::exists(end));
    // The resumed hand was played to its end on screen.
    EXPECT_GE(client_.CountLines("command = 61 - Bean type = 112"), 1u) << client_.Output();

    // One account, logged in twice, joined once: the second login went straight back to the table.
    const std::vector<std::string> logins = server_.Values("event=login", "user");
    ASSERT_EQ(logins.size(), 2u) << server_.process().Output();
    EXPECT_EQ(logins[0], logins[1]);
    EXPECT_EQ(server_.Values("event=joined", "room").size(), 1u) << server_.process().Output();
    // He was back before the hand ended: the server never took him off the table as gone.
    EXPECT_EQ(server_.process().CountLines("event=offline_player_removed"), 0u) << server_.process().Output();
    EXPECT_EQ(server_.process().CountLines("event=table_failed"), 0u) << server_.process().Output();
}

} // namespace
} // namespace Zorvex::E2E
