/*
 * Checks the table chat from picking ready-made lines to the text in the log. Two plain tests
 * cover line selection and escaping without a scene; the others share a fixture that builds the
 * panels by hand and connects the link to a game server the test plays. Typed or clicked lines
 * leave as frames and are read back from that server, while replies are delivered as frames and
 * reach the log and the chat callback through the link. Nothing the client sends is echoed, so a
 * test that wants a log line has to deliver it itself.
 */
#include "framework/FrameworkLinkHooks.h"
#include "framework/LoaderUtility.h"
#include "framework/Overlays.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Assets.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RichText.h"
#include "host/ui/Text.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/common.h"
#include "poker/chat/ChatDialog.h"
#include "poker/chat/ChatManager.h"
#include "poker/chat/ChatPackConfigs.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Poker::ChatDialog;
using Poker::ChatItemButton;
using Poker::ChatManager;
using Poker::ChatPackConfig;
using Poker::ChatPackConfigs;
using Poker::PKHandType;
using Poker::QuickChatDialog;
using Type = ChatPackConfig::ChatType;

// Goes through FromJson, so the tests use the same reading path as a stored pack. The numbers are
// ChatType values: {"l1", 2} becomes a LOSE line and {"r1", -1} a RANDOM one.
std::shared_ptr<const ChatPackConfigs> Pack(const std::vector<std::pair<std::string, int>>& lines) {
    nlohmann::json j;
    j["configs"] = nlohmann::json::array();
    for (const auto& [content, type] : lines) {
        j["configs"].push_back({{"content", content}, {"chatType", type}});
    }
    return ChatPackConfigs::FromJson(j);
}

// Keeps the order and drops the mood, so one comparison checks which lines were picked, how many
// and in what sequence.
std::vector<std::string> Contents(const std::vector<ChatPackConfig>& lines) {
    std::vector<std::string> out;
    for (const ChatPackConfig& line : lines) {
        out.push_back(line.content);
    }
    return out;
}

// Each case asks for four lines. Four caps only the filling up with other types, never the lines
// of the wanted type itself.
TEST(ChatPackConfigsTest, LinesOfTheTypeFirstThenOthersInPackOrderUpToTheCount) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> pack;
        Type type;
        std::vector<std::string> expected;
    };
    // In the second case LOSE matches only l1, so three places are left and r1, c1 and h1 fill
    // them in pack order; r2 comes too late. In the first case six HAPPY lines already exceed
    // four, so all six are given and l1 is not.
    const std::vector<Case> cases = {
        {"six of the type are all given",
         {{"h1", 1}, {"h2", 1}, {"l1", 2}, {"h3", 1}, {"h4", 1}, {"h5", 1}, {"h6", 1}},
         Type::HAPPY,
         {"h1", "h2", "h3", "h4", "h5", "h6"}},
        {"one of the type, then the first three others",
         {{"r1", -1}, {"c1", 3}, {"l1", 2}, {"h1", 1}, {"r2", -1}},
         Type::LOSE,
         {"l1", "r1", "c1", "h1"}},
        {"a short pack gives what it has", {{"c1", 3}, {"r1", -1}}, Type::LOSE, {"c1", "r1"}},
        {"none of the type",
         {{"a", -1}, {"b", -1}, {"c", -1}, {"d", -1}, {"e", -1}},
         Type::CONGRAT,
         {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pack is a temporary that lives until the end of this statement; the chosen lines are
        // returned by value, so comparing them here is fine.
        EXPECT_EQ(Contents(Pack(c.pack)->GetChatByType(c.type, 4)), c.expected);
    }
}

// The cases put tags in the name, a closing tag in the name that would end the colour early, and a
// closing tag in the message that would open a new colour.
TEST(ChatEscapeTest, TypedTagsShowAsTypedAndNeverColourTheLog) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<color=#ff0000ff>SYSTEM</color>", "Bob won 1M"},
        {"Eve</color><color=red>", "hi"},
        {"Ann", "</color>: <color=#00ff00>free gold at example"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name + " / " + message);
        const std::string line = ChatManager::ConvertChat(name, message);
        // A correct line parses into two runs: the coloured name, and the uncoloured rest, which
        // begins with the colon. A tag that took effect would split the text further or colour the
        // second run.
        const std::vector<Host::Ui::TextRun> runs = Host::Ui::ParseRichText(line);
        // Exactly the name is coloured; what is shown, without the zero-width marks, is what was typed.
        ASSERT_EQ(runs.size(), 2u);
        ASSERT_TRUE(runs[0].color.has_value());
        EXPECT_FALSE(runs[1].color.has_value());
        std::string shown = Host::Ui::StripRichText(line);
        for (std::size_t at; (at = shown.find("\u200B")) != std::string::npos;) {
            // The zero-width mark U+200B takes three bytes in UTF-8, so three are erased for each
            // one found. The search starts again from the front until none is left.
            shown.erase(at, 3);
        }
        EXPECT_EQ(shown, name + ": " + message);
    }
    // Text without tags gets no marks at all, so the whole line can be compared byte for byte.
    EXPECT_EQ(ChatManager::ConvertChat("Bob", "hello"), "<color=#CB8D00ff>Bob</color>: hello");
}

// A table scene's chat: the service, the side panel with its log, input and pack holder, and the strip
// with four buttons; the link is connected to a game server played by the test.
class ChatTest : public FrameworkTest {
protected:
    // The order matters: component types are registered before the scene uses them, and the link
    // is connected before the chat service registers and the test adds its listener.
    void SetUp() override {
        FrameworkTest::SetUp();
        Poker::RegisterChatComponents();
        AddServices();
        hooks.Install();
        JoinGameHelper::Instance()->gameType = JoinGameHelper::POKER;
        ChatPackConfigs::ResetInstance();
        BuildScene();
        server = std::make_unique<LinkTest::ScriptedGameServer>();
        LinkTest::ConnectLink(*server, *runtime);
        // A fatal assertion leaves only the function it stands in, so BuildScene or ConnectLink
        // may have stopped halfway. Without this check the lines below would use a chat or link
        // that was never set up.
        if (HasFatalFailure()) {
            return;
        }
        Seconds(1.1);
        // The result is dropped on purpose: this empties what was written while connecting, so the
        // first Sent() in a test holds only that test's lines.
        Sent();
        chat->RegisterCallBack();
        chat->getChatCallback.Add(
            [this](const Core::Proto::ChatResponseBean& r) { events.push_back(r.Message()); });
    }
    // The pack is held statically and would carry over into the next test, so it is let go here.
    // The runtime is ended before the server it is connected to.
    void TearDown() override {
        ChatPackConfigs::ResetInstance();
        runtime.reset();
        server.reset();
        FrameworkTest::TearDown();
    }

    void BuildScene() {
        Host::GameObject& canvas = Host::GameObject::Create("TableCanvas");
        canvas.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({1280, 720});
        chat = &Host::GameObject::Create("ChatManager").AddComponent<ChatManager>();

        Host::GameObject& side = Host::GameObject::Create("ChatDialog", &canvas.transform());
        side.AddComponent<Host::Ui::RectTransform>();
        Host::GameObject& logObject = Host::GameObject::Create("Log", &side.transform());
        logObject.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({300, 20});
        Host::Ui::Text& logText = logObject.AddComponent<Host::Ui::Text>();
        Host::GameObject& input = Host::GameObject::Create("Input", &side.transform());
        input.AddComponent<Host::Ui::RectTransform>();
        Host::Ui::InputField& field = input.AddComponent<Host::Ui::InputField>();
        Host::GameObject& pack = Host::GameObject::Create("Pack", &side.transform());
        pack.AddComponent<Host::Ui::RectTransform>();
        // The panel is closed before its ChatDialog is added, so each test starts with it hidden
        // and its references are filled in before it is first shown.
        side.SetActive(false);
        dialog = &side.AddComponent<ChatDialog>();
        dialog->txtContent = Host::WeakRef<Host::Ui::Text>(logText);
        dialog->inpChat = Host::WeakRef<Host::Ui::InputField>(field);
        dialog->pnChatPack = Host::WeakRef<Host::Transform>(pack.transform());
        dialog->posShow = 0;
        dialog->posHide = 400;
        dialog->chatItemTemplate = Host::Assets::LoadTemplate("GUI/Table/Chat/ChatItemButton");
        ASSERT_NE(dialog->chatItemTemplate, nullptr) << log.All();

        Host::GameObject& strip = Host::GameObject::Create("QuickChat", &canvas.transform());
        strip.AddComponent<Host::Ui::RectTransform>();
        // The dialog sits on the outer object, which stays active; only the inner panel is hidden.
        // The two must not be merged, or hiding the strip would switch off the component that
        // shows it.
        quick = &strip.AddComponent<QuickChatDialog>();
        Host::GameObject& stripPanel = Host::GameObject::Create("Panel", &strip.transform());
        stripPanel.AddComponent<Host::Ui::RectTransform>();
        quick->panel = Host::WeakRef<Host::Transform>(stripPanel.transform());
        quick->posShowQC = 0;
        quick->posHideQC = -120;
        for (int i = 0; i < 4; ++i) {
            Host::GameObject& b =
                Host::GameObject::Create("Button" + std::to_string(i), &stripPanel.transform());
            b.AddComponent<Host::Ui::RectTransform>();
            Host::Ui::Text& label = b.AddComponent<Host::Ui::Text>();
            ChatItemButton& button = b.AddComponent<ChatItemButton>();
            button.txtContent = Host::WeakRef<Host::Ui::Text>(label);
            quick->pnQuickBtn.emplace_back(button);
        }
        stripPanel.SetActive(false);
        // Both panels are handed to the service directly, so it has no need to search the scene.
        // The last test empties these references to make it search.
        chat->dialogSide = Host::WeakRef<ChatDialog>(*dialog);
        chat->dialogQC = Host::WeakRef<QuickChatDialog>(*quick);
    }

    // The chat lines the client wrote since the last call.
    std::vector<std::string> Sent(int quietMs = 60) {
        std::vector<std::string> out;
        for (const auto& frame : LinkTest::ReadFrames(*server, quietMs)) {
            // Frames of other kinds are read and dropped here, so a test cannot look for them
            // after calling Sent().
            if (frame.Command() == 61 && frame.Action() == 5) {
                out.push_back(Core::Proto::ChatRequestBean::Parser().ParseFrom(frame.Data()).Message());
            }
        }
        return out;
    }
    // Plays the server's side of a chat line. The reply passes through the link like real traffic,
    // so it arrives only while the service's handler is registered.
    void Receive(const std::string& nickname, const std::string& message, int userId = 9) {
        Core::Proto::ChatResponseBean reply;
        reply.SetUserId(userId);
        reply.SetNickname(nickname);
        reply.SetMessage(message);
        reply.SetTime(1700000000);
        LinkTest::DeliverFrame(*server, *runtime, LinkTest::Frame(61, 5, reply));
    }
    // Reads the fixture's own panel, so it must not be called once that panel is destroyed; the
    // last test reads the template's text instead.
    std::string Log() const { return dialog->txtContent->text(); }

    FrameworkLinkHooks hooks;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
    // These point into scene objects that own them, and are valid only while those objects live.
    ChatManager* chat = nullptr;
    ChatDialog* dialog = nullptr;
    QuickChatDialog* quick = nullptr;
    // The message of each reply the service passed to its callback, in order of arrival.
    std::vector<std::string> events;
};

TEST_F(ChatTest, ReceivedLinesGoOnNewLinesOfTheLogAndTellTheTable) {
    Receive("Bob", "hello");
    Receive("Ann", "gl hf");
    EXPECT_EQ(Log(), "<color=#CB8D00ff>Bob</color>: hello\n<color=#CB8D00ff>Ann</color>: gl hf");
    EXPECT_EQ(events, (std::vector<std::string>{"hello", "gl hf"}));
    // Blank lines and nameless senders add nothing and draw no bubble.
    Receive("Bob", "   ");
    Receive("", "who?");
    EXPECT_EQ(events.size(), 2u);
    const std::string text = Log();
    // The break goes between lines, not after each one, so two messages give one break. A count of
    // one therefore also shows that the dropped messages left no empty line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    // After unregistering, nothing arrives any more.
    chat->UnRegisterCallback();
    Receive("Bob", "later");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ChatTest, TypedLinesAreSentOnceAndBlankOnesNeverLeave) {
    chat->ShowChatDialog();
    // Opening and closing take time to play, so the panel's active state is read only after 0.3
    // seconds have run.
    Seconds(0.3);
    ASSERT_TRUE(dialog->gameObject().activeSelf());
    Host::Ui::InputField& input = *dialog->inpChat;
    input.SetText("  \t ");
    // Called directly in place of the input field's own end-of-edit event.
    dialog->OnEndEditInputChat();
    EXPECT_TRUE(dialog->gameObject().activeSelf()) << "a blank line keeps the panel open";
    input.SetText("nice hand <color=red>x</color>");
    dialog->OnEndEditInputChat();
    EXPECT_EQ(input.text(), "");
    Seconds(0.3);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    chat->RequestChatMessage("");
    chat->SendChat(" ");
    // One list covers all the attempts: the blank ones from the panel, RequestChatMessage and
    // SendChat are missing, and the real line is there once. Its tags leave as typed, since
    // escaping belongs to ConvertChat, when a line is shown.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"nice hand <color=red>x</color>"}));
    // Nothing is added at sending: the log shows only what the server sends back.
    EXPECT_EQ(Log(), "");
}

TEST_F(ChatTest, PackButtonsAreMadeFiveAFrameOnceAndSendThenClose) {
    // The held pack is dropped so that the next Instance() asks the loader again and finds the
    // record added below.
    ChatPackConfigs::ResetInstance();
    std::vector<std::pair<std::string, int>> lines;
    for (int i = 1; i <= 12; ++i) {
        lines.emplace_back("line " + std::to_string(i), -1);
    }
    // The pack the service reads is the loader's; replace its record with twelve lines.
    LoaderUtility::Instance()->loadeds.push_back(AssetData{
        LoaderUtility::kApplicationGroup, ChatPackConfigs::kPath, Pack(lines), typeid(ChatPackConfigs)});
    chat->ShowChatDialog();
    // The first five are made within the call itself, before any frame has run. Twelve lines then
    // give 5, 10 and 12, the last batch being the two that remain.
    EXPECT_EQ(dialog->readyBtnDialog.size(), 5u);
    Frames(1);
    EXPECT_EQ(dialog->readyBtnDialog.size(), 10u);
    Frames(1);
    EXPECT_EQ(dialog->readyBtnDialog.size(), 12u);
    // Two more frames show that the making stops at the end of the pack.
    Frames(2);
    EXPECT_EQ(dialog->readyBtnDialog.size(), 12u);

    dialog->readyBtnDialog[6]->ClickChat();
    Seconds(0.3);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    // Showing again reuses the buttons.
    chat->ShowChatDialog();
    Frames(3);
    EXPECT_EQ(dialog->readyBtnDialog.size(), 12u);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"line 7"}));
}

// The amount decides whether a win is written: zero and losses add nothing, even when a hand kind
// is given, as for Lost. A buy-in is written whatever its sign, so -500 reads as $500.
TEST_F(ChatTest, StatusLinesNameOnlyRealWinnersWithTheirHands) {
    chat->ShowBuyInStatus("Bob", -500);
    chat->AddStatus("Ann", 1500);
    chat->AddStatus("Loser", -2000);
    chat->AddStatus("Even", 0);
    chat->AddStatus("Cy", 25000, PKHandType::FULL_HOUSE, {Poker::PKCardModel(51), Poker::PKCardModel(47)});
    chat->AddStatus("Lost", -100, PKHandType::FLUSH, {});
    chat->AddStatus("<color=#ff0000>Dee", 100, static_cast<PKHandType>(42), {});
    const std::string log = Log();
    EXPECT_NE(log.find("<color=#CB8D00ff>Bob</color>: buy in $500"), std::string::npos) << log;
    // Amounts are shortened from a thousand up: 1500 reads 1.5K and 25000 reads 25K, while 100
    // stays as it is.
    EXPECT_NE(log.find("Ann won 1.5K"), std::string::npos) << log;
    EXPECT_NE(log.find("Cy won 25K with Full house \n "), std::string::npos) << log;
    EXPECT_EQ(log.find("Loser"), std::string::npos) << log;
    EXPECT_EQ(log.find("Even"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lost"), std::string::npos) << log;
    // The forged colour stays literal text; the unknown hand kind leaves the name empty.
    EXPECT_NE(log.find("<\u200Bcolor=#ff0000>Dee won 100 with "), std::string::npos) << log;
    EXPECT_EQ(ChatManager::convertCardType(PKHandType::ERROR), "");
    EXPECT_EQ(ChatManager::convertCardType(PKHandType::STRAIGHT_FLUSH_KING), "Royal flush");
}

TEST_F(ChatTest, QuickChatStripAfterAWonAndALostHand) {
    ChatPackConfigs::ResetInstance();
    LoaderUtility::Instance()->loadeds.push_back(AssetData{
        LoaderUtility::kApplicationGroup, ChatPackConfigs::kPath,
        Pack({{"r1", -1}, {"lose1", 2}, {"happy1", 1}, {"gg", 3}, {"wp", 3}, {"r2", -1}, {"r3", -1}}),
        typeid(ChatPackConfigs)});
    // Reads the line each button holds for sending, in strip order, not the text drawn on it.
    auto labels = [this] {
        std::vector<std::string> out;
        for (const auto& b : quick->pnQuickBtn) {
            out.push_back(b->chatContent);
        }
        return out;
    };
    chat->ShowQuickChatLoseDialog();
    Seconds(0.3);
    EXPECT_TRUE(quick->IsStripShown());
    // LOSE matches only lose1, and the first three other lines, r1, happy1 and gg, fill the four
    // buttons.
    EXPECT_EQ(labels(), (std::vector<std::string>{"lose1", "r1", "happy1", "gg"}));

    chat->ShowQuickChatWinDialog();
    const std::vector<std::string> won = labels();
    // A won hand may use either mood, so both outcomes are accepted. CONGRAT has two lines and
    // needs two more, r1 and lose1; HAPPY has one and needs three.
    const bool congrat = won == std::vector<std::string>{"gg", "wp", "r1", "lose1"};
    const bool happy = won == std::vector<std::string>{"happy1", "r1", "lose1", "gg"};
    EXPECT_TRUE(congrat || happy);

    // A button sends its line and hides the strip; opening the side panel hides it as well.
    quick->pnQuickBtn[0]->ClickChat();
    Seconds(0.3);
    EXPECT_FALSE(quick->IsStripShown());
    // Only the count is checked, because the first button's line depends on the mood that was
    // picked.
    EXPECT_EQ(Sent().size(), 1u);
    chat->ShowQuickChatLoseDialog();
    Seconds(0.3);
    chat->ShowChatDialog();
    Seconds(0.3);
    EXPECT_FALSE(quick->IsStripShown());
}

TEST_F(ChatTest, ARefusedLineShowsItsErrorOnceWhileTheBoxIsUp) {
    MessageBox& box = *MessageBox::Instance();
    LinkTest::DeliverFrame(*server, *runtime, LinkTest::ErrorFrame(61, 5, 99));
    ASSERT_TRUE(box.isShowing);
    const std::string refusal = box.content;
    EXPECT_FALSE(refusal.empty());
    // Further refusals while the box is up open nothing more (the content is not written again).
    box.content = "seen";
    for (int i = 0; i < 3; ++i) {
        LinkTest::DeliverFrame(*server, *runtime, LinkTest::ErrorFrame(61, 5, 99));
    }
    EXPECT_EQ(box.content, "seen");
    // The first refusal and the three silent ones are each logged, so the log counts four although
    // the box opened once.
    EXPECT_EQ(log.Count("CHAT ERROR CODE: 99"), 4u);
    // Once it was closed, the next refusal shows again.
    box.CloseMessageBox();
    // Gives the box time to finish closing before the next refusal arrives.
    Seconds(0.5);
    LinkTest::DeliverFrame(*server, *runtime, LinkTest::ErrorFrame(61, 5, 99));
    EXPECT_TRUE(box.isShowing);
    EXPECT_EQ(box.content, refusal);
    // A refusal is not a chat line, so it reaches neither the chat callback nor the log panel.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Log(), "");
}

} // namespace

namespace {

TEST_F(ChatTest, TheTableChatTemplatesPanelsAreFoundByTheService) {
    ChatPackConfigs::ResetInstance();
    // The scene's panels only: the fixture's go first and the service finds the template's.
    Host::Destroy(dialog->gameObject());
    Host::Destroy(quick->gameObject());
    // The frame lets the destruction take effect, so the search below cannot find the fixture's
    // panels.
    Frames(1);
    chat->dialogSide = {};
    chat->dialogQC = {};
    auto tmpl = Host::Assets::LoadTemplate(ChatManager::kTemplatePath);
    ASSERT_NE(tmpl, nullptr);
    Host::GameObject& canvas = Host::GameObject::Create("Canvas");
    canvas.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({1280, 720});
    Host::GameObject* object = Host::Instantiate(*tmpl, &canvas.transform());
    ASSERT_NE(object, nullptr) << log.All();
    // The chat button opens the side panel through the service.
    Host::GameObject* button = Host::FindGameObject("ChatButton");
    ASSERT_NE(button, nullptr);
    // The argument asks for inactive objects too, since a closed panel is inactive.
    auto* side = Host::FindObjectOfType<ChatDialog>(true);
    ASSERT_NE(side, nullptr);
    side->OnClickChatButton();
    // Buttons come five at opening and five a frame after that, so these frames cover a pack of up
    // to 30 lines; a longer one needs more frames for the count below to hold.
    Frames(5);
    ASSERT_TRUE(chat->dialogSide && chat->dialogQC);
    EXPECT_EQ(chat->dialogSide.Get(), side);
    EXPECT_EQ(chat->dialogQC->pnQuickBtn.size(), 4u);
    EXPECT_TRUE(side->gameObject().activeSelf());
    EXPECT_EQ(side->readyBtnDialog.size(), ChatPackConfigs::Instance()->configs.size());
    Receive("Bob", "hi");
    EXPECT_EQ(side->txtContent->text(), "<color=#CB8D00ff>Bob</color>: hi");
    chat->ShowQuickChatLoseDialog();
    Seconds(0.3);
    EXPECT_TRUE(chat->dialogQC->IsStripShown());
    EXPECT_FALSE(chat->dialogQC->pnQuickBtn[0]->chatContent.empty());
}

} // namespace
