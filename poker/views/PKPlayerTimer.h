#pragma once

#include "table/ITimer.h"

namespace Host {
class ComponentBinding;
}

namespace Poker {

// The poker turn ring: green at the turn's start, turning red (InQuad) over the time left while it fills;
// a turn with no time left is red at once. Both show at the steps a second the ring needs to look smooth.
class PKPlayerTimer : public ITimer {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerTimer& c, Host::ComponentBinding& b);

    void OnTurn(float current, float total) override;

protected:
    void UpdateTimer() override;
};

} // namespace Poker
