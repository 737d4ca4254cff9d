/*
 * Builds the scene for the poker view tests: a table with a dealer point and a pot label, the
 * table state, and seats and boards made from JSON templates. SetUp registers the component types
 * first, because the templates name them by string and AddSlot and AddBoard depend on that. Seats
 * and player records are made separately, and neither helper links one to the other. A failed
 * instantiation or a wrong object path throws with a message, so a broken template stops the test
 * where it went wrong.
 */
#include "poker/views/tests/PokerViewsTestSupport.h"

#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "poker/PokerCardComponents.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "poker/views/PokerViewComponents.h"
#include "table/CardComponents.h"
#include "table/TableComponents.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace PokerViewsTest {

// References are paths of object names that start below the root, so the name Slot appears in none
// of them. Renaming or moving a node means changing each path that runs through it. A component
// reference names the object that carries the component: "PanelPlayer/Player" serves as the slot's
// player because the PKPlayer sits on that object.
const char* SeatTemplateJson() {
    // The bet, pot, put-back and card panels, the markers, the win effect and the all-in sign
    // start inactive, so finding one active means the tested code switched it on. There are two
    // card views and two markers, so asking for five markers shows two. Pot and PutBack are
    // separate PKPlayerPot components with their own panels, which lets both fly at once. The
    // parser rejects comments inside JSON by default, so notes have to stay outside the string.
    return R"({
  "name": "Slot",
  "components": [{"type": "RectTransform"},
    {"type": "PKSlot", "properties": {"index": 1},
     "references": {"panelPlayer": "PanelPlayer", "panelJoin": "PanelJoin", "tranDealer": "Dealer",
                    "player": "PanelPlayer/Player", "txtPos": "Pos"}}],
  "children": [
    {"name": "Pos", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Dealer", "position": [90, 60, 0], "components": [{"type": "RectTransform"}]},
    {"name": "PanelJoin", "components": [{"type": "RectTransform"}]},
    {"name": "PanelPlayer", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Player", "components": [{"type": "RectTransform"},
        {"type": "PKPlayer", "references": {"commons": "PanelPlayer/Player/CommonAndHand/Common",
           "hands": "PanelPlayer/Player/CommonAndHand/Hand", "timer": "PanelPlayer/Player/Timer",
           "chat": "PanelPlayer/Player/Chat", "bet": "PanelPlayer/Player/Bet", "pot": "PanelPlayer/Player/Pot",
           "putBack": "PanelPlayer/Player/PutBack", "tranCommonAndHand": "PanelPlayer/Player/CommonAndHand",
           "cardUI": "PanelPlayer/Player/CardUI", "parWin": "PanelPlayer/Player/Win",
           "tranAllIn": "PanelPlayer/Player/AllIn"}}],
       "children": [
        {"name": "Win", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "Timer", "components": [{"type": "RectTransform"},
           {"type": "PKPlayerTimer", "references": {"imgTimer": "PanelPlayer/Player/Timer/Ring"}}],
         "children": [{"name": "Ring", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "CommonAndHand", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Common", "components": [{"type": "RectTransform"},
             {"type": "PKPlayerCommon", "references": {"txtNickname": "PanelPlayer/Player/CommonAndHand/Common/Name",
                "txtMoney": "PanelPlayer/Player/CommonAndHand/Common/Money",
                "imgAvartar": "PanelPlayer/Player/CommonAndHand/Common/Avatar"}}],
           "children": [
             {"name": "Avatar", "position": [0, 20, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
             {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
             {"name": "Money", "position": [0, -60, 0], "components": [{"type": "RectTransform"}, {"type": "Text"},
                {"type": "TextCurrency", "references": {"txtValue": "PanelPlayer/Player/CommonAndHand/Common/Money"}}]}]},
          {"name": "Hand", "components": [{"type": "PKPlayerHand",
              "references": {"handCard": ["PanelPlayer/Player/CommonAndHand/Hand/C0", "PanelPlayer/Player/CommonAndHand/Hand/C1"]}}],
           "children": [
             {"name": "C0", "components": [{"type": "RectTransform"}, {"type": "PKCard",
                 "references": {"panel": "PanelPlayer/Player/CommonAndHand/Hand/C0/Panel",
                                "imgCard": "PanelPlayer/Player/CommonAndHand/Hand/C0/Panel",
                                "tranHightLight": "PanelPlayer/Player/CommonAndHand/Hand/C0/Panel/Frame"}}],
              "children": [{"name": "Panel", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}],
                            "children": [{"name": "Frame", "components": [{"type": "RectTransform"}]}]}]},
             {"name": "C1", "components": [{"type": "RectTransform"}, {"type": "PKCard",
                 "references": {"panel": "PanelPlayer/Player/CommonAndHand/Hand/C1/Panel",
                                "imgCard": "PanelPlayer/Player/CommonAndHand/Hand/C1/Panel",
                                "tranHightLight": "PanelPlayer/Player/CommonAndHand/Hand/C1/Panel/Frame"}}],
              "children": [{"name": "Panel", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}],
                            "children": [{"name": "Frame", "components": [{"type": "RectTransform"}]}]}]}]}]},
        {"name": "Chat", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
           {"type": "IChatBubble", "references": {"can": "PanelPlayer/Player/Chat", "panel": "PanelPlayer/Player/Chat",
                                                   "txtChat": "PanelPlayer/Player/Chat/Text"}}],
         "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Bet", "position": [60, -80, 0], "components": [{"type": "RectTransform"},
           {"type": "PKPlayerBet", "references": {"panel": "PanelPlayer/Player/Bet/Panel",
              "panelBet": "PanelPlayer/Player/Bet/Panel/Amount", "iconBet": "PanelPlayer/Player/Bet/Panel/Icon",
              "txtBet": "PanelPlayer/Player/Bet/Panel/Amount/Text"}}],
         "children": [{"name": "Panel", "active": false, "components": [{"type": "RectTransform"}], "children": [
           {"name": "Icon", "position": [-20, 0, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
           {"name": "Amount", "components": [{"type": "RectTransform"}],
            "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]},
        {"name": "Pot", "components": [{"type": "RectTransform"},
           {"type": "PKPlayerPot", "references": {"panel": "PanelPlayer/Player/Pot/Panel", "txtBet": "PanelPlayer/Player/Pot/Panel/Text"}}],
         "children": [{"name": "Panel", "active": false, "components": [{"type": "RectTransform"}],
                       "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]},
        {"name": "PutBack", "components": [{"type": "RectTransform"},
           {"type": "PKPlayerPot", "references": {"panel": "PanelPlayer/Player/PutBack/Panel", "txtBet": "PanelPlayer/Player/PutBack/Panel/Text"}}],
         "children": [{"name": "Panel", "active": false, "components": [{"type": "RectTransform"}],
                       "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]},
        {"name": "CardUI", "position": [70, 10, 0], "components": [{"type": "RectTransform"},
           {"type": "PKPlayerCardUI", "references": {"panel": "PanelPlayer/Player/CardUI/Panel",
              "tranCards": ["PanelPlayer/Player/CardUI/Panel/M0", "PanelPlayer/Player/CardUI/Panel/M1"]}}],
         "children": [{"name": "Panel", "components": [{"type": "RectTransform"}], "children": [
           {"name": "M0", "active": false, "components": [{"type": "RectTransform"}]},
           {"name": "M1", "active": false, "components": [{"type": "RectTransform"}]}]}]},
        {"name": "AllIn", "active": false, "components": [{"type": "RectTransform"}]}
       ]}]}
  ]
})";
}

// A board of five cards, 100 units apart from -200 to 200, so each has a place of its own that a
// test can tell from the others. The order of the `cards` array sets the index: B3 is card 3,
// counted from 0.
const char* BoardTemplateJson() {
    // Unlike the hand cards in the seat template, these card panels are not marked inactive, so a
    // hidden face here is the work of the tested code. In each card `panel` and `imgCard` name the
    // same object, and the frame hangs below it, so hiding the panel takes both along.
    return R"({
  "name": "Board",
  "components": [{"type": "RectTransform"},
    {"type": "PKCommunityCards", "references": {"tranDealer": "Dealer",
       "cards": ["B0", "B1", "B2", "B3", "B4"]}}],
  "children": [
    {"name": "Dealer", "position": [0, 200, 0], "components": [{"type": "RectTransform"}]},
    {"name": "B0", "position": [-200, 0, 0], "components": [{"type": "RectTransform"}, {"type": "PKCard",
       "references": {"panel": "B0/Panel", "imgCard": "B0/Panel", "tranHightLight": "B0/Panel/Frame"}}],
     "children": [{"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                   "children": [{"name": "Frame", "components": [{"type": "RectTransform"}]}]}]},
    {"name": "B1", "position": [-100, 0, 0], "components": [{"type": "RectTransform"}, {"type": "PKCard",
       "references": {"panel": "B1/Panel", "imgCard": "B1/Panel", "tranHightLight": "B1/Panel/Frame"}}],
     "children": [{"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                   "children": [{"name": "Frame", "components": [{"type": "RectTransform"}]}]}]},
    {"name": "B2", "position": [0, 0, 0], "components": [{"type": "RectTransform"}, {"type": "PKCard",
       "references": {"panel": "B2/Panel", "imgCard": "B2/Panel", "tranHightLight": "B2/Panel/Frame"}}],
     "children": [{"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                   "children": [{"name": "Frame", "components": [{"type": "RectTransform"}]}]}]},
    {"name": "B3", "position": [100, 0, 0], "components": [{"type": "RectTransform"}, {"type": "PKCard",
       "references": {"panel": "B3/Panel", "imgCard": "B3/Panel", "tranHightLight": "B3/Panel/Frame"}}],
     "children": [{"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                   "children": [{"name": "Frame", "components": [{"type": "RectTransform"}]}]}]},
    {"name": "B4", "position": [200, 0, 0], "components": [{"type": "RectTransform"}, {"type": "PKCard",
       "references": {"panel": "B4/Panel", "imgCard": "B4/Panel", "tranHightLight": "B4/Panel/Frame"}}],
     "children": [{"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                   "children": [{"name": "Frame", "components": [{"type": "RectTransform"}]}]}]}
  ]
})";
}

void Fixture::SetUp() {
    // The base set-up comes before anything is registered or created here, and TearDown runs in
    // the reverse order.
    FrameworkTest::SetUp();
    RegisterCardComponents();
    RegisterTableComponents();
    RegisterPokerCardComponents();
    // Last of the four, since it requires the table and poker card components to be registered
    // already.
    RegisterPokerViewComponents();
    AddServices();

    Host::GameObject& tableObject = Host::GameObject::Create("Table");
    tableObject.AddComponent<Host::Ui::RectTransform>();
    // Plays the table controller's part for the seat views: it carries the dealer point and the
    // pot label they ask for.
    table = &tableObject.AddComponent<FakeTable>();
    Host::GameObject& dealer = Host::GameObject::Create("DealerPoint", &tableObject.transform());
    // SetPosition takes scene coordinates, unlike SetLocalPosition, so the point lands here
    // wherever the parent stands. The pot below shares its x of 640 but lies 120 units away in y,
    // so a flight sent to the wrong one of the two shows up in y alone.
    dealer.transform().SetPosition({640, 420, 0});
    table->tranDealer = Host::WeakRef<Host::Transform>(dealer.transform());
    Host::GameObject& potObject = Host::GameObject::Create("Pot", &tableObject.transform());
    potObject.transform().SetPosition({640, 300, 0});
    potObject.AddComponent<Host::Ui::RectTransform>();
    Host::GameObject& potText = Host::GameObject::Create("Text", &potObject.transform());
    potText.AddComponent<Host::Ui::RectTransform>();
    auto& label = potText.AddComponent<Host::Ui::Text>();
    // If adding the component enables it at once, OnEnable runs before txtPot is set. That works
    // because OnSetPot skips a missing label, but the label then stays unwritten until the next
    // OnSetPot.
    pot = &potObject.AddComponent<Poker::PKPot>();
    pot->txtPot = Host::WeakRef<Host::Ui::Text>(label);
    // A weak reference does not keep the pot alive, and the fixture's own `pot` and `table` are
    // plain pointers, usable only while their objects exist.
    table->potView = Host::WeakRef<Poker::PKPot>(*pot);

    // The seat views read the table state through PKLogic, so it must exist before a seat is used.
    // A new one for each test keeps players and bets from carrying over.
    logic = std::make_unique<Poker::PKLogic>();
    // The two blinds differ, so a test can tell from the amount alone which one was posted.
    logic->smallBlind = 10;
    logic->bigBlind = 20;
}

void Fixture::TearDown() {
    // The state goes first, while what the base set up is still there.
    logic.reset();
    FrameworkTest::TearDown();
}

// Each call parses the template again and gives an independent seat. The `position` here is a
// place in the scene; the server position stays -1 until SetPosition is called, and `index` is 1
// for each seat made this way unless the test changes it.
Poker::PKSlot& Fixture::AddSlot(const std::string& name, Host::Vec3 position) {
    const Host::Template tmpl("Test/Seat", nlohmann::json::parse(SeatTemplateJson()));
    Host::InstantiateResult made = Host::TryInstantiate(tmpl);
    if (!made) {
        // Passes on the instantiation's own error text, which says more than a later null access
        // would.
        throw std::runtime_error(made.error);
    }
    // The root can be renamed freely because no reference path contains its name.
    made.object->SetName(name);
    made.object->transform().SetPosition(position);
    // Relies on the template having a PKSlot on its root object; moving it to a child would make
    // this lookup return null.
    return *made.object->GetComponent<Poker::PKSlot>();
}

// Adds a player to the table state without touching a seat. Nothing checks whether another record
// already has the same position, so a test must keep positions distinct itself.
Poker::PKPlayerModel& Fixture::AddRecord(std::int32_t id, std::int32_t position, std::int64_t money) {
    auto record = std::make_shared<Poker::PKPlayerModel>();
    record->userId = id;
    record->position = position;
    record->money = money;
    // The name follows from the id, so player 7 is "P7" and a label shows whose record it
    // displays.
    record->nickName = "P" + std::to_string(id);
    // Adding the same id again replaces the record. The reference returned for the earlier one is
    // then valid only if something else still shares it.
    logic->players[id] = record;
    return *record;
}

// The board brings its own Dealer object, apart from the table's DealerPoint, so a test of dealing
// has to look at the one its view refers to.
Poker::PKCommunityCards& Fixture::AddBoard() {
    const Host::Template tmpl("Test/Board", nlohmann::json::parse(BoardTemplateJson()));
    Host::InstantiateResult made = Host::TryInstantiate(tmpl);
    if (!made) {
        throw std::runtime_error(made.error);
    }
    // Halfway between the pot at y 300 and the dealer point at y 420, so the three places stay
    // distinct.
    made.object->transform().SetPosition({640, 360, 0});
    // Like AddSlot, this counts on the component being on the template's root.
    return *made.object->GetComponent<Poker::PKCommunityCards>();
}

// The path starts below `root` and leaves out its name: from a seat, the bet stack's panel is
// "PanelPlayer/Player/Bet/Panel".
Host::GameObject& ObjectAt(Host::GameObject& root, const std::string& path) {
    Host::Transform* t = root.transform().Find(path);
    if (t == nullptr) {
        // Putting the path in the message shows which lookup failed when a test makes several.
        throw std::runtime_error("no object at " + path);
    }
    return t->gameObject();
}

std::string TextAt(Host::GameObject& root, const std::string& path) {
    auto* text = ObjectAt(root, path).GetComponent<Host::Ui::Text>();
    // An object without a Text gives a marker string instead of throwing, so a comparison fails
    // with a readable value that cannot be mistaken for an empty label. A missing object has
    // already thrown in ObjectAt.
    return text != nullptr ? text->text() : std::string("<no text>");
}

} // namespace PokerViewsTest
