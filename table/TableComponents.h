#pragma once

// Registers the card-table framework's component types ("IPlayer", "IPlayerCommon", "IPlayerHand",
// "ITimer", "IChatBubble", "TextCurrency") with the component registry. Call once at start-up, after the
// card components' registration.
void RegisterTableComponents();
