#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <cstdint>
#include <functional>

namespace Host {
class ComponentBinding;
class GameObject;
namespace Ui {
class Text;
}
} // namespace Host

namespace Poker {

// A chip stack that flies from the pot to a seat (0.7 s of flight, 0.1 s of shrinking) with its amount on
// it: a seat's winnings or its put-back chips.
class PKPlayerPot : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerPot& c, Host::ComponentBinding& b);

    using Callback = std::function<void()>;
    static constexpr float kFlySeconds = 0.7f;
    static constexpr float kShrinkSeconds = 0.1f;

    Host::WeakRef<Host::GameObject> panel;
    Host::WeakRef<Host::Ui::Text> txtBet;
    std::int64_t pot = 0;

    void OnMoveFromPot(Host::Vec3 start, Host::Vec3 end, std::int64_t amount, Callback callback);
    // Hidden, amount 0, a flight under way stopped without its callback.
    void OnClear();
    void HideBet();
};

} // namespace Poker
