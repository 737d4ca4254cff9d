#pragma once

// Registers every component type of the game's scenes and templates (framework, lobby and menus, shop,
// ads, profile, settings, the card table and the poker table), and installs the seats' avatar decoder.
// The host's own UI types and sprite loaders are registered by the caller, which knows its asset roots.
void RegisterGameComponents();
