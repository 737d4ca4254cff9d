#pragma once

#include "table/ICardGame.h"
#include "table/IPlayer.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"

// Registers the card-table framework's component types ("IPlayer", "IPlayerCommon", "IPlayerHand",
// "ITimer", "IChatBubble", "TextCurrency") with the component registry. Call once at start-up, after the
// card components' registration.
void RegisterTableComponents();

// Old names of the base types' binders, kept until the game's registrations use T::Bind.
inline void BindPlayer(IPlayer& player, Host::ComponentBinding& b) {
    IPlayer::Bind(player, b);
}
inline void BindPlayerCommon(IPlayerCommon& common, Host::ComponentBinding& b) {
    IPlayerCommon::Bind(common, b);
}
inline void BindPlayerHand(IPlayerHand& hand, Host::ComponentBinding& b) {
    IPlayerHand::Bind(hand, b);
}
inline void BindTimer(ITimer& timer, Host::ComponentBinding& b) {
    ITimer::Bind(timer, b);
}
inline void BindCardGame(ICardGame& game, Host::ComponentBinding& b) {
    ICardGame::Bind(game, b);
}
