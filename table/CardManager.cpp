#include "table/CardManager.h"

#include "host/core/Assets.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

// A sprite name read as a whole decimal number ("-1", "12"); nothing for anything else ("card", "7a", "").
std::optional<std::int32_t> ParseCardId(const std::string& name) {
    std::int32_t value = 0;
    const char* first = name.data();
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (name.empty() || error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

} // namespace

void CardManager::LoadAllCard() {
    cards.clear();
    loaded_ = true;
    for (auto& [name, sprite] : Host::Assets::LoadAll<Host::Ui::Sprite>(kCardFolder)) {
        const std::optional<std::int32_t> id = ParseCardId(name);
        if (!id || *id == -99 || !sprite) {
            continue;
        }
        cards.emplace(*id, std::move(sprite)); // keeps the first sprite of an id
    }
}

Host::Ui::SpritePtr CardManager::GetSpriteById(std::int32_t cardId) {
    if (!loaded_) {
        LoadAllCard();
    }
    auto it = cards.find(cardId);
    return it == cards.end() ? nullptr : it->second;
}
