#pragma once

// The client's scenes.
namespace SceneName {
inline constexpr const char* SCENE_LOADING = "LoadingScene";
inline constexpr const char* SCENE_HOME = "HomeScene";
inline constexpr const char* SCENE_GAME = "PokerZorvexScene";
} // namespace SceneName
