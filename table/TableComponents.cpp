/*
 * Fills the component registry with the six table types, pairing the name that template data gives
 * as "type" with the class and its static Bind, so this has to run before a template naming them
 * is instantiated.
 */
#include "table/TableComponents.h"

#include "host/core/ComponentRegistry.h"
#include "table/ICardGame.h"
#include "table/IChatBubble.h"
#include "table/IPlayer.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"
#include "table/TextCurrency.h"

void RegisterTableComponents() {
    using Host::ComponentRegistry;
    ComponentRegistry::Register<IPlayer>("IPlayer", &IPlayer::Bind);
    ComponentRegistry::Register<IPlayerCommon>("IPlayerCommon", &IPlayerCommon::Bind);
    ComponentRegistry::Register<IPlayerHand>("IPlayerHand", &IPlayerHand::Bind);
    ComponentRegistry::Register<ITimer>("ITimer", &ITimer::Bind);
    ComponentRegistry::Register<IChatBubble>("IChatBubble", &IChatBubble::Bind);
    ComponentRegistry::Register<TextCurrency>("TextCurrency", &TextCurrency::Bind);
}
