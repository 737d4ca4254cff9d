#pragma once

// Registers the generic widgets with the component registry, so templates create and bind them by name:
// "TabBase", "Tab", "TabContent", "TextProgress", "ToggleFx", "userCustomTogglt" and
// "Talvor.Components.LayoutCustom", with the handler methods "ToggleFx.ChangeShow" and
// "userCustomTogglt.ChangeShow". Call once at start-up, after the toolkit's own registration.
void RegisterWidgetComponents();
