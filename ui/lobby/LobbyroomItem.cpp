#include "ui/lobby/LobbyroomItem.h"

#include "framework/TextFormat.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"
#include "ui/lobby/LobbyFormat.h"

#include <string>

namespace {

void Show(const Host::WeakRef<Host::Ui::Text>& label, const std::string& text) {
    if (Host::Ui::Text* t = label.Get()) {
        t->SetText(text);
    }
}

} // namespace

void LobbyroomItem::ParseData(const RoomData& room, JoinCallback join) {
    roomID = room.RoomID;
    Show(txtID, std::to_string(room.RoomID));
    Show(txtBlind, LobbyFormat::Blinds(room.StakeMoney));
    Show(txtMinMax, LobbyFormat::BuyInRange(room.StakeMoney));
    Show(
        txtStatus,
        FormatText("{0}/{1}", {std::to_string(room.curPlayer), std::to_string(room.maxPlayer)}).value_or(""));
    joinRoomCallback = std::move(join);
    SetActive(true);
}

void LobbyroomItem::SetActive(bool show) {
    shown_ = show;
    Host::Ui::CanvasGroup* group = canvas.Get();
    if (group == nullptr) {
        return;
    }
    // A retired row must not take the taps meant for the rows around it while it fades.
    group->SetBlocksRaycasts(show);
    group->SetInteractable(show);
    // A fade of the other direction that is still running would fight this one.
    Host::Tweens::Kill(Host::TweenTag(*this));
    Host::Ui::Tweens::Fade(*group, show ? 1.0f : 0.0f, kFadeTime).SetId(Host::TweenTag(*this));
}

void LobbyroomItem::OnClick() {
    if (shown_ && joinRoomCallback) {
        joinRoomCallback(roomID);
    }
}
