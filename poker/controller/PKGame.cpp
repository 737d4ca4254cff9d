/*
 * Runs the client side of joining a poker table: it receives the table's messages from the server,
 * builds the table state from a room-information reply, seats the players and offers the lookups
 * the rest of the table uses. OnInit clears the views and sends the request; the answer passes
 * through OnGetRoomInfoResponse and OnInitJoin, which swaps in a new `logic`, to OnInitGame, which
 * fills `dicSlots` and restores a hand already in progress. `logic` holds the records, while
 * `dicSlots` ties a player id to his slot, and the seat lookups go through that map. When a join
 * fails, the table requests to leave and then shows a message.
 */
#include "poker/controller/PKGame.h"

#include "framework/ErrorManager.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/SceneName.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Delegate.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/common.h"
#include "poker/chat/ChatManager.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKHandWin.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"

#include <exception>
#include <string>

namespace Poker {

namespace {

constexpr int kPoker = MessageCommand::POKER_COMMAND;
using Req = MessageRequest::PokerRequest;
using Resp = MessageRespond::PokerResponse;

std::int32_t UserId() {
    // Without a profile the answer is -1, and a seat lookup with that finds nothing as long as no
    // player carries the id -1.
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

GameManagerServer* Server() { return GameManagerServer::Instance(); }

using ChatListener = Host::Delegate<void(const Core::Proto::ChatResponseBean&)>;

} // namespace

// ---- life cycle and registrations ---------------------------------------------------------------------------

// The table's handlers by poker action: registered together and taken back together.
std::vector<std::pair<int, OnMessageResponse>> PKGame::Handlers() {
    // The list is made anew on each call, so RemoveCallbacks hands over fresh objects, not the
    // ones that were registered; taking them back must not rest on object identity. A new table
    // message needs its entry only here, since both loops read this list. Room information alone
    // also names a failure method.
    return {
        {Resp::GET_ROOM_INFO_ACTION,
         Link::Typed(*this, &PKGame::OnGetRoomInfoResponse, &PKGame::OnGetRoomInfoFailed)},
        {Resp::OTHER_PLAYER_JOIN_TABLE_ACTION, Link::Typed(*this, &PKGame::OnOtherPlayerJoinResponse)},
        {Resp::JOIN_VIEWER_TO_PLAYER_ACTION, Link::Typed(*this, &PKGame::OnJoinViewerToPlayerResponse)},
        {Resp::OTHER_PLAYER_LEAVE_TABLE_ACTION, Link::Typed(*this, &PKGame::OnOtherPlayerLeaveResponse)},
        {Resp::LEAVE_ROOM_ACTION, Link::Typed(*this, &PKGame::OnLeaveTableResponse)},
        {Resp::GAME_START_ACTION, Link::Typed(*this, &PKGame::OnStartGameResponse)},
        {Resp::PLAYER_BET_ACTION, Link::Typed(*this, &PKGame::OnBetResponse)},
        {Resp::FINISH_GAME_ACTION, Link::Typed(*this, &PKGame::OnFinishResponse)},
        {Resp::BUY_IN_ACTION, Link::Typed(*this, &PKGame::OnBuyInResponse)},
    };
}

void PKGame::RegisterCallback() {
    ICardGame::RegisterCallback();
    // The flag keeps a repeated call from adding the handlers again; RemoveCallbacks lowers it, so
    // a later call registers anew.
    if (!registered_) {
        GameManagerServer* server = Server();
        for (const auto& [action, handler] : Handlers())
            server->RegisterCallback(kPoker, action, handler);
        registered_ = true;
    }
    ChatManager* chat = ChatManager::Instance();
    chat->RegisterCallBack();
    if (!chatListening_) {
        chat->getChatCallback += ChatListener(*this, &PKGame::OnPlayerChatResponse);
        chatListening_ = true;
    }
}

// Reaches the same RemoveCallbacks as OnClear and OnDestroy; whichever runs first does the work
// and the others find the flags down.
void PKGame::UnRegisterCallback() {
    ICardGame::UnRegisterCallback();
    RemoveCallbacks();
}

// Removes the handlers and the chat listener; safe to run more than once and while the table goes away.
void PKGame::RemoveCallbacks() {
    if (registered_) {
        // Lowered before the handlers go, so a call arriving during the removal finds nothing left
        // to do.
        registered_ = false;
        // With no server object there is nothing to take the handlers from, and resetting the flag
        // is enough.
        if (GameManagerServer* server = GameManagerServer::ExistingInstance()) {
            for (const auto& [action, handler] : Handlers())
                server->UnregisterCallback(kPoker, action, handler);
        }
    }
    if (chatListening_) {
        chatListening_ = false;
        if (ChatManager* chat = ChatManager::ExistingInstance()) {
            chat->UnRegisterCallback();
            chat->getChatCallback -= ChatListener(*this, &PKGame::OnPlayerChatResponse);
        }
    }
}

void PKGame::OnInit() {
    // The user's seat leaves (or stands up) through this table, so his seat view goes at once.
    PKMainPlayer::SetLeaveTableHandler(
        Host::Delegate<void(bool)>(*this, [this](bool isToViewer) { RequestLeaveTable(isToViewer, {}); }));
    // Slots the scene left unlabelled stand for the position of their index, so a watcher's join button
    // names a real seat before the user has ever been seated.
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        // -1 marks an unlabelled slot: index 0 becomes position 1, index 4 position 5. Slots the
        // scene did label keep their position.
        if (slots[i] && slots[i]->position == -1)
            slots[i]->SetPosition(i + 1);
    }
    ICardGame::OnInit();
    OnClearTable();
    // Sent last, so the reply meets labelled slots and a cleared table.
    RequestGetInfoTable();
}

void PKGame::OnClear() {
    ICardGame::OnClear();
    // A disabled table handles nothing more: its handlers would otherwise play on views that are gone.
    RemoveCallbacks();
}

void PKGame::OnDestroy() {
    // The handler is held by the PKMainPlayer class, not by this table, yet it calls into this
    // object; an empty one must replace it before the table is gone.
    PKMainPlayer::SetLeaveTableHandler({});
    RemoveCallbacks();
    ICardGame::OnDestroy();
}

void PKGame::RequestGetInfoTable() {
    JoinGameHelper* join = JoinGameHelper::Instance();
    GameManagerServer* server = Server();
    // -1 means that no game is waiting to be resumed, so the plain room request goes out.
    if (join->gameIDResume == -1) {
        server->Send(kPoker, Req::GET_ROOM_INFO_ACTION);
        Host::Debug::LogError("Request get room");
    } else {
        server->Send(kPoker, Req::RESUME_ACTION);
        // Used up by this one request: the next table asks for ordinary room information again.
        join->gameIDResume = -1;
        Host::Debug::LogError("Request get resume");
    }
}

// ---- room information ----------------------------------------------------------------------------------------

bool PKGame::OnGetRoomInfoResponse(const Core::Proto::PoKerJoinRoomResponseProto& reply, int errorCode) {
    Host::Debug::LogError("On get room info response");
    // An error ends here, which is why OnInitJoin is handed 0 further down.
    if (errorCode != 0) {
        RequestLeaveTable(false, {});
        ShowMessErrorCode(errorCode);
        return false;
    }
    // Building the table touches state and many views; an exception from any of them ends in a
    // leave request and the common error message instead of passing on to the caller.
    try {
        OnInitJoin(&reply, 0);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("PK: ROOM INFO FAILED: ") + e.what());
        RequestLeaveAndShowErrorCodeCatch(e.what());
    }
    return false;
}

// A room-information reply without a usable body takes the failed-join path.
void PKGame::OnGetRoomInfoFailed(const Link::HandlerFailure&) { OnInitJoin(nullptr, 0); }

void PKGame::OnInitJoin(const Core::Proto::PoKerJoinRoomResponseProto* reply, int errorCode) {
    if (errorCode != 0) {
        RequestLeaveTable(false, {});
        ShowMessErrorCode(errorCode);
        return;
    }
    // Shared ending for a missing reply and for one the state refuses: request to leave, then a
    // box whose event leads back to the home scene.
    auto fullTable = [this] {
        RequestLeaveTable(false, {});
        Host::Debug::LogError("PK: DATA QUICK JOIN NULL");
        LanguageManager* language = LanguageManager::Instance();
        MessageBox::Instance()
            ->ShowMessageBox(language->GetString("TITLE_COMMON_ERROR"),
                             language->GetString("JOINGAME_FULLTABLE"))
            .SetEvent(Host::Delegate<void()>(*this, &PKGame::BackToHome));
    };
    if (reply == nullptr) {
        fullTable();
        return;
    }
    // Filled in a local first: if init refuses the reply, the current `logic` and the views are
    // still untouched.
    auto state = std::make_unique<PKLogic>();
    if (!state->init(*reply)) {
        // No table information: nothing can be built.
        fullTable();
        return;
    }
    // Must run before OnInitGame, which empties `dicSlots`: the clearing reaches the old seat
    // views through that map.
    OnClearTable();
    logic = std::move(state);
    OnInitGame(*reply);
    // Set only once OnInitGame has returned; if the first build throws, it stays false and
    // OnJoinViewerToPlayerResponse keeps ignoring errors.
    onInitGame = true;
    if (imgBlack)
        Host::Ui::Tweens::ColorTo(*imgBlack, Host::Ui::Color{0, 0, 0, 0}, 0.2f);
    // Room 1234 reads "#1234"; a format that yields nothing leaves the label empty.
    if (txtRoomInfo)
        txtRoomInfo->SetText(FormatText("#{0}", {std::to_string(reply->RoomId())}).value_or(""));
    if (txtStakeInfo)
        txtStakeInfo->SetText(FormatText("{0}/{1}", {GameUtils::FormatMoney(logic->smallBlind),
                                                      GameUtils::FormatMoney(logic->bigBlind)})
                                  .value_or(""));
}

void PKGame::OnInitGame(const Core::Proto::PoKerJoinRoomResponseProto& reply) {
    // Replaces any earlier map with an empty one, so seats of the previous build do not linger.
    dicSlots.emplace();
    heldPositions_.clear();
    // A finish still open belongs to the table state just replaced, so its closing step is dropped
    // along with the held seats.
    openFinish_.reset();
    handRunning_ = reply.IsPlaying();
    // Seats come first: the steps below look players up through `dicSlots`.
    OnInitPlayers();
    const std::int32_t user = UserId();
    if (!logic->viewers.empty()) {
        // Iterates over a copy, so the loop stays valid should OnPlayerLeaveTable change the list.
        const std::vector<std::int32_t> viewers = logic->viewers;
        for (const std::int32_t id : viewers) {
            if (dicSlots->contains(id))
                OnPlayerLeaveTable(id);
        }
        // Comes after the watchers have given up their slots, so those slots can be offered as
        // well. A seated user gets no join buttons.
        if (logic->playerIsViewer(user))
            OnJoinButtonSlots();
    }
    if (!logic->players.empty()) {
        playingPlayers.emplace();
        for (const auto& [id, record] : logic->players) {
            if (!record->inGame)
                continue;
            // A player in the hand without a seat view is left out, so the entries made here start
            // with a live view.
            if (PKPlayer* view = getPlayer(id))
                (*playingPlayers)[id] = Host::WeakRef<IPlayer>(*view);
        }
    }
    // A resumed game restores the table even when no hand is being played. A plain join between
    // hands skips this and keeps the cleared board.
    if (reply.IsPlaying() || reply.IsResume() == 1) {
        if (const CardIdList cards = CardIdsOf(reply.CommunityCards()); cards && communityCards)
            communityCards->SetCards(*cards);
        OnSetTotalPot(std::vector<std::int64_t>(reply.Pots().begin(), reply.Pots().end()));
        if (dicSlots) {
            // The turn ring needs a seat to run on, so it starts only if the player to act is
            // seated; `Timeout` is passed on as the time already gone.
            if (dicSlots->contains(logic->currentTurnId))
                OnTurn(logic->currentTurnId, reply.Timeout());
            SetPosD(logic->dealerPlayerId);
        }
    }
    if (reply.IsResume() == 1) {
        // Null when the user is not seated, for instance when he resumes as a watcher; then there
        // are no cards of his to show.
        if (PKMainPlayer* main = getMainPlayer()) {
            if (const CardIdList cards = CardIdsOf(reply.ListCardResume())) {
                main->InitCards(*cards);
                main->OnShowCards();
            }
            // The automatic bet choices make sense only while somebody else is to act, and only if
            // the user has a record in the state.
            if (reply.TurnPlayerId() != user && logic->getMainPlayer() != nullptr) {
                Host::Debug::LogError("Main show auto bet");
                main->CheckAutoShowAutoBet();
            }
        }
    }
}

void PKGame::OnInitPlayers() {
    // A copy: placing may rebuild the seat map, never the records.
    std::vector<PKLogic::Record> records;
    for (const auto& [id, record] : logic->players)
        records.push_back(record);
    for (const PKLogic::Record& record : records) {
        if (record)
            InitPlayerInTable(*record);
    }
}

// Wipes what the views show but leaves `dicSlots` as it is, so everybody stays seated. The first
// call comes from OnInit, before any seat map exists, hence the checks.
void PKGame::OnClearTable() {
    ICardGame::OnClearTable();
    if (communityCards)
        communityCards->OnClear();
    if (handWin)
        handWin->OnClear();
    if (pot)
        pot->OnSetPot(0);
    if (dicSlots) {
        for (const auto& [id, slot] : *dicSlots) {
            if (!slot)
                continue;
            if (PKPlayer* view = slot->GetPlayer())
                view->OnClear();
        }
    }
}

void PKGame::OnJoinButtonSlots() {
    for (const Host::WeakRef<PKSlot>& slot : slots) {
        if (!slot)
            continue;
        bool taken = false;
        if (dicSlots) {
            // Compares the slots themselves, not their positions, so relabelling a slot does not
            // change whether it counts as taken.
            for (const auto& [id, held] : *dicSlots)
                taken = taken || held.Get() == slot.Get();
        }
        // With five slots, three occupied and one held for a player who left during the hand, a
        // single button appears. Buttons are only switched on here, not off.
        if (!taken && !SeatHeld(*slot))
            slot->OnJoinButton(true);
    }
}

bool PKGame::OnJoinViewerToPlayerResponse(int errorCode) {
    // Success needs no work in this handler, and an error that arrives before the table is built
    // is ignored.
    if (errorCode == 0 || !onInitGame)
        return false;
    try {
        // The watcher stays at the table and watches: the box says why, its OK only closes it.
        ErrorManager::Instance()->ShowErrorMessage(errorCode);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("PK: JOIN VIEWER TO PLAYER NULL: ") + e.what());
        ErrorManager::Instance()->ShowCommonErrorMessage("");
    }
    return false;
}

void PKGame::OnPlayerChatResponse(const Core::Proto::ChatResponseBean& reply) {
    const UserSetting* setting = UserSetting::Instance();
    if (setting == nullptr || !setting->isChatBubble)
        return;
    // A sender without a seat, such as a watcher, has no view, so his message shows no bubble.
    if (PKPlayer* view = getPlayer(reply.UserId()))
        view->OnShowChat(reply.Message(), static_cast<float>(reply.Time()));
}

// ---- shared operations ---------------------------------------------------------------------------------------

PKSlot* PKGame::GetPKSlotWithId(std::int32_t playerId) const {
    // Null has three causes: no seat map yet, a player who is not seated, or a slot object that no
    // longer exists. Callers need a single check for all of them.
    if (!dicSlots)
        return nullptr;
    const auto found = dicSlots->find(playerId);
    return found != dicSlots->end() ? found->second.Get() : nullptr;
}

PKMainPlayer* PKGame::getMainPlayer() const {
    PKSlot* slot = GetPKSlotWithId(UserId());
    if (slot == nullptr)
        return nullptr;
    // Also null when the slot is empty or holds a view of another type, so a seated user does not
    // guarantee a result.
    return dynamic_cast<PKMainPlayer*>(slot->GetPlayer());
}

PKPlayer* PKGame::getPlayer(std::int32_t id) const {
    PKSlot* slot = GetPKSlotWithId(id);
    return slot != nullptr ? slot->GetPlayer() : nullptr;
}

// Asks the map alone and needs no live view, unlike getMainPlayer.
bool PKGame::UserIsSeated() const { return dicSlots && dicSlots->contains(UserId()); }

void PKGame::SetPosD(std::int32_t playerId) {
    PKSlot* slot = GetPKSlotWithId(playerId);
    // If the dealer has no seat here, the chip stays where it was.
    if (slot == nullptr || !tranD)
        return;
    tranD->SetPosition(slot->GetPosDealer());
}

void PKGame::OnSetTotalPot(const std::vector<std::int64_t>& pots) {
    // All pots appear as one figure: 300 and 150 show 450, and an empty list shows 0.
    std::int64_t total = 0;
    for (const std::int64_t value : pots)
        total = AddChips(total, value);
    if (pot)
        pot->OnSetPot(total);
}

void PKGame::ShowMessErrorCode(int errorCode) {
    // The way home hangs on the box, so without a box the scene does not change.
    if (MessageBox* box = ErrorManager::Instance()->ShowErrorMessage(errorCode))
        box->SetEvent(Host::Delegate<void()>(*this, &PKGame::BackToHome));
}

void PKGame::BackToHome() {
    GameManager::Instance()->OnLoadScene(SceneName::SCENE_HOME);
}

void PKGame::RequestLeaveAndShowErrorCode(int errorCode) {
    RequestLeaveTable(false, {});
    ShowMessErrorCode(errorCode);
}

// The failure's text goes to the log only: the player sees the common error message, never internals.
void PKGame::RequestLeaveAndShowErrorCodeCatch(const std::string& text) {
    Host::Debug::LogError("PK: TABLE FAILED: " + text);
    RequestLeaveTable(false, {});
    ErrorManager::Instance()->ShowCommonErrorMessage("");
}

// The strings are the keys of the template data: a field may be renamed freely, but a changed key
// no longer finds its entry.
void PKGame::Bind(PKGame& c, Host::ComponentBinding& b) {
    b.Reference("tranDealer", c.tranDealer);
    b.Reference("tranD", c.tranD);
    b.References("slots", c.slots);
    b.Reference("pot", c.pot);
    b.Reference("communityCards", c.communityCards);
    b.Reference("handWin", c.handWin);
    b.Reference("imgBlack", c.imgBlack);
    b.Reference("txtRoomInfo", c.txtRoomInfo);
    b.Reference("txtStakeInfo", c.txtStakeInfo);
}

} // namespace Poker
