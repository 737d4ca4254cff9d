#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "poker/controls/PKBetRules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Host {
class ComponentBinding;
class GameObject;
namespace Ui {
class Slider;
class Text;
class Toggle;
} // namespace Ui
} // namespace Host

namespace Poker {

class PKPlayerControl;

// One automatic-bet toggle of the off-turn panel.
class PKToggleMainPlayerControl : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKToggleMainPlayerControl& c, Host::ComponentBinding& b);

    AutoBetEnum betEnum = AutoBetEnum::NONE;
    Host::WeakRef<Host::Ui::Toggle> toggle;
    Host::WeakRef<PKPlayerControl> control;
    // The holder shown or hidden with the kind.
    Host::WeakRef<Host::GameObject> panel;

    // The toggle's change: on selects the kind, off deselects it.
    void OnClickToggle();
    // Shows or hides the toggle; hiding drops the kind from the selection.
    void OnShow(bool isOn);
    void SetToggle(bool isOn);
    bool IsShown() const;

protected:
    void OnDisable() override;
};

// The user's bet panel: the turn panel (fold, check or call or all-in, bet or raise with the raise panel's
// slider and presets) and, while another player acts, the off-turn toggles that pre-select an automatic bet.
// Every action ends in one bet request (61, 111) of the chips the user adds, -1 for a fold, 0 for a check.
// The amounts come from the current table state and the user's record.
class PKPlayerControl : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerControl& c, Host::ComponentBinding& b);

    // The panel's scene template: a full-screen layer whose panels sit at the bottom right. The user's seat
    // view references its PKPlayerControl as "playerControl".
    static constexpr const char* kTemplatePath = "GUI/Table/Controls/PKPlayerControl";

    AutoBetEnum autoBet = AutoBetEnum::NONE;
    Host::WeakRef<Host::GameObject> tranNotTurn;
    Host::WeakRef<Host::GameObject> tranTurn;
    Host::WeakRef<Host::GameObject> tranRaise;
    Host::WeakRef<Host::GameObject> tranTextTurn;
    Host::WeakRef<Host::GameObject> btCall, btCheck, btBet, btRaise, btConfirm, btAllIn, btLowAllIn;
    Host::WeakRef<Host::Ui::Text> txtMoneyRaise;
    Host::WeakRef<Host::Ui::Text> txtMoneyCall;
    Host::WeakRef<Host::Ui::Text> txtMoneyAllIn;
    Host::WeakRef<Host::Ui::Text> txtTurnPlayer;
    Host::WeakRef<Host::Ui::Text> txtAllIn;
    Host::WeakRef<Host::Ui::Text> txtLowAllIn;
    // A short notice over the panel (a refused bet); optional.
    Host::WeakRef<Host::Ui::Text> txtNotice;
    Host::WeakRef<Host::Ui::Slider> sliderRaise;
    std::map<AutoBetEnum, Host::WeakRef<PKToggleMainPlayerControl>> dicToggles;
    std::vector<Host::WeakRef<PKToggleMainPlayerControl>> toggles;
    bool isShowAutoBet = false;
    Host::WeakRef<Host::Ui::Text> txt40, txt60, txt80;
    std::int64_t moneyRaise = 0;
    std::int64_t minBet = 0;
    std::int64_t maxBet = 0;

    // Seconds a refused bet's notice stays.
    static constexpr float kNoticeSeconds = 2.5f;

    // The user's record is in the hand (the seat's "in game"); the seat view installs it. Without it the
    // user counts as in the hand whenever his record exists and is marked in the game.
    std::function<bool()> isUserInHand;
    // Sends a bet request; the seat view installs its own, otherwise the request goes straight out.
    std::function<void(std::int64_t)> requestBet;

    void OnClear();
    void ShowPanelOnTurn(bool onTurn);
    void ShowlOnTurn();
    void ShowOffTurn();
    void UpdateMinBetMaxBet();
    bool onAutoTurn();
    void ShowToggle(AutoBetEnum kind, bool isOn);
    void OnAutoBet(AutoBetEnum kind);
    void OffAutoBet(AutoBetEnum kind);
    void ClearAutoBet();
    bool IsOnAutoBet() const { return isShowAutoBet; }
    std::int64_t moneyMainPlayer() const;

    void OnFold();
    void OnCheck();
    void OnCall();
    void OnBet();
    void OnRaise();
    void OnAllIn();
    void OnAllInLow();
    void OnChangeSliderValue();
    void SetMoneyBet(std::int64_t money);
    void ShowSliderBarValue();
    void OnMaxBet();
    void OnHaftPot();
    void OnFullPot();
    void OnAddChipRaise();
    void OnSubChipRaise();
    std::int64_t GetTotalPot() const;

    // The automatic bets, as the seat view offers them.
    void AutoFold();
    void AutoFoldOrCheck();
    void AutoCheck();
    void AutoCallAny();
    void AutoAllIn();

    // The server refused the user's own bet: its localised reason shows for a moment and, while the turn is
    // still the user's, the turn panel comes back so he can act again.
    void OnBetRefused(std::int32_t errorCode, bool stillUsersTurn);

    // The figures of the current decision (table state and the user's record).
    BetFigures Figures() const;
    // The same with the user's own amount to call, for while another player acts.
    BetFigures OwnFigures() const;
    // The user's standing in the betting round, for the off-turn condition.
    RoundStanding Standing() const;
    bool UserInHand() const;
    // The toggle kinds the off-turn panel shows now, for a look at the panel.
    bool IsToggleShown(AutoBetEnum kind) const;

protected:
    void OnEnable() override;

private:
    void Send(std::int64_t money);
    void SetAmountAndSlider(std::int64_t amount);
    Host::Routine HideNotice();
    Host::RoutineHandle noticeRoutine_;
    void ShowRaiseLabel();
    // The slider position last set from an amount; a change event at that position keeps the amount.
    float shownSlider_ = -1.0f;
    bool fromSlider_ = false;
};

// Sends the user's bet request (61, 111) with the chips added (-1 fold, 0 check).
void SendBetRequest(std::int64_t money);

// Registers the bet panel's component types and their handler methods.
void RegisterControlComponents();

} // namespace Poker
