/*
 * Finds the seated players of a card table and deals cards to them in a timed coroutine.
 * OnDealCards starts the deal, which hands cards to the players round by round and ends with
 * OnFinishDealCard. Clearing or leaving the table stops the coroutines, so a deal cut short does
 * not reach that callback. The lookups return null when no player map is set or the player is
 * gone.
 */
#include "table/ICardGame.h"

#include "host/core/Assets.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Delegate.h"
#include "host/core/Transform.h"

#include <string>
#include <utility>

void ICardGame::Bind(ICardGame& c, Host::ComponentBinding& b) {
    b.Reference("tranDealer", c.tranDealer);
}

void ICardGame::OnClear() {
    StopAllCoroutines();
}

void ICardGame::OnLeaveTable() {
    UnRegisterCallback();
    StopAllCoroutines();
}

void ICardGame::OnDealCards(std::vector<IPlayer*> players, int totalCards, float timeToPlayer,
                            float timeNewCircle) {
    StartCoroutine(OnWaittingDealCardsShowCards(std::move(players), totalCards,
                                                Host::Delegate<void()>(*this, &ICardGame::OnFinishDealCard),
                                                timeToPlayer, timeNewCircle));
}

void ICardGame::OnEndGame() {
    // The map is emptied in place and stays set.
    if (playingPlayers) {
        playingPlayers->clear();
    }
}

IPlayer* ICardGame::getPlayerByID(std::int32_t id) const {
    if (!playingPlayers) {
        return nullptr;
    }
    auto it = playingPlayers->find(id);
    // An entry can outlive its player, so a found ID may still give null.
    return it == playingPlayers->end() ? nullptr : it->second.Get();
}

IPlayer* ICardGame::getPlayerBySlot(std::int32_t slot) const {
    if (!playingPlayers) {
        return nullptr;
    }
    // The map is keyed by ID, so a slot needs a walk; the first live player in that slot wins.
    for (const auto& [id, ref] : *playingPlayers) {
        IPlayer* player = ref.Get();
        if (player != nullptr && player->getSlot() == slot) {
            return player;
        }
    }
    return nullptr;
}

void ICardGame::LogWrongViewType(std::int32_t key, const char* by) {
    Host::Debug::LogError("The playing seat with " + std::string(by) + " " + std::to_string(key) +
                          " is not of the requested view type");
}

namespace {
// Weak references are used because a deal spans many frames, in which a player may be destroyed. A
// null player keeps its place as an empty reference.
std::vector<Host::WeakRef<IPlayer>> Refs(const std::vector<IPlayer*>& players) {
    std::vector<Host::WeakRef<IPlayer>> refs;
    refs.reserve(players.size());
    for (IPlayer* p : players) {
        refs.push_back(p != nullptr ? Host::WeakRef<IPlayer>(*p) : Host::WeakRef<IPlayer>());
    }
    return refs;
}
} // namespace

Host::Routine ICardGame::OnWaittingDealCardsShowCards(std::vector<IPlayer*> players, int totalCards,
                                                      Callback callback, float timeToPlayer,
                                                      float timeNewCircle) {
    // The pointers are converted here, at the call, before the deal first waits.
    return DealRoutine(Refs(players), totalCards, std::move(callback), timeToPlayer, timeNewCircle, false);
}

Host::Routine ICardGame::OnWaittingShowCardsDealCards(std::vector<IPlayer*> players, int totalCards,
                                                      Callback callback, float timeToPlayer,
                                                      float timeNewCircle) {
    return DealRoutine(Refs(players), totalCards, std::move(callback), timeToPlayer, timeNewCircle, true);
}

Host::Routine ICardGame::DealRoutine(std::vector<Host::WeakRef<IPlayer>> players, int totalCards,
                                     Callback callback, float timeToPlayer, float timeNewCircle,
                                     bool callbackFirst) {
    co_await Host::WaitForEndOfFrame{};
    const std::shared_ptr<const Host::Template> cardBack = Host::Assets::LoadTemplate(kCardBackPath);
    co_await Host::WaitForEndOfFrame{};
    // Without the template the deal ends here, and the callback is not called in either order.
    if (!cardBack) {
        Host::Debug::LogError(kNoCardTemplate);
        co_return;
    }
    if (callbackFirst && callback) {
        callback();
    }
    for (int i = 0; i < totalCards; ++i) {
        for (const Host::WeakRef<IPlayer>& ref : players) {
            if (IPlayer* player = ref.Get()) {
                // The card's move may end after this routine has gone on, so the completion holds
                // its own weak copy and checks the player again.
                Host::WeakRef<IPlayer> target = ref;
                player->OnDealCard(tranDealer.Get(), *cardBack, i, [target] {
                    if (IPlayer* p = target.Get()) {
                        p->OnCompleteCardMove();
                    }
                });
            }
            // Also waited for an empty seat, which keeps the rhythm of the deal the same.
            co_await Host::WaitForSeconds(timeToPlayer);
        }
        co_await Host::WaitForSeconds(timeNewCircle);
    }
    // The closing callback follows the timing alone; it does not wait for OnCompleteCardMove.
    co_await Host::WaitForEndOfFrame{};
    if (!callbackFirst && callback) {
        callback();
    }
}
