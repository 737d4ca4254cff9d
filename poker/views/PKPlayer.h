#pragma once

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "poker/PKCardModel.h"
#include "poker/state/PKTypes.h"
#include "table/IPlayer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class ICardGame;
namespace Host {
class ComponentBinding;
class GameObject;
class Transform;
} // namespace Host

namespace Poker {

class PKPlayerBet;
class PKPlayerCardUI;
class PKPlayerModel;
class PKPlayerPot;
class PKTableAccess;

// The poker seat view: the panel, card-back markers, bet chips, turn ring, chat bubble and the looks for
// fold, all-in and win. It holds no game state: it reads the seat player's record from the table state
// (PKLogic::Instance) and is driven by the table controller's sequences.
class PKPlayer : public IPlayer {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayer& c, Host::ComponentBinding& b);

    // The seat views' animation times.
    static constexpr float kFoldScale = 0.8f;
    static constexpr float kWinScale = 1.1f;
    static constexpr float kCardFlightSeconds = 0.5f;
    static constexpr float kCardFlightScale = 0.7f;

    Host::WeakRef<PKPlayerBet> bet;
    // The winnings stack: pot label -> avatar.
    Host::WeakRef<PKPlayerPot> pot;
    // The put-back stack: pot label -> money label.
    Host::WeakRef<PKPlayerPot> putBack;
    // The panel and the hand: 0.8 on a fold, 1.1 on a win, back to 1.
    Host::WeakRef<Host::Transform> tranCommonAndHand;
    Host::WeakRef<PKPlayerCardUI> cardUI;
    Host::WeakRef<Host::GameObject> parWin;
    Host::WeakRef<Host::GameObject> tranAllIn;
    // Not used by the seat view; the put-back amount comes from the player record.
    std::int64_t putBackMoney = 0;

    // The scene's table controller, nullptr when there is none.
    static PKTableAccess* pKGame();
    static ICardGame* cardGame();
    // The table state's record of this seat's player; nullptr when there is none.
    PKPlayerModel* pkPlayerModel() const;

    void Init(const IPlayerModel* user) override;
    void OnStartGame() override;
    // Flies a card back from the dealer to the markers (0.5 s: scale 0.7, a turn of 180..269 degrees), then
    // shows marker `index` and runs `callback`.
    void OnDealCard(Host::Transform* dealer, const Host::Template& cardBack, int index,
                    Callback callback) override;
    void OnTurn(float current, float total) override;
    void OnFinishGame() override;
    void OnClear() override;
    // The winnings stack flies from the pot to the avatar with `money`; the money label shows the record's
    // money when it arrives.
    void OnWin(std::int64_t money) override;
    // Turns the hand view's cards face up; the card backs standing for them go.
    void OnShowCards() override;

    // The record exists and is in the hand.
    virtual bool IsPlayerInGame() const;
    // Shows a bet without animation.
    virtual void OnSetBet(PKBetType betType, std::int64_t bet);
    // Adds a bet with its sound and animation. A flight of the bet stack still under way finishes at once
    // (with its callback) first.
    virtual void OnAddBet(PKBetType betType, std::int64_t bet);
    // Turns the player's cards face up in place of the card backs; `cardType` is not used.
    virtual void OnShowCards(std::int32_t cardType, std::span<const std::int32_t> cards);

    // The hand view takes the cards (nothing shown).
    void InitCards(std::span<const std::int32_t> cardIds);
    void OnSetRole(PKRoleType role);
    void ShowBetType(PKBetType betType);
    // The sound of a bet kind; none for NONE and unknown kinds.
    static std::optional<std::string_view> GetKeySoundBet(PKBetType betType);
    // The bet stack flies into the pot; the put-back chips then fly back to the money label. The record's
    // putBackMoney is zeroed at once; the chips were credited when the server returned them, so this only
    // animates.
    void OnMoveBetToPot(Host::Transform* pot);
    // The put-back stack flies to the money label, which then shows the seat's money as the chips left the
    // pot (unless a newer amount has been shown since).
    void MovePutBackMoney(std::int64_t putBack);
    void OnMoveCardUIToDealer();
    // The money label shows the record's money (nothing without a record).
    void UpdateMoney();
    void setMoney(std::int64_t money);
    void OnHightLightHandCards(bool onHighLight);
    // Nothing when `bestCards` is null.
    void OnHightLightHandCards(const std::vector<PKCardModel>* bestCards, bool onHighLight);
    // Asks the server for the player's profile; nothing without a record.
    void OnClickProfile();

    // A dealt card's turn in whole degrees, 180..269.
    static int DrawDealAngle();

private:
    // Stops the bet stack's flight to the pot and both chip stacks. Chips cut short on their way to the money
    // label show there at once: the amount they left the pot with, or (with `showRecord`, when the hand is
    // over) the record's money.
    void StopChipFlights(bool showRecord);
    void OnPutBackLanded();

    // A put-back or winnings flight is on its way to the money label.
    bool moneyInFlight_ = false;
    // What the money label shows when the put-back chips land: the seat's money as they left the pot. A newer
    // amount shown meanwhile (a buy-in, the winnings) drops it.
    std::optional<std::int64_t> putBackShown_;
};

} // namespace Poker
