#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPlayerPot.h"
#include "table/TableComponents.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/local/PKMainPlayer.h"

namespace Poker {

void RegisterLocalComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    // The user's seat view carries the ordinary seat view's data plus the meter and the bet panel; its base
    // registration binds the shared part.
    ComponentRegistry::Register<PKMainPlayer>("PKMainPlayer", [](PKMainPlayer& c, ComponentBinding& b) {
        BindPlayer(c, b);
        b.Reference("bet", c.bet);
        b.Reference("pot", c.pot);
        b.Reference("putBack", c.putBack);
        b.Reference("tranCommonAndHand", c.tranCommonAndHand);
        b.Reference("cardUI", c.cardUI);
        b.Reference("parWin", c.parWin);
        b.Reference("tranAllIn", c.tranAllIn);
        BindBarScore(b, c.barScore);
        b.Reference("playerControl", c.playerControl);
    });
    ComponentRegistry::Register<PKMainSlot>("PKMainSlot", [](PKMainSlot& c, ComponentBinding& b) {
        b.Property("index", c.index);
        b.Reference("panelPlayer", c.panelPlayer);
        b.Reference("panelJoin", c.panelJoin);
        b.Reference("tranDealer", c.tranDealer);
        b.Reference("player", c.player);
        b.Reference("txtPos", c.txtPos);
        b.Reference("mainPlayer", c.mainPlayer);
    });
    ComponentRegistry::RegisterMethod<PKMainPlayer>("RequestStandUp", &PKMainPlayer::RequestStandUp);
}

} // namespace Poker
