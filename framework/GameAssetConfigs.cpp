/*
 * Builds the picture, avatar and sound tables from JSON and answers lookups on them. Each table
 * has one shared slot that is filled through LoaderUtility on the first Instance call and emptied
 * by ResetInstance. FromJson tolerates missing lists and missing pictures, so a lookup may return
 * null even for an entry that exists. Several lookups depend on the order of the lists in the
 * data, which FromJson keeps.
 */
#include "framework/GameAssetConfigs.h"

#include "framework/LoaderUtility.h"
#include "host/core/Assets.h"
#include "host/core/Debug.h"

#include <nlohmann/json.hpp>

namespace {

// A value that is not text, such as the null used when "spr" is absent, gives no picture and no
// warning. Only a path that fails to load is reported.
Picture LoadPicture(const nlohmann::json& value) {
    if (!value.is_string()) {
        return nullptr;
    }
    const std::string path = value.get<std::string>();
    Picture picture = Host::Assets::Load<Host::Ui::Sprite>(path);
    if (!picture) {
        Host::Debug::LogWarning("No picture at " + path);
    }
    return picture;
}

// A failed load leaves the slot empty, so the next call tries again instead of remembering the
// failure.
template <class T> std::shared_ptr<const T> Cached(std::shared_ptr<const T>& slot) {
    if (!slot) {
        LoaderUtility* loader = LoaderUtility::Instance();
        slot = loader->GetAsset<T>(T::kPath);
    }
    return slot;
}

std::shared_ptr<const GameAssetConfigs> _instance;
std::shared_ptr<const AvatarsConfigs> _isntanceAvatars;
std::shared_ptr<const SoundConfigs> _isntanceSounds;

} // namespace

// ---- GameAssetConfigs -----------------------------------------------------------------------------------

std::shared_ptr<const GameAssetConfigs> GameAssetConfigs::Instance() {
    return Cached(_instance);
}
// Only the slot's share is released. Callers that still hold the pointer keep the old table, and
// the next Instance call loads a new one.
void GameAssetConfigs::ResetInstance() {
    _instance.reset();
}

// Missing members fall back to defaults, but a member of the wrong type, such as text for "type",
// makes value() throw.
std::shared_ptr<const GameAssetConfigs> GameAssetConfigs::FromJson(const nlohmann::json& j) {
    auto out = std::make_shared<GameAssetConfigs>();
    for (const auto& b : j.value("boosters", nlohmann::json::array())) {
        BoosterConfig c;
        // An entry without a type gets -1 cast to BoosterType, so it is kept in the list and does
        // not pass for type 0.
        c.type = static_cast<BoosterType>(b.value("type", -1));
        c.name = b.value("name", "");
        c.description = b.value("description", "");
        c.spr = LoadPicture(b.value("spr", nlohmann::json()));
        out->boosters.push_back(std::move(c));
    }
    // The entries are not sorted here, so the data must list the thresholds in ascending order for
    // GetCoinSprite to choose properly.
    for (const auto& s : j.value("coinSprites", nlohmann::json::array())) {
        out->coinSprites.push_back({s.value("coin", 0), LoadPicture(s.value("spr", nlohmann::json()))});
    }
    for (const auto& s : j.value("pkBetSprites", nlohmann::json::array())) {
        out->pkBetSprites.push_back({s.value("type", 0), LoadPicture(s.value("spr", nlohmann::json()))});
    }
    return out;
}

// The first match wins. Null can mean an unknown bet type or a known one whose picture did not
// load.
Picture GameAssetConfigs::GetPKBetTypeSprite(std::int32_t betType) const {
    for (const auto& entry : pkBetSprites) {
        if (entry.type == betType) {
            return entry.spr;
        }
    }
    return nullptr;
}

// The pointer leads into this table's vector, so the caller must keep the shared table alive while
// using it.
const BoosterConfig* GameAssetConfigs::GetBooster(BoosterType type) const {
    for (const auto& entry : boosters) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

Picture GameAssetConfigs::GetCoinSprite(std::int32_t amount) const {
    if (coinSprites.empty()) {
        return nullptr;
    }
    // Searching from the end finds the highest threshold strictly below the amount. With
    // thresholds 0, 100 and 500, an amount of 100 gets the picture for 0 and 101 gets the one for
    // 100. An amount of 0 is above none of them and falls through to the first entry.
    for (auto it = coinSprites.rbegin(); it != coinSprites.rend(); ++it) {
        if (it->coin < amount) {
            return it->spr;
        }
    }
    return coinSprites.front().spr;
}

Picture GameAssetConfigs::GetCoinSpriteWithIndex(std::int32_t index) const {
    if (index < 0 || coinSprites.empty()) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(index);
    // With three entries, index 2 and index 7 both give the third picture.
    return i < coinSprites.size() ? coinSprites[i].spr : coinSprites.back().spr;
}

// ---- AvatarsConfigs -------------------------------------------------------------------------------------

std::shared_ptr<const AvatarsConfigs> AvatarsConfigs::Instance() {
    return Cached(_isntanceAvatars);
}
void AvatarsConfigs::ResetInstance() {
    _isntanceAvatars.reset();
}

std::shared_ptr<const AvatarsConfigs> AvatarsConfigs::FromJson(const nlohmann::json& j) {
    auto out = std::make_shared<AvatarsConfigs>();
    for (const auto& a : j.value("avatars", nlohmann::json::array())) {
        // Pictures that fail to load are left out, so the list holds no nulls and the lookups can
        // call Name() unchecked. If the first path fails, the next loaded picture becomes the
        // default.
        if (Picture p = LoadPicture(a)) {
            out->avatars.push_back(std::move(p));
        }
    }
    return out;
}

Picture AvatarsConfigs::GetAvatarByID(std::string_view id) const {
    if (avatars.empty()) {
        return nullptr;
    }
    if (!id.empty()) {
        for (const auto& p : avatars) {
            if (p->Name() == id) {
                return p;
            }
        }
    }
    return avatars.front();
}

// GetAvatarByID hides an unknown id behind the default picture; this tells the two cases apart. An
// empty id is never valid.
bool AvatarsConfigs::isAvatarValid(std::string_view id) const {
    if (id.empty()) {
        return false;
    }
    for (const auto& p : avatars) {
        if (p->Name() == id) {
            return true;
        }
    }
    return false;
}

// ---- SoundConfigs ---------------------------------------------------------------------------------------

std::shared_ptr<const SoundConfigs> SoundConfigs::Instance() {
    return Cached(_isntanceSounds);
}
void SoundConfigs::ResetInstance() {
    _isntanceSounds.reset();
}

std::shared_ptr<const SoundConfigs> SoundConfigs::FromJson(const nlohmann::json& j) {
    auto out = std::make_shared<SoundConfigs>();
    for (const auto& s : j.value("sounds", nlohmann::json::array())) {
        if (s.is_string()) {
            out->sounds.push_back({s.get<std::string>()});
        }
    }
    return out;
}

// The cache stores positions in the list and not pointers, so the list must not be reordered or
// shortened after a lookup. Only hits are cached: asking twice for a missing key searches the
// whole list twice and logs the error twice.
const AudioClip* SoundConfigs::GetAudioByName(std::string_view key) const {
    if (auto it = temps.find(key); it != temps.end()) {
        return &sounds[it->second];
    }
    ++searches_;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].name == key) {
            temps.emplace(std::string(key), i);
            return &sounds[i];
        }
    }
    Host::Debug::LogError("CLIP NULL: " + std::string(key));
    return nullptr;
}
