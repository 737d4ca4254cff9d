#pragma once

#include "framework/BoosterCommodity.h"
#include "host/ui/Sprite.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

using Picture = Host::Ui::SpritePtr;

struct BoosterConfig {
    BoosterType type = BoosterType::NONE;
    std::string name;
    std::string description;
    Picture spr;
};

struct CoinSpriteConfig {
    std::int32_t coin = 0;
    Picture spr;
};

// A bet kind's icon; the kind is the table's bet-type number.
struct PKBetTypeSpriteConfig {
    std::int32_t type = 0;
    Picture spr;
};

// "Games/Configs/GameAssetConfigs": the currencies, the coin pictures by threshold and the bet-kind icons.
// Data: {"boosters": [{"type": 0, "name": "", "description": "", "spr": "<sprite path>"}],
//        "coinSprites": [{"coin": 0, "spr": "<sprite path>"}], "pkBetSprites": [{"type": 1, "spr": "..."}]}
class GameAssetConfigs {
public:
    static constexpr const char* kPath = "Games/Configs/GameAssetConfigs";

    std::vector<BoosterConfig> boosters;
    std::vector<CoinSpriteConfig> coinSprites;
    std::vector<PKBetTypeSpriteConfig> pkBetSprites;

    // Loaded through the asset loader on first use; none while it cannot be loaded.
    static std::shared_ptr<const GameAssetConfigs> Instance();
    static void ResetInstance();
    static std::shared_ptr<const GameAssetConfigs> FromJson(const nlohmann::json& j);

    Picture GetPKBetTypeSprite(std::int32_t betType) const;
    const BoosterConfig* GetBooster(BoosterType type) const;
    // The picture of the last entry whose threshold is below the amount, else the first; none when empty.
    Picture GetCoinSprite(std::int32_t amount) const;
    // The entry at the index, the last one at or beyond the end; none for a negative index or an empty list.
    Picture GetCoinSpriteWithIndex(std::int32_t index) const;
};

// "Games/Configs/AvatarConfigs": the built-in avatars; a picture's name is its avatar id, the first is the
// default. Data: {"avatars": ["<sprite path>", ...]}.
class AvatarsConfigs {
public:
    static constexpr const char* kPath = "Games/Configs/AvatarConfigs";

    std::vector<Picture> avatars;

    static std::shared_ptr<const AvatarsConfigs> Instance();
    static void ResetInstance();
    static std::shared_ptr<const AvatarsConfigs> FromJson(const nlohmann::json& j);

    // The picture named `id`, else the first; none when the list is empty.
    Picture GetAvatarByID(std::string_view id) const;
    bool isAvatarValid(std::string_view id) const;
};

// An audio clip of the sound configuration: its name is the sound key and the clip the player plays.
struct AudioClip {
    std::string name;
};

// "Games/Configs/SoundConfig": every sound effect. Data: {"sounds": ["button_click", ...]}.
class SoundConfigs {
public:
    static constexpr const char* kPath = "Games/Configs/SoundConfig";

    std::vector<AudioClip> sounds;

    static std::shared_ptr<const SoundConfigs> Instance();
    static void ResetInstance();
    static std::shared_ptr<const SoundConfigs> FromJson(const nlohmann::json& j);

    // The clip named `key` (cached after the first find); none, with the error "CLIP NULL: <key>", when there
    // is none.
    const AudioClip* GetAudioByName(std::string_view key) const;
    // How many lookups searched the list (the cache is not searched).
    int SearchCount() const { return searches_; }

private:
    mutable std::map<std::string, std::size_t, std::less<>> temps;
    mutable int searches_ = 0;
};
