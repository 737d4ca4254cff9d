/*
 * Ties the type names written in scene templates to the poker view classes and their Bind
 * functions, and gives the hands their card factory. It has to run before a template naming one of
 * these types is instantiated.
 */
#include "poker/views/PokerViewComponents.h"

#include "host/core/ComponentRegistry.h"
#include "poker/PKCardModel.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKHandWin.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPlayerCommon.h"
#include "poker/views/PKPlayerHand.h"
#include "poker/views/PKPlayerPot.h"
#include "poker/views/PKPlayerTimer.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "table/IPlayerHand.h"

void RegisterPokerViewComponents() {
    using Host::ComponentRegistry;
    using namespace Poker;

    // Hands handle cards as ICardModel, so this is where a bare id is given its poker meaning. The
    // lambda captures nothing and can outlive this call.
    IPlayerHand::SetCardFactory([](std::int32_t id) { return ICardModel(PKCardModel(id)); });

    // The string must equal the `type` in the templates. Renaming the class leaves templates
    // working as long as the string stays the same.
    ComponentRegistry::Register<PKPlayer>("PKPlayer", &PKPlayer::Bind);
    // Bind covers fields and references only; a click handler needs its own entry to be reachable
    // by name, as OnClickJoin does below.
    ComponentRegistry::RegisterMethod<PKPlayer>("OnClickProfile", &PKPlayer::OnClickProfile);
    ComponentRegistry::Register<PKPlayerCommon>("PKPlayerCommon", &PKPlayerCommon::Bind);
    ComponentRegistry::Register<PKPlayerTimer>("PKPlayerTimer", &PKPlayerTimer::Bind);
    ComponentRegistry::Register<PKPlayerHand>("PKPlayerHand", &PKPlayerHand::Bind);
    ComponentRegistry::Register<PKSlot>("PKSlot", &PKSlot::Bind);
    ComponentRegistry::RegisterMethod<PKSlot>("OnClickJoin", &PKSlot::OnClickJoin);
    ComponentRegistry::Register<PKCommunityCards>("PKCommunityCards", &PKCommunityCards::Bind);
    ComponentRegistry::Register<PKPot>("PKPot", &PKPot::Bind);
    ComponentRegistry::Register<PKHandWin>("PKHandWin", &PKHandWin::Bind);
    ComponentRegistry::Register<PKPlayerBet>("PKPlayerBet", &PKPlayerBet::Bind);
    ComponentRegistry::Register<PKPlayerPot>("PKPlayerPot", &PKPlayerPot::Bind);
    ComponentRegistry::Register<PKPlayerCardUI>("PKPlayerCardUI", &PKPlayerCardUI::Bind);
}
