// Every main screen in each language, on the real client against a real server with bots: the driver's
// label check (expect-labels-fit) runs on each of them, from the login dialog through the home screen, its
// dialogs and the settings panels to the table watched and played (buy-in, automatic bets, the turn, the
// raise panel, the chat, leave and lobby panels).
#include "tests/e2e/EndToEnd.h"

#include <gtest/gtest.h>
#include <string>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

class LabelsEndToEnd : public ClientServerTest {
protected:
    int Bots() const override { return 4; }

    void RunInLanguage(const std::string& language) {
        const std::filesystem::path shots = temp_.path() / "shots";
        std::filesystem::create_directories(shots);
        StartClient("EveryScreenLabels.txt", ClientData("a"),
                    {{"LANGUAGE", language}, {"SHOTS", shots.string()}});
        EXPECT_EQ(FinishClient(400s), 0) << language << ":\n" << client_.Output();
        for (const char* shot : {"login.png", "home.png", "lobby.png", "settings.png", "table-raise.png"})
            EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
    }
};

TEST_F(LabelsEndToEnd, EveryLabelOfEveryScreenShowsWholeInEnglish) {
    RunInLanguage("English");
}

TEST_F(LabelsEndToEnd, EveryLabelOfEveryScreenShowsWholeInVietnamese) {
    RunInLanguage("Vietnamese");
}

} // namespace
} // namespace Zorvex::E2E
