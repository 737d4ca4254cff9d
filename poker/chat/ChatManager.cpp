/*
 * Carries the table chat between the server link and the chat views. Requests leave through
 * RequestChatMessage; replies enter at OnChatResponse, which adds the line to the side panel and
 * then tells the listeners. The table's status lines join the same log through the one-argument
 * OnGetResponseChat, which adds text unchanged, so names must be escaped before they get there.
 * The panels are held by weak references that are looked up again when empty, and a panel that
 * can't be found is skipped.
 */
#include "poker/chat/ChatManager.h"

#include "framework/ErrorManager.h"
#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/TextFormat.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/services/RandomSource.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/TypedHandler.h"
#include "messages/common.h"
#include "poker/chat/ChatDialog.h"
#include "table/CardListText.h"

#include <limits>

namespace Poker {
namespace {

constexpr std::string_view kZeroWidthSpace = "\u200B";

// Read afresh at each call, so a request carries the game type in force when it is sent.
int CurrentGameType() {
    return JoinGameHelper::Instance()->gameType;
}

// The magnitude of an amount; the one amount without a positive counterpart stops at the largest.
std::int64_t Magnitude(std::int64_t amount) {
    // Negating the minimum would overflow a signed 64-bit value, which is undefined behaviour, so
    // it is handled before the negation. An ordinary amount such as -500 gives 500.
    if (amount == std::numeric_limits<std::int64_t>::min()) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return amount < 0 ? -amount : amount;
}

std::string Formatted(std::string_view key, std::initializer_list<std::string_view> args) {
    std::string pattern = CommonText(key);
    std::optional<std::string> text = FormatText(pattern, args);
    // A pattern that can't be formatted is logged and shown raw, so the status line still appears,
    // with its placeholders unfilled.
    if (!text) {
        Host::Debug::LogError("The text of " + std::string(key) + " is not a valid pattern");
        return pattern;
    }
    return *text;
}

} // namespace

ChatDialog* ChatManager::SidePanel() {
    // The reference is empty both when it was never set and when its panel has been destroyed, so
    // a new table's panel is found again. The result may be null and callers check for it.
    if (!dialogSide) {
        if (ChatDialog* found = Host::FindObjectOfType<ChatDialog>(true)) {
            dialogSide = Host::WeakRef<ChatDialog>(*found);
        }
    }
    return dialogSide.Get();
}

QuickChatDialog* ChatManager::QuickStrip() {
    if (!dialogQC) {
        if (QuickChatDialog* found = Host::FindObjectOfType<QuickChatDialog>(true)) {
            dialogQC = Host::WeakRef<QuickChatDialog>(*found);
        }
    }
    return dialogQC.Get();
}

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        // The "<" itself stays and the space follows it, so "<b>" still reads as typed but no
        // longer parses as a tag.
        if (c == '<') {
            out += kZeroWidthSpace;
        }
    }
    return out;
}

bool IsBlank(std::string_view text) {
    // An empty text is blank too, since the search finds nothing in it.
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void ChatManager::RegisterCallBack() {
    // Drops an earlier registration first, so calling this twice still leaves one handler and a
    // line is not added twice.
    UnRegisterCallback();
    // The command is remembered because the game type may have changed by the time the handler is
    // removed, and removal must name the pair used here.
    registeredCommand_ = CurrentGameType();
    registered_ = GameManagerServer::Instance()->RegisterCallback(
        registeredCommand_, MessageRespond::CardGameResponse::CHAT_ACTION,
        Link::Typed(*this, &ChatManager::OnChatResponse));
}

void ChatManager::UnRegisterCallback() {
    if (!registered_) {
        return;
    }
    // Cleared before the link is looked at, so the state is also right when the link has already
    // gone.
    registered_ = false;
    // Nothing to take back from a link that is gone; asking for it here must not start a new one.
    if (GameManagerServer* server = GameManagerServer::ExistingInstance()) {
        server->UnregisterCallback(registeredCommand_, MessageRespond::CardGameResponse::CHAT_ACTION,
                                   Link::Typed(*this, &ChatManager::OnChatResponse));
    }
}

bool ChatManager::OnChatResponse(const Core::Proto::ChatResponseBean& reply, int errorCode) {
    // An error reply carries no line to show: it is logged, reported to the player and goes no
    // further.
    if (errorCode != 0) {
        Host::Debug::LogError("CHAT ERROR CODE: " + std::to_string(errorCode));
        ShowChatError(errorCode);
        return false;
    }
    // An exception from the panel or from a listener is logged and ends here, so it does not reach
    // the link's dispatch.
    try {
        // A reply without a name or a message reaches neither the log nor the listeners.
        if (IsBlank(reply.Nickname()) || IsBlank(reply.Message())) {
            return false;
        }
        OnGetResponseChat(reply.Nickname(), reply.Message());
        getChatCallback.Invoke(reply);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("Chat line not shown: ") + e.what());
    }
    return false;
}

void ChatManager::ShowChatError(int errorCode) {
    MessageBox* box = MessageBox::ExistingInstance();
    // Both tests are needed: the flag stays set after the player closes the box, and a showing box
    // alone may belong to another message. Three refusals in a row thus open one box, and a
    // refusal after it closes opens a new one.
    if (errorShown_ && box != nullptr && box->isShowing) {
        return;
    }
    // Reset before the call, so the flag is set only if a box really came up.
    errorShown_ = false;
    errorShown_ = ErrorManager::Instance()->ShowErrorMessage(errorCode) != nullptr;
}

void ChatManager::RequestChatMessage(const std::string& message) {
    if (IsBlank(message)) {
        return;
    }
    Core::Proto::ChatRequestBean request;
    // The text travels unescaped; ConvertChat escapes it when it is shown.
    request.SetMessage(message);
    GameManagerServer::Instance()->Send(request, CurrentGameType(),
                                        MessageRequest::CardGameRequest::CHAT_ACTION);
}

void ChatManager::SendChat(const std::string& chat) {
    RequestChatMessage(chat);
}

std::string ChatManager::ConvertChat(std::string_view userName, std::string_view chatContent) {
    // Only the two player parts are escaped. The colour tag around the name must stay intact to
    // take effect.
    return "<color=" + std::string(kNameColor) + ">" + EscapeRichText(userName) +
           "</color>: " + EscapeRichText(chatContent);
}

void ChatManager::OnGetResponseChat(std::string_view userName, std::string_view chatContent) {
    if (IsBlank(userName) || IsBlank(chatContent)) {
        return;
    }
    OnGetResponseChat(ConvertChat(userName, chatContent));
}

void ChatManager::OnGetResponseChat(std::string_view chatContent) {
    // Without a side panel the line is dropped; nothing is kept for a panel that appears later.
    if (ChatDialog* side = SidePanel()) {
        side->AddChat(std::string(chatContent));
    }
}

void ChatManager::ShowBuyInStatus(std::string_view userName, std::int64_t moneyBuyIn) {
    // The two-argument overload escapes the name and colours it like a player's line. An amount of
    // -500 is shown as 500.
    OnGetResponseChat(userName, "buy in $" + GameUtils::FormatMoney(Magnitude(moneyBuyIn)));
}

void ChatManager::AddStatus(std::string_view winnerNickname, std::int64_t moneyWin, PKHandType handType,
                            const std::vector<PKCardModel>& handWin) {
    if (moneyWin <= 0 || IsBlank(winnerNickname)) {
        return;
    }
    const std::string status =
        Formatted("CHAT_NEWFULLSTATUS", {EscapeRichText(winnerNickname), GameUtils::FormatMoney(moneyWin),
                                         convertCardType(handType)});
    // The cards go on a second line of the same log entry.
    OnGetResponseChat(status + " \n " + GameUtils::ConvertCardsToString(handWin));
}

void ChatManager::AddStatus(std::string_view winnerNickname, std::int64_t moneyWin) {
    if (moneyWin <= 0 || IsBlank(winnerNickname)) {
        return;
    }
    OnGetResponseChat(
        Formatted("CHAT_NEWSHORTSTATUS", {EscapeRichText(winnerNickname), GameUtils::FormatMoney(moneyWin)}));
}

std::string ChatManager::convertCardType(PKHandType handType) {
    std::string_view key;
    switch (handType) {
    case PKHandType::HIGH_CARD:
        key = "SETTING_PANEL_HANDRANK_HighCard";
        break;
    case PKHandType::ONE_PAIR:
        key = "SETTING_PANEL_HANDRANK_Pair";
        break;
    case PKHandType::TWO_PAIR:
        key = "SETTING_PANEL_HANDRANK_TwoPairs";
        break;
    case PKHandType::THREE_OF_A_KIND:
        key = "SETTING_PANEL_HANDRANK_ThreeKnid";
        break;
    case PKHandType::STRAIGHT:
        key = "SETTING_PANEL_HANDRANK_Straight";
        break;
    case PKHandType::FLUSH:
        key = "SETTING_PANEL_HANDRANK_Flush";
        break;
    case PKHandType::FULL_HOUSE:
        key = "SETTING_PANEL_HANDRANK_FullHouse";
        break;
    case PKHandType::FOUR_OF_A_KIND:
        key = "SETTING_PANEL_HANDRANK_FouKind";
        break;
    case PKHandType::STRAIGHT_FLUSH:
        key = "SETTING_PANEL_HANDRANK_STRAIGHTFLUSH";
        break;
    case PKHandType::STRAIGHT_FLUSH_KING:
        key = "SETTING_PANEL_HANDRANK_ROYALFLUSH";
        break;
    // ERROR is an expected value and gives an empty name silently; a value outside the list is
    // logged as well.
    case PKHandType::ERROR:
        return "";
    default:
        Host::Debug::Log("eror");
        return "";
    }
    return CommonText(key);
}

void ChatManager::ShowChatDialog() {
    if (QuickChatDialog* strip = QuickStrip()) {
        strip->HideQuickChat();
    }
    if (ChatDialog* side = SidePanel()) {
        // Activated before OnShow, so the show animation and the filling of the pack start on an
        // active object.
        side->gameObject().SetActive(true);
        side->OnShow({}, {});
    }
}

void ChatManager::ShowQuickChatDialog(ChatPackConfig::ChatType typeShow) {
    QuickChatDialog* strip = QuickStrip();
    if (strip == nullptr) {
        return;
    }
    strip->ShowQuickChat(true);
    // With no pack the strip is still shown and its buttons keep their earlier lines. A pack with
    // too few lines of the type fills up with others.
    if (std::shared_ptr<const ChatPackConfigs> pack = ChatPackConfigs::Instance()) {
        strip->ParseQuickChat(pack->GetChatByType(typeShow, kQuickChatLines));
    }
}

void ChatManager::ShowQuickChatWinDialog() {
    // A draw of exactly 0.5 counts as CONGRAT.
    if (Host::DefaultRandomSource().Value() <= 0.5) {
        ShowQuickChatDialog(ChatPackConfig::ChatType::CONGRAT);
    } else {
        ShowQuickChatDialog(ChatPackConfig::ChatType::HAPPY);
    }
}

void ChatManager::ShowQuickChatLoseDialog() {
    ShowQuickChatDialog(ChatPackConfig::ChatType::LOSE);
}

void ChatManager::HideQuickChatDialog() {
    if (QuickChatDialog* strip = QuickStrip()) {
        strip->HideQuickChat();
    }
}

void ChatManager::Bind(ChatManager& c, Host::ComponentBinding& b) {
    // Either reference may be left unset; SidePanel and QuickStrip then search the scene.
    b.Reference("dialogSide", c.dialogSide);
    b.Reference("dialogQC", c.dialogQC);
}

} // namespace Poker
