/*
 * Carries chat between the table's server and the chat panels. Each line that goes out waits in
 * unanswered_, and answers are matched to it in sending order, so the queue must hold exactly the
 * lines sent. An accepted line leaves its send time in acceptedAt_, from which the reason for a
 * later refusal is worked out. Received lines, buy-ins and hand results become rich text and end
 * in the side panel's log. RegisterCallBack has to run before answers can arrive, and the same
 * class opens the panel and fills the quick strip.
 */
#include "poker/chat/ChatManager.h"

#include "framework/ErrorManager.h"
#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/services/RandomSource.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/TypedHandler.h"
#include "messages/common.h"
#include "messages/contract/Chat.h"
#include "messages/contract/ErrorCodes.h"
#include "poker/chat/ChatDialog.h"
#include "table/CardListText.h"

#include <limits>

namespace Poker {
namespace {

constexpr std::string_view kZeroWidthSpace = "\u200B";

int CurrentGameType() {
    return JoinGameHelper::Instance()->gameType;
}

// Gives -1 while there is no user data.
std::int32_t OwnUserId() {
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

// The magnitude of an amount; the one amount without a positive counterpart stops at the largest.
std::int64_t Magnitude(std::int64_t amount) {
    // The negation of this value does not fit in 64 bits and would be undefined behaviour, so the
    // test comes before the minus sign below.
    if (amount == std::numeric_limits<std::int64_t>::min()) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return amount < 0 ? -amount : amount;
}

// A pattern that cannot be filled is logged and returned as it stands, so a bad translation still
// gives a line in the chat.
std::string Formatted(std::string_view key, std::initializer_list<std::string_view> args) {
    std::string pattern = CommonText(key);
    std::optional<std::string> text = FormatText(pattern, args);
    if (!text) {
        Host::Debug::LogError("The text of " + std::string(key) + " is not a valid pattern");
        return pattern;
    }
    return *text;
}

} // namespace

// Uses the bound panel, or searches the scene when the reference is empty or its object is gone.
// The argument true includes inactive objects, which a closed panel may be. The result can still
// be null, so callers test it.
ChatDialog* ChatManager::SidePanel() {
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

// Puts a zero width space after each '<', so that text from a user is shown as written and cannot
// act as a tag. In UTF-8 that adds three bytes each time: "a<b" grows from 3 bytes to 6. Going
// byte by byte is enough, because '<' never occurs inside a longer UTF-8 sequence.
std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '<') {
            out += kZeroWidthSpace;
        }
    }
    return out;
}

// Empty text is blank too. Only these four ASCII characters count as space; a line of other
// Unicode spaces is not blank.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void ChatManager::RegisterCallBack() {
    // Takes back an earlier registration, so a repeated call does not leave two of them.
    UnRegisterCallback();
    // Kept for the removal, which must name the same command even if the game type has changed by
    // then.
    registeredCommand_ = CurrentGameType();
    registered_ = GameManagerServer::Instance()->RegisterCallback(
        registeredCommand_, MessageRespond::CardGameResponse::CHAT_ACTION,
        Link::Typed(*this, &ChatManager::OnChatResponse));
}

void ChatManager::UnRegisterCallback() {
    // Done even when nothing is registered: a line left over from before would be matched with the
    // answer to a later one.
    unanswered_.clear();
    if (!registered_) {
        return;
    }
    registered_ = false;
    // Nothing to take back from a link that is gone; asking for it here must not start a new one.
    if (GameManagerServer* server = GameManagerServer::ExistingInstance()) {
        server->UnregisterCallback(registeredCommand_, MessageRespond::CardGameResponse::CHAT_ACTION,
                                   Link::Typed(*this, &ChatManager::OnChatResponse));
    }
}

bool ChatManager::OnChatResponse(const Core::Proto::ChatResponseBean& reply, int errorCode) {
    // An error reply is not checked for a user: it is taken as the answer to the oldest line sent
    // from here.
    if (errorCode != 0) {
        Host::Debug::LogError("CHAT ERROR CODE: " + std::to_string(errorCode));
        OnOwnLineRefused(errorCode);
        return false;
    }
    try {
        // Comes before the blank test, so that an own line leaves the queue even when its reply
        // has nothing to show. Otherwise every later answer would be matched one line too early.
        if (reply.UserId() == OwnUserId()) {
            OnOwnLineAccepted();
        }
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

void ChatManager::OnOwnLineAccepted() {
    // An own line can arrive with nothing waiting, for instance after the queue was cleared.
    if (unanswered_.empty()) {
        return;
    }
    // The send time is kept and not the time of the answer, because RefusalKey compares send times
    // with each other.
    acceptedAt_.push_back(unanswered_.front().sentAt);
    unanswered_.pop_front();
    // RefusalKey only asks whether kChatBurst lines fall within the window, so older times are of
    // no use.
    while (acceptedAt_.size() > static_cast<std::size_t>(Zorvex::Contract::kChatBurst)) {
        acceptedAt_.pop_front();
    }
}

void ChatManager::OnOwnLineRefused(int errorCode) {
    const bool notDefined =
        errorCode == Zorvex::Contract::Value(Zorvex::Contract::CommonErrorCode::COMMON_NOT_DEFINE);
    if (unanswered_.empty() || !notDefined) {
        // Not the table's refusal of a line (the user is no longer at the table, say): the code's own words.
        unanswered_.clear();
        ShowChatError(errorCode);
        return;
    }
    // A copy, because pop_front destroys the entry while its text and send time are still needed.
    const SentLine line = unanswered_.front();
    unanswered_.pop_front();
    // A ready-made line is not put into the input; its button is still there to press again.
    if (line.typed) {
        if (ChatDialog* side = SidePanel()) {
            side->KeepDraft(line.text);
        }
    }
    ShowRefusal(CommonText(RefusalKey(line.text, line.sentAt)));
}

// Works out the reason that the general code does not give, by elimination: first the length, then
// the number of recent lines, and what remains is put down to the characters.
std::string ChatManager::RefusalKey(const std::string& line, double sentAt) const {
    // Both sides are bytes, not characters, like the limit set on the input in ChatDialog::Awake.
    if (line.size() > Zorvex::Contract::kChatMaxBytes) {
        return "CHAT_REFUSED_TOO_LONG";
    }
    const double window = static_cast<double>(Zorvex::Contract::kChatWindowMs) / 1000.0;
    std::size_t recent = 0;
    for (double at : acceptedAt_) {
        // The window is converted to seconds to match the clock. With a window of 10 s, a line
        // sent at 100.0 counts those sent after 90.0; one sent at exactly 90.0 no longer counts.
        if (sentAt - at < window) {
            ++recent;
        }
    }
    if (recent >= static_cast<std::size_t>(Zorvex::Contract::kChatBurst)) {
        return "CHAT_REFUSED_TOO_MANY";
    }
    return "CHAT_REFUSED_CHARACTERS";
}

void ChatManager::ShowChatError(int errorCode) {
    ShowRefusal(ErrorManager::Instance()->GetErrorDescript(errorCode));
}

void ChatManager::ShowRefusal(const std::string& content) {
    MessageBox* box = MessageBox::ExistingInstance();
    // While the box opened here is still up, further refusals are dropped instead of piling up.
    // Both tests are needed: errorShown_ is not reset when the box closes, and a showing box may
    // belong to another message.
    if (errorShown_ && box != nullptr && box->isShowing) {
        return;
    }
    // Cleared before the call, so the flag does not stay set if the call throws.
    errorShown_ = false;
    errorShown_ = ErrorManager::Instance()->ShowCommonErrorMessage(content) != nullptr;
}

void ChatManager::RequestChatMessage(const std::string& message) {
    Request(message, false);
}

void ChatManager::RequestTypedChatMessage(const std::string& message) {
    Request(message, true);
}

void ChatManager::Request(const std::string& message, bool typed) {
    if (IsBlank(message)) {
        return;
    }
    Core::Proto::ChatRequestBean request;
    request.SetMessage(message);
    // Only a line that went out is queued. One that was not sent gets no answer and would shift
    // the matching of all that follow.
    if (GameManagerServer::Instance()->Send(request, CurrentGameType(),
                                            MessageRequest::CardGameRequest::CHAT_ACTION)) {
        unanswered_.push_back(SentLine{message, typed, Host::Time::realtimeSinceStartup()});
        // A table that stopped answering must not make the list grow for the rest of the scene.
        if (unanswered_.size() > kMaxUnanswered) {
            unanswered_.pop_front();
        }
    }
}

void ChatManager::SendChat(const std::string& chat) {
    RequestChatMessage(chat);
}

// Name and text are both escaped, so the colour tag added here is the only one that takes effect.
std::string ChatManager::ConvertChat(std::string_view userName, std::string_view chatContent) {
    return "<color=" + std::string(kNameColor) + ">" + EscapeRichText(userName) +
           "</color>: " + EscapeRichText(chatContent);
}

void ChatManager::OnGetResponseChat(std::string_view userName, std::string_view chatContent) {
    if (IsBlank(userName) || IsBlank(chatContent)) {
        return;
    }
    OnGetResponseChat(ConvertChat(userName, chatContent));
}

// Takes finished rich text and does not escape it: user text has to be escaped beforehand, as
// ConvertChat and AddStatus do. Without a side panel the line is dropped.
void ChatManager::OnGetResponseChat(std::string_view chatContent) {
    if (ChatDialog* side = SidePanel()) {
        side->AddChat(std::string(chatContent));
    }
}

void ChatManager::ShowBuyInStatus(std::string_view userName, std::int64_t moneyBuyIn) {
    // The sign is dropped, so -500 and 500 read the same. The line goes through the overload with
    // a name and looks like one the player wrote; a blank name shows nothing.
    OnGetResponseChat(userName, "buy in $" + GameUtils::FormatMoney(Magnitude(moneyBuyIn)));
}

void ChatManager::AddStatus(std::string_view winnerNickname, std::int64_t moneyWin, PKHandType handType,
                            const std::vector<PKCardModel>& handWin) {
    if (moneyWin <= 0 || IsBlank(winnerNickname)) {
        return;
    }
    // The name is escaped here because the result goes to the overload that does not escape. The
    // arguments are views of temporary strings, which live until this full expression ends, after
    // Formatted has returned its own string.
    const std::string status =
        Formatted("CHAT_NEWFULLSTATUS", {EscapeRichText(winnerNickname), GameUtils::FormatMoney(moneyWin),
                                         convertCardType(handType)});
    // The line break puts the cards below the sentence within the same log label, which AddSize
    // then makes taller.
    OnGetResponseChat(status + " \n " + GameUtils::ConvertCardsToString(handWin));
}

void ChatManager::AddStatus(std::string_view winnerNickname, std::int64_t moneyWin) {
    // The same rule as in the longer form: no line without a positive win and a name.
    if (moneyWin <= 0 || IsBlank(winnerNickname)) {
        return;
    }
    OnGetResponseChat(
        Formatted("CHAT_NEWSHORTSTATUS", {EscapeRichText(winnerNickname), GameUtils::FormatMoney(moneyWin)}));
}

// Gives the translated name of a hand. ERROR gives empty text silently, while a value not listed
// is logged as well, so a new hand type needs its own case here.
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
        // The object has to be active before OnShow, which leads to the coroutine that makes the
        // pack buttons.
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
    // Without a pack the strip still appears, with the lines its buttons already hold.
    if (std::shared_ptr<const ChatPackConfigs> pack = ChatPackConfigs::Instance()) {
        strip->ParseQuickChat(pack->GetChatByType(typeShow, kQuickChatLines));
    }
}

void ChatManager::ShowQuickChatWinDialog() {
    // Splits wins about evenly between the two kinds of line.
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
    // Either reference may be left empty in the template: SidePanel and QuickStrip then search the
    // scene at first use.
    b.Reference("dialogSide", c.dialogSide);
    b.Reference("dialogQC", c.dialogQC);
}

} // namespace Poker
