#pragma once

// Registers the poker table's view types (seat slot, seat view and its panel and ring, board, pot, win
// banner, bet stack, chip stack, card markers, hand view) with the component registry and installs the poker
// card model as the hands' card factory. Call once at start-up, after RegisterTableComponents and
// RegisterPokerCardComponents.
void RegisterPokerViewComponents();
