/*
 * Turns asset paths into files under the root and loads JSON, templates and other kinds of assets
 * through them. JSON reads go through FileOf and the typed loads call SafePath themselves, so a
 * path is checked before a file is opened or a loader sees it. Loaders sit in one static table
 * while the caches sit in the current runtime; without a runtime loading still works, but nothing
 * is cached. Refused paths and missing loaders give nullopt, nullptr or an empty list.
 */
#include "host/core/Assets.h"

#include "host/core/Debug.h"
#include "host/core/RuntimeImpl.h"
#include "host/core/Template.h"

#include <fstream>
#include <mutex>

namespace Host {

namespace {

struct Loaders {
    std::map<std::type_index, Assets::ErasedLoader> single;
    std::map<std::type_index, Assets::ErasedFolderLoader> folder;
};

// Built on first use, so a loader can be registered from a static initialiser, whatever order
// those run in.
Loaders& TheLoaders() {
    static Loaders loaders;
    return loaders;
}

// Compares whole parts: "a/../b" is refused at its second part, while "a..b" passes. A leading
// slash matters because joining an absolute path with operator/ would discard the root, and a zero
// byte because it would end the name early in system calls.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The <= gives the empty part after a trailing slash its own round: for "a/" start becomes 2,
    // which is the size, the search finds no further slash and the loop ends.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::optional<nlohmann::json> ReadJson(std::string_view path, bool quietIfMissing = false) {
    const auto file = Assets::FileOf(path);
    if (!file) {
        Debug::LogError("Asset path refused: \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        if (!quietIfMissing) {
            Debug::LogError("No asset at \"" + std::string(path) + "\"");
        }
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Debug::LogError("Asset \"" + std::string(path) + "\" is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

} // namespace

std::filesystem::path Assets::Root() {
    RuntimeImpl* impl = CurrentImpl();
    return impl ? impl->rt.options().assetRoot : std::filesystem::path("assets");
}

std::optional<std::filesystem::path> Assets::FileOf(std::string_view path, std::string_view extension) {
    if (!SafePath(path)) {
        return std::nullopt;
    }
    return Root() / (std::string(path) + std::string(extension));
}

std::optional<nlohmann::json> Assets::LoadJson(std::string_view path) {
    return ReadJson(path);
}

std::shared_ptr<const Template> Assets::LoadTemplate(std::string_view path) {
    RuntimeImpl* impl = CurrentImpl();
    if (impl != nullptr) {
        // Only templates that were read successfully are in here, so a path that failed is read,
        // and its error logged, again on the next call.
        if (auto it = impl->templateCache.find(path); it != impl->templateCache.end()) {
            return it->second;
        }
    }
    auto json = ReadJson(path);
    if (!json) {
        return nullptr;
    }
    if (!json->is_object()) {
        Debug::LogError("Template \"" + std::string(path) + "\" is not a JSON object");
        return nullptr;
    }
    auto tmpl = std::make_shared<const Template>(std::string(path), std::move(*json));
    if (impl != nullptr) {
        impl->templateCache.emplace(std::string(path), tmpl);
    }
    return tmpl;
}

void Assets::SetLoader(std::type_index type, ErasedLoader loader) {
    TheLoaders().single[type] = std::move(loader);
}

void Assets::SetFolderLoader(std::type_index type, ErasedFolderLoader loader) {
    TheLoaders().folder[type] = std::move(loader);
}

bool Assets::HasLoader(std::type_index type) {
    return TheLoaders().single.count(type) != 0;
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, std::string_view path) {
    if (!SafePath(path)) {
        Debug::LogError("Asset path refused: \"" + std::string(path) + "\"");
        return nullptr;
    }
    auto it = TheLoaders().single.find(type);
    if (it == TheLoaders().single.end()) {
        return nullptr;
    }
    RuntimeImpl* impl = CurrentImpl();
    // The type is part of the key, so one path can hold assets of different types without mixing
    // them up.
    const auto key = std::make_pair(type, std::string(path));
    if (impl != nullptr) {
        if (auto c = impl->assetCache.find(key); c != impl->assetCache.end()) {
            return c->second;
        }
    }
    std::shared_ptr<void> asset = it->second(path);
    // A null result is not cached; the next call asks the loader again.
    if (asset && impl != nullptr) {
        impl->assetCache.emplace(key, asset);
    }
    return asset;
}

std::vector<std::pair<std::string, std::shared_ptr<void>>> Assets::LoadAllErased(std::type_index type,
                                                                                 std::string_view folder) {
    if (!SafePath(folder)) {
        Debug::LogError("Asset path refused: \"" + std::string(folder) + "\"");
        return {};
    }
    auto it = TheLoaders().folder.find(type);
    if (it == TheLoaders().folder.end()) {
        return {};
    }
    // Folder results bypass the cache, so each call runs the loader.
    return it->second(folder);
}

void Assets::ClearCache() {
    if (RuntimeImpl* impl = CurrentImpl()) {
        // Templates and assets still held elsewhere live on through their shared_ptr.
        impl->templateCache.clear();
        impl->assetCache.clear();
    }
}

} // namespace Host
