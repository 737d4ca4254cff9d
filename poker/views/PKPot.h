#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <cstdint>

namespace Host {
class ComponentBinding;
}

namespace Host::Ui {
class Text;
}

namespace Poker {

// The pot label: "$1.5K" for 1500; plays the chip sound when the pot grows; never negative.
class PKPot : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKPot& c, Host::ComponentBinding& b);

    Host::WeakRef<Host::Ui::Text> txtPot;
    std::int64_t pot = 0;

    void OnSetPot(std::int64_t amount);
    void OnAddPot(std::int64_t amount);
    void OnClear() { OnSetPot(0); }

protected:
    void OnEnable() override;
};

} // namespace Poker
