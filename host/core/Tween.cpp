/*
 * Runs time-based animations of transform properties and arbitrary values, singly or arranged on a
 * timeline. A factory packs a capture and an apply function into a shared core, which is
 * registered in the runtime's list and handed back inside a light handle. RunTweens advances the
 * cores on that list once per call, and a sequence in turn positions its own items from its eased
 * time instead of letting them advance by themselves. Ending a tween only sets a flag on its core;
 * the core leaves the list in the sweep at the end of the outermost RunTweens.
 */
#include "host/core/Tween.h"

#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/RuntimeImpl.h"
#include "host/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Host {

using detail::TweenCore;

namespace {

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The delay counts as part of the room a tween takes on a timeline: a delay of 0.5 with a duration
// of 2 occupies 2.5 seconds.
float SpanOf(const TweenCore& c) {
    return c.delay + c.duration;
}

// An exception from a user callback is logged and swallowed here, so it neither ends the tween nor
// stops the others in the step. The empty check matters because calling an empty std::function
// throws.
void RunCallback(const std::function<void()>& fn, const char* what) {
    if (!fn) {
        return;
    }
    try {
        fn();
    } catch (...) {
        Debug::LogException(std::current_exception(), what);
    }
}

// The start value is taken at the first advance past the delay, not at creation, so the tween
// departs from wherever the object is by then. The flag is set before capture runs, so a capture
// that throws is not tried again.
void StartIfNeeded(TweenCore& c) {
    if (!c.started) {
        c.started = true;
        if (c.capture) {
            c.capture();
        }
    }
}

// Applies a tweener at linear progress `local` (0..1).
void ApplyTweener(TweenCore& c, float local) {
    StartIfNeeded(c);
    if (c.apply) {
        c.apply(Evaluate(c.ease, local));
    }
    RunCallback(c.onUpdate, "Tween update callback");
}

// Completion is recorded before the callback runs, so a callback that reaches this tween again
// cannot trigger a second completion.
void Finish(TweenCore& c) {
    if (c.completed) {
        return;
    }
    c.completed = true;
    RunCallback(c.onComplete, "Tween completion callback");
}

// Brings the sequence's items to timeline position `t` (seconds); toEnd runs everything to its end.
void EvaluateSequence(TweenCore& seq, float t, bool toEnd) {
    for (std::size_t i = 0; i < seq.items.size(); ++i) {
        if (seq.killed) {
            return;
        }
        TweenCore::Item& item = seq.items[i];
        if (!item.tween) {
            // A callback fires on the first pass that reaches or jumps over its time, and the
            // fired flag keeps later passes from repeating it.
            if (!item.fired && (toEnd || t >= item.at)) {
                item.fired = true;
                RunCallback(item.callback, "Sequence callback");
            }
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.killed) {
            continue;
        }
        const float start = item.at + child.delay;
        // Once started, a child is evaluated on every pass, even if the sequence's ease moves t
        // back before its start. One that has ended is applied again at 1, so when two items drive
        // the same value, the later one in the list wins.
        if (!toEnd && t < start && !child.started) {
            continue;
        }
        float local = 1.0f;
        if (!toEnd && child.duration > 0.0f) {
            // An item placed at 1 with a delay of 0.5 and a duration of 2 starts at 1.5, so t = 2
            // gives 0.25. A child of zero length skips this and goes straight to 1.
            local = Clamp01((t - start) / child.duration);
        }
        if (child.kind == TweenCore::Kind::Sequence) {
            StartIfNeeded(child);
            // The nested timeline gets its own eased time in seconds. Once its linear progress
            // reaches 1 it is forced to its end, so no item is left behind by an ease or rounding
            // that stops short of the full duration.
            EvaluateSequence(child, Evaluate(child.ease, local) * child.duration, toEnd || local >= 1.0f);
            RunCallback(child.onUpdate, "Tween update callback");
        } else {
            ApplyTweener(child, local);
        }
        if (local >= 1.0f) {
            Finish(child);
        }
    }
}

// Looks through nested sequences as well. An item that has already finished still counts, so
// losing its target ends the whole sequence.
bool SequenceLinksExpired(const TweenCore& seq) {
    if (seq.LinksExpired()) {
        return true;
    }
    for (const auto& item : seq.items) {
        if (item.tween && (item.tween->kind == TweenCore::Kind::Sequence ? SequenceLinksExpired(*item.tween)
                                                                         : item.tween->LinksExpired())) {
            return true;
        }
    }
    return false;
}

bool Expired(const TweenCore& c) {
    return c.kind == TweenCore::Kind::Sequence ? SequenceLinksExpired(c) : c.LinksExpired();
}

// Jumps to the end: end values, then the completion callbacks.
void CompleteNow(TweenCore& c) {
    if (c.Gone()) {
        return;
    }
    if (Expired(c)) {
        c.killed = true;
        return;
    }
    StartIfNeeded(c);
    if (c.kind == TweenCore::Kind::Sequence) {
        EvaluateSequence(c, c.duration, true);
        RunCallback(c.onUpdate, "Tween update callback");
    } else {
        ApplyTweener(c, 1.0f);
    }
    Finish(c);
}

// The runtime's list shares ownership, so a tween keeps running after its handle is dropped. With
// no current runtime the core is marked killed, and the handle reports inactive from the start.
std::shared_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core) {
    if (RuntimeImpl* impl = CurrentImpl()) {
        impl->tweens.push_back(core);
    } else {
        core->killed = true;
    }
    return core;
}

// Marking the child makes RunTweens skip it and later drop it from the runtime's list; the
// sequence's item then keeps it alive. The sequence's length is computed from the child's delay
// and duration at this moment, so a delay set on the child afterwards does not lengthen the
// sequence.
void Place(TweenCore& seq, float at, const std::shared_ptr<TweenCore>& child) {
    if (!child || child.get() == &seq || child->Gone() || child->inSequence) {
        Debug::LogError("A tween that is gone or already in a sequence cannot be added to a sequence");
        return;
    }
    child->inSequence = true;
    seq.items.push_back({at, child, {}, false});
    seq.duration = std::max(seq.duration, at + SpanOf(*child));
}

// Not ended and not driven by a sequence: what the tag and count queries see.
bool RunsOnItsOwn(const TweenCore& c) {
    return !c.Gone() && !c.inSequence;
}

// The separate flag keeps an untagged tween from matching a tag whose value equals the field's
// default.
bool HasTag(const TweenCore& c, TweenTag tag) {
    return c.hasTag && c.tag == tag.value();
}

// Ends each of `tweens` that `live` still accepts when its turn comes (an earlier one's completion may have
// ended it), jumping to its end first when `complete`; the number ended. Works on its own copy of the list,
// since completion callbacks may start tweens.
template <class Live> int KillEach(std::vector<std::shared_ptr<TweenCore>> tweens, bool complete, Live live) {
    int killed = 0;
    for (auto& c : tweens) {
        if (!live(*c)) {
            continue;
        }
        if (complete) {
            CompleteNow(*c);
        }
        // Set after completion too, and counted either way, including a tween that CompleteNow
        // dropped because its link had expired.
        c->killed = true;
        ++killed;
    }
    return killed;
}

} // namespace

bool TweenCore::LinksExpired() const {
    for (const auto& l : links) {
        if (l.expired()) {
            return true;
        }
    }
    return false;
}

// ---- handles ----

bool Tween::IsActive() const {
    return core_ && !core_->Gone();
}
float Tween::Duration() const {
    return core_ ? core_->duration : 0.0f;
}
float Tween::Elapsed() const {
    return core_ ? core_->elapsed : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (core_) {
        core_->delay = std::max(seconds, 0.0f);
    }
    return *this;
}

Tween& Tween::SetId(TweenTag tag) {
    if (core_) {
        core_->hasTag = true;
        core_->tag = tag.value();
    }
    return *this;
}

Tween& Tween::SetLink(const Object& object) {
    if (core_) {
        core_->links.push_back(object.Lifetime());
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (core_) {
        core_->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}

Tween& Tween::SetFrameRate(float fps) {
    if (core_) {
        // Stored as seconds between applied values: 10 fps becomes 0.1, and 0 turns pacing off.
        core_->stepInterval = fps > 0.0f ? 1.0f / fps : 0.0f;
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (core_) {
        core_->onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) {
        core_->onComplete = std::move(callback);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core_ || core_->Gone()) {
        return;
    }
    if (complete) {
        CompleteNow(*core_);
    }
    core_->killed = true;
}

Sequence NewSequence() {
    auto core = std::make_shared<TweenCore>();
    core->kind = TweenCore::Kind::Sequence;
    // With a linear ease, timeline time equals elapsed time after the delay, so items run at the
    // times they were placed unless the caller sets another ease.
    core->ease = Ease::Linear;
    return Sequence(Register(core));
}

Sequence& Sequence::Append(Tween tween) {
    if (core_) {
        // The end is read before Place extends it. Appending 1 s and then 2 s puts the second at 1
        // with the end at 3; joining a 4 s tween then starts it at 1 as well and moves the end to
        // 5.
        const float at = core_->duration;
        core_->lastAt = at;
        Place(*core_, at, tween.core_);
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (core_) {
        Place(*core_, core_->lastAt, tween.core_);
    }
    return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
    if (core_) {
        // lastAt is left alone, so a following Join still lines up with the last appended item. An
        // insert that reaches past the end does push back the next Append.
        Place(*core_, std::max(time, 0.0f), tween.core_);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (core_) {
        // The interval counts as the last appended item, so a Join after it starts together with
        // the pause, not after it.
        core_->lastAt = core_->duration;
        core_->duration += std::max(seconds, 0.0f);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (core_) {
        core_->lastAt = core_->duration;
        core_->items.push_back({core_->duration, nullptr, std::move(callback), false});
    }
    return *this;
}

Tween detail::MakeTween(const Object* target, float duration, std::function<void()> capture,
                        std::function<void(float)> apply) {
    auto core = std::make_shared<TweenCore>();
    core->duration = std::max(duration, 0.0f);
    core->capture = std::move(capture);
    core->apply = std::move(apply);
    // Without a target there is no link, and the tween runs until it completes or is killed.
    if (target != nullptr) {
        core->links.push_back(target->Lifetime());
    }
    return RuntimeImpl::Wrap(Register(core));
}

// ---- the tween step ----

void RuntimeImpl::RunTweens() {
    ++tweenIterating;
    // Tweens started by callbacks during this loop are appended beyond n, so they first advance in
    // the next step.
    const std::size_t n = tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        // This copy keeps the core alive and the reference below valid even if a callback starts a
        // tween and the list reallocates.
        std::shared_ptr<TweenCore> keep = tweens[i];
        TweenCore& c = *keep;
        if (c.Gone() || c.inSequence) {
            continue;
        }
        if (Expired(c)) {
            c.killed = true;
            continue;
        }
        c.elapsed += c.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (c.elapsed < c.delay) {
            continue;
        }
        // The delay is part of elapsed: with a delay of 1 and a duration of 2, an elapsed time of
        // 1.5 gives 0.25.
        const float local = c.duration > 0.0f ? Clamp01((c.elapsed - c.delay) / c.duration) : 1.0f;
        // A paced tween shows its next value only once its step has passed (its end at once).
        if (c.stepInterval > 0.0f && c.started && local < 1.0f &&
            c.elapsed - c.appliedAt + detail::kStepSlack < c.stepInterval) {
            continue;
        }
        if (c.stepInterval > 0.0f && c.started) {
            pacedStep = true;
        }
        c.appliedAt = c.elapsed;
        // User callbacks are already guarded by RunCallback, so what arrives here comes from code
        // such as a capture, getter or setter. That tween is killed without completing, and the
        // loop goes on.
        try {
            if (c.kind == TweenCore::Kind::Sequence) {
                StartIfNeeded(c);
                EvaluateSequence(c, Evaluate(c.ease, local) * c.duration, local >= 1.0f);
                RunCallback(c.onUpdate, "Tween update callback");
            } else {
                ApplyTweener(c, local);
            }
        } catch (...) {
            Debug::LogException(std::current_exception(), "Tween");
            c.killed = true;
            continue;
        }
        // The tween's own update callback may have killed it during this step, in which case its
        // completion callback must not run.
        if (local >= 1.0f && !c.killed) {
            Finish(c);
        }
    }
    --tweenIterating;
    // Only the outermost call erases, because a nested one would shift the indices that the outer
    // loop is still using.
    if (tweenIterating == 0) {
        std::erase_if(tweens, [](const std::shared_ptr<TweenCore>& c) { return c->Gone() || c->inSequence; });
    }
}

// No completion callbacks run. Each core is flagged before the list is cleared, because handles
// held elsewhere share it and must see that it is gone.
void RuntimeImpl::KillAllTweens() {
    for (auto& c : tweens) {
        c->killed = true;
    }
    tweens.clear();
}

// ---- factories ----

namespace {

// The result lies above -180 and up to 180, so an exact half turn always goes the positive way.
// From 350 to 10 the difference of -340 becomes 20; from 10 to 350 it becomes -20.
float ShortestDelta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

Tween TransformTween(Transform& t, float duration, std::function<void()> capture,
                     std::function<void(float)> apply) {
    return detail::MakeTween(&t.gameObject(), duration, std::move(capture), std::move(apply));
}

Tween Vec3Tween(Transform& t, float duration, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3),
                Vec3 to) {
    // The start value lives on the heap because the two lambdas are separate copies that must
    // share it: capture writes it and apply reads it. The transform is held as a raw pointer, so
    // the link to its game object is what ends the tween when that object is destroyed.
    auto start = std::make_shared<Vec3>();
    Transform* tp = &t;
    return TransformTween(
        t, duration, [=] { *start = (tp->*get)(); }, [=](float p) { (tp->*set)(Lerp(*start, to, p)); });
}

// One axis (0 x, 1 y, 2 z) of a vector property.
Tween AxisTween(Transform& t, float duration, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3),
                int axis, float to) {
    auto start = std::make_shared<float>();
    Transform* tp = &t;
    auto pick = [axis](Vec3& v) -> float& { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    return TransformTween(
        t, duration,
        [=] {
            Vec3 v = (tp->*get)();
            *start = pick(v);
        },
        [=](float p) {
            // The vector is read afresh at each step and only one component is replaced, so tweens
            // on x and y of the same property can run together without undoing each other.
            Vec3 v = (tp->*get)();
            pick(v) = Lerp(*start, to, p);
            (tp->*set)(v);
        });
}

Tween RotateTween(Transform& t, Vec3 to, float duration, RotateMode mode, bool local) {
    struct State {
        Vec3 start;
        Vec3 delta;
    };
    auto st = std::make_shared<State>();
    Transform* tp = &t;
    return TransformTween(
        t, duration,
        [=] {
            st->start = local ? tp->localEulerAngles() : tp->eulerAngles();
            if (mode == RotateMode::FastBeyond360) {
                // From 0 to 720 this turns twice, whereas the shortest way gives a difference of 0
                // and no movement.
                st->delta = to - st->start;
            } else {
                st->delta = {ShortestDelta(st->start.x, to.x), ShortestDelta(st->start.y, to.y),
                             ShortestDelta(st->start.z, to.z)};
            }
        },
        [=](float p) {
            // The angle is not wrapped: turning the short way from 350 to 10 ends at 370, which is
            // the same orientation.
            const Vec3 v = st->start + st->delta * p;
            if (local) {
                tp->SetLocalEulerAngles(v);
            } else {
                tp->SetEulerAngles(v);
            }
        });
}

} // namespace

namespace Tweens {

Tween Move(Transform& t, Vec3 to, float d) {
    return Vec3Tween(t, d, &Transform::position, &Transform::SetPosition, to);
}
Tween MoveX(Transform& t, float to, float d) {
    return AxisTween(t, d, &Transform::position, &Transform::SetPosition, 0, to);
}
Tween MoveY(Transform& t, float to, float d) {
    return AxisTween(t, d, &Transform::position, &Transform::SetPosition, 1, to);
}
Tween LocalMove(Transform& t, Vec3 to, float d) {
    return Vec3Tween(t, d, &Transform::localPosition, &Transform::SetLocalPosition, to);
}
Tween LocalMoveX(Transform& t, float to, float d) {
    return AxisTween(t, d, &Transform::localPosition, &Transform::SetLocalPosition, 0, to);
}
Tween LocalMoveY(Transform& t, float to, float d) {
    return AxisTween(t, d, &Transform::localPosition, &Transform::SetLocalPosition, 1, to);
}
Tween LocalMoveZ(Transform& t, float to, float d) {
    return AxisTween(t, d, &Transform::localPosition, &Transform::SetLocalPosition, 2, to);
}
Tween Rotate(Transform& t, Vec3 to, float d, RotateMode mode) {
    return RotateTween(t, to, d, mode, false);
}
Tween LocalRotate(Transform& t, Vec3 to, float d, RotateMode mode) {
    return RotateTween(t, to, d, mode, true);
}
Tween Scale(Transform& t, float to, float d) {
    return Scale(t, Vec3(to, to, to), d);
}
Tween Scale(Transform& t, Vec3 to, float d) {
    return Vec3Tween(t, d, &Transform::localScale, &Transform::SetLocalScale, to);
}
Tween ScaleX(Transform& t, float to, float d) {
    return AxisTween(t, d, &Transform::localScale, &Transform::SetLocalScale, 0, to);
}
Tween ScaleY(Transform& t, float to, float d) {
    return AxisTween(t, d, &Transform::localScale, &Transform::SetLocalScale, 1, to);
}

Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    // Swing k (0-based) of n ends at punch * (1 - k/n), alternating in sign, the backward swings scaled by
    // elasticity; the last one ends at rest. Each swing eases out.
    const int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    // With vibrato 10, 0.5 s and elasticity 0.5 there are 5 swings, ending at 1, -0.4, 0.6, -0.2
    // and 0 times punch. Index -1 yields zero, so the first swing leaves from rest.
    auto targetOf = [punch, n, elasticity](int k) -> Vec3 {
        if (k < 0 || k >= n - 1) {
            return Vec3::Zero();
        }
        const float decay = 1.0f - static_cast<float>(k) / static_cast<float>(n);
        return punch * (k % 2 == 0 ? decay : -decay * elasticity);
    };
    auto start = std::make_shared<Vec3>();
    Transform* tp = &t;
    Tween tween = TransformTween(
        t, duration, [=] { *start = tp->localScale(); },
        [=](float p) {
            const float pos = Clamp01(p) * static_cast<float>(n);
            // At p = 1, pos equals n; the cap keeps k on the last swing with a fraction of 1,
            // which lands exactly on the start scale.
            const int k = std::min(static_cast<int>(pos), n - 1);
            const float f = Evaluate(Ease::OutQuad, pos - static_cast<float>(k));
            const Vec3 from = targetOf(k - 1);
            const Vec3 offset = Lerp(from, targetOf(k), f);
            tp->SetLocalScale(*start + offset);
        });
    tween.SetEase(Ease::Linear);
    return tween;
}

int Kill(TweenTag tag, bool complete) {
    RuntimeImpl* impl = CurrentImpl();
    if (impl == nullptr) {
        return 0;
    }
    // Matches are gathered before any is ended, because completion callbacks may add to the
    // runtime's list while it is being walked.
    std::vector<std::shared_ptr<TweenCore>> matching;
    for (const auto& c : impl->tweens) {
        if (RunsOnItsOwn(*c) && HasTag(*c, tag)) {
            matching.push_back(c);
        }
    }
    return KillEach(std::move(matching), complete, [](const TweenCore& c) { return !c.Gone(); });
}

int KillAll(bool complete) {
    RuntimeImpl* impl = CurrentImpl();
    if (impl == nullptr) {
        return 0;
    }
    // The list is passed by value, so tweens started by completion callbacks are not killed.
    // Children of sequences are skipped and end with their sequence.
    return KillEach(impl->tweens, complete, RunsOnItsOwn);
}

bool IsTweening(TweenTag tag) {
    RuntimeImpl* impl = CurrentImpl();
    if (impl == nullptr) {
        return false;
    }
    return std::any_of(impl->tweens.begin(), impl->tweens.end(),
                       [tag](const auto& c) { return RunsOnItsOwn(*c) && HasTag(*c, tag); });
}

int ActiveCount() {
    RuntimeImpl* impl = CurrentImpl();
    if (impl == nullptr) {
        return 0;
    }
    // Ended tweens and those moved into a sequence can stay in the list until the next sweep, so
    // its size alone would count too many.
    return static_cast<int>(std::count_if(impl->tweens.begin(), impl->tweens.end(),
                                          [](const auto& c) { return RunsOnItsOwn(*c); }));
}

} // namespace Tweens

} // namespace Host
