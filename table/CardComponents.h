#pragma once

// Registers the card view and image registry types ("ICard", "CardManager") with the component registry.
// Call once at start-up, after the UI toolkit's registration.
void RegisterCardComponents();

class ICard;
namespace Host {
class ComponentBinding;
}

// Binds a card view's data as the "ICard" type does (references "panel", "imgCard"; property "id"), for
// the registrations of card views derived from ICard.
void BindCard(ICard& card, Host::ComponentBinding& b);
