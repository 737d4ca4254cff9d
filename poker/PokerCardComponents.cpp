#include "poker/PokerCardComponents.h"

#include "host/core/ComponentRegistry.h"
#include "poker/PKCard.h"
#include "table/CardComponents.h"

void RegisterPokerCardComponents() {
    Host::ComponentRegistry::Register<Poker::PKCard>("PKCard",
                                                     [](Poker::PKCard& c, Host::ComponentBinding& b) {
                                                         BindCard(c, b);
                                                         b.Reference("tranHightLight", c.tranHightLight);
                                                     });
}
