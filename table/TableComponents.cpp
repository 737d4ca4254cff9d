#include "table/TableComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "table/ICard.h"
#include "table/ICardGame.h"
#include "table/IChatBubble.h"
#include "table/IPlayer.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"
#include "table/TextCurrency.h"

void BindPlayer(IPlayer& player, Host::ComponentBinding& b) {
    b.Reference("commons", player.commons);
    b.Reference("hands", player.hands);
    b.Reference("timer", player.timer);
    b.Reference("chat", player.chat);
}

void BindPlayerCommon(IPlayerCommon& common, Host::ComponentBinding& b) {
    b.Reference("txtNickname", common.txtNickname);
    b.Reference("txtMoney", common.txtMoney);
    b.Reference("imgAvartar", common.imgAvartar);
}

void BindPlayerHand(IPlayerHand& hand, Host::ComponentBinding& b) {
    b.References("handCard", hand.handCard);
}

void BindTimer(ITimer& timer, Host::ComponentBinding& b) {
    b.Reference("imgTimer", timer.imgTimer);
}

void BindCardGame(ICardGame& game, Host::ComponentBinding& b) {
    b.Reference("tranDealer", game.tranDealer);
}

void RegisterTableComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    ComponentRegistry::Register<IPlayer>("IPlayer",
                                         [](IPlayer& c, ComponentBinding& b) { BindPlayer(c, b); });
    ComponentRegistry::Register<IPlayerCommon>(
        "IPlayerCommon", [](IPlayerCommon& c, ComponentBinding& b) { BindPlayerCommon(c, b); });
    ComponentRegistry::Register<IPlayerHand>(
        "IPlayerHand", [](IPlayerHand& c, ComponentBinding& b) { BindPlayerHand(c, b); });
    ComponentRegistry::Register<ITimer>("ITimer", [](ITimer& c, ComponentBinding& b) { BindTimer(c, b); });
    ComponentRegistry::Register<IChatBubble>("IChatBubble", [](IChatBubble& c, ComponentBinding& b) {
        b.Reference("can", c.can);
        b.Reference("panel", c.panel);
        b.Reference("txtChat", c.txtChat);
    });
    ComponentRegistry::Register<TextCurrency>("TextCurrency", [](TextCurrency& c, ComponentBinding& b) {
        b.Property("value", c.value);
        b.Reference("txtValue", c.txtValue);
        b.Reference("imgIcon", c.imgIcon);
    });
}
