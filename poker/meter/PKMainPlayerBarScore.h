#pragma once

// The hand-strength meter beside the user's own cards: a filled bar whose fill amount shows how strong
// the user's hand is, scored on the device from the hole cards and the board. The user's seat view holds
// one and decides when it updates; the settings switch `UserSetting.isShowHandStrengthMeter` turns it off.

#include "host/core/GameObject.h"
#include "host/core/Object.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"

#include <cstdint>
#include <span>

namespace Host {
class ComponentBinding;
}

namespace Poker {

struct PKMainPlayerBarScore {
    // Seconds the bar takes to move to a new score.
    static constexpr float kFillSeconds = 0.2f;

    // The meter's holder, shown or hidden as a whole.
    Host::WeakRef<Host::GameObject> panel;
    // The bar; its fill amount (0..1) is the shown strength.
    Host::WeakRef<Host::Ui::Image> imgBarScore;

    // With the meter switched off in the settings this hides it; otherwise the holder shows and the fill
    // moves from where it is to the score (kept within 0..1; not a number counts as 0).
    void SetBarScore(float _score);
    // Empties the bar at once (stopping a fill still moving) and hides the holder.
    void HideBarScore();
    // The seat's meter update: hidden when the user is not in the hand, or when the cards are no valid set
    // (an id outside 0..51 or one card twice); otherwise the score of the hole cards with the board (empty
    // before the flop).
    void UpdateHandScore(bool inHand, std::span<const std::int32_t> hole,
                         std::span<const std::int32_t> board);

private:
    Host::Tween fill_;
};

// Fills the meter from scene data: the references "barScore.panel" (an object) and "barScore.imgBarScore"
// (an Image), for the registration of the seat view that holds it.
void BindBarScore(Host::ComponentBinding& binding, PKMainPlayerBarScore& barScore);

} // namespace Poker
