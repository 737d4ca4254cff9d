#pragma once

#include "host/core/Assets.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiComponents.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Host::Render::Testing {

// The project's source folder: ZORVEX_SOURCE_DIR from the test environment,
// else the folder the build was configured from.
inline std::filesystem::path SourceDir() {
    if (const char* env = std::getenv("ZORVEX_SOURCE_DIR"); env && *env)
        return env;
#ifdef ZORVEX_SOURCE_DIR_DEFAULT
    return ZORVEX_SOURCE_DIR_DEFAULT;
#else
    return ".";
#endif
}

inline std::filesystem::path GalleryFile() {
    return SourceDir() / "host/ui/tests/data/Gallery.json";
}
inline std::filesystem::path GalleryReference() {
    return SourceDir() / "host/ui/tests/data/Gallery.png";
}

// A runtime whose assets are the project's, with the widget types and sprite
// loaders registered.
inline std::unique_ptr<Runtime> MakeRuntime() {
    RuntimeOptions options;
    options.assetRoot = SourceDir() / "assets";
    auto runtime = std::make_unique<Runtime>(options);
    Ui::EventSystem::Reset();
    Ui::RegisterUiComponents();
    Ui::RegisterSpriteLoaders({Ui::GeneratedAssetRoot()});
    return runtime;
}

// A canvas of the reference size, and a picture of `size` units on it showing `sprite`.
inline GameObject& CreateCanvas() {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Ui::RectTransform>().SetSizeDelta({1280, 720});
    canvas.AddComponent<Ui::Canvas>();
    return canvas;
}
inline Ui::Image& CreatePicture(GameObject& canvas, const char* name, Vec2 size,
                                std::shared_ptr<Ui::Sprite> sprite) {
    GameObject& picture = GameObject::Create(name, &canvas.transform());
    picture.AddComponent<Ui::RectTransform>().SetSizeDelta(size);
    Ui::Image& image = picture.AddComponent<Ui::Image>();
    image.SetSprite(std::move(sprite));
    return image;
}

// Builds the gallery (every widget kind and sprite) from its template; the
// error of a failed instantiation in `error`.
inline GameObject* LoadGallery(std::string* error = nullptr) {
    std::ifstream in(GalleryFile());
    if (!in) {
        if (error)
            *error = "cannot read " + GalleryFile().string();
        return nullptr;
    }
    nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) {
        if (error)
            *error = "the gallery is not valid JSON";
        return nullptr;
    }
    Template tmpl("Gallery", std::move(data));
    InstantiateResult r = TryInstantiate(tmpl);
    if (error)
        *error = r.error;
    return r.object;
}

} // namespace Host::Render::Testing
