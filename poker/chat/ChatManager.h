#pragma once

#include "framework/MonoSingleton.h"
#include "host/core/Delegate.h"
#include "host/core/Object.h"
#include "poker/PKCardModel.h"
#include "poker/chat/ChatPackConfigs.h"
#include "poker/rule/PKRule.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Host {
class ComponentBinding;
}

namespace Core::Proto {
class ChatResponseBean;
}

namespace Poker {

class ChatDialog;
class QuickChatDialog;

// Player text as a label shows it: every "<" is followed by a zero-width space, so a colour tag typed into a
// nickname or a message shows as typed and never opens or closes a colour of the log.
std::string EscapeRichText(std::string_view text);
// True when the text has nothing but spaces, tabs and line breaks.
bool IsBlank(std::string_view text);

// The table chat: sends typed and ready-made lines on (game type, 5), adds the lines that arrive and the
// table's own status lines (buy-ins, winners) to the side panel, tells listeners of every received line (the
// table draws the bubble) and offers the quick-chat strip after a hand.
class ChatManager : public MonoSingleton<ChatManager> {
public:
    // Binds the template data of the component.
    static void Bind(ChatManager& c, Host::ComponentBinding& b);

    using ChatEventCallback = Host::Event<const Core::Proto::ChatResponseBean&>;

    static constexpr const char* kNameColor = "#CB8D00ff";
    // The table chat's scene template: the side panel, the quick-chat strip and the chat button, as a
    // full-screen layer of the table's canvas. The service itself is a scene object of its own, ahead of the
    // table (the table registers the chat handler when it is enabled).
    static constexpr const char* kTemplatePath = "GUI/Table/Chat/TableChat";
    // Lines the quick-chat strip asks for.
    static constexpr std::int32_t kQuickChatLines = 4;
    // The user's lines awaiting the table's answer that are remembered.
    static constexpr std::size_t kMaxUnanswered = 16;

    // The table's panels; when unset they are looked up in the scene at first use.
    Host::WeakRef<ChatDialog> dialogSide;
    Host::WeakRef<QuickChatDialog> dialogQC;
    ChatEventCallback getChatCallback;

    // The chat handler on (current game type, 5); the table registers and removes it with its own.
    void RegisterCallBack();
    void UnRegisterCallback();
    // A received line (or an error code for the user's own line). Answers false so later handlers of the
    // pair still run.
    bool OnChatResponse(const Core::Proto::ChatResponseBean& reply, int errorCode);

    // Sends the line as it is; a blank line is not sent.
    void RequestChatMessage(const std::string& message);
    // The same for a line the user typed: when the table refuses it, it goes back into the side panel's
    // input (when that is empty), so nothing typed is lost.
    void RequestTypedChatMessage(const std::string& message);
    void SendChat(const std::string& chat);

    // "<color=#CB8D00ff>{name}</color>: {message}" with both parts escaped.
    static std::string ConvertChat(std::string_view userName, std::string_view chatContent);
    // Adds a player's line; a blank name or message adds nothing.
    void OnGetResponseChat(std::string_view userName, std::string_view chatContent);
    // Adds a line as it is (the table's own text).
    void OnGetResponseChat(std::string_view chatContent);

    // Another player's buy-in: "{name}: buy in ${amount}" with the amount's magnitude.
    void ShowBuyInStatus(std::string_view userName, std::int64_t moneyBuyIn);
    // A winner of a shown-down hand with his hand's name and best cards. Only a real win is a winner line:
    // nothing is added for a money won of 0 or less.
    void AddStatus(std::string_view winnerNickname, std::int64_t moneyWin, PKHandType handType,
                   const std::vector<PKCardModel>& handWin);
    // A winner when everyone else folded; nothing for a money won of 0 or less.
    void AddStatus(std::string_view winnerNickname, std::int64_t moneyWin);
    // The localised hand name; empty for ERROR and for a kind without a name.
    static std::string convertCardType(PKHandType handType);

    // Opens the side panel (hiding the quick-chat strip) and fills its ready-made lines once.
    void ShowChatDialog();
    void ShowQuickChatDialog(ChatPackConfig::ChatType typeShow);
    // CONGRAT or HAPPY at even odds.
    void ShowQuickChatWinDialog();
    void ShowQuickChatLoseDialog();
    void HideQuickChatDialog();

    // The Commons key of the words that say why the table refused a line of the user's own, sent at
    // `sentAt` (unscaled seconds): too long, too many lines in the table's window, or else characters the
    // table does not take. The table answers every refusal with the same "not defined" code; the limits are
    // the contract's.
    std::string RefusalKey(const std::string& line, double sentAt) const;

private:
    struct SentLine {
        std::string text;
        bool typed = false;
        double sentAt = 0;
    };
    void Request(const std::string& message, bool typed);
    // The answer to the user's oldest unanswered line: the line itself to the table, or a refusal.
    void OnOwnLineAccepted();
    void OnOwnLineRefused(int errorCode);
    void ShowChatError(int errorCode);
    void ShowRefusal(const std::string& content);
    ChatDialog* SidePanel();
    QuickChatDialog* QuickStrip();

    int registeredCommand_ = 0;
    bool registered_ = false;
    // The error box of a refused line is up; further refusals while it shows open nothing more.
    bool errorShown_ = false;
    // The user's lines not answered yet, oldest first: the table answers each, in order, with the line
    // itself or with a refusal to him alone.
    std::deque<SentLine> unanswered_;
    // When the user's last accepted lines were sent (at most the contract's burst of them).
    std::deque<double> acceptedAt_;
};

} // namespace Poker
