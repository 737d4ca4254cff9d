#pragma once

#include "table/ICard.h"

// Registers the card view and image registry types ("ICard", "CardManager") with the component registry.
// Call once at start-up, after the UI toolkit's registration.
void RegisterCardComponents();

// Old name of ICard::Bind, kept until the game's card registration uses it.
inline void BindCard(ICard& card, Host::ComponentBinding& b) {
    ICard::Bind(card, b);
}
