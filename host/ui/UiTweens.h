#pragma once

#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/Image.h"

// The widget tweens (the engine library's DOFade, DOColor, DOFillAmount), built
// on the runtime's getter/setter tweens and linked to the widget: they end when
// it is destroyed.
namespace Host::Ui::Tweens {

// A group's opacity to `alpha`.
inline Tween Fade(CanvasGroup& group, float alpha, float duration) {
    return Host::Tweens::To<float>(
        group, [&group] { return group.alpha(); }, [&group](float a) { group.SetAlpha(a); }, alpha, duration);
}

// A graphic's alpha to `alpha`, its colour otherwise kept.
inline Tween Fade(Graphic& graphic, float alpha, float duration) {
    return Host::Tweens::To<float>(
        graphic, [&graphic] { return graphic.color().a; },
        [&graphic](float a) {
            Color c = graphic.color();
            c.a = a;
            graphic.SetColor(c);
        },
        alpha, duration);
}

// A graphic's colour to `to`, channel by channel.
inline Tween ColorTo(Graphic& graphic, Color to, float duration) {
    return Host::Tweens::To<Color>(
        graphic, [&graphic] { return graphic.color(); }, [&graphic](Color c) { graphic.SetColor(c); }, to,
        duration);
}

// An image's fill amount to `amount` (kept within 0..1).
inline Tween FillAmount(Image& image, float amount, float duration) {
    return Host::Tweens::To<float>(
        image, [&image] { return image.fillAmount(); }, [&image](float v) { image.SetFillAmount(v); }, amount,
        duration);
}

} // namespace Host::Ui::Tweens
