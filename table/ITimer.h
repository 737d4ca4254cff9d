#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"

namespace Host {
class ComponentBinding;
namespace Ui {
class Image;
}
} // namespace Host

// A seat's turn ring: fills linearly from currentTime / totalTime while the turn runs; full (and still
// running) when the time is up, until Clear or OnEndTurn empties it. The fill is kept within 0..1 and a
// zero or negative length shows a full ring (never NaN).
class ITimer : public Host::Component {
public:
    // Binds the template data of the component ("imgTimer").
    static void Bind(ITimer& c, Host::ComponentBinding& b);
    Host::WeakRef<Host::Ui::Image> imgTimer;
    float currentTime = 0;
    float totalTime = 0;
    bool isTurn = false;

    // Adds the frame's duration to currentTime and sets the fill.
    virtual void UpdateTimer();
    virtual void OnTurn(float current, float total);

    // Both stop the ring and empty it, and kill the tweens tagged with this timer.
    void Clear();
    void OnEndTurn() { Clear(); }

    // currentTime / totalTime within 0..1; 1 when totalTime is not above 0.
    static float FillOf(float current, float total);

protected:
    void Update() override;
    void ApplyFill();
};
