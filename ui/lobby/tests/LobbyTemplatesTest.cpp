/*
 * Loads the real lobby and room-creation templates and checks that the references their components
 * need are bound. Two tests open the dialogs through the game manager, while the tab test
 * instantiates the template by itself to see its stored state. Row widgets exist only after a room
 * list arrives, so the lobby test delivers one room before it looks at a row.
 */
#include "framework/GameManager.h"
#include "host/core/Assets.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "ui/lobby/CreateRoomDialog.h"
#include "ui/lobby/LobbyDialog.h"
#include "ui/lobby/LobbyTabbase.h"
#include "ui/lobby/LobbyroomItem.h"
#include "ui/lobby/tests/LobbyTestSupport.h"

namespace {

using LobbyTemplatesTest = LobbyTesting::LobbyTest;

TEST_F(LobbyTemplatesTest, LobbyTemplateBindsItsTabsListAndRowTemplate) {
    SetCache({{1, 10, 100, {}}, {2, 20, 1000, {}}, {3, 30, 10000, {}}});
    ASSERT_NE(OpenLobby(), nullptr);
    LobbyTabbase& bar = *lobby->tabBase;
    ASSERT_EQ(bar.tabs.size(), 3u);
    for (std::size_t i = 0; i < bar.tabs.size(); ++i) {
        ASSERT_TRUE(bar.tabs[i]) << i;
        // A tab's stored index must equal its position in the bar's list.
        EXPECT_EQ(bar.tabs[i]->tabIndex, static_cast<int>(i));
    }
    ASSERT_TRUE(bar.scroll);
    ASSERT_NE(bar.scroll->content(), nullptr);
    ASSERT_TRUE(bar.itemTemplate);
    EXPECT_TRUE(lobby->canvasGroup);
    EXPECT_TRUE(lobby->panel);

    DeliverRooms(LobbyTesting::RoomsReply(1, 10, 100, 1));
    ASSERT_EQ(Rows().size(), 1u);
    LobbyroomItem& row = *Rows()[0];
    EXPECT_TRUE(row.background);
    EXPECT_TRUE(row.txtBlind && row.txtMinMax && row.txtStatus && row.txtID);
    EXPECT_TRUE(row.btnJoin && row.txtBtnJoin && row.canvas);
    // The row must be created under the scroll's content, or it would not move with the list.
    EXPECT_EQ(&row.transform().parent()->gameObject(), &bar.scroll->content()->gameObject());
}

TEST_F(LobbyTemplatesTest, EveryTabStartsOffSoTheFirstSwitchIsReported) {
    auto tmpl = Host::Assets::LoadTemplate(LobbyDialog::kTemplatePath);
    ASSERT_TRUE(tmpl);
    // A bare copy, not opened as a dialog, so no lobby code has chosen a tab before the check. The
    // search below passes true to include inactive children, so hidden tabs are checked as well.
    Host::GameObject* copy = Host::Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    for (Tab* tab : copy->GetComponentsInChildren<Tab>(true)) {
        EXPECT_FALSE(tab->isOn()) << tab->tabIndex;
    }
}

TEST_F(LobbyTemplatesTest, RoomCreationTemplateBindsAllItsWidgets) {
    SetCache({{1, 10, 100, {}}});
    auto* dialog = GameManager::Instance()->OnShowDialog<CreateRoomDialog>(CreateRoomDialog::kTemplatePath);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->btnBuyChip && dialog->btnCreate);
    EXPECT_TRUE(dialog->txtStake && dialog->txtBuyIn && dialog->lobbyIDTest);
    ASSERT_TRUE(dialog->slidOption);
    EXPECT_TRUE(dialog->slidOption->wholeNumbers());
    EXPECT_TRUE(dialog->money);
}

} // namespace
