/*
 * Fills a pooled row from a room and fades it in or out. ParseData writes the texts, stores the id
 * and the join callable, and only then calls SetActive(true). SetActive(false) retires the row
 * without clearing the id or the callable, so OnClick relies on shown_ to tell whether they still
 * count.
 */
#include "ui/lobby/LobbyroomItem.h"

#include "framework/TextFormat.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"
#include "ui/lobby/LobbyFormat.h"

#include <string>

void LobbyroomItem::ParseData(const RoomData& room, JoinCallback join) {
    roomID = room.RoomID;
    Host::Ui::SetTextOf(txtID, std::to_string(room.RoomID));
    Host::Ui::SetTextOf(txtBlind, LobbyFormat::Blinds(room.StakeMoney));
    Host::Ui::SetTextOf(txtMinMax, LobbyFormat::BuyInRange(room.StakeMoney));
    Host::Ui::SetTextOf(
        txtStatus,
        FormatText("{0}/{1}", {std::to_string(room.curPlayer), std::to_string(room.maxPlayer)}).value_or(""));
    joinRoomCallback = std::move(join);
    SetActive(true);
}

void LobbyroomItem::SetActive(bool show) {
    // Recorded before the group is looked up, so the click check in OnClick works even for a row
    // without a canvas group.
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
    // The tag is the row itself, which lets the next SetActive end this fade without touching
    // those of other rows.
    Host::Ui::Tweens::Fade(*group, show ? 1.0f : 0.0f, kFadeTime).SetId(Host::TweenTag(*this));
}

void LobbyroomItem::OnClick() {
    if (shown_ && joinRoomCallback) {
        joinRoomCallback(roomID);
    }
}

void LobbyroomItem::Bind(LobbyroomItem& c, Host::ComponentBinding& b) {
    b.Reference("background", c.background);
    b.Reference("txtID", c.txtID);
    b.Reference("txtBlind", c.txtBlind);
    b.Reference("txtMinMax", c.txtMinMax);
    b.Reference("txtStatus", c.txtStatus);
    b.Reference("btnJoin", c.btnJoin);
    b.Reference("txtBtnJoin", c.txtBtnJoin);
    b.Reference("canvas", c.canvas);
}
