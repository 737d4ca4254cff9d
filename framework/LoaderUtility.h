#pragma once

#include "host/core/MonoSingleton.h"
#include "host/core/Assets.h"
#include "host/core/Debug.h"
#include "host/core/Template.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

// One load of the asset loader: the group, the path as requested and what the load gave (may be none).
struct AssetData {
    std::string scene;
    std::string path;
    std::shared_ptr<const void> asset;
    std::type_index type = typeid(void);
};

struct AssetPath {
    std::string scene;
    std::string path;
};

// A configuration asset type reads itself from its JSON data.
template <class T>
concept JsonAsset = requires(const nlohmann::json& j) {
    { T::FromJson(j) } -> std::convertible_to<std::shared_ptr<const T>>;
};

// Loads configuration assets and templates by path once and keeps them. Asset kinds: templates
// (Host::Template), configuration assets with a static FromJson, and whatever Host::Assets has a loader for.
class LoaderUtility : public MonoSingleton<LoaderUtility> {
public:
    static constexpr const char* kApplicationGroup = "Application";

    std::vector<AssetData> loadeds;

    template <class T> std::shared_ptr<const T> GetAsset(std::string_view path) {
        return GetAsset<T>(kApplicationGroup, path);
    }

    // The first record of the group and path gives the asset; an asset of another type is an error (logged,
    // none returned). A record without an asset counts as a miss: the asset is loaded again and a new record
    // appended.
    template <class T> std::shared_ptr<const T> GetAsset(std::string_view group, std::string_view path) {
        for (const AssetData& record : loadeds) {
            if (record.scene == group && record.path == path) {
                if (record.asset) {
                    if (record.type != std::type_index(typeid(T))) {
                        Host::Debug::LogError("Asset at " + std::string(path) +
                                              " is not of the requested type");
                        return nullptr;
                    }
                    return std::static_pointer_cast<const T>(record.asset);
                }
                break;
            }
        }
        std::shared_ptr<const T> loaded = Load<T>(LookupPath(path));
        loadeds.push_back(AssetData{std::string(group), std::string(path), loaded, typeid(T)});
        return loaded;
    }

    // The lookup path of a requested path: its directory joined with the file name without extension.
    static std::string LookupPath(std::string_view path);

private:
    template <class T> static std::shared_ptr<const T> Load(const std::string& lookup) {
        if constexpr (std::is_same_v<T, Host::Template>) {
            return Host::Assets::LoadTemplate(lookup);
        } else if constexpr (JsonAsset<T>) {
            auto json = Host::Assets::LoadJson(lookup);
            if (!json) {
                return nullptr;
            }
            try {
                return T::FromJson(*json);
            } catch (const std::exception& e) {
                Host::Debug::LogError("Asset " + lookup + " cannot be read: " + e.what());
                return nullptr;
            }
        } else {
            return Host::Assets::Load<T>(lookup);
        }
    }
};
