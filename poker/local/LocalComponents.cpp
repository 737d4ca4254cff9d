/*
 * Ties two component names to their types and Bind functions, and two method names to
 * PKMainPlayer; a string must match exactly what is later looked up.
 */
#include "host/core/ComponentRegistry.h"
#include "poker/local/PKMainPlayer.h"

namespace Poker {

void RegisterLocalComponents() {
    using Host::ComponentRegistry;
    ComponentRegistry::Register<PKMainPlayer>("PKMainPlayer", &PKMainPlayer::Bind);
    ComponentRegistry::Register<PKMainSlot>("PKMainSlot", &PKMainSlot::Bind);
    ComponentRegistry::RegisterMethod<PKMainPlayer>("RequestStandUp", &PKMainPlayer::RequestStandUp);
    ComponentRegistry::RegisterMethod<PKMainPlayer>("OnClickProfile", &PKMainPlayer::OnClickProfile);
}

} // namespace Poker
