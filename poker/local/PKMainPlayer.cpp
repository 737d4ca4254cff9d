/*
 * Runs the logged-in user's seat view on top of PKPlayer. Several table events fall back to the
 * plain base behaviour when the view is bound to another player, and the table state is looked up
 * in PKLogic when it is needed. Two routines carry the delays: autoBetTask_ shows the off-turn
 * panel and standUpTask_ gives up the seat; starting either first stops the earlier one.
 * NotEnoughMoney begins the out-of-chips flow, CheckStandUp judges it at a hand start, and its
 * ways out of the seat meet in RequestStandUp. PKMainSlot chooses between this view and the
 * ordinary one.
 */
#include "poker/local/PKMainPlayer.h"

#include "framework/BoosterCommodity.h"
#include "framework/ClientServices.h"
#include "framework/DialogPaths.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/services/DeviceServices.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "poker/chat/ChatManager.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/dialogs/ZorvexBuyInDialog.h"
#include "poker/state/PKLogic.h"
#include "poker/state/PKPlayerModel.h"
#include "poker/views/PKPlayerCardUI.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"
#include "ui/shop/ShopDialog.h"

#include <exception>
#include <vector>

namespace Poker {
namespace {

// One handler is shared by every seat view. The function-local static is built on first use, so it
// can be set before a view exists, and it keeps what it captured until it is replaced.
PKMainPlayer::LeaveTableHandler& LeaveHandler() {
    static PKMainPlayer::LeaveTableHandler handler;
    return handler;
}

// Answers -1 when nobody is logged in, a value that comparisons of ids have to allow for, as
// UserHoldsSeat does.
std::int32_t UserId() {
    UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

// The user's entry in the table state, whichever player this view shows. It is null without a
// table or without a record, so callers look it up for each use and test it.
PKPlayerModel* UserRecord() {
    PKLogic* logic = PKLogic::Instance();
    return logic != nullptr ? logic->getPlayerById(UserId()) : nullptr;
}

void PlaySound(std::string_view key) {
    SoundManager::Instance()->Play(key);
}

void RequestMoney() {
    GameManagerClient::Instance()->UpdateMoneyRequest();
}

// A missing user or a missing gold booster counts as 0 gold, which NotEnoughMoney treats like any
// other amount below the minimum.
std::int64_t UserGold() {
    UserDatas* user = UserDatas::Instance();
    if (user == nullptr) {
        return 0;
    }
    std::shared_ptr<BoosterCommodity> gold = user->GetBooster(BoosterType::GOLD);
    return gold ? gold->value : 0;
}

ShopDialog* OpenShop() {
    return GameManager::Instance()->OnShowDialog<ShopDialog>(DialogPaths::ShopDialog, std::any(0));
}

} // namespace

// An empty function takes the handler out again, after which RequestStandUp sends the leave
// request itself. Whatever the handler captures must stay alive until then.
void PKMainPlayer::SetLeaveTableHandler(LeaveTableHandler handler) {
    LeaveHandler() = std::move(handler);
}

// ---- Seat view operations -------------------------------------------------------------------------------

bool PKMainPlayer::IsUserView() const {
    // An unbound view is never the user's, whatever getId answers.
    return user.has_value() && getId() == UserId();
}

bool PKMainPlayer::UserInHand() const {
    return IsUserView() && IsPlayerInGame();
}

// Gives the bet panel its two ways back into this view. Init calls this even for a null model, so
// the panel is wired before a player is bound.
void PKMainPlayer::BindControl() {
    PKPlayerControl* control = playerControl.Get();
    if (control == nullptr) {
        return;
    }
    // A seat view that is gone is in no hand and bets nothing.
    control->isUserInHand = Host::Delegate<bool()>(*this, &PKMainPlayer::UserInHand);
    control->requestBet = Host::Delegate<void(std::int64_t)>(*this, &PKMainPlayer::RequestBet);
}

void PKMainPlayer::ResetOutOfChips() {
    gameWaitStandUp = 0;
    onWaittingStandUp = false;
    onWaittingBuyChip = false;
}

// The base binds the model first, since IsUserView and the panel's delegates read the player it
// leaves bound. A null model stops after the wiring and leaves the out-of-chips fields as they
// were.
void PKMainPlayer::Init(const IPlayerModel* userModel) {
    PKPlayer::Init(userModel);
    BindControl();
    if (userModel == nullptr) {
        return;
    }
    // A newly bound user starts with no out-of-chips state of an earlier seat.
    ResetOutOfChips();
    // The cards come from the table state, so a view bound in the middle of a hand is given what
    // the user already holds; a record without cards gives an empty list.
    if (PKPlayerModel* record = UserRecord()) {
        if (IPlayerHand* hand = hands.Get()) {
            std::vector<std::int32_t> ids;
            for (const PKCardModel& card : record->cards) {
                ids.push_back(card.getId());
            }
            hand->ParseCards(ids);
        }
        barScore.HideBarScore();
        if (PKPlayerControl* control = playerControl.Get()) {
            control->OnClear();
        }
    }
}

// RequestStandUp leaves gameWaitStandUp and onWaittingStandUp as they are; a departed seat loses
// them here.
void PKMainPlayer::OnLeaveTable() {
    PKPlayer::OnLeaveTable();
    ResetOutOfChips();
    ClearAutoBet();
}

// A start the user sits out ends before the base call, so onWaittingStandUp stays set and the
// off-turn panel stays blocked until he is in a hand again.
void PKMainPlayer::OnStartGame() {
    if (!IsUserView()) {
        PKPlayer::OnStartGame();
        return;
    }
    if (!IsPlayerInGame()) {
        return;
    }
    PKPlayer::OnStartGame();
    onWaittingStandUp = false;
    if (ChatManager* chat = ChatManager::ExistingInstance()) {
        chat->HideQuickChatDialog();
    }
}

void PKMainPlayer::OnFinishDeal() {
    if (!IsUserView()) {
        PKPlayer::OnFinishDeal();
        return;
    }
    if (IPlayerHand* hand = hands.Get()) {
        hand->ShowCards();
    }
    UpdateHandScoreMainPlayer();
}

// The user's card starts at the dealer with scale zero and flies to the card markers, or to the
// seat's own position when there are none. Without a dealer it starts at the seat.
void PKMainPlayer::OnDealCard(Host::Transform* dealer, const Host::Template& cardBack, int index,
                              Callback callback) {
    if (!IsUserView()) {
        PKPlayer::OnDealCard(dealer, cardBack, index, std::move(callback));
        return;
    }
    Host::GameObject* copy = Host::Instantiate(cardBack, &transform());
    if (copy == nullptr) {
        return;
    }
    copy->transform().SetPosition(dealer != nullptr ? dealer->position() : transform().position());
    copy->transform().SetLocalScale(Host::Vec3::Zero());
    Host::Vec3 target = transform().position();
    if (PKPlayerCardUI* markers = cardUI.Get()) {
        target = markers->transform().position();
    }
    PlaySound("zorvex_dealing_card");
    StartCoroutine(OwnCardFlight(Host::WeakRef<Host::GameObject>(*copy), target, index, std::move(callback)));
}

// Parameters are taken by value because the routine outlives the call that started it. The card is
// held weakly, as it can be destroyed during the flight.
Host::Routine PKMainPlayer::OwnCardFlight(Host::WeakRef<Host::GameObject> copy, Host::Vec3 target, int index,
                                          Callback callback) {
    if (Host::GameObject* card = copy.Get()) {
        Host::Tweens::Scale(card->transform(), 1.0f, kOwnCardFlightSeconds).SetEase(Host::Ease::Linear);
        Host::Tweens::Move(card->transform(), target, kOwnCardFlightSeconds).SetEase(Host::Ease::Linear);
    }
    // The wait equals the tween length, so the copy goes as it arrives and the marker takes its
    // place. Marker and callback follow even if the copy is already gone, so a caller waiting on
    // the callback is still answered.
    co_await Host::WaitForSeconds(kOwnCardFlightSeconds);
    if (Host::GameObject* card = copy.Get()) {
        Host::Destroy(*card);
    }
    if (PKPlayerCardUI* markers = cardUI.Get()) {
        markers->ShowCardUI(index);
    }
    if (callback) {
        callback();
    }
}

void PKMainPlayer::OnTurn(float current, float total) {
    if (!IsUserView()) {
        PKPlayer::OnTurn(current, total);
        return;
    }
    if (!IsPlayerInGame()) {
        return;
    }
    if (IPlayerHand* hand = hands.Get()) {
        hand->OnFrontCards();
    }
    // A show still pending would bring up the off-turn panel over the turn panel up to 0.5 s
    // later, so it is stopped before the turn panel opens.
    StopAutoBet();
    PKPlayer::OnTurn(current, total);
    if (PKPlayerControl* control = playerControl.Get()) {
        control->ShowPanelOnTurn(true);
    }
    Host::Tweens::PunchScale(transform(), Host::Vec3{0.1f, 0.1f, 0.0f}, 0.2f, 10, 1.0f);
    PlaySound("zorvex_opt");
    if (UserSetting* setting = UserSetting::Instance(); setting != nullptr && setting->isVibrate) {
        ClientServices::Device().Vibrate();
    }
}

void PKMainPlayer::OnFinishGame() {
    PKPlayer::OnFinishGame();
    ClearAutoBet();
    RequestMoney();
}

void PKMainPlayer::OnClear() {
    PKPlayer::OnClear();
    // The table's clear (10 s after a finish, or at a hand start) drops the delayed panel but not the stand-up
    // timer: a user left short is stood up 30 s after that finish whether or not the table was cleared since.
    ClearAutoBetAndBarScore();
}

void PKMainPlayer::OnWin(std::int64_t money) {
    PKPlayer::OnWin(money);
    ClearAutoBet();
}

// Unlike OnAddBet this leaves the bet panel alone; a fold only takes the highlight off the cards.
void PKMainPlayer::OnSetBet(PKBetType betType, std::int64_t amount) {
    PKPlayer::OnSetBet(betType, amount);
    if (betType == PKBetType::FOLD) {
        if (IPlayerHand* hand = hands.Get()) {
            hand->OnHighLightCards(false);
        }
    }
}

// A fold or an all-in leaves the user no further decision in the hand, so the panel goes at once.
// After any other bet CanShowAutoBet decides.
void PKMainPlayer::OnAddBet(PKBetType betType, std::int64_t amount) {
    PKPlayer::OnAddBet(betType, amount);
    if (!IsUserView()) {
        return;
    }
    if (betType == PKBetType::FOLD) {
        if (IPlayerHand* hand = hands.Get()) {
            hand->OnHighLightCards(false);
        }
        ClearAutoBet();
    } else if (betType == PKBetType::ALLIN) {
        ClearAutoBet();
    } else {
        CheckAutoShowAutoBet();
    }
}

// Neither routine may resume on a destroyed view, since both end in calls on its members.
void PKMainPlayer::OnDestroy() {
    StopTasks();
}

void PKMainPlayer::StopTasks() {
    StopCoroutine(autoBetTask_);
    StopCoroutine(standUpTask_);
    autoBetTask_ = {};
    standUpTask_ = {};
}

// ---- Automatic-bet panel --------------------------------------------------------------------------------

bool PKMainPlayer::CanShowAutoBet() const {
    // While the user waits to buy in no toggles show, even after his buy-in request has gone out.
    if (!IsUserView() || onWaittingStandUp) {
        return false;
    }
    PKLogic* logic = PKLogic::Instance();
    if (logic == nullptr || logic->isFinish) {
        return false;
    }
    const PKPlayerControl* control = playerControl.Get();
    // The user's bet at least the most the player to act can reach (maxRaise) hides the toggles only once the
    // user has acted in this round and matched its bet: before that (a new round, a big blind's option) a
    // decision of his is still to come.
    if (control != nullptr && !DecisionCanCome(control->Standing())) {
        return false;
    }
    // With everybody else folded or all in, only a bet he is still behind brings him a decision (call or fold).
    if (logic->allOtherFoldOrAllIn()) {
        // Without a panel there is no standing to compare, so the answer here is no, whereas the
        // check above lets a missing panel pass.
        if (control == nullptr) {
            return false;
        }
        const RoundStanding standing = control->Standing();
        // With 200 of his own against 200 to reach nothing is left to decide; with 200 against 600
        // he still has to call or fold, so the toggles may show.
        if (standing.ownBet >= standing.betToReach) {
            return false;
        }
    }
    // Both the current and the previous bet type are tested, so a fold or all-in still counts when
    // betType has moved on. A missing record does not hide the toggles.
    if (const PKPlayerModel* record = UserRecord()) {
        const auto out = [](PKBetType t) { return t == PKBetType::ALLIN || t == PKBetType::FOLD; };
        if (out(record->betType) || out(record->prevBetType)) {
            return false;
        }
    }
    return true;
}

// Goes through the 0.5 s delay even when the panel is already up; UpdateAutoBet is the variant
// that refreshes a visible panel in place.
void PKMainPlayer::CheckAutoShowAutoBet() {
    if (CanShowAutoBet()) {
        if (IPlayerHand* hand = hands.Get()) {
            hand->OnFrontCards();
        }
        ShowAutoBet(false);
    } else {
        ClearAutoBet();
    }
}

// A hidden panel is scheduled with the usual delay, while a visible one is refreshed at once so
// that it does not lag behind the bets. StopAutoBet before the direct call keeps a pending show
// from repeating it.
void PKMainPlayer::UpdateAutoBet() {
    if (onWaittingStandUp) {
        ClearAutoBetAndBarScore();
        return;
    }
    if (!CanShowAutoBet()) {
        ClearAutoBet();
        return;
    }
    PKPlayerControl* control = playerControl.Get();
    if (control == nullptr || !control->isShowAutoBet) {
        ShowAutoBet(false);
        return;
    }
    StopAutoBet();
    _ShowAutoBet(false);
}

// Each call restarts the delay, so at most one show is pending: calls at 0 s and 0.3 s give a
// single show at 0.8 s.
void PKMainPlayer::ShowAutoBet(bool onFirstShow) {
    StopAutoBet();
    autoBetTask_ = StartCoroutine(IEShowAutoBet(onFirstShow));
}

// A standard exception from the panel is logged here and does not leave the routine.
Host::Routine PKMainPlayer::IEShowAutoBet(bool onFirstShow) {
    co_await Host::WaitForSeconds(kShowAutoBetDelay);
    try {
        _ShowAutoBet(onFirstShow);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("The automatic-bet panel could not show: ") + e.what());
    }
}

// The conditions are checked again because they may have changed during the delay. onFirstShow
// skips CanShowAutoBet but not UserInHand. The control is cleared directly, as ClearAutoBet would
// stop the routine this call may be running in.
void PKMainPlayer::_ShowAutoBet(bool onFirstShow) {
    if (!UserInHand()) {
        return;
    }
    PKPlayerControl* control = playerControl.Get();
    if (control == nullptr) {
        return;
    }
    if (onFirstShow || CanShowAutoBet()) {
        control->ShowPanelOnTurn(false);
    } else {
        control->OnClear();
    }
}

// The pending show is stopped too; otherwise the panel could be back within half a second.
void PKMainPlayer::ClearAutoBet() {
    StopAutoBet();
    if (PKPlayerControl* control = playerControl.Get()) {
        control->OnClear();
    }
}

void PKMainPlayer::ClearAutoBetAndBarScore() {
    ClearAutoBet();
    barScore.HideBarScore();
}

void PKMainPlayer::StopAutoBet() {
    StopCoroutine(autoBetTask_);
    autoBetTask_ = {};
}

// ---- Meter and quick chat -------------------------------------------------------------------------------

void PKMainPlayer::UpdateHandScoreMainPlayer() {
    const PKPlayerModel* record = UserRecord();
    // Outside a hand, or with another player bound, the meter is hidden and does not keep its last
    // value.
    if (!UserInHand() || record == nullptr) {
        barScore.HideBarScore();
        return;
    }
    std::vector<std::int32_t> hole;
    for (const PKCardModel& card : record->cards) {
        hole.push_back(card.getId());
    }
    // Stays empty until community cards are out, so the meter then works from the hole cards
    // alone.
    std::vector<std::int32_t> board;
    if (PKLogic* logic = PKLogic::Instance()) {
        for (const PKCardModel& card : logic->cardCommunitys) {
            board.push_back(card.getId());
        }
    }
    barScore.UpdateHandScore(true, hole, board);
}

void PKMainPlayer::OnShowChatEndGame() {
    if (!IsUserView()) {
        return;
    }
    const PKPlayerModel* record = UserRecord();
    UserSetting* setting = UserSetting::Instance();
    ChatManager* chat = ChatManager::ExistingInstance();
    if (record == nullptr || setting == nullptr || !setting->isQuickChat || chat == nullptr) {
        return;
    }
    // A result of exactly 0 counts as a loss: 1200 brings the win strip, 0 and -300 the other one.
    if (record->moneyWin > 0) {
        chat->ShowQuickChatWinDialog();
    } else {
        chat->ShowQuickChatLoseDialog();
    }
}

// ---- Out of chips ---------------------------------------------------------------------------------------

void PKMainPlayer::NotEnoughMoney() {
    if (!IsUserView()) {
        return;
    }
    PKLogic* logic = PKLogic::Instance();
    // Takes the user out of the game in the local record, so OnStartGame passes him by until the
    // record says he plays again.
    if (PKPlayerModel* record = UserRecord()) {
        record->inGame = false;
    }
    ClearAutoBetAndBarScore();
    if (onWaittingBuyChip) {
        // The shop of an earlier hand end is still open: it is not opened over itself, but this hand end
        // counts and restarts the timer like any other, so an open shop never holds the seat for good.
        ++gameWaitStandUp;
        StartWaiittingStandUp();
        return;
    }
    const std::int64_t minBuyIn = logic != nullptr ? logic->minBuyIn : 0;
    // A user already waiting stays on the buy-in path even if his gold has dropped since. With a
    // minimum of 2000, 500 gold opens the shop and 1,000,000 goes on to ShowBuyIn; without a table
    // the minimum is 0, so 0 gold is enough.
    if (!onWaittingStandUp && UserGold() < minBuyIn) {
        // The timer starts before the shop opens, so the seat is given up after 30 s even when no
        // shop dialog comes back. The count rises only with an open shop.
        StartWaiittingStandUp();
        if (ShopDialog* shop = OpenShop()) {
            onWaittingBuyChip = true;
            ++gameWaitStandUp;
            shop->ParseEventClose(Host::Delegate<void()>(*this, &PKMainPlayer::RequestStandUp));
        }
        return;
    }
    ShowBuyIn();
}

// The dialog is offered once in a run of short hands. Count 0 opens it, count 1 closes it if it is
// still up and drops the reference, and count 2 only counts on; the resulting 3 makes CheckStandUp
// give up the seat.
void PKMainPlayer::ShowBuyIn() {
    RequestMoney();
    onWaittingStandUp = true;
    if (gameWaitStandUp == 0) {
        ShowBuyInDialog();
    } else if (ZorvexBuyInDialog* dialog = buyInDialog.Get()) {
        if (dialog->gameObject().activeSelf()) {
            // Closing it this way does not ask to stand up, so the seat survives this hand end.
            dialog->OnCloseDialog();
        }
        buyInDialog = {};
    }
    ++gameWaitStandUp;
    StartWaiittingStandUp();
}

// Only a weak reference is kept, so a dialog destroyed elsewhere reads as none. If no dialog
// opens, the count and the timer of ShowBuyIn run all the same.
void PKMainPlayer::ShowBuyInDialog() {
    ZorvexBuyInDialog* dialog =
        GameManager::Instance()->OnShowDialog<ZorvexBuyInDialog>(ZorvexBuyInDialog::kTemplatePath);
    if (dialog == nullptr) {
        return;
    }
    buyInDialog = Host::WeakRef<ZorvexBuyInDialog>(*dialog);
    dialog->ParseTableData(Host::Delegate<void(std::int64_t)>(*this, &PKMainPlayer::OnMainPlayerBuyIn),
                           Host::Delegate<void()>(*this, &PKMainPlayer::ShowShopDialog),
                           Host::Delegate<void()>(*this, &PKMainPlayer::RequestStandUp));
}

// With the count back at 0 a later short hand end offers the dialog again. The timer stops before
// the request goes out, so a slow reply does not cost the user his seat.
void PKMainPlayer::OnMainPlayerBuyIn(std::int64_t money) {
    gameWaitStandUp = 0;
    StopWaittingStandUp();
    RequestBuyIn(money);
}

// This shop, reached from the buy-in dialog, gets no close event from the view and leaves
// onWaittingBuyChip alone: closing it does not stand the user up, and the timer runs on.
void PKMainPlayer::ShowShopDialog() {
    OpenShop();
}

void PKMainPlayer::StartWaiittingStandUp() {
    StopWaittingStandUp();
    standUpTask_ = StartCoroutine(WaittingStandUp());
}

Host::Routine PKMainPlayer::WaittingStandUp() {
    co_await Host::WaitForSeconds(TIME_WAIT_STAND_UP);
    // The handle is dropped first because RequestStandUp stops standUpTask_, which would be this
    // very routine.
    standUpTask_ = {};
    RequestStandUp();
}

void PKMainPlayer::StopWaittingStandUp() {
    StopCoroutine(standUpTask_);
    standUpTask_ = {};
}

// At a hand start the count takes over from the 30 s wait. Counts 1 and 2 keep the seat; 3 gives
// it up and begins again from 0.
void PKMainPlayer::CheckStandUp() {
    if (!IsUserView()) {
        return;
    }
    ClearAutoBetAndBarScore();
    StopWaittingStandUp();
    if (gameWaitStandUp > 2) {
        gameWaitStandUp = 0;
        RequestStandUp();
    }
}

// The id >= 0 test rules out the -1 of a missing login, and getId() == id a view bound to someone
// else.
bool PKMainPlayer::UserHoldsSeat() const {
    PKLogic* logic = PKLogic::Instance();
    const std::int32_t id = UserId();
    return logic != nullptr && id >= 0 && getId() == id && logic->getPlayerById(id) != nullptr &&
           !logic->playerIsViewer(id);
}

// The timer, the hand count and the dialogs' close events all end here. Timer, shop flag and
// dialog are dealt with before the seat check, so they go even when the user no longer holds a
// seat; only the leave request depends on it.
void PKMainPlayer::RequestStandUp() {
    StopWaittingStandUp();
    onWaittingBuyChip = false;
    if (ZorvexBuyInDialog* dialog = buyInDialog.Get()) {
        if (dialog->gameObject().activeSelf()) {
            dialog->OnCloseDialog();
        }
    }
    buyInDialog = {};
    if (!UserHoldsSeat()) {
        return;
    }
    // An installed handler replaces the request below and does not add to it, so the leave is not
    // sent twice.
    if (LeaveHandler()) {
        LeaveHandler()(true);
        return;
    }
    Core::Proto::LeaveRoomRequestProto request;
    request.SetIsToViewer(true);
    GameManagerServer::Instance()->Send(request, MessageCommand::POKER_COMMAND,
                                        MessageRequest::CardGameRequest::LEAVE_LOBBY_ACTION);
}

void PKMainPlayer::RequestBuyIn(std::int64_t money) {
    Core::Proto::PokerBuyInRequestProto request;
    request.SetMoneyBuyIn(money);
    GameManagerServer::Instance()->Send(request, MessageCommand::POKER_COMMAND,
                                        MessageRequest::PokerRequest::BUY_IN_ACTION);
}

// ---- Bets -----------------------------------------------------------------------------------------------

void PKMainPlayer::RequestBet(std::int64_t money) {
    SendBetRequest(money);
}

// This method and the four after it do nothing when the view has no bet panel.
void PKMainPlayer::AutoFold() {
    if (PKPlayerControl* control = playerControl.Get()) {
        control->AutoFold();
    }
}

void PKMainPlayer::AutoFoldOrCheck() {
    if (PKPlayerControl* control = playerControl.Get()) {
        control->AutoFoldOrCheck();
    }
}

void PKMainPlayer::AutoCheck() {
    if (PKPlayerControl* control = playerControl.Get()) {
        control->AutoCheck();
    }
}

void PKMainPlayer::AutoCallAny() {
    if (PKPlayerControl* control = playerControl.Get()) {
        control->AutoCallAny();
    }
}

void PKMainPlayer::AutoAllIn() {
    if (PKPlayerControl* control = playerControl.Get()) {
        control->AutoAllIn();
    }
}

void PKMainPlayer::OnBetRefused(std::int32_t errorCode) {
    // His turn ring runs from the start of his turn until the server's next bet message ends it, on every
    // turn of the hand (the state model's turn player is only set at a hand's start).
    const ITimer* ring = timer.Get();
    // A missing ring counts as a turn that is over, so the panel is then told not to come back.
    const bool stillUsersTurn = IsUserView() && UserInHand() && ring != nullptr && ring->isTurn;
    if (PKPlayerControl* control = playerControl.Get()) {
        control->OnBetRefused(errorCode, stillUsersTurn);
    }
}

// ---- PKMainSlot -----------------------------------------------------------------------------------------

PKPlayer* PKMainSlot::GetPlayer() const {
    // With isMainPlayer set and no own view bound the answer is null; there is no fallback to the
    // ordinary view.
    if (isMainPlayer) {
        return mainPlayer.Get();
    }
    return PKSlot::GetPlayer();
}

// The flag is lowered first so that GetPlayer answers the ordinary view during the base call, and
// it rises again only when the ids match.
void PKMainSlot::_InitPlayer(const PKPlayerModel& playerModel) {
    // The base binds the ordinary view.
    isMainPlayer = false;
    PKSlot::_InitPlayer(playerModel);
    isMainPlayer = playerModel.userId == UserId();
    PKMainPlayer* own = mainPlayer.Get();
    PKPlayer* ordinary = player.Get();
    // A slot whose one view serves both keeps it shown.
    if (own != nullptr && ordinary != nullptr && &own->gameObject() != &ordinary->gameObject()) {
        own->gameObject().SetActive(isMainPlayer);
        ordinary->gameObject().SetActive(!isMainPlayer);
    }
    // When both references name one view the base has already bound it, and a second Init would
    // only repeat the work.
    if (isMainPlayer && own != nullptr && own != ordinary) {
        own->Init(&playerModel);
    }
}

// Follows the choice made in _InitPlayer, so the leave reaches the view that was bound for the
// user.
void PKMainSlot::PlayerLeaveTable() {
    if (isMainPlayer) {
        if (PKMainPlayer* own = mainPlayer.Get()) {
            own->OnLeaveTable();
        }
        return;
    }
    PKSlot::PlayerLeaveTable();
}

void PKMainSlot::OnClear() {
    PKSlot::OnClear();
}

void PKMainPlayer::Bind(PKMainPlayer& c, Host::ComponentBinding& b) {
    PKPlayer::Bind(c, b);
    BindBarScore(b, c.barScore);
    b.Reference("playerControl", c.playerControl);
}

void PKMainSlot::Bind(PKMainSlot& c, Host::ComponentBinding& b) {
    PKSlot::Bind(c, b);
    b.Reference("mainPlayer", c.mainPlayer);
}

} // namespace Poker
