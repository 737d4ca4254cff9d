/*
 * Flattens the cached lobbies into one list sorted by stake and lets the slider's position pick an
 * entry. Each showing rebuilds the list, rewinds the slider and selects index 0; later slider
 * changes arrive in OnDragSlider, which redoes the gold check, the buttons and the texts. Room
 * creation reads the same curIndex and numLobby, so both places check the range before they index
 * into infos.
 */
#include "ui/lobby/CreateRoomDialog.h"

#include "framework/BoosterCommodity.h"
#include "framework/GameManager.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/UiComponents.h"
#include "link/JoinGameHelper.h"
#include "ui/lobby/LobbyFormat.h"

#include <algorithm>
#include <string>

namespace {

void SetShown(const Host::WeakRef<Host::Ui::Button>& button, bool shown) {
    if (Host::Ui::Button* b = button.Get()) {
        b->gameObject().SetActive(shown);
    }
}

// A missing profile or gold entry counts as 0 gold, so a lobby with a positive minimum buy-in is
// then out of reach.
std::int64_t PlayerGold() {
    const UserDatas* datas = UserDatas::Instance();
    const auto gold = datas != nullptr ? datas->GetBooster(BoosterType::GOLD) : nullptr;
    return gold ? gold->value : 0;
}

void PlayButtonClick() {
    SoundManager* sound = SoundManager::Instance();
    sound->PlayButtonClick();
}

} // namespace

void CreateRoomDialog::OnShow(std::any showData, std::function<void()> callback) {
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    ParseData();
}

void CreateRoomDialog::ParseData() {
    // The dialog can be shown repeatedly; without clearing, the lobbies would be listed twice.
    infos.clear();
    const JoinGameHelper* helper = JoinGameHelper::Instance();
    if (helper != nullptr && helper->cachedLobbyData) {
        for (const auto& [group, lobbies] : *helper->cachedLobbyData) {
            // The entries are copied, so a room list that arrives later does not shift the indices
            // under the slider. It shows up at the next ParseData.
            infos.insert(infos.end(), lobbies.begin(), lobbies.end());
        }
    }
    // A stable sort keeps lobbies of equal stake in cache order, so the same cache gives the same
    // slider positions.
    std::stable_sort(infos.begin(), infos.end(),
                     [](const LobbyData& a, const LobbyData& b) { return a.stake < b.stake; });
    // Set before the slider check, so that the range checks elsewhere match infos even when this
    // returns early.
    numLobby = static_cast<int>(infos.size());
    Host::Ui::Slider* slider = slidOption.Get();
    if (slider == nullptr) {
        Host::Debug::LogError("CreateRoomDialog: no slider");
        return;
    }
    // Showing again must not add a second listener, and the range is set before listening.
    const Host::Delegate<void(float)> listener(*this, &CreateRoomDialog::OnDragSlider);
    slider->onValueChanged().Remove(listener);
    // With no lobby the range would end below its start; the slider then stays at 0 with nothing to pick.
    slider->SetMinValue(0.0f);
    // Positions are indices, so the last one is the count less one: five lobbies give a range of 0
    // to 4.
    slider->SetMaxValue(static_cast<float>(std::max(numLobby - 1, 0)));
    // Rewinds silently; the first lobby is selected once, by the direct call at the end.
    slider->SetValueWithoutNotify(0.0f);
    slider->onValueChanged().Add(listener);
    // Setting 0 where the slider already stands is no change and would not be reported; the first lobby is
    // shown either way.
    OnDragSlider(slider->value());
}

void CreateRoomDialog::OnDragSlider(float value) {
    // The fraction is cut off, so 2.9 still selects index 2.
    curIndex = static_cast<int>(value);
    if (curIndex < 0 || curIndex >= numLobby) {
        ShowNoLobby();
        return;
    }
    const LobbyData& lobby = infos[static_cast<std::size_t>(curIndex)];
    minBuyIn = LobbyFormat::MinBuyIn(lobby.stake);
    // Gold equal to the minimum is enough: for a minimum of 4000, 4000 allows creation and 3999
    // does not.
    isAllow = PlayerGold() >= minBuyIn;
    Showbutton(isAllow);
    ShowText(isAllow, lobby.stake);
    Host::Ui::SetTextOf(lobbyIDTest, "ID " + std::to_string(lobby.lobbyID));
}

void CreateRoomDialog::Showbutton(bool allowed) {
    SetShown(btnBuyChip, !allowed);
    SetShown(btnCreate, allowed);
}

void CreateRoomDialog::ShowText(bool allowed, std::int64_t stake) {
    const Host::Ui::Color color = allowed ? colorEnable : colorDisable;
    for (const auto* label : {&txtStake, &txtBuyIn}) {
        if (Host::Ui::Text* t = label->Get()) {
            t->SetColor(color);
        }
    }
    Host::Ui::SetTextOf(txtStake, LobbyFormat::Blinds(stake));
    Host::Ui::SetTextOf(txtBuyIn, LobbyFormat::BuyInRange(stake));
}

void CreateRoomDialog::ShowNoLobby() {
    // Clears what an earlier selection left behind. curIndex may stay 0 here, but with numLobby at
    // 0 the range check in Click_CreateaRoom still refuses it.
    isAllow = false;
    minBuyIn = 0;
    SetShown(btnBuyChip, false);
    SetShown(btnCreate, false);
    Host::Ui::SetTextOf(txtStake, "-");
    Host::Ui::SetTextOf(txtBuyIn, "-");
    Host::Ui::SetTextOf(lobbyIDTest, "");
}

void CreateRoomDialog::Click_ChangeValue(int step) {
    if (Host::Ui::Slider* slider = slidOption.Get()) {
        // SetValue notifies the listener, so the new selection, texts and buttons follow through
        // OnDragSlider and need no update here.
        slider->SetValue(slider->value() + static_cast<float>(step));
    }
    PlayButtonClick();
}

void CreateRoomDialog::Click_BuyChip() {
    // The shop's first tab; opened by its template so this dialog needs no shop code.
    GameManager::Instance()->OnShowDialog<BaseDialog>(DialogPaths::ShopDialog, std::any(0));
    PlayButtonClick();
}

void CreateRoomDialog::Click_CreateaRoom() {
    // With an empty list index 0 is out of range too, so this also covers the case of no lobbies.
    if (curIndex < 0 || curIndex >= numLobby) {
        Host::Debug::LogError("CreateRoomDialog: no lobby selected");
        return;
    }
    JoinGameHelper::Instance()->RequestCreateRoom(infos[static_cast<std::size_t>(curIndex)].lobbyID,
                                                  kRoomPlayers);
}

// The strings are the keys used in the template and must match it; the C++ members can be renamed
// freely.
void CreateRoomDialog::Bind(CreateRoomDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("btnBuyChip", c.btnBuyChip);
    b.Reference("btnCreate", c.btnCreate);
    b.Reference("txtStake", c.txtStake);
    b.Reference("txtBuyIn", c.txtBuyIn);
    b.Property("colorDisable", c.colorDisable);
    b.Property("colorEnable", c.colorEnable);
    b.Reference("lobbyIDTest", c.lobbyIDTest);
    b.Reference("slidOption", c.slidOption);
    b.Reference("money", c.money);
}
