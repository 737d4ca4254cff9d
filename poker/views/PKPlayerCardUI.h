#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <cstdint>
#include <vector>

namespace Host {
class ComponentBinding;
class GameObject;
}

namespace Poker {

// The card-back markers beside a seat that stand for its hand.
class PKPlayerCardUI : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerCardUI& c, Host::ComponentBinding& b);

    static constexpr float kWithdrawSeconds = 0.5f;

    std::vector<Host::WeakRef<Host::GameObject>> tranCards;
    Host::WeakRef<Host::GameObject> panel;

    // Shows marker `index` when there is one.
    void ShowCardUI(std::int32_t index);
    // Shows the first `count` markers and hides the others.
    void ShowCardUIWithCount(std::int32_t count);
    // The markers fly to `position` over 0.5 s, then are cleared.
    void MoveCardUIToDealer(Host::Vec3 position);
    // Every marker hidden, the group back at its place.
    void OnClear();
};

} // namespace Poker
