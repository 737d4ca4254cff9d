#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Template.h"
#include "table/IPlayerModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Host {
class ComponentBinding;
class Transform;
} // namespace Host

class IChatBubble;
class IPlayerCommon;
class IPlayerHand;
class ITimer;

// The view of one seat's player: the bound record, the name/avatar/money panel, the hand view, the turn ring
// and the chat bubble (all given by the scene data). The virtual operations are the defaults the game's
// seat view overrides.
class IPlayer : public Host::Component {
public:
    // Binds the template data of the component ("commons", "hands", "timer", "chat").
    static void Bind(IPlayer& c, Host::ComponentBinding& b);
    using Callback = std::function<void()>;

    // Seconds a chat line stays fully shown between its fades, whatever the caller passes.
    static constexpr float kChatHoldSeconds = 2.0f;
    // The base card flight: scale 0 -> 1 and move to the seat over this many seconds.
    static constexpr float kCardFlightSeconds = 0.2f;

    // A copy of the record shown; nothing while no record is bound.
    std::optional<IPlayerModel> user;
    Host::WeakRef<IPlayerCommon> commons;
    Host::WeakRef<IPlayerHand> hands;
    Host::WeakRef<ITimer> timer;
    Host::WeakRef<IChatBubble> chat;

    // The record's position, -1 without a record.
    std::int32_t getSlot() const { return user ? user->position : -1; }
    // The record's user id, -1 without a record.
    std::int32_t getId() const { return user ? user->userId : -1; }

    // Binds a record: OnClear, the ring cleared, hands.Clear, the bubble cleared, `user` set (nothing for a
    // null record), the panel filled, OnJoinTable.
    virtual void Init(const IPlayerModel* user);
    virtual void OnJoinTable() {}
    // Stops every timed routine running on the seat view object.
    virtual void OnLeaveTable();
    virtual void OnStartGame() {}
    virtual void OnFinishDeal() {}
    // Flies a copy of the card back from the dealer anchor to this seat, then destroys it and runs
    // `callback`. No copy: no flight and no callback.
    virtual void OnDealCard(Host::Transform* dealer, const Host::Template& cardBack, int index,
                            Callback callback);
    // The per-card callback the dealing routine hands to OnDealCard.
    virtual void OnCompleteCardMove() {}
    // Starts the turn ring with `current` of `total` seconds already used.
    virtual void OnTurn(float current, float total);
    // The three below stop the ring.
    virtual void OnEndTurn();
    virtual void OnFinishGame();
    virtual void OnClear();
    // Shows `money` on the panel.
    virtual void OnWin(std::int64_t money);
    // Shows the line in the bubble; the hold is always kChatHoldSeconds (`time` is ignored).
    virtual void OnShowChat(const std::string& chat, float time);
    // hands.ShowCards().
    virtual void OnShowCards();
};
