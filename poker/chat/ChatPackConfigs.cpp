/*
 * Parses the ready-made chat lines from JSON into typed lists, shares one loaded pack across the
 * process and picks lines for a mood. FromJson fills both lists through the same reader, Instance
 * holds the result until ResetInstance drops it, and GetChatByType copies lines out, so callers
 * can change their answer without touching the shared pack.
 */
#include "poker/chat/ChatPackConfigs.h"

#include "framework/LanguageManager.h"
#include "framework/LoaderUtility.h"

#include <nlohmann/json.hpp>

namespace Poker {
namespace {

std::shared_ptr<const ChatPackConfigs> _instance;

std::vector<ChatPackConfig> ReadLines(const nlohmann::json& j, const char* key) {
    std::vector<ChatPackConfig> out;
    for (const auto& entry : j.value(key, nlohmann::json::array())) {
        ChatPackConfig line(entry.value("content", std::string()));
        // A missing chatType becomes -1, RANDOM. A number outside the enum is kept as it is, so
        // such a line matches no named type but can still fill up an answer.
        line.chatType = static_cast<ChatPackConfig::ChatType>(entry.value("chatType", -1));
        line.key = entry.value("key", std::string());
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace

std::string ChatPackConfig::Text() const {
    if (key.empty() || LanguageManager::ExistingInstance() == nullptr) {
        return content;
    }
    // The text table answers a key it does not hold with the key itself.
    std::string text = CommonText(key);
    return text.empty() || text == key ? content : text;
}

std::shared_ptr<const ChatPackConfigs> ChatPackConfigs::Instance() {
    if (!_instance) {
        _instance = LoaderUtility::Instance()->GetAsset<ChatPackConfigs>(kPath);
    }
    return _instance;
}

void ChatPackConfigs::ResetInstance() {
    _instance.reset();
}

std::shared_ptr<const ChatPackConfigs> ChatPackConfigs::FromJson(const nlohmann::json& j) {
    auto out = std::make_shared<ChatPackConfigs>();
    out->configs = ReadLines(j, "configs");
    out->backup = ReadLines(j, "backup");
    return out;
}

std::vector<ChatPackConfig> ChatPackConfigs::GetChatByType(ChatPackConfig::ChatType type,
                                                           std::int32_t numGet) const {
    std::vector<ChatPackConfig> out;
    for (const ChatPackConfig& line : configs) {
        if (line.chatType == type) {
            out.push_back(line);
        }
    }
    // Enough lines of the type end the search here, and so does a numGet of 0 or less.
    if (std::ssize(out) >= numGet) {
        return out;
    }
    for (const ChatPackConfig& line : configs) {
        if (std::ssize(out) >= numGet) {
            break;
        }
        // Lines of the type are already in the answer; skipping them keeps them from appearing
        // twice.
        if (line.chatType != type) {
            out.push_back(line);
        }
    }
    return out;
}

} // namespace Poker
