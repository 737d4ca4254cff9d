#pragma once

#include "table/ITimer.h"

namespace Host {
class ComponentBinding;
}

namespace Poker {

// The poker turn ring: green at the turn's start, turning red (InQuad) over the time left; a turn with no
// time left is red at once.
class PKPlayerTimer : public ITimer {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerTimer& c, Host::ComponentBinding& b);

    void OnTurn(float current, float total) override;
};

} // namespace Poker
