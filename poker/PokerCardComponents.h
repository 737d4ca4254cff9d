#pragma once

// Registers the poker card view ("PKCard") with the component registry. Call once at start-up, after
// RegisterCardComponents.
void RegisterPokerCardComponents();
