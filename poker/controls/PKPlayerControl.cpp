/*
 * Runs the user's bet panel: it reads the table from PKLogic, lets the bet rules decide, shows the
 * matching objects and sends the chosen amount. ShowPanelOnTurn is the entry for both states. Off
 * turn, a toggle stores its kind in autoBet; on turn, that choice is used up first, and the
 * buttons appear if none was made or if it cannot be carried out. OnBet must run before the slider
 * and raise handlers, because it refreshes the minBet and maxBet that bound moneyRaise.
 */
#include "poker/controls/PKPlayerControl.h"

#include "framework/ErrorManager.h"
#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "messages/PokerGame.h"
#include "poker/state/PKLogic.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace Poker {
namespace {

// An unset or expired reference is skipped, so a layout may leave out parts of the panel.
void Show(const Host::WeakRef<Host::GameObject>& object, bool show) {
    if (Host::GameObject* o = object.Get()) {
        o->SetActive(show);
    }
}

void SetLabel(const Host::WeakRef<Host::Ui::Text>& label, const std::string& text) {
    if (Host::Ui::Text* t = label.Get()) {
        t->SetText(text);
    }
}

std::string Dollars(std::int64_t amount) {
    return FormatText("${0}", {GameUtils::FormatMoney(amount)}).value_or("");
}

// The slider marks stand over the points of the slider that give the amounts they show: the slider gives
// value x maxBet rounded down to the small blind, so `amount` comes from amount / maxBet up to one small
// blind further, and its mark stands in the middle of that stretch. When the smallest raise is a large share
// of the stack the marks crowd together; a mark whose figure would run into the one before it is left out.
struct SliderMark {
    // Borrowed: it must stay valid through PlaceMarks. OnBet points it at the control's own text
    // members.
    const Host::WeakRef<Host::Ui::Text>* label;
    std::int64_t amount;
};

// Marks must come in rising order of amount, since each one is tested only against the right edge
// of the last mark left visible.
void PlaceMarks(Host::Ui::Slider* slider, std::span<const SliderMark> marks, std::int64_t maxBet,
                std::int64_t smallBlind) {
    auto* track = slider != nullptr ? slider->GetComponent<Host::Ui::RectTransform>() : nullptr;
    if (track == nullptr || maxBet <= 0) {
        return;
    }
    constexpr float kGap = 6.0f;
    const float width = track->rect().width;
    // Minus infinity means the first mark that has a label finds room wherever it stands.
    float lastRight = -std::numeric_limits<float>::infinity();
    for (const SliderMark& mark : marks) {
        Host::Ui::Text* text = mark.label->Get();
        auto* rect = text != nullptr ? text->GetComponent<Host::Ui::RectTransform>() : nullptr;
        if (rect == nullptr) {
            continue;
        }
        // An amount of 440 with a small blind of 10 and a stack of 1000 is centred on 445, so the
        // mark stands at 0.445 of the track. Without a small blind the stretch is one chip wide.
        const double middle = static_cast<double>(mark.amount) +
                              static_cast<double>(std::max<std::int64_t>(smallBlind, 1)) / 2.0;
        const float at = std::clamp(static_cast<float>(middle / static_cast<double>(maxBet)), 0.0f, 1.0f);
        // The transform holds the position: the offset from the anchor is kept across the anchor's move.
        const Host::Vec2 offset = rect->anchoredPosition();
        rect->SetAnchors({at, rect->anchorMin().y}, {at, rect->anchorMax().y});
        rect->SetAnchoredPosition(offset);
        // The mark's box is as wide as its figure, so neighbouring boxes meet only where figures would.
        const float half = text->preferredWidth() / 2.0f + 1.0f;
        rect->SetSizeDelta({half * 2.0f, rect->sizeDelta().y});
        // On a track 300 wide, a mark at 0.445 with half width 21 covers 112.5 to 154.5, so the
        // next one needs its left edge at 160.5 or beyond.
        const bool room = at * width - half >= lastRight + kGap;
        text->gameObject().SetActive(room);
        // A hidden mark takes no space, so lastRight stays at the last visible one.
        if (room) {
            lastRight = at * width + half;
        }
    }
}

// The record belongs to PKLogic and is only borrowed here. Null means that the logic, the user
// data or the user's entry is absent, and callers have to handle it.
PKPlayerModel* UserRecord() {
    PKLogic* logic = PKLogic::Instance();
    UserDatas* user = UserDatas::Instance();
    if (logic == nullptr || user == nullptr) {
        return nullptr;
    }
    return logic->getPlayerById(user->UserId());
}

} // namespace

// Takes the same codes as the bet rules: -1 folds, 0 checks, and a positive figure is the chips
// added.
void SendBetRequest(std::int64_t money) {
    Core::Proto::PokerRequestBetProto request;
    request.SetNewBetMoney(money);
    GameManagerServer::Instance()->Send(request, MessageCommand::POKER_COMMAND,
                                        MessageRequest::PokerRequest::PLAYER_BET_ACTION);
}

// ---- PKToggleMainPlayerControl --------------------------------------------------------------------------

void PKToggleMainPlayerControl::OnClickToggle() {
    PKPlayerControl* owner = control.Get();
    Host::Ui::Toggle* t = toggle.Get();
    if (owner == nullptr || t == nullptr) {
        return;
    }
    if (t->isOn()) {
        owner->OnAutoBet(betEnum);
    } else {
        owner->OffAutoBet(betEnum);
    }
}

// Hiding a toggle also withdraws its choice, so an option no longer on offer cannot fire on the
// user's turn. Showing it leaves its state as it was.
void PKToggleMainPlayerControl::OnShow(bool isOn) {
    if (Host::GameObject* holder = panel.Get()) {
        holder->SetActive(isOn);
    }
    if (!isOn) {
        if (PKPlayerControl* owner = control.Get()) {
            owner->OffAutoBet(betEnum);
        }
        // Needed besides OffAutoBet, which resets the stored choice but does not touch the tick on
        // screen.
        SetToggle(false);
    }
}

void PKToggleMainPlayerControl::SetToggle(bool isOn) {
    if (Host::Ui::Toggle* t = toggle.Get()) {
        // The silent setter keeps changes made by code from being reported as clicks, which would
        // call back into OnAutoBet or OffAutoBet.
        t->SetIsOnWithoutNotify(isOn);
    }
}

bool PKToggleMainPlayerControl::IsShown() const {
    const Host::GameObject* holder = panel.Get();
    return holder != nullptr ? holder->activeInHierarchy() : gameObject().activeInHierarchy();
}

// A toggle that is disabled, for instance along with a parent object, gives up its choice just as
// a hidden one does.
void PKToggleMainPlayerControl::OnDisable() {
    if (PKPlayerControl* owner = control.Get()) {
        owner->OffAutoBet(betEnum);
    }
    SetToggle(false);
}

// ---- PKPlayerControl ------------------------------------------------------------------------------------

void PKPlayerControl::OnEnable() {
    // Rebuilt on each enable. If two toggles carry the same betEnum, the later one in the list
    // takes the entry and ShowToggle no longer reaches the earlier one.
    dicToggles.clear();
    for (const auto& t : toggles) {
        if (PKToggleMainPlayerControl* toggle = t.Get()) {
            dicToggles[toggle->betEnum] = t;
        }
    }
}

// The figures for the user's turn, read anew on each call. Without PKLogic the amounts stay 0 and
// raising counts as open, but a stack of 0 then offers neither bet nor all-in.
BetFigures PKPlayerControl::Figures() const {
    BetFigures f;
    if (PKLogic* logic = PKLogic::Instance()) {
        f.toCall = logic->minBet;
        f.smallBlind = logic->smallBlind;
        f.bigBlind = logic->bigBlind;
        f.minRaise = logic->minRaise;
        // The minimum raise carries two meanings: a positive value is the amount, and 0 closes
        // raising.
        f.raiseOpen = logic->minRaise > 0;
    }
    f.ownMoney = moneyMainPlayer();
    return f;
}

namespace {

// The highest bet of the betting round among the players of the hand.
std::int64_t BetToReach(const PKLogic& logic) {
    std::int64_t reach = 0;
    for (const auto& [id, record] : logic.players) {
        if (record && record->inGame) {
            reach = std::max(reach, record->betMoneyInRound);
        }
    }
    return reach;
}

} // namespace

// Off turn, PKLogic's minBet concerns the acting player, so the call is worked out from the bets:
// a highest bet of 200 against the user's 50 gives 150. Without a user record the value from
// Figures stays.
BetFigures PKPlayerControl::OwnFigures() const {
    BetFigures f = Figures();
    PKLogic* logic = PKLogic::Instance();
    if (const PKPlayerModel* record = UserRecord(); logic != nullptr && record != nullptr) {
        f.toCall = OwnToCall(BetToReach(*logic), record->betMoneyInRound);
    }
    return f;
}

RoundStanding PKPlayerControl::Standing() const {
    RoundStanding standing;
    PKLogic* logic = PKLogic::Instance();
    if (logic == nullptr) {
        return standing;
    }
    standing.betToReach = BetToReach(*logic);
    standing.actorReach = logic->maxRaise;
    constexpr std::size_t kFullBoard = 5;
    // Fewer than five community cards means another street is due, but it brings a decision only
    // if some opponent can still bet.
    standing.laterRound = logic->cardCommunitys.size() < kFullBoard && !logic->allOtherFoldOrAllIn();
    if (const PKPlayerModel* record = UserRecord()) {
        standing.ownBet = record->betMoneyInRound;
        standing.actedThisRound = record->betType != PKBetType::NONE;
    }
    return standing;
}

std::int64_t PKPlayerControl::moneyMainPlayer() const {
    const PKPlayerModel* record = UserRecord();
    return record != nullptr ? record->money : 0;
}

bool PKPlayerControl::UserInHand() const {
    // A supplied callback decides alone; the player record is consulted only when none is set.
    if (isUserInHand) {
        return isUserInHand();
    }
    const PKPlayerModel* record = UserRecord();
    return record != nullptr && record->inGame;
}

// The single way out for button and automatic bets alike: requestBet, when set, replaces the
// direct server message.
void PKPlayerControl::Send(std::int64_t money) {
    if (requestBet) {
        requestBet(money);
    } else {
        SendBetRequest(money);
    }
}

// Called after a button's action is sent, so that the same decision cannot be answered twice.
// OnBetRefused brings the panel back if the server rejects the bet.
void PKPlayerControl::OnClear() {
    isShowAutoBet = false;
    Show(tranRaise, false);
    Show(tranNotTurn, false);
    Show(tranTurn, false);
    Show(btConfirm, false);
    Show(tranTextTurn, false);
}

void PKPlayerControl::ShowPanelOnTurn(bool onTurn) {
    Show(tranTextTurn, false);
    // Drops the amount picked in an earlier decision; OnBet sets a new one from the current floor.
    moneyRaise = 0;
    Show(tranRaise, false);
    Show(btConfirm, false);
    Show(btLowAllIn, false);
    if (onTurn) {
        ShowlOnTurn();
        isShowAutoBet = false;
    } else {
        ShowOffTurn();
        isShowAutoBet = true;
    }
}

// minBet here is the smallest raise, unlike PKLogic's minBet, which is the amount to call. Both
// bounds are snapshots, so they must be refreshed before an amount is clamped against them.
void PKPlayerControl::UpdateMinBetMaxBet() {
    const BetFigures f = Figures();
    maxBet = f.ownMoney;
    minBet = RaiseFloor(f);
}

void PKPlayerControl::ShowlOnTurn() {
    UpdateMinBetMaxBet();
    const BetFigures f = Figures();
    const TurnPanel decision = DecideTurnPanel(f);
    Show(btBet, decision.bet);
    Show(btRaise, decision.raise);
    // This has to come before tranNotTurn is hidden: a toggle below that object would be disabled,
    // and its OnDisable would erase the stored choice. True means the choice was handled, either
    // sent or passed to a nested ShowPanelOnTurn that has already drawn the panel.
    if (onAutoTurn()) {
        return;
    }
    Show(tranTextTurn, true);
    Show(tranTurn, true);
    Show(tranNotTurn, false);
    Show(btAllIn, false);
    if (f.toCall <= 0) {
        Show(btCheck, true);
        Show(btLowAllIn, decision.lowAllIn);
        if (decision.lowAllIn) {
            SetLabel(txtLowAllIn, Dollars(maxBet));
        }
        Show(btCall, false);
        SetLabel(txtTurnPlayer, CommonText(decision.captionKey));
        return;
    }
    Show(btCheck, false);
    // With no record the stack reads as 0, and any call would look like an all-in of 0 chips.
    if (UserRecord() == nullptr) {
        return;
    }
    Show(btAllIn, decision.allIn);
    Show(btCall, decision.call);
    const std::string amount = GameUtils::FormatMoney(decision.amount);
    // If the caption's format cannot be filled, the bare figure is shown instead.
    SetLabel(txtTurnPlayer, FormatText(CommonText(decision.captionKey), {amount}).value_or(amount));
    // Both labels get the amount because the rules show just one of the two buttons: the call, or
    // the all-in that replaces it.
    SetLabel(txtMoneyCall, Dollars(decision.amount));
    SetLabel(txtMoneyAllIn, Dollars(decision.amount));
}

void PKPlayerControl::ShowOffTurn() {
    Show(tranTurn, false);
    Show(tranNotTurn, true);
    if (UserRecord() == nullptr) {
        return;
    }
    // The toggles pre-select the user's own next decision: his amount to call, not the acting player's.
    const OffTurnToggles shown = DecideOffTurnToggles(OwnFigures());
    // Each ShowToggle(false) also cancels that kind. With 300 chips, if the amount to call grows
    // from 100 to 400, the check and call-any toggles go and a selected CALL_ANY falls back to
    // NONE.
    ShowToggle(AutoBetEnum::FOLD, shown.fold);
    ShowToggle(AutoBetEnum::CALL, false);
    ShowToggle(AutoBetEnum::ALL_IN, shown.allIn);
    ShowToggle(AutoBetEnum::CHECK_FOLD, shown.checkFold);
    ShowToggle(AutoBetEnum::CHECK, shown.check);
    ShowToggle(AutoBetEnum::CALL_ANY, shown.callAny);
}

bool PKPlayerControl::onAutoTurn() {
    // Each case clears the choice before acting on it. AutoCheck, AutoCallAny and AutoAllIn may
    // reopen the panel through ShowPanelOnTurn(true), which comes back here; finding NONE then
    // ends the recursion and shows the buttons.
    const AutoBetEnum selected = autoBet;
    switch (selected) {
    case AutoBetEnum::NONE:
        ClearAutoBet();
        return false;
    case AutoBetEnum::FOLD:
        ClearAutoBet();
        AutoFold();
        return true;
    case AutoBetEnum::CHECK_FOLD:
        ClearAutoBet();
        AutoFoldOrCheck();
        return true;
    case AutoBetEnum::CHECK:
        ClearAutoBet();
        AutoCheck();
        return true;
    case AutoBetEnum::CALL:
    case AutoBetEnum::CALL_ANY:
        ClearAutoBet();
        AutoCallAny();
        return true;
    case AutoBetEnum::ALL_IN:
        ClearAutoBet();
        AutoAllIn();
        return true;
    }
    return true;
}

void PKPlayerControl::ShowToggle(AutoBetEnum kind, bool isOn) {
    // A kind for which the layout has no toggle is ignored.
    auto it = dicToggles.find(kind);
    if (it == dicToggles.end()) {
        return;
    }
    if (PKToggleMainPlayerControl* toggle = it->second.Get()) {
        toggle->OnShow(isOn);
    }
}

bool PKPlayerControl::IsToggleShown(AutoBetEnum kind) const {
    auto it = dicToggles.find(kind);
    if (it == dicToggles.end()) {
        return false;
    }
    const PKToggleMainPlayerControl* toggle = it->second.Get();
    return toggle != nullptr && toggle->IsShown();
}

void PKPlayerControl::OnAutoBet(AutoBetEnum kind) {
    autoBet = kind;
    // One kind at a time: the other toggles go off.
    for (const auto& [other, t] : dicToggles) {
        if (other != kind) {
            if (PKToggleMainPlayerControl* toggle = t.Get()) {
                toggle->SetToggle(false);
            }
        }
    }
}

void PKPlayerControl::OffAutoBet(AutoBetEnum kind) {
    // The kind must match, so that a toggle going off late cannot wipe a choice just made on
    // another one.
    if (autoBet == kind) {
        autoBet = AutoBetEnum::NONE;
    }
}

void PKPlayerControl::ClearAutoBet() {
    autoBet = AutoBetEnum::NONE;
    for (const auto& [kind, t] : dicToggles) {
        if (PKToggleMainPlayerControl* toggle = t.Get()) {
            toggle->SetToggle(false);
        }
    }
}

// ---- Turn actions ---------------------------------------------------------------------------------------

void PKPlayerControl::OnFold() {
    Send(kFoldBet);
    OnClear();
}

void PKPlayerControl::OnCheck() {
    const std::int64_t toCall = Figures().toCall;
    // The amount is read at the moment of the click, so if there is a bet to meet by then, the
    // click becomes a call.
    if (toCall > 0) {
        OnCall();
        return;
    }
    // Nothing to call (a negative amount included) is a check: the user is never left unable to act.
    Send(kCheckBet);
    OnClear();
}

void PKPlayerControl::OnCall() {
    Send(CallAmount(Figures()));
    OnClear();
}

void PKPlayerControl::OnAllIn() {
    Send(moneyMainPlayer());
    OnClear();
}

void PKPlayerControl::OnBet() {
    // Comes first because the starting amount and the marks below are computed from these bounds.
    UpdateMinBetMaxBet();
    Show(tranRaise, true);
    Show(btConfirm, true);
    Show(btBet, false);
    Show(btRaise, false);
    SetLabel(txtAllIn, "ALL IN");
    SetAmountAndSlider(minBet);
    const std::int64_t smallBlind = Figures().smallBlind;
    const std::pair<const Host::WeakRef<Host::Ui::Text>*, double> marks[] = {
        {&txt40, 0.4}, {&txt60, 0.6}, {&txt80, 0.8}};
    std::vector<SliderMark> placed;
    for (const auto& [label, share] : marks) {
        // With a floor of 80, a stack of 1000 and a small blind of 10, the three marks read 440,
        // 630 and 810.
        const std::int64_t amount = MarkAmount(minBet, maxBet, share, smallBlind);
        // The text must be set before PlaceMarks, which sizes each mark by the width of its
        // figure.
        SetLabel(*label, Dollars(amount));
        placed.push_back({label, amount});
    }
    PlaceMarks(sliderRaise.Get(), placed, maxBet, smallBlind);
}

void PKPlayerControl::OnRaise() {
    // Relies on OnBet having filled moneyRaise, since ShowPanelOnTurn resets it to 0.
    Send(moneyRaise);
    OnClear();
}

void PKPlayerControl::OnAllInLow() {
    // maxBet is the stack as read when the turn panel was last refreshed, the same figure as on
    // the button.
    Send(maxBet);
    OnClear();
}

void PKPlayerControl::OnChangeSliderValue() {
    Host::Ui::Slider* slider = sliderRaise.Get();
    // fromSlider_ is set while ShowSliderBarValue moves the slider itself; reacting to that move
    // would recompute the amount that caused it.
    if (slider == nullptr || fromSlider_) {
        return;
    }
    const float value = slider->value();
    // Exact comparison is intended, as shownSlider_ was read back from this slider. Converting
    // back could lose chips: 700 of 1000 is stored as a float just under 0.7, which truncates to
    // 699 and rounds down to 690 with a small blind of 10.
    if (value == shownSlider_) {
        // The slider sits where an amount put it: the amount stays as it is.
        ShowRaiseLabel();
        return;
    }
    // -1 lies outside the slider's range, so from here on each position is converted, even the one
    // an amount had set before.
    shownSlider_ = -1.0f;
    SetMoneyBet(SliderAmount(static_cast<double>(value), maxBet));
    ShowRaiseLabel();
}

void PKPlayerControl::SetMoneyBet(std::int64_t money) {
    // Every change of the raise amount from the slider or the shortcut buttons passes here, which
    // keeps it between the floor and the stack.
    moneyRaise = ClampRaise(money, minBet, maxBet, Figures().smallBlind);
}

void PKPlayerControl::ShowSliderBarValue() {
    Host::Ui::Slider* slider = sliderRaise.Get();
    if (slider != nullptr) {
        const double share = maxBet > 0 ? static_cast<double>(moneyRaise) / static_cast<double>(maxBet) : 0.0;
        fromSlider_ = true;
        slider->SetNormalizedValue(static_cast<float>(share));
        fromSlider_ = false;
        // Read back rather than taken from share, so that it equals what the slider really holds
        // when OnChangeSliderValue compares.
        shownSlider_ = slider->value();
    }
    ShowRaiseLabel();
}

void PKPlayerControl::SetAmountAndSlider(std::int64_t amount) {
    SetMoneyBet(amount);
    ShowSliderBarValue();
}

void PKPlayerControl::ShowRaiseLabel() {
    SetLabel(txtMoneyRaise, GameUtils::FormatMoney(moneyRaise));
}

void PKPlayerControl::OnMaxBet() {
    SetAmountAndSlider(maxBet);
}

void PKPlayerControl::OnHaftPot() {
    // Whole division drops an odd chip: a pot of 125 gives 62. If that is below the floor, the
    // raise becomes the floor.
    SetAmountAndSlider(GetTotalPot() / 2);
}

void PKPlayerControl::OnFullPot() {
    SetAmountAndSlider(GetTotalPot());
}

void PKPlayerControl::OnAddChipRaise() {
    // A step that reaches 99 % of the stack jumps to all of it through ClampRaise.
    SetAmountAndSlider(AddChips(moneyRaise, Figures().smallBlind));
}

void PKPlayerControl::OnSubChipRaise() {
    SetAmountAndSlider(SubChips(moneyRaise, Figures().smallBlind));
}

std::int64_t PKPlayerControl::GetTotalPot() const {
    PKLogic* logic = PKLogic::Instance();
    if (logic == nullptr) {
        return 0;
    }
    std::int64_t total = 0;
    for (std::int64_t pot : logic->pots) {
        total = AddChips(total, pot);
    }
    // Bets of the current round count only while the pots add up to 0. With no pot yet and bets of
    // 10 and 20, the total is 30.
    if (total != 0) {
        return total;
    }
    for (const auto& [id, record] : logic->players) {
        if (record) {
            total = AddChips(total, record->betMoneyInRound);
        }
    }
    return total;
}

// ---- Automatic bets -------------------------------------------------------------------------------------

void PKPlayerControl::AutoFold() {
    if (UserInHand()) {
        Send(kFoldBet);
    }
}

void PKPlayerControl::AutoFoldOrCheck() {
    if (UserInHand()) {
        // The result can be dereferenced at once because CHECK_FOLD yields a fold or a check in
        // every case, never an empty value.
        Send(*AutoBetAmount(AutoBetEnum::CHECK_FOLD, Figures(), false));
    }
}

void PKPlayerControl::AutoCheck() {
    if (!UserInHand()) {
        return;
    }
    if (std::optional<std::int64_t> amount = AutoBetAmount(AutoBetEnum::CHECK, Figures(), false)) {
        Send(*amount);
    } else {
        // Facing a bet, the pre-selected check is not turned into a fold or a call; the user
        // decides on the panel.
        ShowPanelOnTurn(true);
    }
}

void PKPlayerControl::AutoCallAny() {
    if (!UserInHand()) {
        return;
    }
    PKLogic* logic = PKLogic::Instance();
    // Serves both CALL and CALL_ANY. Once a player in the hand is all-in, a call that costs chips
    // is left to the user, while a free check still goes out.
    const bool someoneAllIn = logic != nullptr && logic->hasBetTypeInGame(PKBetType::ALLIN);
    if (std::optional<std::int64_t> amount = AutoBetAmount(AutoBetEnum::CALL_ANY, Figures(), someoneAllIn)) {
        Send(*amount);
    } else {
        ShowPanelOnTurn(true);
    }
}

void PKPlayerControl::AutoAllIn() {
    if (!UserInHand()) {
        return;
    }
    // An all-in that would raise while raising is closed is not sent: the turn panel shows instead.
    if (std::optional<std::int64_t> amount = AutoBetAmount(AutoBetEnum::ALL_IN, Figures(), false)) {
        Send(*amount);
    } else {
        ShowPanelOnTurn(true);
    }
}

Host::Routine PKPlayerControl::HideNotice() {
    co_await Host::WaitForSeconds(kNoticeSeconds);
    if (Host::Ui::Text* notice = txtNotice.Get()) {
        notice->gameObject().SetActive(false);
    }
}

void PKPlayerControl::OnBetRefused(std::int32_t errorCode, bool stillUsersTurn) {
    if (Host::Ui::Text* notice = txtNotice.Get()) {
        notice->SetText(ErrorManager::Instance()->GetErrorDescript(errorCode));
        notice->gameObject().SetActive(true);
        // Stops the timer of an earlier notice, which would otherwise hide this one before its
        // full time.
        StopCoroutine(noticeRoutine_);
        noticeRoutine_ = StartCoroutine(HideNotice());
    }
    // The click that sent the bet had already cleared the panel, so it must be rebuilt for the
    // user to act again.
    if (stillUsersTurn) {
        ShowPanelOnTurn(true);
    }
}

void PKPlayerControl::Bind(PKPlayerControl& c, Host::ComponentBinding& b) {
    // The string is the name a field is bound by and is independent of the member's own name, so
    // renaming a member must not change it.
    b.Reference("tranNotTurn", c.tranNotTurn);
    b.Reference("tranTurn", c.tranTurn);
    b.Reference("tranRaise", c.tranRaise);
    b.Reference("tranTextTurn", c.tranTextTurn);
    b.Reference("btCall", c.btCall);
    b.Reference("btCheck", c.btCheck);
    b.Reference("btBet", c.btBet);
    b.Reference("btRaise", c.btRaise);
    b.Reference("btConfirm", c.btConfirm);
    b.Reference("btAllIn", c.btAllIn);
    b.Reference("btLowAllIn", c.btLowAllIn);
    b.Reference("txtMoneyRaise", c.txtMoneyRaise);
    b.Reference("txtMoneyCall", c.txtMoneyCall);
    b.Reference("txtMoneyAllIn", c.txtMoneyAllIn);
    b.Reference("txtTurnPlayer", c.txtTurnPlayer);
    b.Reference("txtAllIn", c.txtAllIn);
    b.Reference("txtLowAllIn", c.txtLowAllIn);
    b.Reference("txtNotice", c.txtNotice);
    b.Reference("sliderRaise", c.sliderRaise);
    b.References("toggles", c.toggles);
    b.Reference("txt40", c.txt40);
    b.Reference("txt60", c.txt60);
    b.Reference("txt80", c.txt80);
}

void PKToggleMainPlayerControl::Bind(PKToggleMainPlayerControl& c, Host::ComponentBinding& b) {
    // The enum goes through an int for the binding. Starting from the current value keeps the
    // default if the binding leaves kind untouched.
    int kind = static_cast<int>(c.betEnum);
    b.Property("betEnum", kind);
    c.betEnum = static_cast<AutoBetEnum>(kind);
    b.Reference("toggle", c.toggle);
    b.Reference("control", c.control);
    b.Reference("panel", c.panel);
}

} // namespace Poker
