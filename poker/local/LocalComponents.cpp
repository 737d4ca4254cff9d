#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/views/PokerViewComponents.h"

namespace Poker {

void RegisterLocalComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    // The user's seat view carries the ordinary seat view's data plus the meter and the bet panel; its base
    // registration binds the shared part.
    ComponentRegistry::Register<PKMainPlayer>("PKMainPlayer", [](PKMainPlayer& c, ComponentBinding& b) {
        BindPokerPlayer(c, b);
        BindBarScore(b, c.barScore);
        b.Reference("playerControl", c.playerControl);
    });
    ComponentRegistry::Register<PKMainSlot>("PKMainSlot", [](PKMainSlot& c, ComponentBinding& b) {
        BindPokerSlot(c, b);
        b.Reference("mainPlayer", c.mainPlayer);
    });
    ComponentRegistry::RegisterMethod<PKMainPlayer>("RequestStandUp", &PKMainPlayer::RequestStandUp);
}

} // namespace Poker
