#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Tween.h"
#include "host/ui/Sprite.h"
#include "poker/state/PKTypes.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Host {
class ComponentBinding;
class GameObject;
namespace Ui {
class Image;
class Text;
} // namespace Ui
} // namespace Host

namespace Poker {

// The bet stack in front of a seat: the bet-kind icon and the round's total. It grows in on a bet and
// gathers and flies to the pot at a new betting round.
class PKPlayerBet : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerBet& c, Host::ComponentBinding& b);

    using Callback = std::function<void()>;
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kWidenSeconds = 0.1f;
    static constexpr float kGatherSeconds = 0.15f;
    static constexpr float kFlySeconds = 0.4f;

    Host::WeakRef<Host::GameObject> panel;
    // The part holding the amount; collapsed when there is no amount to show.
    Host::WeakRef<Host::GameObject> panelBet;
    Host::WeakRef<Host::Ui::Image> iconBet;
    Host::WeakRef<Host::Ui::Text> txtBet;
    std::int64_t bet = 0;
    PKBetType betType = PKBetType::NONE;

    // Shows kind and amount without animation.
    void OnSetBet(PKBetType kind, std::int64_t amount);
    // Adds the amount to the shown total with the grow-in animation.
    void OnAddBet(PKBetType kind, std::int64_t amount);
    // Gathers and flies to `end`, then runs `callback` and hides; `bet` is 0 from the end of the gathering.
    void OnMoveBet(Host::Vec3 end, Callback callback);
    // A flight to the pot still under way jumps to its end (callback included).
    void CompleteMove();
    // A flight to the pot still under way stops where it is, without its callback.
    void StopMove();
    void HideBet();
    void OnClear();
    std::int64_t GetBetMoney() const { return bet; }

    // The icon of a bet kind from the game-asset configuration; none (logged) for a kind the table does not
    // know, and none for a kind without an icon.
    static Host::Ui::SpritePtr SpriteOf(PKBetType kind);
    // The kinds the table knows: NONE, CHECK .. FOLD, SMALL_BLIND, BIG_BLIND.
    static bool IsKnownKind(PKBetType kind);

private:
    // The flight to the pot under way, if any.
    bool moving_ = false;
    Host::Sequence flight_;
};

} // namespace Poker
