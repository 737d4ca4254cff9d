#pragma once

#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "host/core/Template.h"
#include "table/IGame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Host {
class ComponentBinding;
class Transform;
} // namespace Host

class IPlayer;

// A card game: keeps the seat views of the players dealt into the current hand and runs the timed dealing
// routine that flies card backs from the dealer anchor to each seat.
class ICardGame : public IGame {
public:
    // Binds the dealer anchor ("tranDealer"), for the concrete table's registration.
    static void Bind(ICardGame& c, Host::ComponentBinding& b);
    // A callable without arguments that may be empty.
    using Callback = std::function<void()>;
    using PlayerMap = std::map<std::int32_t, Host::WeakRef<IPlayer>>;

    // Where the card-back template is loaded from.
    static constexpr const char* kCardBackPath = "Games/card bg";
    // Logged when the card-back template cannot be loaded.
    static constexpr const char* kNoCardTemplate = "DEAL CARD: KHONG LOAD DUOC CARD";

    // The seat views dealt into the current hand by player id; absent until the table first builds it.
    std::optional<PlayerMap> playingPlayers;
    // The dealer point: cards fly from here to the seats, card markers fly back here.
    Host::WeakRef<Host::Transform> tranDealer;

    // Stops every timed routine of the table object.
    void OnClear() override;
    // UnRegisterCallback, then stops every timed routine of the table object.
    void OnLeaveTable() override;

    virtual void OnStartGame() {}
    // Starts OnWaittingDealCardsShowCards on the table object with OnFinishDealCard as the finish callback.
    virtual void OnDealCards(std::vector<IPlayer*> players, int totalCards, float timeToPlayer,
                             float timeNewCircle);
    virtual void OnFinishDealCard() {}
    // Empties playingPlayers.
    virtual void OnEndGame();

    // The playing seat of that player id; nullptr when the map is absent or has no such id.
    virtual IPlayer* getPlayerByID(std::int32_t id) const;
    // The same entry as the view type T; nullptr where the first form gives nothing. An entry of another view
    // type is logged as an error and gives nullptr (never thrown across components).
    template <class T> T* getPlayerByID(std::int32_t id) const;
    // The first playing seat, in the map's order, whose record's position is `slot` (no record: -1).
    virtual IPlayer* getPlayerBySlot(std::int32_t slot) const;
    // The same search by each view's getSlot, as the view type T (a view of another type: logged, nullptr).
    template <class T> T* getPlayerBySlot(std::int32_t slot) const;

    // The dealing routines: for each card index, every player in list order gets OnDealCard, waiting
    // timeToPlayer after each and timeNewCircle more after each pass. The finish callback runs after the
    // last card (first form) or before the first card (second form); never when the card-back template is
    // missing.
    Host::Routine OnWaittingDealCardsShowCards(std::vector<IPlayer*> players, int totalCards,
                                               Callback callback, float timeToPlayer, float timeNewCircle);
    Host::Routine OnWaittingShowCardsDealCards(std::vector<IPlayer*> players, int totalCards,
                                               Callback callback, float timeToPlayer, float timeNewCircle);

private:
    Host::Routine DealRoutine(std::vector<Host::WeakRef<IPlayer>> players, int totalCards, Callback callback,
                              float timeToPlayer, float timeNewCircle, bool callbackFirst);
    static void LogWrongViewType(std::int32_t key, const char* by);
};

#include "table/IPlayer.h"

template <class T> T* ICardGame::getPlayerByID(std::int32_t id) const {
    IPlayer* player = getPlayerByID(id);
    if (player == nullptr) {
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(player);
    if (typed == nullptr) {
        LogWrongViewType(id, "id");
    }
    return typed;
}

template <class T> T* ICardGame::getPlayerBySlot(std::int32_t slot) const {
    if (!playingPlayers) {
        return nullptr;
    }
    for (const auto& [id, ref] : *playingPlayers) {
        IPlayer* player = ref.Get();
        if (player != nullptr && player->getSlot() == slot) {
            T* typed = dynamic_cast<T*>(player);
            if (typed == nullptr) {
                LogWrongViewType(slot, "slot");
            }
            return typed;
        }
    }
    return nullptr;
}
