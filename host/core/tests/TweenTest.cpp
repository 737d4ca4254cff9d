/*
 * Checks tween values, timing, sequences and how tweens end. Tests create tweens on objects or on
 * plain getters and setters, step the runtime and compare the state at chosen moments. Frames last
 * a quarter of a second, so a one-second linear tween advances by a quarter per frame, and the
 * expected numbers follow from that. Callbacks write to locals by reference, so those tweens have
 * to finish, be killed or be dropped before their test returns.
 */
#include "host/core/Tween.h"

#include "HostTestSupport.h"
#include "host/core/Time.h"

#include <cmath>

using namespace Host;

namespace {

class TweenTest : public HostTest::HostFixture {
protected:
    GameObject& object = GameObject::Create("target");
    Transform& t = object.transform();
};

// Evaluate needs no runtime, so this is a plain TEST with its own suite name; one suite may not
// mix TEST and TEST_F.
TEST(EaseTest, ValuesAtChosenTimes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InQuad is t squared, so 0.25 gives 0.0625. OutQuad is 1 - (1 - t) squared, so 0.25 gives 1 -
    // 0.5625 = 0.4375. OutBack goes past the target before settling, which is why its value at 0.5
    // is above 1.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f}, {Ease::InQuad, 0.5f, 0.25f},     {Ease::InQuad, 0.25f, 0.0625f},
        {Ease::OutQuad, 0.5f, 0.75f}, {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBack, 0.0f, 0.0f},  {Ease::OutBack, 1.0f, 1.0f},     {Ease::InQuad, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, MoveReachesEasedValuesAtChosenTimesAndCompletesOnce) {
    int completions = 0;
    int updates = 0;
    Tween tw = Tweens::LocalMove(t, {4, 8, 0}, 1.0f)
                   .SetEase(Ease::Linear)
                   .OnUpdate([&] { ++updates; })
                   .OnComplete([&] { ++completions; });
    Frames(1);
    EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 0}));
    Frames(2);
    EXPECT_EQ(t.localPosition(), (Vec3{3, 6, 0}));
    EXPECT_TRUE(tw.IsActive());
    Frames(1);
    EXPECT_EQ(t.localPosition(), (Vec3{4, 8, 0}));
    EXPECT_EQ(completions, 1);
    // One update for each of the four frames, including the one that completes the tween.
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(tw.IsActive());
    Frames(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelayHoldsTheStart) {
    t.SetLocalScale({0, 0, 0});
    Tweens::Scale(t, 1.0f, 1.0f);
    Frames(2); // half way
    // OutQuad at half time is 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(t.localScale().x, 0.75f);

    GameObject& other = GameObject::Create("other");
    other.transform().SetLocalPosition({0, 0, 0});
    Tweens::LocalMoveX(other.transform(), 10.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    other.transform().SetLocalPosition({2, 0, 0}); // read when the tween starts, after its delay
    Frames(2);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 2.0f);
    // The delay used up the first two frames. This one is half of the 0.5 s move, and the start
    // was read as 2, not 0: 2 + (10 - 2) / 2 = 6.
    Frames(1);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 6.0f);
}

TEST_F(TweenTest, PerAxisTweensTouchOnlyTheirAxis) {
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalScale({1, 1, 1});
    // Both last exactly one frame, so a single step takes them to their end values.
    Tweens::LocalMoveY(t, 6.0f, 0.25f);
    Tweens::ScaleX(t, 0.0f, 0.25f);
    Frames(1);
    EXPECT_EQ(t.localPosition(), (Vec3{1, 6, 3}));
    EXPECT_EQ(t.localScale(), (Vec3{0, 1, 1}));
}

TEST_F(TweenTest, RotateGoesTheShortWayOrThroughTheWholeAngle) {
    GameObject& other = GameObject::Create("other");
    // From 0 the short way to 270 is -90, so half way it stands at -45. The tween with
    // FastBeyond360 goes through the full 270 and stands at 135.
    Tweens::Rotate(t, {0, 0, 270}, 1.0f).SetEase(Ease::Linear);
    Tweens::Rotate(other.transform(), {0, 0, 270}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_FLOAT_EQ(t.eulerAngles().z, -45.0f);
    EXPECT_FLOAT_EQ(other.transform().eulerAngles().z, 135.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(other.transform().eulerAngles().z, 270.0f);
}

TEST_F(TweenTest, PunchScaleSwingsAroundTheStartAndReturnsToIt) {
    t.SetLocalScale({1, 1, 1});
    Tweens::PunchScale(t, {0.1f, 0.1f, 0}, 0.5f, 10, 1.0f);
    float highest = 1.0f;
    float lowest = 1.0f;
    // Steps of 0.01 s, because quarter-second frames would miss the swings. Sixty of them make 0.6
    // s, which is past the end of the 0.5 s punch.
    for (int i = 0; i < 60; ++i) {
        runtime.Step(0.01f);
        highest = std::max(highest, t.localScale().x);
        lowest = std::min(lowest, t.localScale().x);
    }
    EXPECT_NEAR(highest, 1.1f, 1e-4) << "the first swing reaches the punch";
    EXPECT_LT(lowest, 1.0f) << "it swings back the other way";
    // Exact equality is intended: the end has to restore the start value without any rounding left
    // over.
    EXPECT_EQ(t.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(t.localScale().z, 1.0f);
}

TEST_F(TweenTest, SixtyFourBitValueCountsInWholeStepsWithAnUpdateCallback) {
    std::vector<std::int64_t> seen;
    // At this size neighbouring floats lie hundreds of thousands apart, so single steps would be
    // lost if the value passed through a float.
    const std::int64_t big = 5'000'000'000'000LL;
    Tweens::Value<std::int64_t>(object, big, big + 4, 1.0f, [&](std::int64_t v) {
        seen.push_back(v);
    }).SetEase(Ease::Linear);
    Frames(4);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{big + 1, big + 2, big + 3, big + 4}));
}

struct Rgba {
    float r, g, b, a;
};

TEST_F(TweenTest, GenericToTweensAnyGetterAndSetterIncludingColours) {
    Rgba colour{1, 1, 1, 1};
    // The getter supplies the start value and the setter receives each new one. Half way, InQuad
    // gives 0.25, so green falls from 1 to 0.75, while red starts and ends at 1 and does not move.
    Tweens::To<Rgba>(
        object, [&] { return colour; }, [&](Rgba c) { colour = c; }, Rgba{1, 0, 0, 1}, 1.0f)
        .SetEase(Ease::InQuad);
    Frames(2);
    EXPECT_FLOAT_EQ(colour.g, 0.75f);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(colour.b, 0.0f);
}

TEST_F(TweenTest, SequenceAppendJoinIntervalAndCallbackRunOnTheirTimeline) {
    GameObject& other = GameObject::Create("other");
    std::vector<std::string> events;
    double callbackAt = -1;
    // Timeline: move and joined scale from 0 to 0.5, interval to 0.75, callback at 0.75, second
    // move to 1.25. Completion therefore falls in the fifth frame.
    NewSequence()
        .Append(Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::ScaleY(other.transform(), 0.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .AppendCallback([&] { callbackAt = Time::time(); })
        .Append(Tweens::LocalMoveX(t, 3.0f, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { events.push_back("done"); });
    Frames(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(other.transform().localScale().y, 0.5f) << "joined: runs together";
    Frames(2);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f) << "holds through the interval";
    EXPECT_DOUBLE_EQ(callbackAt, 0.75);
    Frames(1);
    // At 1.0 s the second move is half way from 1 to 3.
    EXPECT_FLOAT_EQ(t.localPosition().x, 2.0f) << "the second move starts from where the first ended";
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"done"}));
}

TEST_F(TweenTest, SequenceWideEaseReshapesTheTimeline) {
    NewSequence().Append(Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
    Frames(2);
    // The outer ease bends the sequence's own time: half way becomes 0.5 squared = 0.25, and the
    // linear move inside is read at that point.
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
}

TEST_F(TweenTest, KillByTagWithAndWithoutCompleting) {
    GameObject& other = GameObject::Create("other");
    std::vector<std::string> completed;
    Tweens::LocalMoveX(t, 8.0f, 1.0f).SetId(object).SetEase(Ease::Linear).OnComplete([&] {
        completed.push_back("a");
    });
    // The tag is set on the sequence, not on the tween inside it, and the sequence counts as one
    // in the result of Kill.
    NewSequence()
        .Append(Tweens::ScaleX(t, 0.0f, 1.0f))
        .AppendCallback([&] { completed.push_back("seq callback"); })
        .SetId(object)
        .OnComplete([&] { completed.push_back("seq"); });
    Tweens::LocalMoveX(other.transform(), 8.0f, 1.0f).SetId(other).OnComplete([&] {
        completed.push_back("other");
    });
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(object));

    // Completing jumps to the end values and runs the callbacks still due. Tweens finish in
    // creation order, and the sequence runs its inner callback before its own OnComplete.
    EXPECT_EQ(Tweens::Kill(object, true), 2);
    EXPECT_FLOAT_EQ(t.localPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(t.localScale().x, 0.0f);
    EXPECT_EQ(completed, (std::vector<std::string>{"a", "seq callback", "seq"}));
    EXPECT_FALSE(Tweens::IsTweening(object));
    EXPECT_TRUE(Tweens::IsTweening(other));

    const float before = other.transform().localPosition().x;
    EXPECT_EQ(Tweens::Kill(other), 1);
    Frames(4);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, before) << "killed where it stood";
    EXPECT_EQ(completed.size(), 3u) << "no completion without complete";
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweensOfADestroyedTargetAreDroppedWithoutCallbacks) {
    GameObject& doomed = GameObject::Create("doomed");
    bool called = false;
    // Three ways to depend on the doomed object: as the direct target, through a tween inside a
    // sequence, and through SetLink on a tween that belongs to another object.
    Tweens::LocalMove(doomed.transform(), {1, 1, 1}, 1.0f).OnUpdate([&] { called = true; }).OnComplete([&] {
        called = true;
    });
    NewSequence().AppendInterval(0.5f).Append(Tweens::ScaleX(doomed.transform(), 2, 1)).AppendCallback([&] {
        called = true;
    });
    Tweens::Value<float>(object, 0, 1, 1, [&](float) {}).SetLink(doomed).OnComplete([&] { called = true; });
    Destroy(doomed);
    // Eight frames make 2 s, longer than the 1.5 s sequence, so any callback still pending would
    // have run by now.
    Frames(8);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweensAdvanceInCreationOrder) {
    Tweens::LocalMoveX(t, 5.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::LocalMoveX(t, -5.0f, 0.5f).SetEase(Ease::Linear);
    Frames(1);
    // The first moves 0 -> 2.5; the second starts from there and writes last: 2.5 + (-5 - 2.5) / 2.
    EXPECT_FLOAT_EQ(t.localPosition().x, -1.25f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    GameObject& other = GameObject::Create("other");
    Time::SetTimeScale(0.5f);
    Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::LocalMoveX(other.transform(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    // Half a second of unscaled time is only a quarter of a second at scale 0.5, so the two moves
    // stand at 0.5 and 0.25.
    Frames(2);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 0.5f);
    // The scale was set on Time and not on a tween, so it is put back here.
    Time::SetTimeScale(1.0f);
}

} // namespace
