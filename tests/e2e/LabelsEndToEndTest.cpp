// Every main screen in each language, on the real client against a real server with bots: the driver's
// label check (expect-labels-fit) runs on each of them, from the login dialog through the home screen, its
// dialogs and the settings panels to the table watched and played (buy-in, automatic bets, the turn, the
// raise panel, the chat, leave and lobby panels).
#include "tests/e2e/EndToEnd.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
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
        std::map<std::string, std::string> values = {
            {"LANGUAGE_TOGGLE", "HomeCanvas/Dialogs/SettingDialogs/Panel/pnLanguage/Languages/" + language}};
        for (const char* shot : kShots) {
            std::string key = std::string("SHOT_") + shot;
            std::transform(key.begin(), key.end(), key.begin(),
                           [](char c) { return c == '-' ? '_' : static_cast<char>(std::toupper(c)); });
            values[key] = (shots / (std::string(shot) + ".png")).string();
        }
        StartClient("EveryScreenLabels.txt", ClientData("a"), values);
        EXPECT_EQ(FinishClient(400s), 0) << language << ":\n" << client_.Output();
        for (const char* shot : kShots)
            EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
    }

    static constexpr const char* kShots[] = {"login",
                                             "home",
                                             "lobby",
                                             "createroom",
                                             "shop",
                                             "sale",
                                             "profile",
                                             "settings",
                                             "settings-account",
                                             "settings-handrankings",
                                             "settings-support",
                                             "settings-languages",
                                             "table-watching",
                                             "table-leave",
                                             "table-lobby",
                                             "table-chat",
                                             "table-buyin",
                                             "table-toggles",
                                             "table-turn",
                                             "table-raise"};
};

TEST_F(LabelsEndToEnd, EveryLabelOfEveryScreenShowsWholeInEnglish) {
    RunInLanguage("English");
}

TEST_F(LabelsEndToEnd, EveryLabelOfEveryScreenShowsWholeInVietnamese) {
    RunInLanguage("Vietnamese");
}

} // namespace
} // namespace Zorvex::E2E
