#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "poker/PKCardModel.h"
#include "poker/state/PKPlayerModel.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace Host {
class ComponentBinding;
class Transform;
}

namespace Poker {

class PKCard;

// The board of five community cards. Cards are revealed from the left: a batch of 2 (turn and river
// together) or 5 (the whole board) is staggered 1 s apart, any other batch shows at once.
class PKCommunityCards : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKCommunityCards& c, Host::ComponentBinding& b);

    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kStaggerSeconds = 1.0f;

    // Where a revealed card starts its flight.
    Host::WeakRef<Host::Transform> tranDealer;
    std::vector<Host::WeakRef<PKCard>> cards;
    // The views that show a card, by the id shown.
    std::map<std::int32_t, Host::WeakRef<PKCard>> dicCards;
    // The next view to fill; counts every id SetCards was given.
    std::int32_t indexCard = 0;

    // The board at once (a table joined or resumed mid-hand): faces, no sound, no movement.
    void SetCards(std::span<const std::int32_t> ids);
    // Reveals the ids with movement and sound; nothing for an absent list.
    void OnShowCards(CardIdList ids);
    // Shows the recorded ids at once and reveals the others; answers how many were not on the board.
    int OnShowFullCards(CardIdList ids);
    // Lights the board cards among the best ones and greys the others.
    void OnShowBestCards(const std::vector<PKCardModel>& bestCards);
    // Stops a staggered reveal, forgets the ids and clears every view.
    void OnClear();

    void ShowCard(std::int32_t id);
    void AddCardToDic(std::int32_t id, PKCard& card);

protected:
    void OnEnable() override;
    Host::Routine IEShowCardsDelay(std::vector<std::int32_t> ids, int firstPause);
};

} // namespace Poker
