// Buy-ins, standing up to watch and leaving the table.
#include "poker/controller/PKGame.h"

#include "framework/ErrorManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/Debug.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "poker/chat/ChatManager.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKSlot.h"

#include <exception>
#include <string>

namespace Poker {

namespace {

std::int32_t UserId() {
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

void RefreshGold() {
    GameManagerClient::Instance()->UpdateMoneyRequest();
}

} // namespace

// Takes the user off his seat at once, before the server has answered. His record stays in logic,
// which lets OnLeaveTableResponse seat him again if the request fails.
void PKGame::RequestLeaveTable(bool isToViewer, Action callback) {
    // One request at a time: a second before the reply would close the table twice.
    if (leavePending_) {
        Host::Debug::LogError("PK: LEAVE ALREADY REQUESTED");
        return;
    }
    leavePending_ = true;
    callBackLeaveGame = std::move(callback);
    // Holding has to come before leaving: OnPlayerLeaveTable asks SeatHeld when it decides whether
    // to offer the free seat.
    HoldSeatOf(UserId());
    OnPlayerLeaveTable(UserId());
    Core::Proto::LeaveRoomRequestProto request;
    request.SetIsToViewer(isToViewer);
    GameManagerServer::Instance()->Send(request, MessageCommand::POKER_COMMAND,
                                        MessageRequest::CardGameRequest::LEAVE_LOBBY_ACTION);
}

bool PKGame::OnLeaveTableResponse(const Core::Proto::LeaveRoomResponseProto& reply, int errorCode) {
    // Cleared whatever the answer is, since RequestLeaveTable refuses new requests while it is
    // set.
    leavePending_ = false;
    if (errorCode != 0) {
        Host::Debug::LogError("POKER: LEAVE GAME ERROR CODE " + std::to_string(errorCode));
        // The user is still at the table: put him back in his seat from his record and say why.
        if (logic && onInitGame) {
            // The seat test prevents a second placement when he has been seated again in the
            // meantime.
            if (PKPlayerModel* record = logic->getPlayerById(UserId()); record != nullptr && !UserIsSeated())
                InitPlayerInTable(*record);
        }
        ErrorManager::Instance()->ShowErrorMessage(errorCode);
        return false;
    }
    try {
        // Status 0 leaves the room and 3 turns the user into a viewer. Any other value changes
        // nothing apart from the pending flag cleared above. The callback given to
        // RequestLeaveTable is run only on the first of these paths.
        if (reply.Status() == 0) {
            if (logic)
                logic->playerLeaveTable(UserId());
            OnLeaveTable();
        } else if (reply.Status() == 3) {
            if (logic)
                logic->playerToViewer(UserId(), false);
            if (MainCanStandUp())
                MainToViewer();
        }
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: LEAVE FAILED: ") + e.what());
    }
    return false;
}

// Outside a finish the user may stand up at once. During one he may do so only if he has a record,
// is not in the hand and holds no slot; otherwise the move is left to CloseFinish, which takes the
// viewers off their seats.
bool PKGame::MainCanStandUp() const {
    if (!logic || !logic->isFinish)
        return true;
    const PKPlayerModel* user = logic->getMainPlayer();
    if (user == nullptr || user->inGame)
        return false;
    if (!dicSlots)
        return true;
    return !dicSlots->contains(UserId());
}

void PKGame::MainToViewer() {
    // Taken off the viewers list here, so that a later CloseFinish does not handle him a second
    // time.
    if (logic)
        logic->removeViewer(UserId());
    OnPlayerLeaveTable(UserId());
    OnJoinButtonSlots();
    // RequestLeaveTable has usually removed his slot already, and then OnPlayerLeaveTable does not
    // ask for the gold, so it is asked for here.
    RefreshGold();
}

void PKGame::OnLeaveTable() { StartCoroutine(IeLeaveGame()); }

Host::Routine PKGame::IeLeaveGame() {
    co_await Host::WaitForEndOfFrame();
    UnRegisterCallback();
    if (callBackLeaveGame) {
        // The copy stays callable even if the callback replaces or clears callBackLeaveGame.
        const Action leave = callBackLeaveGame;
        leave();
    }
    // Ask for the gold before stopping: stopping ends this routine at its next wait.
    RefreshGold();
    StopAllCoroutines();
}

bool PKGame::OnBuyInResponse(const Core::Proto::PokerBuyInResponseProto& reply, int errorCode) {
    if (!onInitGame)
        return false;
    if (errorCode != 0) {
        // A failed reply with player id 0 is also treated as the user's own, so he still sees the
        // message.
        Host::Debug::LogError("POKER: BUY-IN: " + std::to_string(errorCode));
        // The user's own refused buy-in says why; another player's is only logged.
        if (reply.PlayerId() == UserId() || reply.PlayerId() == 0) {
            ErrorManager::Instance()->ShowErrorMessage(errorCode);
        }
        return false;
    }
    if (reply.ErrorCode() != 0) {
        if (reply.PlayerId() == UserId()) {
            ErrorManager::Instance()->ShowErrorMessage(reply.ErrorCode());
        }
        return false;
    }
    StartCoroutine(OnWaittingBuyIn(std::make_shared<const Core::Proto::PokerBuyInResponseProto>(reply)));
    return false;
}

Host::Routine PKGame::OnWaittingBuyIn(std::shared_ptr<const Core::Proto::PokerBuyInResponseProto> reply) {
    co_await Host::WaitForEndOfFrame();
    if (!logic)
        co_return;
    // The routine resumes after OnBuyInResponse has returned, so a failure has to be caught here.
    try {
        logic->buyIn(*reply);
        if (const PKPlayerModel* record = logic->getPlayerById(reply->PlayerId())) {
            if (record->userId == UserId()) {
                Host::Debug::LogError("You buy in " + std::to_string(reply->MoneyBuyIn()));
            } else if (ChatManager* chat = ChatManager::ExistingInstance()) {
                chat->ShowBuyInStatus(record->nickName, reply->MoneyBuyIn());
            }
        }
        // The seat shows the chip count from the reply, not the old amount plus the buy-in, so a
        // repeated reply does not add up.
        if (PKPlayer* view = getPlayer(reply->PlayerId()))
            view->setMoney(reply->Chip());
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: BUY-IN FAILED: ") + e.what());
    }
}

} // namespace Poker
