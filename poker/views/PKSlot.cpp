/*
 * Switches a seat slot between its join panel and its player panel and hands the player's record
 * to the seat view. InitPlayer and PlayerJoinTable both end in _InitPlayer, but InitPlayer also
 * sets onInited, which OnEnable reads before it hides the panels. Taps on the join button go to
 * one handler shared by all slots, which tells them apart by the slot it receives.
 */
#include "poker/views/PKSlot.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Text.h"
#include "poker/state/PKPlayerModel.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKTableAccess.h"
#include "table/IGame.h"

#include <string>
#include <utility>

namespace Poker {

namespace {
// A function-local static is built on first use, so installing a handler does not depend on the
// initialisation order of source files.
PKSlot::JoinHandler& Handler() {
    static PKSlot::JoinHandler handler;
    return handler;
}

void SetActive(const Host::WeakRef<Host::GameObject>& ref, bool active) {
    if (Host::GameObject* object = ref.Get()) {
        object->SetActive(active);
    }
}
} // namespace

void PKSlot::SetJoinHandler(JoinHandler handler) {
    Handler() = std::move(handler);
}

// Null both when there is no game instance and when the game does not implement the table access,
// so callers have to check.
PKTableAccess* PKSlot::pKGame() {
    return dynamic_cast<PKTableAccess*>(IGame::ExistingInstance());
}

PKPlayer* PKSlot::GetPlayer() const {
    return player.Get();
}

void PKSlot::_InitPlayer(const PKPlayerModel& playerModel) {
    SetActive(panelJoin, false);
    SetActive(panelPlayer, true);
    if (PKPlayer* view = GetPlayer()) {
        view->Init(&playerModel);
    }
}

void PKSlot::PlayerLeaveTable() {
    // Only the view is told; this method leaves the panels as they are, and OnClear is what hides
    // them.
    if (PKPlayer* view = GetPlayer()) {
        view->OnLeaveTable();
    }
}

void PKSlot::OnClear() {
    SetActive(panelJoin, false);
    SetActive(panelPlayer, false);
}

void PKSlot::OnJoinButton(bool isOn) {
    SetActive(panelJoin, isOn);
}

void PKSlot::InitPlayer(const PKPlayerModel* playerModel) {
    if (playerModel == nullptr) {
        return;
    }
    onInited = true;
    _InitPlayer(*playerModel);
}

void PKSlot::PlayerJoinTable(const PKPlayerModel* playerModel) {
    if (playerModel == nullptr) {
        return;
    }
    _InitPlayer(*playerModel);
}

void PKSlot::SetPosition(std::int32_t pos) {
    position = pos;
    if (Host::Ui::Text* label = txtPos.Get()) {
        label->SetText(std::to_string(pos));
    }
}

Host::Vec3 PKSlot::GetPosDealer() const {
    if (Host::Transform* anchor = tranDealer.Get()) {
        return anchor->position();
    }
    // Without an anchor the slot's own scene position stands in.
    return transform().position();
}

void PKSlot::OnClickJoin() {
    // Until a handler is installed, or after an empty one is set, a tap does nothing.
    if (const JoinHandler& handler = Handler()) {
        handler(*this);
    }
}

void PKSlot::OnEnable() {
    // A slot filled through InitPlayer keeps its panels when it is enabled again.
    if (!onInited) {
        SetActive(panelJoin, false);
        SetActive(panelPlayer, false);
    }
    if (Host::Transform* anchor = tranDealer.Get()) {
        // Hiding the anchor's object does not affect its transform, which GetPosDealer still
        // reads.
        anchor->gameObject().SetActive(false);
    }
}

void PKSlot::Bind(PKSlot& c, Host::ComponentBinding& b) {
    b.Property("index", c.index);
    b.Reference("panelPlayer", c.panelPlayer);
    b.Reference("panelJoin", c.panelJoin);
    b.Reference("tranDealer", c.tranDealer);
    b.Reference("player", c.player);
    b.Reference("txtPos", c.txtPos);
}

} // namespace Poker
