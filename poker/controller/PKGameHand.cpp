// A hand on screen: its start and deal, bets and new betting rounds with the turn ring, and its finish.
#include "framework/UserProfile.h"
#include "host/core/Debug.h"
#include "host/core/Delegate.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "link/GameManagerClient.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "poker/chat/ChatManager.h"
#include "poker/controller/PKGame.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKHandWin.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "table/IPlayerHand.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>

namespace Poker {

namespace {

// With no profile loaded the id is -1, so callers compare ids without a null check of their own.
std::int32_t UserId() {
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

// Copies the ids into a vector the caller owns. When CardIdsOf yields no list the result is empty,
// so a missing list and an empty one look the same to callers.
std::vector<std::int32_t> IdsOf(const Core::Proto::ListCardResponseProto* list) {
    std::vector<std::int32_t> ids;
    if (const CardIdList cards = CardIdsOf(list))
        ids.assign(cards->begin(), cards->end());
    return ids;
}

} // namespace

// The shown pot stops at zero: with 200 on display and 300 paid out, the pot is set to 0 and not
// to a negative amount.
void PKGame::DropPot(std::int64_t amount) {
    if (pot)
        pot->OnSetPot(std::max<std::int64_t>(SubChips(pot->pot, amount), 0));
}

// ---- hand start and dealing ----------------------------------------------------------------------------------

bool PKGame::OnStartGameResponse(const Core::Proto::PokerStartGameResponseProto& reply, int errorCode) {
    // Replies that come before the table is set up are dropped. The result is false on every path,
    // success included, so it says nothing about whether the hand started.
    if (!onInitGame)
        return false;
    if (errorCode != 0) {
        Host::Debug::LogError("POKER: START GAME: " + std::to_string(errorCode));
        return false;
    }
    try {
        // A finish cut short by this start still closes, before the new hand takes its players.
        if (openFinish_)
            CloseFinish(false);
        // The model takes the new hand at once, while the display follows over several frames in
        // the routine below. The reply is copied into shared ownership because that routine
        // outlives this call and its reference.
        logic->startGame(reply);
        // A new serial makes the current() test in FinishBody fail for a finish display of the
        // previous hand, which then stops at its next check.
        ++handSerial_;
        // While this is set, HoldSeatOf keeps the seats of players who leave in mid-hand.
        // OnFinishResponse clears it.
        handRunning_ = true;
        StartCoroutine(OnWaitingStartGame(std::make_shared<const Core::Proto::PokerStartGameResponseProto>(reply)));
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: START GAME FAILED: ") + e.what());
    }
    return false;
}

// The cards are sent back through the seated views first, and only then is the table cleared.
// Slots that are gone or hold no view are skipped.
void PKGame::WithdrawCardUIAndClearTable() {
    if (dicSlots) {
        for (const auto& [id, slot] : *dicSlots) {
            if (!slot)
                continue;
            if (PKPlayer* view = slot->GetPlayer())
                view->OnMoveCardUIToDealer();
        }
    }
    OnClearTable();
}

Host::Routine PKGame::OnWaitingStartGame(std::shared_ptr<const Core::Proto::PokerStartGameResponseProto> reply) {
    // A clear armed by the last finish may still be waiting. Resetting the flag and stopping the
    // routine both keep it from wiping the cards of the hand that starts here.
    onFinishGame = false;
    if (clearTableRoutine) {
        StopCoroutine(clearTableRoutine);
        clearTableRoutine = {};
    }
    WithdrawCardUIAndClearTable();
    co_await Host::WaitForSeconds(0.2f);

    // Players who waited for a seat are placed before playingPlayers is built. Placed later they
    // would have no view at that point and would be left out of the deal.
    OnJoinWaittingPlayers();
    co_await Host::WaitForEndOfFrame();

    // The list is rebuilt from scratch for each hand: a player needs enough money for the big
    // blind and a view at the table. Weak references let a view disappear during the hand without
    // leaving a dangling entry.
    playingPlayers.emplace();
    if (logic) {
        for (const auto& [id, record] : logic->players) {
            if (!record->playerEnoughMoney(logic->bigBlind))
                continue;
            if (PKPlayer* view = getPlayer(id))
                (*playingPlayers)[id] = Host::WeakRef<IPlayer>(*view);
        }
    }
    co_await Host::WaitForEndOfFrame();
    // Frames have passed since logic was last looked at, so it is tested again before the code
    // below uses it unchecked.
    if (!logic)
        co_return;

    const std::int32_t user = UserId();
    if (PKMainPlayer* main = getMainPlayer()) {
        if (reply->HasListCard())
            main->InitCards(IdsOf(reply->ListCard()));
        // A user who did not make it into this hand, for want of money or of a seat, goes through
        // the stand-up check instead.
        if (!playingPlayers->contains(user))
            main->CheckStandUp();
    }
    if (PKSlot* dealer = GetPKSlotWithId(reply->DealerPlayerId()); dealer != nullptr && tranD) {
        Host::Tweens::Move(*tranD, dealer->GetPosDealer(), 0.2f);
    }
    std::vector<PKPlayer*> dealt;
    for (const auto& [id, view] : *playingPlayers) {
        // A view that has gone gives a null pointer, and the cast of null is null, so such a
        // player is skipped without a separate test.
        if (auto* seat = dynamic_cast<PKPlayer*>(view.Get())) {
            seat->OnStartGame();
            dealt.push_back(seat);
        }
    }
    // The reply names who pays the blinds, but the amounts come from logic. A blind whose player
    // has no view is not shown.
    if (PKPlayer* bb = getPlayer(reply->BbPlayerId()))
        bb->OnAddBet(PKBetType::BIG_BLIND, logic->bigBlind);
    if (PKPlayer* sb = getPlayer(reply->SbPlayerId()))
        sb->OnAddBet(PKBetType::SMALL_BLIND, logic->smallBlind);
    // The automatic bet choices are offered only when someone else opens the betting; a user who
    // is first to act gets his turn directly.
    if (PKMainPlayer* main = getMainPlayer(); main != nullptr && reply->TurnPlayerId() != user)
        main->ShowAutoBet(true);
    LogSeats();
    // playingPlayers is keyed by player id, so seat order has to be made here. Players in slots 3,
    // 0 and 1 are dealt to in the order 0, 1, 3.
    std::stable_sort(dealt.begin(), dealt.end(),
                     [](const PKPlayer* a, const PKPlayer* b) { return a->getSlot() < b->getSlot(); });
    // The deal runs as a routine of its own and is not awaited. The first turn begins about 0.2
    // seconds later, whether or not the cards have all been dealt.
    OnDealCards(std::vector<IPlayer*>(dealt.begin(), dealt.end()), 2, 0.05f, 0.2f);
    co_await Host::WaitForSeconds(0.2f);

    OnTurn(reply->TurnPlayerId(), 0.0f);
}

// Hands the deal to a routine and returns at once. OnFinishDealCard goes along as the callback for
// its end, and the player list is moved in because the routine needs it after this call.
void PKGame::OnDealCards(std::vector<IPlayer*> players, int totalCards, float timeToPlayer, float timeNewCircle) {
    StartCoroutine(OnWaittingShowCardsDealCards(std::move(players), totalCards,
                                                Host::Delegate<void()>(*this, &PKGame::OnFinishDealCard),
                                                timeToPlayer, timeNewCircle));
}

void PKGame::OnFinishDealCard() {
    ICardGame::OnFinishDealCard();
    if (!playingPlayers)
        return;
    // Players who left during the deal were erased by OnPlayerLeaveTable, and a view that has gone
    // tests false, so only those still present are told.
    for (const auto& [id, view] : *playingPlayers) {
        if (view)
            view->OnFinishDeal();
    }
}

// ---- bets, new betting rounds, turns -------------------------------------------------------------------------

float PKGame::TurnLength() const {
    // The ring runs two seconds shorter than the round time: 20 gives 18, while 1.5 gives -0.5 and
    // is raised to 0.1. The finite test is needed as well, since std::max with NaN as its first
    // argument returns NaN.
    const float total = logic ? logic->totalTimeRound - 2.0f : 0.0f;
    // A short or missing turn time still gives a ring that moves (and never a division by zero).
    return std::isfinite(total) ? std::max(total, 0.1f) : 0.1f;
}

void PKGame::OnTurn(std::int32_t id, float timeGone) {
    if (!logic)
        return;
    // The previous turn ends before the next one begins. If both ids name the same player, the
    // other order would stop the ring that had just been started.
    if (PKPlayer* prev = getPlayer(logic->prevTurnId))
        prev->OnEndTurn();
    if (PKPlayer* view = getPlayer(id)) {
        // A negative or non-finite elapsed time counts as 0, which gives the player his full ring.
        view->OnTurn(std::isfinite(timeGone) ? std::max(timeGone, 0.0f) : 0.0f, TurnLength());
        return;
    }
    Host::Debug::LogError("Khong tim thay nguoi choi " + std::to_string(id));
}

// Shows one bet at its player's seat, using the added money and not his total for the round. The
// model was already updated by logic->bet, so a player without a view loses only the display.
void PKGame::OnBet(const Core::Proto::PokerBetInfoProto& betInfo) {
    PKPlayer* view = getPlayer(betInfo.PlayerId());
    if (view == nullptr)
        return;
    view->OnAddBet(static_cast<PKBetType>(betInfo.TypeBet()), betInfo.AdditionalMoney());
    // The user's automatic choices depend on what others do, so they are refreshed only after
    // another player's bet, and only while the user has a record at the table.
    if (betInfo.PlayerId() != UserId() && logic && logic->getPlayerById(UserId()) != nullptr) {
        if (PKMainPlayer* main = getMainPlayer())
            main->UpdateAutoBet();
    }
}

// The bets in front of the players move to the pot first, then the totals are set. Views are
// looked up again by id, so a stored reference that went stale is not used.
void PKGame::OnGetAllPots(const std::vector<std::int64_t>& pots) {
    if (playingPlayers) {
        for (const auto& [id, view] : *playingPlayers) {
            if (PKPlayer* seat = getPlayer(id); seat != nullptr && pot)
                seat->OnMoveBetToPot(&pot->transform());
        }
    }
    OnSetTotalPot(pots);
}

bool PKGame::OnBetResponse(const Core::Proto::PokerBetResponseProto& reply, int errorCode) {
    if (!onInitGame)
        return false;
    // A refused bet is the user's own (the server answers only the bettor): he is told why and may act again.
    if (errorCode != 0) {
        Host::Debug::LogError("POKER: BET: " + std::to_string(errorCode));
        if (PKMainPlayer* main = getMainPlayer())
            main->OnBetRefused(errorCode);
        return false;
    }
    // A refusal can also sit inside a reply that arrived without a transport error. Both kinds end
    // in OnBetRefused and leave logic untouched, because logic->bet runs only after these two
    // tests.
    if (reply.ErrorCode() != 0) {
        if (PKMainPlayer* main = getMainPlayer())
            main->OnBetRefused(reply.ErrorCode());
        return false;
    }
    try {
        // The model changes now and the seats follow at the end of the frame. If this call throws,
        // the routine is not started and the display stays as it was.
        logic->bet(reply);
        StartCoroutine(OnWaitingBet(std::make_shared<const Core::Proto::PokerBetResponseProto>(reply)));
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: BET FAILED: ") + e.what());
    }
    return false;
}

Host::Routine PKGame::OnWaitingBet(std::shared_ptr<const Core::Proto::PokerBetResponseProto> reply) {
    co_await Host::WaitForEndOfFrame();
    if (!logic)
        co_return;
    // The turn is ended for the player logic calls current, and below for the bettor too, so a
    // ring is stopped even if the two differ.
    if (PKPlayer* current = getPlayer(logic->currentTurnId))
        current->OnEndTurn();
    // Without bet info the routine stops here, so neither a new round nor the next turn is shown.
    const Core::Proto::PokerBetInfoProto* info = reply->BetInfo();
    if (info == nullptr)
        co_return;
    OnBet(*info);
    if (PKPlayer* bettor = getPlayer(info->PlayerId()))
        bettor->OnEndTurn();
    co_await Host::WaitForSeconds(0.2f);
    // The last bet of a hand has no next player. What follows is shown by OnFinishResponse.
    if (reply->IsFinish())
        co_return;
    // Awaited, so the pots and new cards are handed over before the next player's ring starts.
    // Without a new round the next turn follows the bet after two waits of 0.2 seconds.
    if (reply->NewCircle())
        co_await OnWaitingNewRound(reply);
    co_await Host::WaitForSeconds(0.2f);
    OnTurn(reply->NextPlayerId(), 0.0f);
}

Host::Routine PKGame::OnWaitingNewRound(std::shared_ptr<const Core::Proto::PokerBetResponseProto> reply) {
    co_await Host::WaitForEndOfFrame();
    // An empty pot list leaves both the bets and the shown total alone. Otherwise the chips are
    // collected before the new cards are shown.
    if (!reply->Pots().empty())
        OnGetAllPots(std::vector<std::int64_t>(reply->Pots().begin(), reply->Pots().end()));
    if (reply->HasNewCards()) {
        if (communityCards)
            communityCards->OnShowCards(CardIdsOf(reply->NewCards()));
    } else {
        Host::Debug::LogError("Null new cards");
    }
    // The user's hand score is refreshed last, once the new cards have been passed to the board.
    if (PKMainPlayer* main = getMainPlayer())
        main->UpdateHandScoreMainPlayer();
}

// ---- the finish ----------------------------------------------------------------------------------------------

bool PKGame::OnFinishResponse(const Core::Proto::PokerFinishGameResponseProto& reply, int errorCode) {
    if (!onInitGame)
        return false;
    if (errorCode != 0) {
        Host::Debug::LogError("POKER: FINISH: " + std::to_string(errorCode));
        return false;
    }
    try {
        // A second finish closes the one still open. This has to come before finishGame, because
        // CloseFinish applies results and resets isFinish, and would otherwise do so to the finish
        // that has just arrived.
        if (openFinish_)
            CloseFinish(false);
        logic->finishGame(reply);
        handRunning_ = false;
        // The pointer also serves as an identity: a display routine compares its own reply with
        // openFinish_ to learn whether its finish is still the open one.
        openFinish_ = std::make_shared<const Core::Proto::PokerFinishGameResponseProto>(reply);
        // A seat left during the hand hands its chips back with the hand's end, after the gold the stand-up
        // asked for: a watching user asks again, so that his next buy-in sees the gold he has.
        if (!UserIsSeated()) {
            GameManagerClient::Instance()->UpdateMoneyRequest();
        }
        StartCoroutine(OnWaitingFinishGame(openFinish_));
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: FINISH FAILED: ") + e.what());
    }
    return false;
}

Host::Routine PKGame::OnWaitingFinishGame(std::shared_ptr<const Core::Proto::PokerFinishGameResponseProto> reply) {
    const std::uint64_t hand = handSerial_;
    // An exception in the display is caught here, so the closing below still runs. Without that,
    // viewers would keep their seats, held seats would stay held and the table would not be
    // cleared.
    try {
        co_await FinishBody(reply, hand);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: FINISH SEQUENCE FAILED: ") + e.what());
    }
    // A finish closed early (by the next start or finish) has nothing left to close.
    if (openFinish_ == reply)
        FinishClosing(hand);
}

// Ends the hand at each listed seat and turns up the cards of the others who did not fold. It uses
// logic unchecked, so callers test current() right before calling it.
void PKGame::Reveal(const Core::Proto::PokerFinishGameResponseProto& reply) {
    const std::int32_t user = UserId();
    for (const Core::Proto::PokerLitePlayerInfoProto& entry : reply.Players()) {
        const PKPlayerModel* record = logic->getPlayerById(entry.PlayerId());
        PKPlayer* view = getPlayer(entry.PlayerId());
        if (record == nullptr || view == nullptr) {
            Host::Debug::LogError("Null player " + std::to_string(entry.PlayerId()));
            continue;
        }
        view->OnFinishGame();
        // The test comes after OnFinishGame, so the user and folded players still end the hand.
        // The user received his own cards through InitCards, and folded cards stay hidden.
        if (entry.PlayerId() == user || record->prevBetType == PKBetType::FOLD)
            continue;
        if (entry.HasCards())
            view->OnShowCards(entry.CardType(), IdsOf(entry.Cards()));
        else
            Host::Debug::LogError("Player " + std::to_string(entry.PlayerId()) + " Null cards");
    }
}

// Plays the finish in timed steps: bets to the pot, total and results, then either a showdown with
// a payout for each pot or a short payout without cards. Each wait may let a new hand start or the
// finish be closed, so current() is asked before logic is used again. Leaving early is fine, since
// CloseFinish does the closing work on its own.
Host::Routine PKGame::FinishBody(std::shared_ptr<const Core::Proto::PokerFinishGameResponseProto> reply,
                                 std::uint64_t hand) {
    // The hand this finish belongs to is still the one on the table.
    auto current = [this, hand, reply] { return logic != nullptr && handSerial_ == hand && openFinish_ == reply; };

    if (callbackFinishGame) {
        // Called through a copy, so the callback may replace or clear callbackFinishGame while it
        // runs.
        const Action finish = callbackFinishGame;
        finish();
    }
    co_await Host::WaitForSeconds(0.5f);

    if (current()) {
        if (!dicSlots) {
            Host::Debug::LogError("Response players null");
        } else {
            // Walks all taken slots and not just playingPlayers, so that a bet left in front of
            // any seated player is collected.
            for (const auto& [id, slot] : *dicSlots) {
                if (!slot || !pot)
                    continue;
                if (PKPlayer* view = slot->GetPlayer())
                    view->OnMoveBetToPot(&pot->transform());
            }
        }
    }
    co_await Host::WaitForSeconds(0.5f);
    if (!current())
        co_return;

    const bool hasPots = !reply->Pots().empty();
    if (hasPots) {
        // The display restarts from the sum of the final pots: 300 and 120 show as 420. DropPot
        // then counts down from this figure as the winners are paid.
        std::int64_t total = 0;
        for (const Core::Proto::PokerFinishGamePotProto& p : reply->Pots())
            total = AddChips(total, p.Chip());
        if (pot)
            pot->OnSetPot(total);
    } else {
        Host::Debug::LogError("Response pots null");
    }
    // The results are applied before the payouts read the records. CloseFinish makes the same call
    // again for this finish, so a repeat must not change the money twice.
    logic->applyFinishResults();

    ChatManager* chat = ChatManager::ExistingInstance();
    if (hasPots && reply->NormalFinish()) {
        // The hand to show is that of the first listed winner of the first pot that has winners,
        // provided he has a record. If pot one has no winners and pot two lists 7 and 9, player
        // 7's hand is shown.
        const PKPlayerModel* winPlayer = nullptr;
        std::optional<std::vector<PKCardModel>> bestCards;
        for (const Core::Proto::PokerFinishGamePotProto& p : reply->Pots()) {
            if (p.WinPlayers().empty())
                continue;
            if (const PKPlayerModel* first = logic->getPlayerById(*p.WinPlayers().begin())) {
                winPlayer = first;
                bestCards = first->bestCards;
                break;
            }
        }
        // Shows the rest of the board and returns the seconds to wait for it, between 0 and 3: a
        // count of 5 from OnShowFullCards waits 3 seconds, and a missing board waits none. When
        // the winner has no best cards, the whole board takes their place.
        auto boardReveal = [&]() -> int {
            if (!reply->HasCommunityCards() || !communityCards)
                return 0;
            const std::vector<std::int32_t> board = IdsOf(reply->CommunityCards());
            const int revealed = communityCards->OnShowFullCards(CardIdsOf(reply->CommunityCards()));
            if (!bestCards || bestCards->empty()) {
                bestCards.emplace();
                for (const std::int32_t id : board)
                    bestCards->emplace_back(id);
            }
            return std::clamp(revealed, 0, 3);
        };
        // When nobody can bet any more, the hands are turned up before the rest of the board.
        // Otherwise the board is completed first and the hands follow.
        if (logic->allPlayerFoldOrAllIn()) {
            Reveal(*reply);
            co_await Host::WaitForSeconds(1.0f);
            if (!current())
                co_return;
            if (const int wait = boardReveal(); wait > 0)
                co_await Host::WaitForSeconds(static_cast<float>(wait));
        } else {
            if (const int wait = boardReveal(); wait > 0)
                co_await Host::WaitForSeconds(static_cast<float>(wait));
            if (!current())
                co_return;
            Reveal(*reply);
            co_await Host::WaitForSeconds(1.0f);
        }
        if (!current())
            co_return;
        // Highlights are taken off every listed hand first, so that only the winners' cards light
        // up during the payout below.
        for (const Core::Proto::PokerLitePlayerInfoProto& entry : reply->Players()) {
            if (PKPlayer* view = getPlayer(entry.PlayerId()); view != nullptr && view->hands)
                view->hands->OnHighLightCards(false);
        }
        if (winPlayer != nullptr && bestCards) {
            if (handWin)
                handWin->ShowHandWin(winPlayer->handType, *bestCards);
            if (communityCards)
                communityCards->OnShowBestCards(*bestCards);
        }
        co_await Host::WaitForSeconds(0.5f);

        // Remembers who has been announced. A player who wins two pots is paid twice on screen but
        // gets a single chat line.
        std::vector<std::int32_t> idWinAddChats;
        for (const Core::Proto::PokerFinishGamePotProto& p : reply->Pots()) {
            // Tested for each pot because the pass before it ended with a one second wait.
            if (!current())
                co_return;
            const auto winners = static_cast<std::int64_t>(p.WinPlayers().size());
            if (winners > 0) {
                // Whole chips only: a pot of 100 with three winners pays 33 each and leaves 1 on
                // display until the pot is set to 0 at the end.
                const std::int64_t share = p.Chip() / winners;
                for (const std::int32_t id : p.WinPlayers()) {
                    const PKPlayerModel* record = logic->getPlayerById(id);
                    PKPlayer* view = getPlayer(id);
                    if (record == nullptr || view == nullptr)
                        continue;
                    view->OnWin(share);
                    view->OnHightLightHandCards(&record->bestCards, true);
                    DropPot(share);
                    if (std::find(idWinAddChats.begin(), idWinAddChats.end(), id) == idWinAddChats.end()) {
                        if (chat != nullptr)
                            chat->AddStatus(record->nickName, record->moneyWin, record->handType, record->bestCards);
                        idWinAddChats.push_back(id);
                    }
                }
            }
            // Taken for every pot, also one without winners, so three pots need three seconds.
            co_await Host::WaitForSeconds(1.0f);
        }
    } else if (hasPots) {
        for (const Core::Proto::PokerLitePlayerInfoProto& entry : reply->Players()) {
            if (PKPlayer* view = getPlayer(entry.PlayerId()))
                view->OnFinishGame();
        }
        // Without a showdown the shares are summed, so each winner gets one payout. A player who
        // takes a pot of 200 alone and half of another 100 is shown a single win of 250. A vector
        // keeps the winners in the order they first appear.
        std::vector<std::pair<std::int32_t, std::int64_t>> totals;
        for (const Core::Proto::PokerFinishGamePotProto& p : reply->Pots()) {
            const auto winners = static_cast<std::int64_t>(p.WinPlayers().size());
            if (winners == 0)
                continue;
            const std::int64_t share = p.Chip() / winners;
            for (const std::int32_t id : p.WinPlayers()) {
                // A winner who no longer has a slot is left out; his share stays on the shown pot
                // until it is reset.
                if (GetPKSlotWithId(id) == nullptr)
                    continue;
                auto found = std::find_if(totals.begin(), totals.end(), [id](const auto& t) { return t.first == id; });
                if (found == totals.end()) {
                    totals.emplace_back(id, share);
                    if (const PKPlayerModel* record = logic->getPlayerById(id); record != nullptr && chat != nullptr)
                        chat->AddStatus(record->nickName, record->moneyWin);
                } else {
                    found->second = AddChips(found->second, share);
                }
            }
        }
        for (const auto& [id, total] : totals) {
            if (PKPlayer* view = getPlayer(id)) {
                view->OnWin(total);
                DropPot(total);
            }
        }
        co_await Host::WaitForSeconds(1.0f);
    }

    if (!current())
        co_return;
    // Removes what rounding or absent winners left behind, so the display ends at 0.
    if (pot)
        pot->OnSetPot(0);
    if (PKMainPlayer* main = getMainPlayer())
        main->OnShowChatEndGame();
    co_await Host::WaitForSeconds(1.0f);
}

void PKGame::FinishClosing(std::uint64_t hand) {
    // A finish that outlived its hand was closed by the next start; it leaves the new hand alone.
    if (!logic || handSerial_ != hand || !openFinish_)
        return;
    // Passing true arms the delayed clear, for the case that no new hand starts.
    CloseFinish(true);
}

// Settles a finish: results, viewers, the user's money, held seats. The next start or finish calls
// it with false, as new play follows and needs no delayed clear. Dropping openFinish_ first makes
// current() false, so a display still running stops at its next check.
void PKGame::CloseFinish(bool armClear) {
    openFinish_.reset();
    if (!logic)
        return;
    // A finish closed before its display reached the results (the next start came first) still closes on them.
    logic->applyFinishResults();
    if (!logic->viewers.empty()) {
        // The ids are copied because taking players off the table may change the list being
        // walked. The views leave first, and the records are removed afterwards.
        const std::vector<std::int32_t> viewers = logic->viewers;
        for (const std::int32_t id : viewers)
            OnPlayerLeaveTable(id);
        if (logic->playerIsViewer(UserId()))
            OnJoinButtonSlots();
        logic->removeViewersInPlayers();
    }
    if (PKMainPlayer* main = getMainPlayer()) {
        const PKPlayerModel* record = logic->getPlayerById(UserId());
        // A missing record is treated like too little money.
        if (record == nullptr || !record->playerEnoughMoney(logic->bigBlind))
            main->NotEnoughMoney();
    }
    // From here on a player who turns viewer leaves his seat at once; while the flag is set,
    // OnOtherPlayerLeaveResponse puts that off to this method.
    logic->isFinish = false;
    ReleaseHeldSeats();
    if (!armClear)
        return;
    // The flag lets the delayed clear act, and stopping an older routine first leaves a single
    // clear pending.
    onFinishGame = true;
    if (clearTableRoutine)
        StopCoroutine(clearTableRoutine);
    clearTableRoutine = StartCoroutine(OnWaittingClearTableWhenNotStartGame());
}

Host::Routine PKGame::OnWaittingClearTableWhenNotStartGame() {
    co_await Host::WaitForSeconds(kClearTableDelay);
    // The flag is read after the delay because OnWaitingStartGame resets it when a hand starts in
    // the meantime.
    if (onFinishGame)
        WithdrawCardUIAndClearTable();
}

} // namespace Poker
