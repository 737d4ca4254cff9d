/*
 * Plays the table chat from both ends: a scripted game server delivers frames and reads back what
 * the client wrote, while the chat service and its panels run in a simulated scene. The first
 * tests check line picking and escaping without a scene. ChatTest then builds panels by hand and
 * calls them directly, and TableChatTest swaps them for the real template and presses it through a
 * driver. Time moves only when a test steps it, so waits stand between an action and the check on
 * its result. Reading the sent lines also empties them, so a check sees what came after the
 * previous read.
 */
#include "framework/FrameworkLinkHooks.h"
#include "framework/LanguageManager.h"
#include "framework/LoaderUtility.h"
#include "framework/Overlays.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Assets.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/driver/Driver.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RichText.h"
#include "host/ui/Text.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/common.h"
#include "messages/userMessage.h"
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

// Goes through FromJson, so a test pack is parsed as the JSON data of a real one is. The lines
// carry no key, so Text() answers their content in any language and tests can compare it with what
// is shown or sent.
std::shared_ptr<const ChatPackConfigs> Pack(const std::vector<std::pair<std::string, int>>& lines) {
    nlohmann::json j;
    j["configs"] = nlohmann::json::array();
    for (const auto& [content, type] : lines) {
        // A braced list of pairs that each start with a string becomes a JSON object, here
        // {"content": "h1", "chatType": 1}.
        j["configs"].push_back({{"content", content}, {"chatType", type}});
    }
    return ChatPackConfigs::FromJson(j);
}

std::vector<std::string> Contents(const std::vector<ChatPackConfig>& lines) {
    std::vector<std::string> out;
    for (const ChatPackConfig& line : lines) {
        out.push_back(line.content);
    }
    return out;
}

// Each case asks for four lines. In the second, LOSE finds l1, then r1, c1 and h1 fill the answer
// from the front of the pack, and r2 stays out because four are reached. In the first, six lines
// of the type already exceed four, so nothing is cut and l1 is not added.
TEST(ChatPackConfigsTest, LinesOfTheTypeFirstThenOthersInPackOrderUpToTheCount) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> pack;
        Type type;
        std::vector<std::string> expected;
    };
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
        EXPECT_EQ(Contents(Pack(c.pack)->GetChatByType(c.type, 4)), c.expected);
    }
}

// The cases put tags in the name, in the message, and where a closing tag would end the name's
// colour early. Parsing the finished line as the label does shows whether any of them took effect.
TEST(ChatEscapeTest, TypedTagsShowAsTypedAndNeverColourTheLog) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<color=#ff0000ff>SYSTEM</color>", "Bob won 1M"},
        {"Eve</color><color=red>", "hi"},
        {"Ann", "</color>: <color=#00ff00>free gold at example"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name + " / " + message);
        const std::string line = ChatManager::ConvertChat(name, message);
        const std::vector<Host::Ui::TextRun> runs = Host::Ui::ParseRichText(line);
        // Exactly the name is coloured; what is shown, without the zero-width marks, is what was typed.
        ASSERT_EQ(runs.size(), 2u);
        ASSERT_TRUE(runs[0].color.has_value());
        EXPECT_FALSE(runs[1].color.has_value());
        std::string shown = Host::Ui::StripRichText(line);
        // The zero-width space U+200B takes three bytes in UTF-8, hence the erase of 3. The loop
        // ends when find meets no further mark.
        for (std::size_t at; (at = shown.find("\u200B")) != std::string::npos;) {
            shown.erase(at, 3);
        }
        EXPECT_EQ(shown, name + ": " + message);
    }
    EXPECT_EQ(ChatManager::ConvertChat("Bob", "hello"), "<color=#CB8D00ff>Bob</color>: hello");
}

// A table scene's chat: the service, the side panel with its log, input and pack holder, and the strip
// with four buttons; the link is connected to a game server played by the test.
class ChatTest : public FrameworkTest {
protected:
    // The order matters: the game type is set before RegisterCallBack, which registers for the
    // game type current at that moment, and the scene exists before the link delivers anything to
    // it.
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
        // An ASSERT that fails inside a helper leaves only that helper, so SetUp has to look for
        // the failure itself before it uses the link.
        if (HasFatalFailure()) {
            return;
        }
        Seconds(1.1);
        // The result is dropped on purpose: this reads off whatever the client wrote while
        // connecting, so a test's first Sent() starts empty.
        Sent();
        chat->RegisterCallBack();
        // The listener stands in for the table, which would draw a bubble. It captures the
        // fixture, so it relies on the fixture outliving the calls.
        chat->getChatCallback.Add(
            [this](const Core::Proto::ChatResponseBean& r) { events.push_back(r.Message()); });
    }
    void TearDown() override {
        // The held pack is static and would otherwise carry one test's lines into the next.
        ChatPackConfigs::ResetInstance();
        // The runtime goes first, while the server it is linked to still exists.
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
        // The panel starts hidden, so a test that finds it active knows that something opened it.
        side.SetActive(false);
        dialog = &side.AddComponent<ChatDialog>();
        dialog->txtContent = Host::WeakRef<Host::Ui::Text>(logText);
        dialog->inpChat = Host::WeakRef<Host::Ui::InputField>(field);
        dialog->pnChatPack = Host::WeakRef<Host::Transform>(pack.transform());
        dialog->posShow = 0;
        dialog->posHide = 400;
        dialog->chatItemTemplate = Host::Assets::LoadTemplate("GUI/Table/Chat/ChatItemButton");
        // A failure here returns before the strip is built and leaves quick null; the message
        // carries the captured log to show why the template did not load.
        ASSERT_NE(dialog->chatItemTemplate, nullptr) << log.All();

        Host::GameObject& strip = Host::GameObject::Create("QuickChat", &canvas.transform());
        strip.AddComponent<Host::Ui::RectTransform>();
        quick = &strip.AddComponent<QuickChatDialog>();
        Host::GameObject& stripPanel = Host::GameObject::Create("Panel", &strip.transform());
        stripPanel.AddComponent<Host::Ui::RectTransform>();
        quick->panel = Host::WeakRef<Host::Transform>(stripPanel.transform());
        quick->posShowQC = 0;
        quick->posHideQC = -120;
        // Four buttons match kQuickChatLines, the number of lines the strip asks for.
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
        // With both references set, the service has no need to look the panels up in the scene.
        // Tests of that lookup clear them first.
        chat->dialogSide = Host::WeakRef<ChatDialog>(*dialog);
        chat->dialogQC = Host::WeakRef<QuickChatDialog>(*quick);
    }

    // The chat lines the client wrote since the last call.
    std::vector<std::string> Sent(int quietMs = 60) {
        std::vector<std::string> out;
        for (const auto& frame : LinkTest::ReadFrames(*server, quietMs)) {
            // Command 61 with action 5 is the chat pair of the poker game type set in SetUp.
            // Frames of other pairs are read off and dropped, so they do not turn up in a later
            // call either.
            if (frame.Command() == 61 && frame.Action() == 5) {
                out.push_back(Core::Proto::ChatRequestBean::Parser().ParseFrom(frame.Data()).Message());
            }
        }
        return out;
    }
    // The line arrives as a whole frame through the link, so decoding and handler registration are
    // covered too. The default sender 9 differs from the user 7 of TableChatTest, where an answer
    // to the user's own line must carry his id.
    void Receive(const std::string& nickname, const std::string& message, int userId = 9) {
        Core::Proto::ChatResponseBean reply;
        reply.SetUserId(userId);
        reply.SetNickname(nickname);
        reply.SetMessage(message);
        reply.SetTime(1700000000);
        LinkTest::DeliverFrame(*server, *runtime, LinkTest::Frame(61, 5, reply));
    }
    // The log as the player reads it, one line a label.
    std::string Log() const {
        std::string out;
        for (const std::string& line : dialog->LogLines()) {
            // The break goes before every line but the first: "a" and "b" give "a\nb". A status
            // line may hold a break of its own, so breaks here do not count labels.
            out += (out.empty() ? "" : "\n") + line;
        }
        return out;
    }

    FrameworkLinkHooks hooks;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
    // These three point into the scene, which owns the objects; they are valid only while those
    // objects live.
    ChatManager* chat = nullptr;
    ChatDialog* dialog = nullptr;
    QuickChatDialog* quick = nullptr;
    // Messages the service passed on to its listeners, in order of arrival. A line that is turned
    // away must be missing here as well as in the log.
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
    // Both counts stay at two, so a line without text or without a name is stopped before the
    // callback and before the log.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(dialog->LogLines().size(), 2u);
    // After unregistering, nothing arrives any more.
    chat->UnRegisterCallback();
    Receive("Bob", "later");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ChatTest, TypedLinesAreSentOnceAndBlankOnesNeverLeave) {
    chat->ShowChatDialog();
    Seconds(0.3);
    ASSERT_TRUE(dialog->gameObject().activeSelf());
    Host::Ui::InputField& input = *dialog->inpChat;
    // A mix of spaces and a tab, so the check must look at the characters and not just for an
    // empty string.
    input.SetText("  \t ");
    dialog->OnSubmitInputChat();
    EXPECT_TRUE(dialog->gameObject().activeSelf()) << "a blank line keeps the panel open";
    input.SetText("nice hand <color=red>x</color>");
    dialog->OnSubmitInputChat();
    EXPECT_EQ(input.text(), "");
    // Hiding takes time, so the panel is still active right after the submit; the wait lets it
    // finish.
    Seconds(0.3);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    // These two entry points do not go through the panel's input, so they have to drop blank lines
    // themselves.
    chat->RequestChatMessage("");
    chat->SendChat(" ");
    // The tag leaves as typed: escaping belongs to showing a line, not to sending it.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"nice hand <color=red>x</color>"}));
    // Nothing is added at sending: the log shows only what the server sends back.
    EXPECT_EQ(Log(), "");
}

TEST_F(ChatTest, PackButtonsAreMadeFiveAFrameOnceAndSendThenClose) {
    // A pack already held would be used in place of the record added below.
    ChatPackConfigs::ResetInstance();
    std::vector<std::pair<std::string, int>> lines;
    for (int i = 1; i <= 12; ++i) {
        lines.emplace_back("line " + std::to_string(i), -1);
    }
    // The pack the service reads is the loader's; replace its record with twelve lines.
    LoaderUtility::Instance()->loadeds.push_back(AssetData{
        LoaderUtility::kApplicationGroup, ChatPackConfigs::kPath, Pack(lines), typeid(ChatPackConfigs)});
    chat->ShowChatDialog();
    // The first five are made within ShowChatDialog itself, before any frame passes. Twelve lines
    // then come as 5, 10 and 12, the last batch holding two.
    EXPECT_EQ(dialog->readyBtnDialog.size(), 5u);
    Frames(1);
    EXPECT_EQ(dialog->readyBtnDialog.size(), 10u);
    Frames(1);
    EXPECT_EQ(dialog->readyBtnDialog.size(), 12u);
    // Two more frames show that the creation stops at the end of the pack.
    Frames(2);
    EXPECT_EQ(dialog->readyBtnDialog.size(), 12u);

    dialog->readyBtnDialog[6]->ClickChat();
    Seconds(0.3);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    // Showing again reuses the buttons.
    chat->ShowChatDialog();
    Frames(3);
    // The count is the same after a second opening, so the pack was not made again on top of the
    // first.
    EXPECT_EQ(dialog->readyBtnDialog.size(), 12u);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"line 7"}));
}

TEST_F(ChatTest, StatusLinesNameOnlyRealWinnersWithTheirHands) {
    // The amount comes in negative and is shown by its magnitude, $500.
    chat->ShowBuyInStatus("Bob", -500);
    chat->AddStatus("Ann", 1500);
    chat->AddStatus("Loser", -2000);
    chat->AddStatus("Even", 0);
    // 25000 is shortened to 25K in the line, as 1500 becomes 1.5K.
    chat->AddStatus("Cy", 25000, PKHandType::FULL_HOUSE, {Poker::PKCardModel(51), Poker::PKCardModel(47)});
    // A named hand does not make a winner: the negative amount alone keeps this line out.
    chat->AddStatus("Lost", -100, PKHandType::FLUSH, {});
    // 42 is no named hand kind, and the nickname tries to open a colour. The line is still added
    // because the amount is above 0.
    chat->AddStatus("<color=#ff0000>Dee", 100, static_cast<PKHandType>(42), {});
    // The checks look for pieces of the joined log and leave the drawing of the best cards after
    // the hand name unasserted.
    const std::string log = Log();
    EXPECT_NE(log.find("<color=#CB8D00ff>Bob</color>: buy in $500"), std::string::npos) << log;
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
    // Reads chatContent of the buttons, the line each one holds, at the moment of the call.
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
    // One line suits LOSE, so three more follow from the front of the pack: r1, happy1 and gg,
    // while wp comes too late to fit.
    EXPECT_EQ(labels(), (std::vector<std::string>{"lose1", "r1", "happy1", "gg"}));

    chat->ShowQuickChatWinDialog();
    const std::vector<std::string> won = labels();
    // The mood is drawn at random, so both full answers are accepted. CONGRAT has gg and wp and
    // takes r1 and lose1; HAPPY has happy1 and takes r1, lose1 and gg. A mixture of the two would
    // fail.
    const bool congrat = won == std::vector<std::string>{"gg", "wp", "r1", "lose1"};
    const bool happy = won == std::vector<std::string>{"happy1", "r1", "lose1", "gg"};
    EXPECT_TRUE(congrat || happy);

    // A button sends its line and hides the strip; opening the side panel hides it as well.
    quick->pnQuickBtn[0]->ClickChat();
    Seconds(0.3);
    EXPECT_FALSE(quick->IsStripShown());
    // Just the count is checked, since the first button's line depends on the mood drawn.
    EXPECT_EQ(Sent().size(), 1u);
    chat->ShowQuickChatLoseDialog();
    Seconds(0.3);
    chat->ShowChatDialog();
    Seconds(0.3);
    EXPECT_FALSE(quick->IsStripShown());
}

TEST_F(ChatTest, ARefusedLineShowsItsErrorOnceWhileTheBoxIsUp) {
    MessageBox& box = *MessageBox::Instance();
    // No line was sent beforehand, so this refusal has no remembered line to go with; the box must
    // come up all the same.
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
    // One refusal before the loop and three within it. Each is logged, even when the box stays as
    // it is.
    EXPECT_EQ(log.Count("CHAT ERROR CODE: 99"), 4u);
    // Once it was closed, the next refusal shows again.
    box.CloseMessageBox();
    // Lets the box finish closing, so that the next refusal counts as a new one.
    Seconds(0.5);
    LinkTest::DeliverFrame(*server, *runtime, LinkTest::ErrorFrame(61, 5, 99));
    EXPECT_TRUE(box.isShowing);
    EXPECT_EQ(box.content, refusal);
    // Error answers carry no line, so neither the listeners nor the log get anything from them.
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
    // Empty references make the service look the panels up at its next use.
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
    // The argument takes in inactive objects, which is needed because the panel is hidden until it
    // is opened.
    auto* side = Host::FindObjectOfType<ChatDialog>(true);
    ASSERT_NE(side, nullptr);
    side->OnClickChatButton();
    // Five buttons come with the opening and five more with each frame, so this wait covers a pack
    // of up to 30 lines. A longer pack would need more frames before the count below is compared.
    Frames(5);
    ASSERT_TRUE(chat->dialogSide && chat->dialogQC);
    EXPECT_EQ(chat->dialogSide.Get(), side);
    EXPECT_EQ(chat->dialogQC->pnQuickBtn.size(), 4u);
    EXPECT_TRUE(side->gameObject().activeSelf());
    // No test record was added, so this is the pack from the project's own assets, and its size is
    // read instead of written down here.
    EXPECT_EQ(side->readyBtnDialog.size(), ChatPackConfigs::Instance()->configs.size());
    Receive("Bob", "hi");
    EXPECT_EQ(side->LogLines(), std::vector<std::string>{"<color=#CB8D00ff>Bob</color>: hi"});
    chat->ShowQuickChatLoseDialog();
    Seconds(0.3);
    EXPECT_TRUE(chat->dialogQC->IsStripShown());
    // The strip's lines come from the same asset, so the button's text is checked for being there,
    // not for its words.
    EXPECT_FALSE(chat->dialogQC->pnQuickBtn[0]->chatContent.empty());
}

} // namespace

namespace {

// The table chat's own template on a table canvas, pressed through the driver as a player presses it.
class TableChatTest : public ChatTest {
protected:
    static constexpr const char* kInput = "TableCanvas/TableChat/ChatDialog/Input";
    static constexpr std::int32_t kUser = 7;

    void SetUp() override {
        ChatTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The service needs the user's id to tell answers to his own lines from other players'
        // lines.
        Core::Proto::LoginResponseBean login;
        login.SetUserId(kUser);
        hooks.UserLogin(login);
        chat->dialogSide = {};
        chat->dialogQC = {};
        auto tmpl = Host::Assets::LoadTemplate(ChatManager::kTemplatePath);
        ASSERT_NE(tmpl, nullptr);
        // The fixture's own canvas goes with its panels: this one is the table's.
        Host::Destroy(*Host::FindGameObject("TableCanvas"));
        Frames(1);
        Host::GameObject& canvas = Host::GameObject::Create("TableCanvas");
        canvas.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({1280, 720});
        canvas.AddComponent<Host::Ui::Canvas>();
        tableCanvas = &canvas;
        root = Host::Instantiate(*tmpl, &canvas.transform());
        ASSERT_NE(root, nullptr) << log.All();
        side = Host::FindObjectOfType<ChatDialog>(true);
        ASSERT_NE(side, nullptr);
        driver = std::make_unique<Host::Driver::Driver>(*runtime, nullptr, 1.0f / 60);
    }
    void TearDown() override {
        // The driver was built on the runtime, which the base TearDown destroys, so it has to go
        // first.
        driver.reset();
        ChatTest::TearDown();
    }

    // Call it before the panel is first opened: the ready-made lines are filled once, and a pack
    // added later would not change the buttons.
    void UsePack(int lines) {
        ChatPackConfigs::ResetInstance();
        std::vector<std::pair<std::string, int>> pack;
        for (int i = 1; i <= lines; ++i) {
            pack.emplace_back("line " + std::to_string(i), -1);
        }
        LoaderUtility::Instance()->loadeds.push_back(AssetData{
            LoaderUtility::kApplicationGroup, ChatPackConfigs::kPath, Pack(pack), typeid(ChatPackConfigs)});
    }
    void Open() {
        ASSERT_TRUE(driver->Click("ChatButton")) << driver->lastError();
        driver->WaitSeconds(0.3);
        // IsActive answers an optional, so comparing it with true also fails when no object has
        // that path.
        ASSERT_EQ(driver->IsActive("TableCanvas/TableChat/ChatDialog"), true);
    }
    // Gives the input the keyboard and types, leaving the edit open.
    void TypeOnly(const std::string& text) {
        ASSERT_TRUE(driver->Click(kInput)) << driver->lastError();
        // The text is added to what the input already holds: "draft" and then " one" give "draft
        // one". Nothing is submitted, whereas driver->Type ends with Enter.
        Host::Ui::EventSystem::TextInput(text);
    }
    // A press on the table beside the panel, where no control is.
    void PressTable() {
        Host::Ui::EventSystem::PointerDown({300, 360});
        Host::Ui::EventSystem::PointerUp({300, 360});
        // Down and up happen at one point, and the frame lets their effect settle before the
        // caller looks.
        driver->StepFrames(1);
    }
    // A missing label reads as "?", so a wrong path fails as a plain mismatch.
    std::string InputLabel() const { return driver->LabelText(std::string(kInput) + "/Text").value_or("?"); }
    bool PanelShown() const { return driver->IsActive("TableCanvas/TableChat/ChatDialog").value_or(false); }
    // The table takes the user's line: it comes back to everyone, him included.
    void Echo(const std::string& message) { Receive("me", message, kUser); }

    Host::GameObject* tableCanvas = nullptr;
    Host::GameObject* root = nullptr;
    ChatDialog* side = nullptr;
    std::unique_ptr<Host::Driver::Driver> driver;
};

TEST_F(TableChatTest, OnlyEnterAndTheSendButtonSendTheTypedLineAndAPackButtonSendsOnlyItsOwn) {
    UsePack(4);
    Open();
    TypeOnly("draft");
    // Escape ends the edit and sends nothing; the panel stays and so does the text.
    driver->PressKey(Host::Ui::Key::Escape);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(InputLabel(), "draft");
    // A press elsewhere (on the table) likewise.
    TypeOnly(" one");
    PressTable();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(InputLabel(), "draft one");
    // The X closes without sending; the draft is there at the next opening.
    TypeOnly("!");
    ASSERT_TRUE(driver->Click("TableCanvas/TableChat/ChatDialog/Close"));
    driver->WaitSeconds(0.3);
    EXPECT_FALSE(PanelShown());
    // One check covers Escape, the press on the table and the X, as nothing was read since the
    // test began.
    EXPECT_TRUE(Sent().empty());
    Open();
    EXPECT_EQ(InputLabel(), "draft one!");
    // A pack button pressed while the input has the keyboard sends its line alone.
    TypeOnly("?");
    ASSERT_TRUE(driver->Click("TableCanvas/TableChat/ChatDialog/Pack/Viewport/Content/ChatItemButton"));
    driver->WaitSeconds(0.3);
    EXPECT_FALSE(PanelShown());
    // The draft must not appear beside the pack line, although the button was pressed in the
    // middle of the edit.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"line 1"}));
    Open();
    EXPECT_EQ(InputLabel(), "draft one!?");
    // The send button sends the draft, empties the input and closes the panel.
    ASSERT_TRUE(driver->Click("TableCanvas/TableChat/ChatDialog/Send"));
    driver->WaitSeconds(0.3);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"draft one!?"}));
    Open();
    EXPECT_EQ(InputLabel(), "");
    // Enter sends what was typed.
    ASSERT_TRUE(driver->Type(kInput, "gl hf")) << driver->lastError();
    driver->WaitSeconds(0.3);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"gl hf"}));
    // A blank line is not sent and keeps the panel open, with the send button as with Enter.
    Open();
    TypeOnly("   ");
    ASSERT_TRUE(driver->Click("TableCanvas/TableChat/ChatDialog/Send"));
    driver->WaitSeconds(0.3);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Sent().empty());
}

// The limit counts bytes, not characters. 53 three-byte characters make 159 bytes and a 54th would
// make 162, so the text must stop at 159 and not split one to reach 160. The Vietnamese unit is 2
// + 3 bytes, and 32 of them make exactly 160.
TEST_F(TableChatTest, TheInputStopsAtTheTablesByteLimitWithoutCuttingACharacter) {
    struct Case {
        const char* name;
        std::string unit;
        std::size_t fit; // how many of the unit fit in the table's 160 bytes
    };
    const std::vector<Case> cases = {
        {"ascii", "a", 160},
        {"chinese, three bytes each", "\u4F60", 53},
        {"emoji, four bytes each", "\U0001F600", 40},
        {"vietnamese, two and three bytes", "\u0111\u1EA1", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        std::string typed;
        for (int i = 0; i < 200; ++i) {
            typed += c.unit;
        }
        // Two insertions, cut after 100 whole units. For ASCII the first fits and the second must
        // be trimmed to 60 characters; for Chinese the first is already over the limit and the
        // second must add nothing.
        TypeOnly(typed.substr(0, typed.size() / 2));
        Host::Ui::EventSystem::TextInput(typed.substr(typed.size() / 2));
        std::string expected;
        for (std::size_t i = 0; i < c.fit; ++i) {
            expected += c.unit;
        }
        EXPECT_EQ(InputLabel(), expected);
        driver->PressKey(Host::Ui::Key::Enter);
        driver->WaitSeconds(0.3);
        const std::vector<std::string> sent = Sent();
        // Stops the test here when nothing was sent, because the checks below read the first
        // element.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], expected);
        EXPECT_LE(sent[0].size(), 160u);
        // Answers the line, so it does not stay remembered as unanswered in the next case. The 11
        // seconds after it move the sending window on, as in the refusal test.
        Echo(sent[0]);
        Seconds(11);
    }
}

TEST_F(TableChatTest, ARefusedLineStaysInTheInputAndTheBoxSaysWhyInEnglishAndVietnamese) {
    UsePack(2);
    MessageBox& box = *MessageBox::Instance();
    // The code is 99 whatever the reason, so the box's words must come from what the client knows:
    // the line, the time it was sent and the times of the lines accepted before it.
    auto refuse = [this] { LinkTest::DeliverFrame(*server, *runtime, LinkTest::ErrorFrame(61, 5, 99)); };
    auto closeBox = [&] {
        box.CloseMessageBox();
        // While the box counts as open, further refusals are not shown, so the closing must be
        // complete before the next one.
        Seconds(0.5);
    };
    // Five lines taken in the table's window, then a sixth is refused: too many.
    for (int i = 1; i <= 5; ++i) {
        Open();
        ASSERT_TRUE(driver->Type(kInput, "line " + std::to_string(i)));
        driver->WaitSeconds(0.3);
        // The echo carries the user's id and so counts as the table accepting his oldest
        // unanswered line. Without it, the five would not count towards the window.
        Echo("line " + std::to_string(i));
    }
    EXPECT_EQ(Sent().size(), 5u);
    Open();
    ASSERT_TRUE(driver->Type(kInput, "one more"));
    driver->WaitSeconds(0.3);
    ASSERT_EQ(Sent(), (std::vector<std::string>{"one more"}));
    refuse();
    ASSERT_TRUE(box.isShowing);
    EXPECT_EQ(box.content, "You are sending lines too fast. Wait a few seconds, then send again.");
    Open();
    // The input was emptied at sending, so the text here was put back by the refusal.
    EXPECT_EQ(InputLabel(), "one more");
    closeBox();

    // The same in Vietnamese, after the window has moved on: a line the table does not take for its
    // characters.
    LanguageManager::Instance()->ChangeLanguage(Language::Vietnamese);
    // The same line and the same code now give other words: the window has passed and eight bytes
    // are not too long, which leaves the characters as the reason.
    Seconds(11);
    ASSERT_TRUE(driver->Click("TableCanvas/TableChat/ChatDialog/Send"));
    driver->WaitSeconds(0.3);
    ASSERT_EQ(Sent(), (std::vector<std::string>{"one more"}));
    refuse();
    ASSERT_TRUE(box.isShowing);
    EXPECT_EQ(box.content, "D\u00F2ng chat c\u00F3 k\u00FD t\u1EF1 kh\u00F4ng th\u1EC3 g\u1EEDi.");
    closeBox();
    Open();
    EXPECT_EQ(InputLabel(), "one more");

    // A line over the table's size (one that did not come through the input): too long. Lines that did not
    // come from the input do not overwrite the draft.
    chat->RequestChatMessage(std::string(200, 'x'));
    ASSERT_EQ(Sent().size(), 1u);
    refuse();
    EXPECT_EQ(box.content,
              "D\u00F2ng chat qu\u00E1 d\u00E0i. H\u00E3y r\u00FAt ng\u1EAFn r\u1ED3i g\u1EEDi l\u1EA1i.");
    EXPECT_EQ(InputLabel(), "one more");
    closeBox();
    LanguageManager::Instance()->ChangeLanguage(Language::English);
    chat->RequestChatMessage(std::string(200, 'x'));
    ASSERT_EQ(Sent().size(), 1u);
    refuse();
    EXPECT_EQ(box.content, "Your line is too long to send. Shorten it and try again.");
    // Nothing refused reached the log.
    EXPECT_EQ(side->LogLines().size(), 5u);
}

TEST_F(TableChatTest, ThePackIsWholeEveryTimeThePanelOpensHoweverItWasClosed) {
    UsePack(120);
    // Reads side through the fixture when called, so the same function serves the second panel
    // below.
    auto labels = [this] {
        std::vector<std::string> out;
        for (const auto& b : side->readyBtnDialog) {
            out.push_back(b ? b->txtContent->text() : "?");
        }
        return out;
    };
    std::vector<std::string> whole;
    for (int i = 1; i <= 120; ++i) {
        whole.push_back("line " + std::to_string(i));
    }
    // Closed with the X at once, and closed by the object going off (the table scene's own hiding).
    ASSERT_TRUE(driver->Click("ChatButton"));
    ASSERT_TRUE(driver->Click("TableCanvas/TableChat/ChatDialog/Close"));
    // 120 lines take 24 batches, the first at the opening and 23 in later frames. Half a second is
    // about 30 frames at 1/60, so a count below 120 after it shows that closing stopped the
    // creation, not that time was short.
    driver->WaitSeconds(0.5);
    ASSERT_FALSE(PanelShown());
    ASSERT_LT(side->readyBtnDialog.size(), 120u) << "the closing is meant to stop the creation half-way";
    Open();
    driver->WaitSeconds(0.5);
    EXPECT_EQ(labels(), whole);

    // A new table scene's panel, switched off by its scene while the pack is being made.
    Host::Destroy(*root);
    Frames(1);
    // The new panel has to be looked up afresh, since the old one went with its root.
    chat->dialogSide = {};
    chat->dialogQC = {};
    root =
        Host::Instantiate(*Host::Assets::LoadTemplate(ChatManager::kTemplatePath), &tableCanvas->transform());
    ASSERT_NE(root, nullptr);
    side = Host::FindObjectOfType<ChatDialog>(true);
    Frames(1);
    ASSERT_TRUE(driver->Click("ChatButton")) << driver->lastError();
    // Switching the object off directly skips the panel's own closing, so the interrupted creation
    // has to be picked up at the next opening without help from it.
    side->gameObject().SetActive(false);
    ASSERT_LT(side->readyBtnDialog.size(), 120u);
    Open();
    driver->WaitSeconds(0.5);
    EXPECT_EQ(labels(), whole);
    // Buttons are not made twice.
    EXPECT_EQ(side->pnChatPack->childCount(), 120u);
}

TEST_F(TableChatTest, TheLogKeepsTheLastHundredLinesInOrder) {
    for (int i = 1; i <= 130; ++i) {
        Receive("Bob", "line " + std::to_string(i));
    }
    Open();
    // What the player sees: the active labels of the log, top to bottom.
    Host::Transform& content = side->txtContent->transform().parent()->gameObject().transform();
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < content.childCount(); ++i) {
        Host::GameObject& row = content.GetChild(i)->gameObject();
        // Inactive rows are not visible to the player, so they must not count towards the hundred.
        if (row.activeSelf()) {
            shown.push_back(row.GetComponent<Host::Ui::Text>()->text());
        }
    }
    // An ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_EQ(shown.size(), ChatDialog::kMaxLogLines);
    EXPECT_EQ(shown.front(), "<color=#CB8D00ff>Bob</color>: line 31");
    EXPECT_EQ(shown.back(), "<color=#CB8D00ff>Bob</color>: line 130");
    EXPECT_EQ(shown, side->LogLines());
    // The driver reads the newest line under the log as a script does.
    EXPECT_TRUE(driver->WaitUntilText("TableCanvas/TableChat/ChatDialog/Log/Viewport/Content",
                                      {"Bob</color>: line 130"}, 0.1, Host::Driver::Driver::TextMatch::Contains));
    // The lines stack without overlapping, each as tall as its text.
    Host::Ui::RebuildLayouts();
    float lastBottom = 0;
    bool first = true;
    for (std::size_t i = 0; i < content.childCount(); ++i) {
        Host::GameObject& row = content.GetChild(i)->gameObject();
        if (!row.activeSelf()) {
            continue;
        }
        const auto* rect = row.GetComponent<Host::Ui::RectTransform>();
        const float height = rect->rect().height;
        // The anchored position is that of the pivot, so the top edge lies (1 - pivot) of the
        // height above it. With pivot 0.5, height 20 and y -10, the top is 0 and the bottom -20,
        // where the next row should start.
        const float top = rect->anchoredPosition().y + (1 - rect->pivot().y) * height;
        EXPECT_GT(height, 0.0f);
        if (!first) {
            // The top must meet the bottom of the row above, which rules out gaps as well as
            // overlaps; half a unit is left for rounding. The first row has none above it and is
            // not compared.
            EXPECT_NEAR(top, lastBottom, 0.5f) << i;
        }
        first = false;
        lastBottom = top - height;
    }
}

} // namespace
