#pragma once

// Registers the home screen's component types with the component registry, so the home scene and the rating
// dialog's template create and bind them by name: "TopMenuUI", "MidMenuUI", "BotMenuUI" and "RateDialog",
// with their button handlers. Call once at start-up, after the framework's own registration.
void RegisterHomeComponents();

// The home scene's check for a pending Facebook-link reward (install it as HomeScene::checkShowRewardLogin):
// runs BotMenuUI::CheckShowRewardLogin on the bottom bar of the loaded home scene; nothing without one.
void CheckShowRewardLoginAtHome();
