/*
 * Makes the poker card view known to the component registry under the name "PKCard".
 */
#include "poker/PokerCardComponents.h"

#include "host/core/ComponentRegistry.h"
#include "poker/PKCard.h"

void RegisterPokerCardComponents() {
    Host::ComponentRegistry::Register<Poker::PKCard>("PKCard", &Poker::PKCard::Bind);
}
