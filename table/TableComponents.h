#pragma once

// Registers the card-table framework's component types ("IPlayer", "IPlayerCommon", "IPlayerHand",
// "ITimer", "IChatBubble", "TextCurrency") with the component registry. Call once at start-up, after the
// card components' registration.
void RegisterTableComponents();

class ICardGame;
class IPlayer;
class IPlayerCommon;
class IPlayerHand;
class ITimer;
namespace Host {
class ComponentBinding;
}

// The bindings of the base types, for the registrations of the views derived from them.
void BindPlayer(IPlayer& player, Host::ComponentBinding& b);
void BindPlayerCommon(IPlayerCommon& common, Host::ComponentBinding& b);
void BindPlayerHand(IPlayerHand& hand, Host::ComponentBinding& b);
void BindTimer(ITimer& timer, Host::ComponentBinding& b);
// The dealer anchor ("tranDealer") of a table game, for the concrete table's registration.
void BindCardGame(ICardGame& game, Host::ComponentBinding& b);
