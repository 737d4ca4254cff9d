#pragma once

#include "host/ui/Color.h"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace Host::Ui {

// Registers every widget type of the toolkit with the component registry, so
// templates and scenes can create and bind them by name ("RectTransform",
// "Canvas", "CanvasGroup", "RectMask2D", "Image", "Text", "Button", "Toggle",
// "ToggleGroup", "Slider", "InputField", "ScrollRect", "Dropdown",
// "LineLayoutGroup", "GridLayoutGroup", "ContentSizeFitter"). Call once at start-up.
void RegisterUiComponents();

// Registers the sprite loaders with the asset registry: a sprite path
// ("Games/Cards/12") is the SVG file "<root>/<path>.svg" under the asset root,
// or else under each of `extraRoots` in order (where the build writes the
// generated card faces and avatars). A folder lists every SVG in it across the
// roots, a name found in an earlier root hiding the same name later, in name
// order.
void RegisterSpriteLoaders(std::vector<std::filesystem::path> extraRoots = {});

// Where the build wrote the generated sprites and sounds ("Games/Cards",
// "Art/Avatars", "Art/Chips", "Sounds"); the environment variable
// ZORVEX_GENERATED_ASSETS overrides it.
std::filesystem::path GeneratedAssetRoot();

// Colours in data: "#RRGGBB", "#RRGGBBAA", a colour name, or [r, g, b, a] in 0..1.
void from_json(const nlohmann::json& j, Color& c);

} // namespace Host::Ui
