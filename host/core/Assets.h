#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace Host {

class Template;

// Assets looked up by path, as the engine's resource folders: a path is relative to the asset root
// (RuntimeOptions::assetRoot) and has no extension ("Games/Configs/AvatarConfigs" is the file
// "<assetRoot>/Games/Configs/AvatarConfigs.json"). Paths are checked: an absolute path, a ".." part or a
// backslash is refused (error log, nothing loaded).
//
// JSON configuration assets and templates are built in. Other kinds (sprites, audio clips) come from loaders
// that their modules register for their C++ type (loaders are process-wide; caches belong to the current
// runtime); Load<T> caches what a loader returns, per path. Main thread only.
class Assets {
public:
    // The root the paths are relative to.
    static std::filesystem::path Root();
    // The file of a path with the given extension (".json" by default); nullopt for a refused path.
    static std::optional<std::filesystem::path> FileOf(std::string_view path,
                                                       std::string_view extension = ".json");

    // A JSON configuration asset; nullopt with an error log when the file is missing or not valid JSON.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    // The template at a path (parsed once, then cached); nullptr with an error log when missing or invalid.
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);

    // Loader of assets of type T by path (returns nullptr when there is none). Replaces an earlier loader of
    // T.
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(std::string_view path)> loader) {
        SetLoader(typeid(T), [loader = std::move(loader)](std::string_view p) -> std::shared_ptr<void> {
            return loader(p);
        });
    }
    // Loader of every asset of type T in a folder, each with its name ("Games/Cards" -> "0".."51", "-1").
    template <class T>
    static void RegisterFolderLoader(
        std::function<std::vector<std::pair<std::string, std::shared_ptr<T>>>(std::string_view folder)>
            loader) {
        SetFolderLoader(typeid(T), [loader = std::move(loader)](std::string_view f) {
            std::vector<std::pair<std::string, std::shared_ptr<void>>> out;
            for (auto& [name, asset] : loader(f)) {
                out.emplace_back(name, std::move(asset));
            }
            return out;
        });
    }
    static bool HasLoader(std::type_index type);

    // The asset of type T at a path, through T's loader (cached); nullptr when there is no loader or no
    // asset.
    template <class T> static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }
    template <class T>
    static std::vector<std::pair<std::string, std::shared_ptr<T>>> LoadAll(std::string_view folder) {
        std::vector<std::pair<std::string, std::shared_ptr<T>>> out;
        for (auto& [name, asset] : LoadAllErased(typeid(T), folder)) {
            out.emplace_back(name, std::static_pointer_cast<T>(asset));
        }
        return out;
    }

    // Forgets every cached asset and template (loaders stay).
    static void ClearCache();

    using ErasedLoader = std::function<std::shared_ptr<void>(std::string_view)>;
    using ErasedFolderLoader =
        std::function<std::vector<std::pair<std::string, std::shared_ptr<void>>>(std::string_view)>;

private:
    static void SetLoader(std::type_index type, ErasedLoader loader);
    static void SetFolderLoader(std::type_index type, ErasedFolderLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static std::vector<std::pair<std::string, std::shared_ptr<void>>> LoadAllErased(std::type_index type,
                                                                                    std::string_view folder);
};

} // namespace Host
