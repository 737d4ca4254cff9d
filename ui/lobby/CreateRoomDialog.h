#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"
#include "host/ui/Color.h"
#include "link/LobbyData.h"

#include <cstdint>
#include <vector>

namespace Host {
class ComponentBinding;
}

namespace Host::Ui {
class Button;
class Slider;
class Text;
} // namespace Host::Ui

// Room creation: a slider over every cached lobby of all stake groups, ordered by stake. For the selected
// stake it shows the blinds and the buy-in range and compares the player's gold with the minimum buy-in:
// within reach, the create button opens a four-player room in that lobby; otherwise the buy-chip button
// opens the shop.
class CreateRoomDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(CreateRoomDialog& c, Host::ComponentBinding& b);
    static constexpr const char* kTemplatePath = DialogPaths::CreateRoomDialog;
    // Seats of a room created here.
    static constexpr int kRoomPlayers = 4;

    // Exactly one of the two is shown.
    Host::WeakRef<Host::Ui::Button> btnBuyChip, btnCreate;
    Host::WeakRef<Host::Ui::Text> txtStake, txtBuyIn;
    // The colours of the two labels when the stake is out of reach and within reach.
    Host::Ui::Color colorDisable = Host::Ui::Color::FromRgba32(0xE05A4EFFu);
    Host::Ui::Color colorEnable = Host::Ui::Color::FromRgba32(0xF5C542FFu);
    // "ID " and the selected lobby's id.
    Host::WeakRef<Host::Ui::Text> lobbyIDTest;
    Host::WeakRef<Host::Ui::Slider> slidOption;
    // The player's gold widget of the template; the dialog does not touch it.
    Host::WeakRef<Host::GameObject> money;

    // 40 x the selected lobby's stake.
    std::int64_t minBuyIn = 0;
    // The selected lobby's index in `infos`.
    int curIndex = 0;
    // The player's gold reaches minBuyIn.
    bool isAllow = false;
    // Every cached lobby, by ascending stake.
    std::vector<LobbyData> infos;
    int numLobby = 0;

    // BaseDialog's showing, then ParseData.
    void OnShow(std::any showData, std::function<void()> callback) override;
    // Rebuilds `infos` from the join-game lobby cache and selects the first lobby.
    void ParseData();
    // The slider's change: selects lobby `value` (truncated), compares the gold and shows its texts and
    // button.
    void OnDragSlider(float value);
    void Showbutton(bool allowed);
    void ShowText(bool allowed, std::int64_t stake);

    // The step buttons: moves the slider by `step` (kept within its range).
    void Click_ChangeValue(int step);
    void Click_BuyChip();
    void Click_CreateaRoom();

private:
    // No lobby to offer: no button, no texts.
    void ShowNoLobby();
};
