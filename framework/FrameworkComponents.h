#pragma once

// Registers the framework's component types and their handler methods with the component registry, so
// scenes and templates can carry them. Call once at start-up, after the UI toolkit's registration.
void RegisterFrameworkComponents();
