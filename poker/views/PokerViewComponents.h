#pragma once

// Registers the poker table's view types (seat slot, seat view and its panel and ring, board, pot, win
// banner, bet stack, chip stack, card markers, hand view) with the component registry and installs the poker
// card model as the hands' card factory. Call once at start-up, after RegisterTableComponents and
// RegisterPokerCardComponents.
void RegisterPokerViewComponents();

namespace Host {
class ComponentBinding;
}
namespace Poker {
class PKPlayer;
class PKSlot;
} // namespace Poker

// The bindings of the seat view and the slot, for the registrations of the user's own seat and slot.
void BindPokerPlayer(Poker::PKPlayer& player, Host::ComponentBinding& b);
void BindPokerSlot(Poker::PKSlot& slot, Host::ComponentBinding& b);
