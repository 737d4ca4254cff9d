#include "poker/views/PokerViewComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "poker/PKCard.h"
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
#include "table/IChatBubble.h"
#include "table/IPlayerHand.h"
#include "table/TableComponents.h"
#include "table/TextCurrency.h"

void BindPokerPlayer(Poker::PKPlayer& c, Host::ComponentBinding& b) {
    BindPlayer(c, b);
    b.Reference("bet", c.bet);
    b.Reference("pot", c.pot);
    b.Reference("putBack", c.putBack);
    b.Reference("tranCommonAndHand", c.tranCommonAndHand);
    b.Reference("cardUI", c.cardUI);
    b.Reference("parWin", c.parWin);
    b.Reference("tranAllIn", c.tranAllIn);
}

void BindPokerSlot(Poker::PKSlot& c, Host::ComponentBinding& b) {
    b.Property("index", c.index);
    b.Reference("panelPlayer", c.panelPlayer);
    b.Reference("panelJoin", c.panelJoin);
    b.Reference("tranDealer", c.tranDealer);
    b.Reference("player", c.player);
    b.Reference("txtPos", c.txtPos);
}

void RegisterPokerViewComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    using namespace Poker;

    IPlayerHand::SetCardFactory([](std::int32_t id) { return ICardModel(PKCardModel(id)); });

    ComponentRegistry::Register<PKPlayer>("PKPlayer",
                                          [](PKPlayer& c, ComponentBinding& b) { BindPokerPlayer(c, b); });
    ComponentRegistry::RegisterMethod<PKPlayer>("OnClickProfile", &PKPlayer::OnClickProfile);
    ComponentRegistry::Register<PKPlayerCommon>(
        "PKPlayerCommon", [](PKPlayerCommon& c, ComponentBinding& b) { BindPlayerCommon(c, b); });
    ComponentRegistry::Register<PKPlayerTimer>(
        "PKPlayerTimer", [](PKPlayerTimer& c, ComponentBinding& b) { BindTimer(c, b); });
    ComponentRegistry::Register<PKPlayerHand>(
        "PKPlayerHand", [](PKPlayerHand& c, ComponentBinding& b) { BindPlayerHand(c, b); });
    ComponentRegistry::Register<PKSlot>("PKSlot",
                                        [](PKSlot& c, ComponentBinding& b) { BindPokerSlot(c, b); });
    ComponentRegistry::RegisterMethod<PKSlot>("OnClickJoin", &PKSlot::OnClickJoin);
    ComponentRegistry::Register<PKCommunityCards>("PKCommunityCards",
                                                  [](PKCommunityCards& c, ComponentBinding& b) {
                                                      b.Reference("tranDealer", c.tranDealer);
                                                      b.References("cards", c.cards);
                                                  });
    ComponentRegistry::Register<PKPot>(
        "PKPot", [](PKPot& c, ComponentBinding& b) { b.Reference("txtPot", c.txtPot); });
    ComponentRegistry::Register<PKHandWin>("PKHandWin", [](PKHandWin& c, ComponentBinding& b) {
        b.Reference("panel", c.panel);
        b.Reference("tran5Cards", c.tran5Cards);
        b.Reference("txtHand", c.txtHand);
        b.References("txt5Cards", c.txt5Cards);
    });
    ComponentRegistry::Register<PKPlayerBet>("PKPlayerBet", [](PKPlayerBet& c, ComponentBinding& b) {
        b.Reference("panel", c.panel);
        b.Reference("panelBet", c.panelBet);
        b.Reference("iconBet", c.iconBet);
        b.Reference("txtBet", c.txtBet);
    });
    ComponentRegistry::Register<PKPlayerPot>("PKPlayerPot", [](PKPlayerPot& c, ComponentBinding& b) {
        b.Reference("panel", c.panel);
        b.Reference("txtBet", c.txtBet);
    });
    ComponentRegistry::Register<PKPlayerCardUI>("PKPlayerCardUI", [](PKPlayerCardUI& c, ComponentBinding& b) {
        b.References("tranCards", c.tranCards);
        b.Reference("panel", c.panel);
    });
}
