/*
 * Registers the two bet panel components and their handlers under text names, so that they can be
 * found by string at run time. Each component is registered with its Bind function, which connects
 * its fields, and each handler is added separately under its component's type.
 */
#include "host/core/ComponentRegistry.h"
#include "poker/controls/PKPlayerControl.h"

namespace Poker {

// The names are literals, independent of the C++ identifiers: renaming a method here leaves its
// registered name as it was, and changing the text breaks whatever looks it up. A new handler
// needs its own line to be reachable by name.
void RegisterControlComponents() {
    using Host::ComponentRegistry;
    ComponentRegistry::Register<PKPlayerControl>("PKPlayerControl", &PKPlayerControl::Bind);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnFold", &PKPlayerControl::OnFold);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnCheck", &PKPlayerControl::OnCheck);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnCall", &PKPlayerControl::OnCall);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnBet", &PKPlayerControl::OnBet);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnRaise", &PKPlayerControl::OnRaise);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnAllIn", &PKPlayerControl::OnAllIn);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnAllInLow", &PKPlayerControl::OnAllInLow);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnChangeSliderValue",
                                                       &PKPlayerControl::OnChangeSliderValue);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnMaxBet", &PKPlayerControl::OnMaxBet);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnHaftPot", &PKPlayerControl::OnHaftPot);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnFullPot", &PKPlayerControl::OnFullPot);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnAddChipRaise", &PKPlayerControl::OnAddChipRaise);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnSubChipRaise", &PKPlayerControl::OnSubChipRaise);

    // The toggle has one handler for both directions; OnClickToggle reads the toggle's state
    // itself.
    ComponentRegistry::Register<PKToggleMainPlayerControl>("PKToggleMainPlayerControl",
                                                           &PKToggleMainPlayerControl::Bind);
    ComponentRegistry::RegisterMethod<PKToggleMainPlayerControl>("OnClickToggle",
                                                                 &PKToggleMainPlayerControl::OnClickToggle);
}

} // namespace Poker
