#pragma once

// Registers the table scene's types (the scene controller, the table controller and the leave-table panel)
// with the component registry. Call once at start-up, after the view types are registered.
void RegisterPokerSceneComponents();
