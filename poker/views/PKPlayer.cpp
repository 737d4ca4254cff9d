/*
 * Drives what one poker seat shows: its bet chips, fold and all-in looks, card backs and faces,
 * win effect and money label. The amounts and bet types are read from the player record that
 * PKLogic keeps for the seat's user, and the drawing is handed to child views that may be absent.
 * Chips travel in stages: OnMoveBetToPot sends the bet to the pot, MovePutBackMoney flies any
 * returned part back, and OnPutBackLanded updates the label. Two fields, moneyInFlight_ and
 * putBackShown_, tie these stages together, so code that interrupts a flight has to settle both,
 * as StopChipFlights does.
 */
#include "poker/views/PKPlayer.h"

#include "framework/SoundManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"
#include "link/GameManagerClient.h"
#include "poker/state/PKLogic.h"
#include "poker/state/PKPlayerModel.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPlayerPot.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKTableAccess.h"
#include "table/ICardGame.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/TextCurrency.h"

#include <exception>
#include <random>
#include <utility>

namespace Poker {

namespace {

constexpr float kFoldSeconds = 0.4f;
constexpr float kWinSeconds = 0.2f;
constexpr float kStartSeconds = 0.2f;
constexpr float kClearSeconds = 0.4f;
// White at 0.7 opacity, so a folded avatar fades without changing hue. OnClear puts kNoTint back.
constexpr Host::Ui::Color kFoldTint{1, 1, 1, 0.7f};
constexpr Host::Ui::Color kNoTint{1, 1, 1, 1};

void Play(std::string_view key) {
    SoundManager::Instance()->Play(key);
}

void SetActive(const Host::WeakRef<Host::GameObject>& ref, bool active) {
    if (Host::GameObject* object = ref.Get()) {
        object->SetActive(active);
    }
}

std::vector<ICardModel> CardValues(const std::vector<PKCardModel>& cards) {
    return std::vector<ICardModel>(cards.begin(), cards.end());
}

// The table's pot label position; the fallback keeps a flight on screen when the scene has no pot label.
Host::Vec3 PotPosition(Host::Vec3 fallback) {
    // Callers pass the flight's own end point as fallback when chips come from the pot, so without
    // a pot label the chips start where they land.
    if (PKTableAccess* table = PKPlayer::pKGame()) {
        if (PKPot* pot = table->GetPotView()) {
            return pot->transform().position();
        }
    }
    return fallback;
}

} // namespace

// Null when there is no game instance or when it is not a poker table, so each caller tests the
// result.
PKTableAccess* PKPlayer::pKGame() {
    return dynamic_cast<PKTableAccess*>(IGame::ExistingInstance());
}

ICardGame* PKPlayer::cardGame() {
    return dynamic_cast<ICardGame*>(IGame::ExistingInstance());
}

// The record is looked up on each call and not kept, so the result follows the current user. Null
// without a logic, without a user, or when the logic has no such player.
PKPlayerModel* PKPlayer::pkPlayerModel() const {
    PKLogic* logic = PKLogic::Instance();
    return logic != nullptr && user ? logic->getPlayerById(getId()) : nullptr;
}

// Both ends are included, so the card turns by 180 to 269 degrees. The generator is seeded once
// per thread and then reused.
int PKPlayer::DrawDealAngle() {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> angle(180, 269);
    return angle(random);
}

// Rebuilds the seat from the record, also in the middle of a hand. The base class runs first, even
// for a null record; the poker part needs a record and a model in PKLogic.
void PKPlayer::Init(const IPlayerModel* record) {
    IPlayer::Init(record);
    PKPlayerModel* model = pkPlayerModel();
    if (record == nullptr || model == nullptr) {
        return;
    }
    if (PKPlayerCardUI* markers = cardUI.Get()) {
        markers->ShowCardUIWithCount(static_cast<std::int32_t>(model->cards.size()));
    }
    // A seat outside the current hand keeps just the card backs counted from its record: no role,
    // bet or fold look.
    if (!IsPlayerInGame()) {
        return;
    }
    // Not null here, because the model above was obtained through the same instance.
    const PKLogic* logic = PKLogic::Instance();
    bool betShown = false;
    if (!logic->isFinish) {
        // Roles are drawn only before the first community card. The role goes first because a
        // blind role also sets a bet: a small blind that has since raised to 200 gets the blind,
        // then RAISE with 200 over it.
        if (logic->cardCommunitys.empty() && !logic->onClear) {
            OnSetRole(model->role);
        }
        if (model->betType != PKBetType::NONE) {
            OnSetBet(model->betType, model->betMoneyInRound);
            betShown = true;
        }
    }
    // A fold or an all-in of an earlier round still holds after a new round reset the bet type.
    const bool folded = model->betType == PKBetType::FOLD || model->prevBetType == PKBetType::FOLD;
    const bool allIn = model->betType == PKBetType::ALLIN || model->prevBetType == PKBetType::ALLIN;
    // Fold wins when both are recorded, for example an earlier ALLIN with a current FOLD.
    const PKBetType look = folded ? PKBetType::FOLD : PKBetType::ALLIN;
    // Skips a look that OnSetBet has just drawn, so a fold does not start its shrink and card
    // flight twice. With betType NONE and prevBetType ALLIN nothing was drawn yet, so the all-in
    // look is shown here.
    if ((folded || allIn) && !(betShown && model->betType == look)) {
        ShowBetType(look);
    }
    if (folded) {
        return;
    }
    // A seat still in the hand shows two backs whatever number of cards its record holds,
    // replacing the count set above.
    if (PKPlayerCardUI* markers = cardUI.Get()) {
        markers->ShowCardUIWithCount(2);
    }
}

bool PKPlayer::IsPlayerInGame() const {
    const PKPlayerModel* model = pkPlayerModel();
    return model != nullptr && model->inGame;
}

void PKPlayer::OnSetRole(PKRoleType role) {
    const PKLogic* logic = PKLogic::Instance();
    switch (role) {
    case PKRoleType::DEALER:
        if (PKTableAccess* table = pKGame()) {
            table->SetPosD(getId());
        }
        break;
    case PKRoleType::SMAILBLIND:
        OnSetBet(PKBetType::SMALL_BLIND, logic != nullptr ? logic->smallBlind : 0);
        break;
    case PKRoleType::BIGBLIND:
        OnSetBet(PKBetType::BIG_BLIND, logic != nullptr ? logic->bigBlind : 0);
        break;
    // One seat holds both roles, so it gets the dealer mark and the big blind bet.
    case PKRoleType::DEALDER_BIGBLIND:
        if (PKTableAccess* table = pKGame()) {
            table->SetPosD(getId());
        }
        OnSetBet(PKBetType::BIG_BLIND, logic != nullptr ? logic->bigBlind : 0);
        break;
    case PKRoleType::PLAYER:
        break;
    }
}

// Sets the bet silently and leaves the money label alone, which suits rebuilding a state; OnAddBet
// is the variant for a live action, with sound and a money update.
void PKPlayer::OnSetBet(PKBetType betType, std::int64_t amount) {
    if (PKPlayerBet* stack = bet.Get()) {
        stack->OnSetBet(betType, amount);
    }
    ShowBetType(betType);
}

void PKPlayer::OnAddBet(PKBetType betType, std::int64_t amount) {
    if (std::optional<std::string_view> key = GetKeySoundBet(betType)) {
        Play(*key);
    }
    if (PKPlayerBet* stack = bet.Get()) {
        stack->OnAddBet(betType, amount);
    }
    ShowBetType(betType);
    UpdateMoney();
}

// Empty for NONE, which makes OnAddBet play nothing. The views point at string literals, so they
// stay valid after the return.
std::optional<std::string_view> PKPlayer::GetKeySoundBet(PKBetType betType) {
    switch (betType) {
    case PKBetType::CHECK:
        return "zorvex_check";
    case PKBetType::CALL:
        return "zorvex_call";
    case PKBetType::RAISE:
    case PKBetType::SMALL_BLIND:
    case PKBetType::BIG_BLIND:
        return "zorvex_raise";
    case PKBetType::ALLIN:
        return "zorvex_all_in";
    case PKBetType::FOLD:
        return "zorvex_fold";
    case PKBetType::NONE:
        break;
    }
    return std::nullopt;
}

// All-in and fold return early with their own looks. Any other type removes the all-in mark and
// shows the money again, but does not undo a fold's scale or avatar tint; OnClear resets both.
void PKPlayer::ShowBetType(PKBetType betType) {
    IPlayerCommon* panel = commons.Get();
    if (betType == PKBetType::ALLIN) {
        SetActive(tranAllIn, true);
        if (panel != nullptr) {
            panel->onShowMoney(false);
        }
        return;
    }
    if (betType == PKBetType::FOLD) {
        if (Host::Transform* group = tranCommonAndHand.Get()) {
            Host::Tweens::Scale(*group, kFoldScale, kFoldSeconds);
        }
        OnMoveCardUIToDealer();
        if (panel != nullptr) {
            panel->onShowMoney(true);
            panel->SetColorAvatar(kFoldTint);
        }
        return;
    }
    SetActive(tranAllIn, false);
    if (panel != nullptr) {
        panel->onShowMoney(true);
    }
}

void PKPlayer::UpdateMoney() {
    if (const PKPlayerModel* model = pkPlayerModel()) {
        setMoney(model->money);
    }
}

// Every amount shown goes through here, which is what lets a newer one cancel the amount stored
// for returning chips.
void PKPlayer::setMoney(std::int64_t money) {
    // The newest amount wins over chips still flying back with an older one.
    putBackShown_.reset();
    if (IPlayerCommon* panel = commons.Get()) {
        panel->setMoney(money);
    }
}

void PKPlayer::OnStartGame() {
    IPlayer::OnStartGame();
    if (PKPlayerBet* stack = bet.Get()) {
        stack->HideBet();
        stack->bet = 0;
    }
    if (Host::Transform* group = tranCommonAndHand.Get()) {
        Host::Tweens::Scale(*group, 1.0f, kStartSeconds);
    }
    if (IPlayerCommon* panel = commons.Get()) {
        panel->onShowMoney(true);
    }
    UpdateMoney();
}

// Flies a temporary card back from the dealer to the seat, then swaps it for the marker at the
// given index. The callback runs when the flight completes, even if the seat is gone by then.
void PKPlayer::OnDealCard(Host::Transform* dealer, const Host::Template& cardBack, int index,
                          Callback callback) {
    Play("zorvex_dealing_card");
    Host::GameObject* copy = Host::Instantiate(cardBack, &transform());
    if (copy == nullptr) {
        return;
    }
    Host::Transform& t = copy->transform();
    if (dealer != nullptr) {
        t.SetPosition(dealer->position());
    }
    // Starts at zero size so that the card grows during the flight.
    t.SetLocalScale(Host::Vec3{0, 0, 0});
    const PKPlayerCardUI* markers = cardUI.Get();
    const Host::Vec3 target = markers != nullptr ? markers->transform().position() : transform().position();
    const float angle = static_cast<float>(DrawDealAngle());
    Host::Tweens::Scale(t, kCardFlightScale, kCardFlightSeconds).SetEase(Host::Ease::Linear);
    Host::Tweens::Rotate(t, Host::Vec3{0, 0, angle}, kCardFlightSeconds, Host::RotateMode::FastBeyond360)
        .SetEase(Host::Ease::Linear);
    // The card or the seat may be destroyed before the tween ends, so the completion holds weak
    // references and tests each one.
    Host::WeakRef<Host::GameObject> copyRef(*copy);
    Host::WeakRef<PKPlayer> self(*this);
    Host::Tweens::Move(t, target, kCardFlightSeconds)
        .SetEase(Host::Ease::Linear)
        .OnComplete([copyRef, self, index, callback = std::move(callback)] {
            if (Host::GameObject* c = copyRef.Get()) {
                Host::Destroy(*c);
            }
            if (PKPlayer* seat = self.Get()) {
                // A seat that folded while its card was in the air shows no back for it.
                const PKPlayerModel* model = seat->pkPlayerModel();
                const bool folded = model != nullptr &&
                                    (model->betType == PKBetType::FOLD || model->prevBetType == PKBetType::FOLD);
                if (PKPlayerCardUI* m = seat->cardUI.Get(); m != nullptr && !folded) {
                    m->ShowCardUI(index);
                }
            }
            if (callback) {
                callback();
            }
        });
}

void PKPlayer::OnTurn(float current, float total) {
    IPlayer::OnTurn(current, total);
}

void PKPlayer::OnFinishGame() {
    IPlayer::OnFinishGame();
    OnEndTurn();
    // Passing false shows the amount stored when the bets left, not the record's current money,
    // which may have changed since.
    StopChipFlights(false);
    if (PKPlayerBet* stack = bet.Get()) {
        stack->HideBet();
        stack->bet = 0;
    }
    SetActive(tranAllIn, false);
    if (IPlayerCommon* panel = commons.Get()) {
        panel->onShowMoney(true);
    }
}

// Returns the seat to its neutral look: no cards, chips, win effect or all-in mark, with the
// fold's scale and tint undone. Passing true below makes the label follow the record.
void PKPlayer::OnClear() {
    IPlayer::OnClear();
    if (PKPlayerCardUI* markers = cardUI.Get()) {
        markers->OnClear();
    }
    if (IPlayerHand* hand = hands.Get()) {
        hand->Clear();
    }
    StopChipFlights(true);
    if (PKPlayerBet* stack = bet.Get()) {
        stack->HideBet();
        stack->bet = 0;
    }
    if (Host::Transform* group = tranCommonAndHand.Get()) {
        Host::Tweens::Scale(*group, 1.0f, kClearSeconds);
    }
    SetActive(parWin, false);
    SetActive(tranAllIn, false);
    if (IPlayerCommon* panel = commons.Get()) {
        panel->onShowMoney(true);
        panel->SetColorAvatar(kNoTint);
    }
}

void PKPlayer::OnWin(std::int64_t money) {
    SetActive(parWin, true);
    if (Host::Transform* group = tranCommonAndHand.Get()) {
        Host::Tweens::Scale(*group, kWinScale, kWinSeconds);
    }
    // The winnings carry the seat's whole result: chips still on their way back land with them.
    if (PKPlayerBet* stack = bet.Get()) {
        stack->StopMove();
    }
    if (PKPlayerPot* stack = putBack.Get()) {
        stack->OnClear();
    }
    // Without this reset, a late landing of returned chips could write their older amount over the
    // winnings.
    putBackShown_.reset();
    if (PKPlayerPot* stack = pot.Get()) {
        const IPlayerCommon* panel = commons.Get();
        const Host::Ui::Image* avatar = panel != nullptr ? panel->imgAvartar.Get() : nullptr;
        const Host::Vec3 end = avatar != nullptr ? avatar->transform().position() : transform().position();
        moneyInFlight_ = true;
        // The money argument goes only to the flying chips. On landing, the label takes its amount
        // from the record through UpdateMoney.
        stack->OnMoveFromPot(PotPosition(end), end, money, Host::Delegate<void()>(*this, [this] {
                                 moneyInFlight_ = false;
                                 UpdateMoney();
                             }));
    }
    Play("zorvex_win");
}

void PKPlayer::OnShowCards() {
    IPlayer::OnShowCards();
    // The face cards stand where the backs were; backs left beside them would count the hand twice.
    if (PKPlayerCardUI* markers = cardUI.Get()) {
        markers->OnClear();
    }
}

// Fills in the faces first, then calls the overload without arguments, which removes the backs.
void PKPlayer::OnShowCards(std::int32_t cardType, std::span<const std::int32_t> cards) {
    (void)cardType;
    if (IPlayerHand* hand = hands.Get()) {
        hand->ParseCards(cards);
    }
    OnShowCards();
}

// Places the faces but leaves the card backs as they are, unlike OnShowCards.
void PKPlayer::InitCards(std::span<const std::int32_t> cardIds) {
    std::vector<ICardModel> values;
    values.reserve(cardIds.size());
    for (std::int32_t id : cardIds) {
        values.push_back(PKCardModel(id));
    }
    if (IPlayerHand* hand = hands.Get()) {
        hand->ParseCards(values);
    }
}

// Starts the two-stage chip flight. With putBackMoney 300 and money 1200, the bet flies to the
// pot, 300 flies back, and the label then shows 1200. With putBackMoney 0 the second stage ends at
// once.
void PKPlayer::OnMoveBetToPot(Host::Transform* potLabel) {
    try {
        PKPlayerModel* model = pkPlayerModel();
        if (model == nullptr) {
            return;
        }
        // The returned chips are already in the record's money (credited when the server returned them);
        // the flight only shows them coming back.
        const std::int64_t returned = std::exchange(model->putBackMoney, 0);
        const std::int64_t money = model->money;
        if (returned > 0) {
            // Stored before the first stage starts, so an interruption during either stage still
            // finds the amount to show.
            putBackShown_ = money;
            moneyInFlight_ = true;
        }
        PKPlayerBet* stack = bet.Get();
        if (stack == nullptr) {
            // Without a bet view the first stage is skipped, and the returned chips still get
            // their flight.
            MovePutBackMoney(returned);
            return;
        }
        const Host::Vec3 end =
            potLabel != nullptr ? potLabel->position() : PotPosition(stack->transform().position());
        stack->OnMoveBet(end,
                         Host::Delegate<void()>(*this, [this, returned] { MovePutBackMoney(returned); }));
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "bets into the pot");
    }
}

void PKPlayer::MovePutBackMoney(std::int64_t returned) {
    if (returned <= 0) {
        return;
    }
    PKPlayerPot* stack = putBack.Get();
    IPlayerCommon* panel = commons.Get();
    moneyInFlight_ = true;
    // With no view to fly the chips, they count as landed at once, so the label is still updated.
    if (stack == nullptr) {
        OnPutBackLanded();
        return;
    }
    const TextCurrency* label = panel != nullptr ? panel->txtMoney.Get() : nullptr;
    const Host::Vec3 end = label != nullptr ? label->transform().position() : transform().position();
    stack->OnMoveFromPot(PotPosition(end), end, returned,
                         Host::Delegate<void()>(*this, [this] { OnPutBackLanded(); }));
}

void PKPlayer::OnPutBackLanded() {
    moneyInFlight_ = false;
    // Nothing when a newer amount has been shown since the chips left the pot (a buy-in, the winnings).
    if (const std::optional<std::int64_t> shown = std::exchange(putBackShown_, std::nullopt)) {
        setMoney(*shown);
    }
}

// Stops the flights, then settles the label they would have updated. If 900 was stored and the
// record now says 1500, false shows 900 and true shows 1500. A cut flight with nothing stored,
// such as the winnings, shows the record; with no flight pending the label is untouched.
void PKPlayer::StopChipFlights(bool showRecord) {
    if (PKPlayerBet* stack = bet.Get()) {
        stack->StopMove();
    }
    if (PKPlayerPot* stack = putBack.Get()) {
        stack->OnClear();
    }
    if (PKPlayerPot* stack = pot.Get()) {
        stack->OnClear();
    }
    const bool cut = std::exchange(moneyInFlight_, false);
    const std::optional<std::int64_t> shown = std::exchange(putBackShown_, std::nullopt);
    if (shown && !showRecord) {
        setMoney(*shown);
    } else if (shown || cut) {
        UpdateMoney();
    }
}

// Without a dealer position to fly to, the backs disappear at once, so a folded seat never keeps
// them.
void PKPlayer::OnMoveCardUIToDealer() {
    PKPlayerCardUI* markers = cardUI.Get();
    if (markers == nullptr) {
        return;
    }
    const ICardGame* game = cardGame();
    const Host::Transform* dealer = game != nullptr ? game->tranDealer.Get() : nullptr;
    if (dealer == nullptr) {
        markers->OnClear();
        return;
    }
    markers->MoveCardUIToDealer(dealer->position());
}

void PKPlayer::OnHightLightHandCards(bool onHighLight) {
    if (IPlayerHand* hand = hands.Get()) {
        hand->OnHighLightCards(onHighLight);
    }
}

// Passes the best cards on to the hand view; a null list changes nothing, while an empty one is
// still passed on.
void PKPlayer::OnHightLightHandCards(const std::vector<PKCardModel>* bestCards, bool onHighLight) {
    if (bestCards == nullptr) {
        return;
    }
    if (IPlayerHand* hand = hands.Get()) {
        hand->OnHighLightCards(CardValues(*bestCards), onHighLight);
    }
}

void PKPlayer::OnClickProfile() {
    // An empty seat has no player whose profile could be requested.
    if (!user) {
        return;
    }
    GameManagerClient::Instance()->GetInfoOtherRequest(getId());
}

// The base class binds its own references first. The strings are the keys used for the template
// data, so they must keep matching it even if a field is renamed.
void PKPlayer::Bind(PKPlayer& c, Host::ComponentBinding& b) {
    IPlayer::Bind(c, b);
    b.Reference("bet", c.bet);
    b.Reference("pot", c.pot);
    b.Reference("putBack", c.putBack);
    b.Reference("tranCommonAndHand", c.tranCommonAndHand);
    b.Reference("cardUI", c.cardUI);
    b.Reference("parWin", c.parWin);
    b.Reference("tranAllIn", c.tranAllIn);
}

} // namespace Poker
