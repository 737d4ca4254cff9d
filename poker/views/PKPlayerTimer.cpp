#include "poker/views/PKPlayerTimer.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Ease.h"
#include "host/core/Math.h"
#include "host/core/Time.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Poker {

namespace {
constexpr Host::Ui::Color kGreen{0, 1, 0, 1};
constexpr Host::Ui::Color kRed{1, 0, 0, 1};
// Canvas units the ring's rim and colour levels a channel may move in one step, and the steps a second
// it never goes beyond.
constexpr float kUnitsPerStep = 2.0f;
constexpr float kLevelsPerStep = 2.0f;
constexpr float kMaxSteps = 60.0f;
constexpr float kMinSteps = 4.0f;

// Steps a second that keep the ring smooth: its rim moves a couple of canvas units a step (the fill goes
// round the whole ring over the turn) and its colour a couple of levels (InQuad moves fastest at the end,
// twice the mean).
float StepsPerSecond(const Host::Ui::Image& ring, float left, float total) {
    const Host::Ui::Rect rect = ring.rectTransform().rect();
    // About the rim's length (an ellipse in the ring's rect).
    const float rimLength = std::numbers::pi_v<float> * (std::abs(rect.width) + std::abs(rect.height)) / 2.0f;
    const float rim = rimLength / kUnitsPerStep / std::max(total, left);
    const float colour = 2.0f * 255.0f / kLevelsPerStep / left;
    return std::clamp(std::max(rim, colour), kMinSteps, kMaxSteps);
}
} // namespace

void PKPlayerTimer::OnTurn(float current, float total) {
    ITimer::OnTurn(current, total);
    const Host::TweenTag tag(*this);
    Host::Tweens::Kill(tag);
    Host::Ui::Image* ring = imgTimer.Get();
    if (ring == nullptr) {
        return;
    }
    const float left = total - current;
    // No time left (or no sensible time): the ring is red at once.
    if (!(left > 0.0f)) {
        ring->SetColor(kRed);
        return;
    }
    ring->SetColor(kGreen);
    // One tween shows the fill and the colour together, at the steps the ring needs rather than every
    // frame: most frames of a long turn would change it by less than a pixel.
    Host::Tweens::Value<float>(*ring, 0.0f, 1.0f, left,
                               [ring, current, total, left](float p) {
                                   ring->SetFillAmount(FillOf(current + p * left, total));
                                   ring->SetColor(Host::TweenLerp(kGreen, kRed, Host::Evaluate(Host::Ease::InQuad, p)));
                               })
        .SetEase(Host::Ease::Linear)
        .SetFrameRate(StepsPerSecond(*ring, left, total))
        .SetId(tag)
        .SetLink(*this);
}

void PKPlayerTimer::UpdateTimer() {
    // While the turn's tween runs it shows the fill; the turn's clock goes on either way.
    if (Host::Tweens::IsTweening(Host::TweenTag(*this))) {
        currentTime += Host::Time::deltaTime();
        return;
    }
    ITimer::UpdateTimer();
}

void PKPlayerTimer::Bind(PKPlayerTimer& c, Host::ComponentBinding& b) {
    ITimer::Bind(c, b);
}

} // namespace Poker
