#pragma once

#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "poker/meter/PKMainPlayerBarScore.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKSlot.h"

#include <cstdint>
#include <functional>

namespace Host {
class ComponentBinding;
}

namespace Poker {

class PKPlayerControl;
class ZorvexBuyInDialog;

// The user's own seat view: the ordinary seat view with the user's hole cards face up, the turn cue, the bet
// panel and the automatic bets with the rules for when their toggles show, the hand-strength meter, the
// quick-chat offer after a hand and the flow for a seated user who has run out of chips (buy-in dialog or
// shop, a 30 s stand-up timer and a count of hands waited).
class PKMainPlayer : public PKPlayer {
public:
    // Binds the template data of the component.
    static void Bind(PKMainPlayer& c, Host::ComponentBinding& b);

    // Seconds the stand-up timer waits after a hand end that left the user short.
    static constexpr float TIME_WAIT_STAND_UP = 30.0f;
    // Seconds before the off-turn panel shows.
    static constexpr float kShowAutoBetDelay = 0.5f;
    static constexpr float kOwnCardFlightSeconds = 0.5f;

    // How the seat leaves the table (the table controller's RequestLeaveTable: the seat view goes at once and
    // the leave request is sent). Without one installed the leave request (61, 13) is sent directly.
    using LeaveTableHandler = std::function<void(bool isToViewer)>;
    static void SetLeaveTableHandler(LeaveTableHandler handler);

    PKMainPlayerBarScore barScore;
    Host::WeakRef<PKPlayerControl> playerControl;
    Host::WeakRef<ZorvexBuyInDialog> buyInDialog;
    // Hand ends in a row after which the user was short and the buy-in flow ran.
    std::int32_t gameWaitStandUp = 0;
    // Waiting to buy in or to be stood up: set when the buy-in flow runs, cleared when a hand starts with the
    // user in it.
    bool onWaittingStandUp = false;
    // The shop of the not-enough-gold path is open; cleared when the user stands up.
    bool onWaittingBuyChip = false;

    // Seat view operations.
    void Init(const IPlayerModel* user) override;
    void OnLeaveTable() override;
    void OnStartGame() override;
    void OnFinishDeal() override;
    void OnDealCard(Host::Transform* dealer, const Host::Template& cardBack, int index,
                    Callback callback) override;
    void OnTurn(float current, float total) override;
    void OnFinishGame() override;
    void OnClear() override;
    void OnWin(std::int64_t money) override;
    void OnSetBet(PKBetType betType, std::int64_t bet) override;
    void OnAddBet(PKBetType betType, std::int64_t bet) override;

    // Automatic-bet panel.
    void CheckAutoShowAutoBet();
    void UpdateAutoBet();
    void ShowAutoBet(bool onFirstShow);
    bool CanShowAutoBet() const;
    void ClearAutoBet();
    void ClearAutoBetAndBarScore();
    void StopAutoBet();

    void UpdateHandScoreMainPlayer();
    void OnShowChatEndGame();

    // Out of chips.
    void NotEnoughMoney();
    void CheckStandUp();
    // Leaves the seat as a watcher; nothing unless the user holds a seat.
    void RequestStandUp();
    void RequestBuyIn(std::int64_t money);
    void ShowBuyIn();
    void ShowBuyInDialog();
    void OnMainPlayerBuyIn(std::int64_t money);
    void ShowShopDialog();
    void StartWaiittingStandUp();
    void StopWaittingStandUp();

    // Bets and automatic bets (the bet panel's actions).
    void RequestBet(std::int64_t money);
    void AutoFold();
    void AutoFoldOrCheck();
    void AutoCheck();
    void AutoCallAny();
    void AutoAllIn();

    // The server refused the user's own bet: the reason shows and, while the turn is still his, the turn
    // panel comes back.
    void OnBetRefused(std::int32_t errorCode);

    // The view is bound to the user. A slot may use this view for another player too; it then acts as the
    // ordinary seat view and none of the user's own steps run.
    bool IsUserView() const;
    // The user's view, with the user in the hand.
    bool UserInHand() const;
    // The user holds a seat at the table (his record is there and he is not watching).
    bool UserHoldsSeat() const;
    bool IsAutoBetPending() const { return autoBetTask_.IsRunning(); }
    bool IsStandUpTimerRunning() const { return standUpTask_.IsRunning(); }

protected:
    void OnDestroy() override;

private:
    Host::Routine IEShowAutoBet(bool onFirstShow);
    void _ShowAutoBet(bool onFirstShow); // NOLINT(bugprone-reserved-identifier): the game's own name
    Host::Routine WaittingStandUp();
    Host::Routine OwnCardFlight(Host::WeakRef<Host::GameObject> copy, Host::Vec3 target, int index,
                                Callback callback);
    void StopTasks();
    void ResetOutOfChips();
    void BindControl();

    Host::RoutineHandle autoBetTask_;
    Host::RoutineHandle standUpTask_;
};

// The table's slot 0, where the user sits whenever he is seated: it shows the user's own view for the user
// and the ordinary view for anyone else.
class PKMainSlot : public PKSlot {
public:
    // Binds the template data of the component.
    static void Bind(PKMainSlot& c, Host::ComponentBinding& b);

    Host::WeakRef<PKMainPlayer> mainPlayer;
    bool isMainPlayer = false;

    PKPlayer* GetPlayer() const override;
    void _InitPlayer(const PKPlayerModel& playerModel) override; // NOLINT(bugprone-reserved-identifier)
    void PlayerLeaveTable() override;
    void OnClear() override;
};

// Registers the user's seat view and slot with the component registry.
void RegisterLocalComponents();

} // namespace Poker
