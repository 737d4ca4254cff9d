/*
 * Gathers the component registrations of all game modules in one call, so that the client's
 * start-up needs a single step for them. It also joins two modules that would otherwise need to
 * know each other, by handing the profile's picture decoder to the table's seats.
 */
#include "apps/zorvex/GameComponents.h"

#include "framework/FrameworkComponents.h"
#include "poker/PokerCardComponents.h"
#include "poker/chat/ChatDialog.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/dialogs/PokerDialogComponents.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/scene/PokerSceneComponents.h"
#include "poker/views/PokerViewComponents.h"
#include "table/CardComponents.h"
#include "table/IPlayerCommon.h"
#include "table/TableComponents.h"
#include "ui/ads/AdsComponents.h"
#include "ui/home/HomeComponents.h"
#include "ui/lobby/LobbyComponents.h"
#include "ui/profile/AvatarImage.h"
#include "ui/profile/ProfileComponents.h"
#include "ui/settings/SettingsComponents.h"
#include "ui/shop/ShopComponents.h"
#include "ui/widgets/WidgetComponents.h"

// ClientApp calls this while wiring the runtime, before the first scene is opened, so the types
// are known by the time scene data names them. A new module's registration belongs in this list.
void RegisterGameComponents() {
    RegisterFrameworkComponents();
    RegisterWidgetComponents();
    RegisterLobbyComponents();
    RegisterShopComponents();
    RegisterAdsComponents();
    RegisterHomeComponents();
    RegisterProfileComponents();
    RegisterSettingsComponents();
    RegisterCardComponents();
    RegisterTableComponents();
    // Seats show downloaded avatars through the profile's picture checks.
    IPlayerCommon::SetAvatarDecoder(&AvatarImage::Decode);
    RegisterPokerCardComponents();
    RegisterPokerViewComponents();
    RegisterPokerDialogComponents();
    Poker::RegisterChatComponents();
    Poker::RegisterControlComponents();
    Poker::RegisterLocalComponents();
    RegisterPokerSceneComponents();
}
