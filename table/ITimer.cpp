#include "table/ITimer.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Time.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"

#include <algorithm>
#include <cmath>

void ITimer::Bind(ITimer& c, Host::ComponentBinding& b) {
    b.Reference("imgTimer", c.imgTimer);
}

float ITimer::FillOf(float current, float total) {
    if (!(total > 0.0f)) {
        return 1.0f;
    }
    const float fill = current / total;
    if (std::isnan(fill)) {
        return 0.0f;
    }
    return std::clamp(fill, 0.0f, 1.0f);
}

void ITimer::UpdateTimer() {
    currentTime += Host::Time::deltaTime();
    ApplyFill();
}

void ITimer::OnTurn(float current, float total) {
    currentTime = current;
    totalTime = total;
    isTurn = true;
    ApplyFill();
}

void ITimer::Clear() {
    // What animates the ring (tagged with this timer) ends with the turn: left running it would keep the
    // loop awake redrawing an empty ring.
    Host::Tweens::Kill(Host::TweenTag(*this));
    isTurn = false;
    currentTime = 0;
    totalTime = 0;
    if (Host::Ui::Image* image = imgTimer.Get()) {
        image->SetFillAmount(0);
    }
}

void ITimer::Update() {
    if (isTurn) {
        UpdateTimer();
    }
}

void ITimer::ApplyFill() {
    if (Host::Ui::Image* image = imgTimer.Get()) {
        image->SetFillAmount(FillOf(currentTime, totalTime));
    }
}
