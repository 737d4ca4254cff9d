/*
 * Coordinates a seat's timer ring, hand, chat bubble and info panel, each reached through a weak
 * reference that is checked before use, so a missing part is skipped. Init resets the parts and
 * binds a record; later calls forward turns, winnings and chat to the part concerned. Dealing
 * animates a temporary card copy with tweens.
 */
#include "table/IPlayer.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "table/IChatBubble.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"

#include <utility>

void IPlayer::Bind(IPlayer& c, Host::ComponentBinding& b) {
    b.Reference("commons", c.commons);
    b.Reference("hands", c.hands);
    b.Reference("timer", c.timer);
    b.Reference("chat", c.chat);
}

// With a null record the info panel is not touched and keeps what it showed, yet OnJoinTable still
// runs, so an override must check user.
void IPlayer::Init(const IPlayerModel* record) {
    OnClear();
    // OnClear is virtual, so the ring is cleared here whatever an override does.
    if (ITimer* t = timer.Get()) {
        t->Clear();
    }
    if (IPlayerHand* h = hands.Get()) {
        h->Clear();
    }
    if (IChatBubble* c = chat.Get()) {
        c->OnClear();
    }
    if (record != nullptr) {
        user = *record;
    } else {
        user.reset();
    }
    if (IPlayerCommon* c = commons.Get(); c != nullptr && user) {
        c->ParseData(*user);
    }
    OnJoinTable();
}

void IPlayer::OnLeaveTable() {
    StopAllCoroutines();
}

void IPlayer::OnDealCard(Host::Transform* dealer, const Host::Template& cardBack, int index,
                         Callback callback) {
    (void)index;
    Host::GameObject* copy = Host::Instantiate(cardBack, nullptr);
    if (copy == nullptr) {
        return;
    }
    Host::Transform& t = copy->transform();
    if (dealer != nullptr) {
        t.SetPosition(dealer->position());
    }
    t.SetLocalScale(Host::Vec3{0, 0, 0});
    // The completion handler holds a weak reference because the copy may be destroyed elsewhere
    // before the flight ends.
    Host::WeakRef<Host::GameObject> copyRef(*copy);
    Host::Tweens::Scale(t, 1.0f, kCardFlightSeconds);
    // The target is the seat's position read at the start; a seat that moves during the flight is
    // not followed.
    Host::Tweens::Move(t, transform().position(), kCardFlightSeconds)
        .OnComplete([copyRef, callback = std::move(callback)] {
            if (Host::GameObject* c = copyRef.Get()) {
                Host::Destroy(*c);
            }
            // Runs after the copy's removal, and also when the copy was already gone.
            if (callback) {
                callback();
            }
        });
}

void IPlayer::OnTurn(float current, float total) {
    if (ITimer* t = timer.Get()) {
        t->OnTurn(current, total);
    }
}

void IPlayer::OnEndTurn() {
    if (ITimer* t = timer.Get()) {
        t->Clear();
    }
}

void IPlayer::OnFinishGame() {
    if (ITimer* t = timer.Get()) {
        t->Clear();
    }
}

void IPlayer::OnClear() {
    if (ITimer* t = timer.Get()) {
        t->Clear();
    }
}

// The amount replaces the panel's figure and is not added to it; this view's own user record is
// not updated.
void IPlayer::OnWin(std::int64_t money) {
    if (IPlayerCommon* c = commons.Get()) {
        c->setMoney(money);
    }
}

void IPlayer::OnShowChat(const std::string& line, float time) {
    (void)time;
    if (IChatBubble* c = chat.Get()) {
        c->OnShowChat(line, kChatHoldSeconds);
    }
}

void IPlayer::OnShowCards() {
    if (IPlayerHand* h = hands.Get()) {
        h->ShowCards();
    }
}
