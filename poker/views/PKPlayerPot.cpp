/*
 * Flies a chip stack with an amount on it between two scene positions, shrinks it away, runs the
 * caller's callback and hides the stack. The sequence carries this component's tag, which is how
 * OnClear and the failure path stop it.
 */
#include "poker/views/PKPlayerPot.h"

#include "framework/GameUtils.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/Text.h"

#include <exception>
#include <utility>

namespace Poker {

void PKPlayerPot::OnMoveFromPot(Host::Vec3 start, Host::Vec3 end, std::int64_t amount, Callback callback) {
    try {
        Host::GameObject* stack = panel.Get();
        // With nothing to animate the callback runs at once, so a caller that continues from it is
        // not held up.
        if (stack == nullptr) {
            if (callback) {
                callback();
            }
            return;
        }
        stack->SetActive(true);
        Host::Transform& t = stack->transform();
        // A finished flight leaves the scale at 0, so the stack would stay invisible on its next
        // use without this.
        t.SetLocalScale(Host::Vec3{1, 1, 1});
        t.SetPosition(start);
        if (Host::Ui::Text* label = txtBet.Get()) {
            label->SetText(GameUtils::FormatMoney(amount));
        }
        // The callback runs before the hide and may destroy this component; the weak reference is
        // checked afterwards for that reason.
        Host::WeakRef<PKPlayerPot> self(*this);
        Host::NewSequence()
            .Append(Host::Tweens::Move(t, end, kFlySeconds))
            .Append(Host::Tweens::Scale(t, 0.0f, kShrinkSeconds))
            .AppendCallback([self, callback = std::move(callback)] {
                if (callback) {
                    callback();
                }
                if (PKPlayerPot* p = self.Get()) {
                    p->HideBet();
                }
            })
            .SetEase(Host::Ease::Linear)
            .SetId(Host::TweenTag(*this))
            .SetLink(*this);
    } catch (const std::exception& e) {
        // Covers the set-up and the immediate callback; the sequence's own steps run later,
        // outside this try.
        Host::Debug::LogException(e, "chip stack");
        Host::Tweens::Kill(Host::TweenTag(*this));
        HideBet();
    }
}

void PKPlayerPot::OnClear() {
    HideBet();
    pot = 0;
    Host::Tweens::Kill(Host::TweenTag(*this));
}

void PKPlayerPot::HideBet() {
    if (Host::GameObject* stack = panel.Get()) {
        stack->SetActive(false);
    }
}

void PKPlayerPot::Bind(PKPlayerPot& c, Host::ComponentBinding& b) {
    b.Reference("panel", c.panel);
    b.Reference("txtBet", c.txtBet);
}

} // namespace Poker
