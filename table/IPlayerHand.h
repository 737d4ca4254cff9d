#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "table/ICardModel.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class ICard;
namespace Host {
class ComponentBinding;
}

// A seat's hand: its card views (scene data) and the card values shown on them, value i on view i. Card
// values are made from ids by the factory the game installs (the poker table installs its aces-high model);
// without one a value carries the id only. The virtual operations are defaults, most of them empty.
class IPlayerHand : public Host::Component {
public:
    // Binds the template data of the component (the card views "handCard").
    static void Bind(IPlayerHand& c, Host::ComponentBinding& b);
    using CardFactory = std::function<ICardModel(std::int32_t id)>;
    static void SetCardFactory(CardFactory factory);
    static ICardModel MakeCard(std::int32_t id);

    std::vector<Host::WeakRef<ICard>> handCard;
    std::vector<ICardModel> cards;

    // `cards` becomes a copy of the given values.
    virtual void ParseCards(const std::vector<ICardModel>& values);
    // `cards` becomes one value per id, in order, made by the installed factory.
    virtual void ParseCards(std::span<const std::int32_t> ids);
    virtual void ShowCards(const std::vector<ICardModel>& values) { (void)values; }
    virtual void ShowCards(std::span<const std::int32_t> ids) { (void)ids; }
    virtual void ShowCards() {}
    virtual void OnFrontCards() {}
    virtual void OnBackCards() {}
    virtual void HideCards() {}
    virtual void Clear() {}
    virtual void OnHighLightCards(bool onHightLight) { (void)onHightLight; }
    // OnHighLightCard with the flag for each listed value, in list order.
    virtual void OnHighLightCards(const std::vector<ICardModel>& values, bool onHighLight);
    virtual void OnHighLightCard(const ICardModel& id, bool onHightLight) {
        (void)id;
        (void)onHightLight;
    }
};
