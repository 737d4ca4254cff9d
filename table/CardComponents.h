#pragma once

// Registers the card view and image registry types ("ICard", "CardManager") with the component registry.
// Call once at start-up, after the UI toolkit's registration.
void RegisterCardComponents();
