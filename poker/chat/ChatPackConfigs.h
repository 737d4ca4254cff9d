#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Poker {

// One ready-made chat line and the mood it suits.
struct ChatPackConfig {
    enum class ChatType : std::int32_t { RANDOM = -1, HAPPY = 1, LOSE = 2, CONGRAT = 3 };

    ChatPackConfig() = default;
    explicit ChatPackConfig(std::string line) : content(std::move(line)) {}

    std::string content;
    ChatType chatType = ChatType::RANDOM;
    // The Commons text key of the line in the player's language; empty, or missing from the text table, keeps
    // `content`.
    std::string key;

    // The line as the player sees and sends it.
    std::string Text() const;
};

// "Games/Configs/ChatPackConfigs": the table chat's ready-made lines in their configured order.
// Data: {"configs": [{"content": "Nice hand!", "chatType": 3, "key": "CHAT_LINE_NICE_HAND"}], "backup": []}
class ChatPackConfigs {
public:
    static constexpr const char* kPath = "Games/Configs/ChatPackConfigs";

    std::vector<ChatPackConfig> configs;
    // Kept with the asset; nothing reads it.
    std::vector<ChatPackConfig> backup;

    // Loaded through the asset loader on first use and held; loaded again only when the held one is gone.
    // None while it cannot be loaded.
    static std::shared_ptr<const ChatPackConfigs> Instance();
    static void ResetInstance();
    static std::shared_ptr<const ChatPackConfigs> FromJson(const nlohmann::json& j);

    // Every line of the type in list order; when there are fewer than numGet of them, lines of the other
    // types follow in list order until numGet are reached or the list ends. The answer may hold more than
    // numGet lines when the type alone has that many.
    std::vector<ChatPackConfig> GetChatByType(ChatPackConfig::ChatType type, std::int32_t numGet) const;
};

} // namespace Poker
