// Playing at the table against a real zorvex-server with bots: the user sits down through a free seat's join
// button and the buy-in dialog, acts with the bet panel, raises through the raise panel and chats.
#include "tests/e2e/EndToEnd.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

// Four bots leave the fifth seat free for the user.
class PlayEndToEnd : public ClientServerTest {
protected:
    int Bots() const override { return 4; }
};

TEST_F(PlayEndToEnd, SittingDownActingRaisingAndChatting) {
    const std::filesystem::path shots = temp_.path() / "shots";
    std::filesystem::create_directories(shots);
    const std::map<std::string, std::string> values = {
        {"SHOT_TURN", (shots / "turn.png").string()},
        {"SHOT_CHAT", (shots / "chat.png").string()},
        {"SHOT_RAISE", (shots / "raise.png").string()},
        {"SHOT_AFTER_RAISE", (shots / "after-raise.png").string()}};
    StartClient("SitPlayChat.txt", ClientData("a"), values);
    EXPECT_EQ(FinishClient(400s), 0) << client_.Output();
    EXPECT_EQ(server_.Values("event=sit_down", "seat"), std::vector<std::string>{"5"})
        << server_.process().Output();
    // The typed line came back from the server into the log, its tags shown as typed.
    EXPECT_GE(client_.CountLines("command = 61 - Bean type = 5"), 1u) << client_.Output();
    for (const char* shot : {"turn.png", "chat.png", "raise.png", "after-raise.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
}

TEST_F(PlayEndToEnd, AutomaticBetsThenStandingUpSittingAgainAndLeaving) {
    const std::filesystem::path shots = temp_.path() / "shots";
    std::filesystem::create_directories(shots);
    const std::map<std::string, std::string> values = {{"SHOT_TOGGLES", (shots / "toggles.png").string()},
                                                       {"SHOT_WATCHING", (shots / "watching.png").string()}};
    StartClient("AutoBetStandUpSitAgain.txt", ClientData("a"), values);
    EXPECT_EQ(FinishClient(400s), 0) << client_.Output();
    // Seated twice on the same seat; stood up to watch once, then left the room.
    EXPECT_EQ(server_.Values("event=sit_down", "seat"), (std::vector<std::string>{"5", "5"}))
        << server_.process().Output();
    EXPECT_EQ(server_.Values("event=left_table", "watching"), (std::vector<std::string>{"true", "false"}))
        << server_.process().Output();
    for (const char* shot : {"toggles.png", "watching.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
}

} // namespace
} // namespace Zorvex::E2E
