#pragma once

#include "table/IPlayerHand.h"

namespace Host {
class ComponentBinding;
}

namespace Poker {

class PKCard;

// A seat's face cards. Highlighting the winner's best cards dims every card, then lights those listed.
class PKPlayerHand : public IPlayerHand {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerHand& c, Host::ComponentBinding& b);

    using IPlayerHand::OnHighLightCards;
    using IPlayerHand::ShowCards;

    // Each card view takes its value and flips face up.
    void ShowCards() override;
    // The same with the faces shown at once.
    void OnFrontCards() override;
    void HideCards() override;
    // Every view at full colour with its frame, then hidden.
    void Clear() override;
    void OnHighLightCards(bool onHightLight) override;
    void OnHighLightCards(const std::vector<ICardModel>& values, bool onHighLight) override;
    void OnHighLightCard(const ICardModel& id, bool onHightLight) override;

private:
    PKCard* CardAt(std::size_t index) const;
};

} // namespace Poker
