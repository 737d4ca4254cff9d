/*
 * Drives one card's highlight and its flip and deal animations. ShowCard and OnFlipAndShowCard go
 * straight to StartFlip, while OnMoveAndShow slides the panel in first and starts the flip from
 * the end of its sequence. Both sequences carry the same per-card tag, so StopAnimations ends
 * whichever is running, and the public entry points call it before starting a new one.
 */
#include "poker/PKCard.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Delegate.h"
#include "host/core/Tween.h"

namespace Poker {

namespace {
// Duration of each half of the flip, so a full reveal takes 0.2 + 0.2 = 0.4 seconds.
constexpr float kRevealFlipTime = 0.2f;
} // namespace

// Restores full colour as well as hiding the frame, unlike OnHighLight(false), which dims the
// image to half brightness.
void PKCard::OffHightLight() {
    if (Host::GameObject* frame = tranHightLight.Get()) {
        frame->SetActive(false);
    }
    if (Host::Ui::Image* image = imgCard.Get()) {
        image->SetColor(Host::Ui::Color{1, 1, 1, 1});
    }
}

void PKCard::OnHighLight(bool on) {
    if (Host::GameObject* frame = tranHightLight.Get()) {
        frame->SetActive(on);
    }
    if (Host::Ui::Image* image = imgCard.Get()) {
        image->SetColor(on ? Host::Ui::Color{1, 1, 1, 1} : Host::Ui::Color{0.5f, 0.5f, 0.5f, 1});
    }
}

void PKCard::OnClear() {
    // A flip still running would show the cleared card again.
    StopAnimations();
    ICard::OnClear();
    OffHightLight();
}

void PKCard::OnFrontCard() {
    ICard::OnFrontCard();
    if (Host::GameObject* object = panel.Get()) {
        // Undoes any scale or offset an interrupted flip or move left on the panel.
        object->transform().SetLocalScale(Host::Vec3{1, 1, 1});
        object->transform().SetLocalPosition(Host::Vec3{0, 0, 0});
    }
}

void PKCard::ShowCard() {
    ICard::ShowCard();
    OffHightLight();
    OnFlipAndShowCard(kRevealFlipTime);
}

void PKCard::OnFlipAndShowCard(float flipTime, std::function<void()> callback) {
    StopAnimations();
    StartFlip(flipTime, std::move(callback));
}

// Does not stop running animations itself, because OnMoveAndShow calls it from inside a sequence
// with the same tag. Without a panel the callback still runs, immediately, so a waiting caller is
// not stuck.
void PKCard::StartFlip(float flipTime, std::function<void()> callback) {
    OnBackCard();
    Host::GameObject* object = panel.Get();
    if (object == nullptr) {
        if (callback) {
            callback();
        }
        return;
    }
    Host::Transform& t = object->transform();
    const auto openFace = [this] {
        OnFrontCard();
        // The face opens from the middle: it starts narrow and widens in the second half of the flip.
        if (Host::GameObject* p = panel.Get()) {
            Host::Vec3 scale = p->transform().localScale();
            // OnFrontCard has just reset the scale to 1, which would leave the second tween
            // nothing to widen.
            scale.x = 0;
            p->transform().SetLocalScale(scale);
        }
    };
    Host::NewSequence()
        .AppendCallback(Host::Delegate<void()>(*this, [this] { SetImage(-1); }))
        .Append(Host::Tweens::ScaleX(t, 0, flipTime))
        .AppendCallback(Host::Delegate<void()>(*this, openFace))
        .Append(Host::Tweens::ScaleX(t, 1, flipTime))
        .AppendCallback([callback = std::move(callback)] {
            if (callback) {
                callback();
            }
        })
        .SetId(Host::TweenTag(*this))
        .SetLink(*this);
}

void PKCard::OnMoveAndShow(Host::Vec3 startWorld, float moveTime) {
    StopAnimations();
    OnBackCard();
    Host::GameObject* object = panel.Get();
    if (object == nullptr) {
        return;
    }
    Host::Transform& t = object->transform();
    // The start is in world space, but the tween ends at the local origin, the panel's resting
    // place under its parent.
    t.SetPosition(startWorld);
    t.SetLocalScale(Host::Vec3{0.2f, 0.2f, 0});
    Host::NewSequence()
        .Append(Host::Tweens::LocalMove(t, Host::Vec3{0, 0, 0}, moveTime))
        .Join(Host::Tweens::Scale(t, 1.0f, moveTime))
        .AppendCallback(Host::Delegate<void()>(*this, [this] { StartFlip(kRevealFlipTime, {}); }))
        .SetId(Host::TweenTag(*this))
        .SetLink(*this);
}

void PKCard::OnDestroy() {
    StopAnimations();
}

void PKCard::StopAnimations() {
    Host::Tweens::Kill(Host::TweenTag(*this));
}

void PKCard::Bind(PKCard& c, Host::ComponentBinding& b) {
    ICard::Bind(c, b);
    b.Reference("tranHightLight", c.tranHightLight);
}

} // namespace Poker
