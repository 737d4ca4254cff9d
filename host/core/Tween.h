#pragma once

#include "host/core/Ease.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Host {

class Transform;

// The identity a tween is tagged with so a later call can find and stop it: an object's identity (its
// GetInstanceID), never a pointer that a new object could reuse.
class TweenTag {
public:
    TweenTag(const Object& object) : value_(object.GetInstanceID()) {}
    explicit TweenTag(std::uint64_t value) : value_(value) {}
    std::uint64_t value() const { return value_; }
    bool operator==(const TweenTag&) const = default;

private:
    std::uint64_t value_;
};

namespace detail {
struct TweenCore;
}

// How a rotation tween turns: the shorter way round on each axis (Fast), or through the whole difference
// between the start and end angles, more than 360 degrees included (FastBeyond360).
enum class RotateMode : std::uint8_t { Fast, FastBeyond360 };

// Handle of a tween (the engine's tweening library's Tweener). A tween starts at once: it reads its start
// value when it first advances (or when a sequence reaches it) and advances by the frame's delta in the tween
// step of every frame (Runtime.h), the frame it was created in included when created before that step, until
// its duration has passed; then it runs its completion callback and is gone. Handles are cheap to copy; on a
// tween that is gone every call does nothing. Main thread only.
//
//   Tweens::Scale(panel, 1.0f, 0.2f).SetEase(Ease::OutBack).OnComplete([this] { OnCompleteShow(); });
class Tween {
public:
    Tween() = default;

    // Still running or waiting (not completed, not killed).
    bool IsActive() const;
    float Duration() const;
    // Seconds advanced so far, delay included.
    float Elapsed() const;

    Tween& SetEase(Ease ease);
    // Seconds before it starts.
    Tween& SetDelay(float seconds);
    // Tags it (see Tweens::Kill).
    Tween& SetId(TweenTag tag);
    // Kills it silently when `object` is destroyed (a tween of a transform is linked to its game object
    // already).
    Tween& SetLink(const Object& object);
    // Advances by unscaled time.
    Tween& SetUpdate(bool ignoreTimeScale);
    // A slow tween whose change per frame would not show (a colour over a whole turn): its value is applied
    // at most `fps` times a second of its own time (its first and last values always), and the real loop
    // needs a frame for it only then. 0 or less: every frame.
    Tween& SetFrameRate(float fps);
    // After each advance, once the new value is applied.
    Tween& OnUpdate(std::function<void()> callback);
    // Once, when it completes (not when it is killed without completing).
    Tween& OnComplete(std::function<void()> callback);

    // Stops it; with complete, first jumps to its end (end values applied, completion callbacks run).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    explicit operator bool() const { return IsActive(); }

protected:
    friend class Sequence;
    friend struct RuntimeImpl;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks, itself a tween. Append places an item at the current end,
// Join at the start of the last appended item (so they run together). A sequence-wide ease reshapes the time
// of the whole timeline; each item keeps its own ease within its span. A tween put into a sequence is driven
// only by it. A sequence is dropped silently when the target of any of its tweens is destroyed.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // Places the tween at `time` seconds from the sequence's start.
    Sequence& Insert(float time, Tween tween);

    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetDelay(float s) {
        Tween::SetDelay(s);
        return *this;
    }
    Sequence& SetId(TweenTag tag) {
        Tween::SetId(tag);
        return *this;
    }
    Sequence& SetLink(const Object& o) {
        Tween::SetLink(o);
        return *this;
    }
    Sequence& SetUpdate(bool ignoreTimeScale) {
        Tween::SetUpdate(ignoreTimeScale);
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> cb) {
        Tween::OnUpdate(std::move(cb));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> cb) {
        Tween::OnComplete(std::move(cb));
        return *this;
    }

private:
    friend Sequence NewSequence();
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
};

// An empty sequence (0 s long until items are added).
Sequence NewSequence();

// Interpolation of tweened values: Lerp for floats and vectors, rounding to the nearest whole number for
// 64-bit integers, channel by channel for colours (anything with float members r, g, b, a).
template <class C>
concept ColorLike = requires(C c) {
    { c.r } -> std::convertible_to<float>;
    { c.g } -> std::convertible_to<float>;
    { c.b } -> std::convertible_to<float>;
    { c.a } -> std::convertible_to<float>;
};
inline float TweenLerp(float a, float b, float t) {
    return Lerp(a, b, t);
}
inline double TweenLerp(double a, double b, float t) {
    return a + (b - a) * t;
}
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) {
    return Lerp(a, b, t);
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, float t) {
    return Lerp(a, b, t);
}
inline std::int64_t TweenLerp(std::int64_t a, std::int64_t b, float t) {
    const long double v = static_cast<long double>(a) + (static_cast<long double>(b) - a) * t;
    return static_cast<std::int64_t>(std::llroundl(v));
}
template <ColorLike C> C TweenLerp(C a, C b, float t) {
    C out = a;
    out.r = Lerp(a.r, b.r, t);
    out.g = Lerp(a.g, b.g, t);
    out.b = Lerp(a.b, b.b, t);
    out.a = Lerp(a.a, b.a, t);
    return out;
}

namespace detail {
// A tween that applies `apply(easedProgress)` after `capture()` took its start value; linked to `target`.
Tween MakeTween(const Object* target, float duration, std::function<void()> capture,
                std::function<void(float)> apply);
} // namespace detail

// The tween factories (the engine library's DOMove, DOScale ... shortcuts) and the global controls.
namespace Tweens {

// Transform tweens: from the value at the start to `to` over `duration` seconds; linked to the transform's
// object.
Tween Move(Transform& t, Vec3 to, float duration);
Tween MoveX(Transform& t, float to, float duration);
Tween MoveY(Transform& t, float to, float duration);
Tween LocalMove(Transform& t, Vec3 to, float duration);
Tween LocalMoveX(Transform& t, float to, float duration);
Tween LocalMoveY(Transform& t, float to, float duration);
Tween LocalMoveZ(Transform& t, float to, float duration);
// Euler angles in degrees; world (Rotate) or local (LocalRotate).
Tween Rotate(Transform& t, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
// Local scale: uniform, per vector, or one axis.
Tween Scale(Transform& t, float to, float duration);
Tween Scale(Transform& t, Vec3 to, float duration);
Tween ScaleX(Transform& t, float to, float duration);
Tween ScaleY(Transform& t, float to, float duration);
// Shakes the local scale around its start value and returns to it: the first swing reaches start + punch,
// `vibrato` swings per second (at least two in all), each swing back reaching `elasticity` (0..1) of the one
// before in the other direction, all shrinking linearly to nothing at the end. Linear ease unless set.
Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Any value through a getter and a setter, linked to `target` (the UI toolkit's widget tweens, such as a
// group's opacity, an image's colour or fill amount, are built on these). V: float, double, Vec2, Vec3,
// std::int64_t or a colour type.
template <class V>
Tween To(const Object& target, std::function<V()> getter, std::function<void(V)> setter, V to,
         float duration) {
    auto start = std::make_shared<V>();
    return detail::MakeTween(
        &target, duration, [getter, start] { *start = getter(); },
        [setter, start, to](float p) { setter(TweenLerp(*start, to, p)); });
}
// From `from` to `to`, handing each value to `onValue` (a money label's count-up); linked to `target`.
template <class V>
Tween Value(const Object& target, V from, V to, float duration, std::function<void(V)> onValue) {
    return detail::MakeTween(
        &target, duration, [] {}, [onValue, from, to](float p) { onValue(TweenLerp(from, to, p)); });
}

// Kills every top-level tween and sequence tagged `tag`; with complete they first jump to their end. Returns
// how many were killed.
int Kill(TweenTag tag, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(TweenTag tag);
// Running top-level tweens and sequences.
int ActiveCount();

} // namespace Tweens

} // namespace Host
