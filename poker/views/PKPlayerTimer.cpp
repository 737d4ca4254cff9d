/*
 * Fades the turn ring from green to red over the time left, after the base timer has handled the
 * turn.
 */
#include "poker/views/PKPlayerTimer.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/UiTweens.h"

namespace Poker {

namespace {
constexpr Host::Ui::Color kGreen{0, 1, 0, 1};
constexpr Host::Ui::Color kRed{1, 0, 0, 1};
} // namespace

void PKPlayerTimer::OnTurn(float current, float total) {
    ITimer::OnTurn(current, total);
    const Host::TweenTag tag(*this);
    // Stops the previous turn's fade before any early return; otherwise it would go on recolouring
    // the ring.
    Host::Tweens::Kill(tag);
    Host::Ui::Image* ring = imgTimer.Get();
    if (ring == nullptr) {
        return;
    }
    // With a total of 15 and 5 already gone, the fade lasts 10 seconds.
    const float left = total - current;
    // No time left (or no sensible time): the ring is red at once.
    if (!(left > 0.0f)) {
        // The negated test also brings NaN here, which a plain `left <= 0` would let through.
        ring->SetColor(kRed);
        return;
    }
    ring->SetColor(kGreen);
    Host::Ui::Tweens::ColorTo(*ring, kRed, left).SetEase(Host::Ease::InQuad).SetId(tag).SetLink(*this);
}

void PKPlayerTimer::Bind(PKPlayerTimer& c, Host::ComponentBinding& b) {
    ITimer::Bind(c, b);
}

} // namespace Poker
