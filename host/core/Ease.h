#pragma once

#include <cstdint>

namespace Host {

// Easing curves of tweens: map linear progress t in [0, 1] to eased progress (OutBack overshoots past 1
// before settling). Ease::OutQuad is the default of every tween that sets none; a sequence's own ease (the
// shape of its whole timeline) is Linear unless set.
enum class Ease : std::uint8_t {
    Linear,  // t
    InQuad,  // t^2: starts slowly, speeds up
    OutQuad, // 1-(1-t)^2: starts fast, slows down (the default)
    OutBack, // overshoots the end by about 10% and comes back (overshoot 1.70158)
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

constexpr float Evaluate(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    case Ease::OutBack: {
        constexpr float s = 1.70158f;
        const float u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    }
    return t;
}

} // namespace Host
