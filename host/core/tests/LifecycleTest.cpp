/*
 * Pins down when component hooks run and in which order, from waking to destruction. Recorder
 * components write their hooks to the fixture's journal, and a test changes the object tree, steps
 * frames and compares the journal with an exact list. Hooked components run test code inside a
 * hook, which is how changes are made in the middle of an update or an activation walk. Entries
 * pile up, so tests clear the journal before the part they want to check. Singleton claims,
 * lookups, pausing, quitting and copying are covered through the same objects.
 */
#include "HostTestSupport.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"

#include <functional>

using namespace Host;
using HostTest::Recorder;
using Journal = std::vector<std::string>;

namespace {

class LifecycleTest : public HostTest::HostFixture {
protected:
};

// Runs a callable in one of its hooks.
class Hooked : public Component {
public:
    // An active object wakes its component before AddComponent returns. To see onAwake or onEnable
    // called for that first wake, add the component to an inactive object, set the callable, then
    // activate the object.
    std::function<void(Hooked&)> onAwake, onEnable, onUpdate, onDestroy;

protected:
    void Awake() override { Run(onAwake); }
    void OnEnable() override { Run(onEnable); }
    void Update() override { Run(onUpdate); }
    void OnDestroy() override { Run(onDestroy); }

private:
    void Run(const std::function<void(Hooked&)>& f) {
        // Calling an empty std::function throws, so hooks without a callable are skipped.
        if (f) {
            f(*this);
        }
    }
};

TEST_F(LifecycleTest, EnterRunsTopDownAndExitRunsInExactReverse) {
    GameObject& root = GameObject::Create("root");
    // Keeping the root inactive holds back the whole tree, so all four components wake in one walk
    // when it is activated.
    root.SetActive(false);
    GameObject& a = GameObject::Create("a", &root.transform());
    GameObject& b = GameObject::Create("b", &root.transform());
    root.AddComponent<Recorder>(&journal, "1");
    root.AddComponent<Recorder>(&journal, "2");
    a.AddComponent<Recorder>(&journal);
    b.AddComponent<Recorder>(&journal);
    EXPECT_TRUE(journal.empty()) << "nothing wakes on an inactive object";

    root.SetActive(true);
    // Each component gets Awake and OnEnable as a pair before the next one is touched. Components
    // go in the order they were added, parents before children, and siblings in creation order.
    const Journal enter = {"root.1.Awake", "root.1.OnEnable", "root.2.Awake", "root.2.OnEnable",
                           "a.c.Awake",    "a.c.OnEnable",    "b.c.Awake",    "b.c.OnEnable"};
    EXPECT_EQ(journal, enter);

    journal.clear();
    root.SetActive(false);
    EXPECT_EQ(journal, (Journal{"b.c.OnDisable", "a.c.OnDisable", "root.2.OnDisable", "root.1.OnDisable"}));

    journal.clear();
    root.SetActive(true);
    EXPECT_EQ(journal, (Journal{"root.1.OnEnable", "root.2.OnEnable", "a.c.OnEnable", "b.c.OnEnable"}))
        << "Awake runs once";

    journal.clear();
    Destroy(root);
    // Destruction makes two full passes, each in reverse of the enter order: every component is
    // disabled before the first OnDestroy runs. An OnDestroy can therefore count on the rest of
    // its tree being disabled, but still undestroyed only for components earlier in the enter
    // order.
    EXPECT_EQ(journal, (Journal{"b.c.OnDisable", "a.c.OnDisable", "root.2.OnDisable", "root.1.OnDisable",
                                "b.c.OnDestroy", "a.c.OnDestroy", "root.2.OnDestroy", "root.1.OnDestroy"}));
    EXPECT_EQ(runtime.objectCount(), 0u);
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateAndLateUpdateFollowsUpdate) {
    GameObject& go = GameObject::Create("go");
    go.AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal, (Journal{"go.c.Awake", "go.c.OnEnable"})) << "woken before AddComponent returns";
    Frames(2);
    EXPECT_EQ(journal, (Journal{"go.c.Awake", "go.c.OnEnable", "go.c.Start", "go.c.Update", "go.c.LateUpdate",
                                "go.c.Update", "go.c.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    GameObject& go = GameObject::Create("go");
    auto& h = go.AddComponent<Hooked>();
    bool added = false;
    h.onUpdate = [&](Hooked& self) {
        // The callback runs again in the second frame, so the flag keeps it from adding a second
        // Recorder.
        if (!added) {
            added = true;
            self.gameObject().AddComponent<Recorder>(&journal);
        }
    };
    Frames(1);
    // The new component wakes at once, even in the middle of an update, but gets no Start, Update
    // or LateUpdate until the next frame.
    EXPECT_EQ(journal, (Journal{"go.c.Awake", "go.c.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal,
              (Journal{"go.c.Awake", "go.c.OnEnable", "go.c.Start", "go.c.Update", "go.c.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndReenablingKeepsItsStart) {
    GameObject& go = GameObject::Create("go");
    auto& r = go.AddComponent<Recorder>(&journal);
    Frames(1);
    journal.clear();
    r.SetEnabled(false);
    Frames(1);
    r.SetEnabled(true);
    Frames(1);
    // The frame spent disabled leaves nothing between OnDisable and OnEnable, and no second Start
    // follows the re-enabling.
    EXPECT_EQ(journal, (Journal{"go.c.OnDisable", "go.c.OnEnable", "go.c.Update", "go.c.LateUpdate"}));
}

// The framework's singleton base does this in its wake.
class Service : public Component {
public:
    // Both statics outlive a single test, so a test that counts must reset them first. The
    // reference is weak, so it reads as null once the instance is destroyed.
    static inline WeakRef<Service> slot;
    static inline int inits = 0;

protected:
    void Awake() override {
        // The claim succeeds for the first live instance and fails for a duplicate. Nothing here
        // destroys the duplicate, because ClaimSingleton does that itself.
        if (ClaimSingleton(slot, *this)) {
            ++inits;
        }
    }
};

TEST_F(LifecycleTest, DuplicateSingletonRemovesItsOwnComponentOnWakeAndKeepsItsObject) {
    Service::slot = nullptr;
    Service::inits = 0;
    GameObject& first = GameObject::Create("first");
    Service& original = first.AddComponent<Service>();
    GameObject& second = GameObject::Create("second");
    second.AddComponent<Service>();

    EXPECT_EQ(Service::inits, 1);
    EXPECT_EQ(Service::slot.Get(), &original);
    EXPECT_EQ(second.GetComponent<Service>(), nullptr) << "the duplicate is absent at once";
    // The duplicate is already hidden from lookups, and the frame lets its pending removal finish
    // before the components are counted.
    Frames(1);
    EXPECT_EQ(second.componentCount(), 0u);
    EXPECT_TRUE(second.IsAlive());
    EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u);

    Destroy(first);
    EXPECT_EQ(Service::slot.Get(), nullptr) << "a destroyed instance counts as absent";
    GameObject& third = GameObject::Create("third");
    third.AddComponent<Service>();
    // With the slot empty again, the third object's claim succeeds and the count goes from 1 to 2.
    // The refused duplicate never added to it.
    EXPECT_EQ(Service::inits, 2);
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesInactiveObjectsOnlyWhenAsked) {
    GameObject& holder = GameObject::Create("holder");
    holder.SetActive(false);
    Service& s = holder.AddComponent<Service>();
    EXPECT_EQ(FindObjectOfType<Service>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Service>(true), &s) << "an instance that exists but has not woken is found";
    EXPECT_EQ(FindGameObject("holder"), nullptr);
    holder.SetActive(true);
    EXPECT_EQ(FindGameObject("holder"), &holder);
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheStepAndTheVictimIsAbsentAtOnce) {
    // The killer is created first so that its Update runs before the victim's. In the other order
    // the victim would still record an Update in the frame that destroys it.
    GameObject& killer = GameObject::Create("killer");
    GameObject& victim = GameObject::Create("victim");
    auto& k = killer.AddComponent<Hooked>();
    victim.AddComponent<Recorder>(&journal);
    // The callback outlives the victim, and a weak reference lets it ask whether the victim is
    // still there without touching a dead object.
    WeakRef<GameObject> victimRef(victim);
    // This frame gets the victim's Start and first Update out of the way, so the journal then
    // shows the effect of the destruction alone.
    Frames(1);
    journal.clear();
    // Starts as true so that the test fails if the callback never runs or never finds the victim.
    bool victimSeenDuringUpdate = true;
    k.onUpdate = [&](Hooked&) {
        if (GameObject* v = victimRef.Get()) {
            Destroy(v);
            victimSeenDuringUpdate = victimRef.Get() != nullptr;
        }
    };
    Frames(1);
    EXPECT_FALSE(victimSeenDuringUpdate);
    EXPECT_EQ(journal, (Journal{"victim.c.OnDisable", "victim.c.OnDestroy"}))
        << "no Update after the request";
    EXPECT_EQ(FindGameObject("victim"), nullptr);
}

TEST_F(LifecycleTest, TreeChangesDuringAnActivationWalkAreDeferredUntilItEnds) {
    GameObject& root = GameObject::Create("root");
    root.SetActive(false);
    GameObject& first = GameObject::Create("first", &root.transform());
    GameObject& second = GameObject::Create("second", &root.transform());
    GameObject& third = GameObject::Create("third", &root.transform());
    GameObject& elsewhere = GameObject::Create("elsewhere");
    // As the first child, this component is enabled after the root and before its two siblings, so
    // its callback changes the tree while the walk still has them ahead.
    auto& h = first.AddComponent<Hooked>();
    second.AddComponent<Recorder>(&journal);
    third.AddComponent<Recorder>(&journal);
    std::size_t childrenSeenInWalk = 0;
    h.onEnable = [&](Hooked&) {
        third.transform().SetParent(&elsewhere.transform());
        Destroy(second);
        childrenSeenInWalk = root.transform().childCount();
    };
    root.SetActive(true);

    EXPECT_EQ(childrenSeenInWalk, 3u) << "the re-parenting waited for the walk";
    EXPECT_EQ(journal, (Journal{"third.c.Awake", "third.c.OnEnable"}))
        << "the destroyed sibling never woke; the moved one was woken in place";
    // Of three children, one was destroyed and one moved away, which leaves the first.
    EXPECT_EQ(root.transform().childCount(), 1u);
    EXPECT_EQ(third.transform().parent(), &elsewhere.transform());
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedWithTheObjectAndTheWalkGoesOn) {
    GameObject& bad = GameObject::Create("bad");
    auto& h = bad.AddComponent<Hooked>();
    h.onUpdate = [](Hooked&) { throw std::runtime_error("boom"); };
    // Created after the failing object, so its Update comes later in the same pass and shows that
    // the exception did not stop the pass.
    GameObject& good = GameObject::Create("good");
    good.AddComponent<Recorder>(&journal);
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Update of \"bad\": boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "good.c.Update"), journal.end());
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryEnabledComponent) {
    GameObject& a = GameObject::Create("a");
    a.AddComponent<Recorder>(&journal);
    GameObject& off = GameObject::Create("off");
    off.AddComponent<Recorder>(&journal);
    off.SetActive(false);
    // Drops the wake entries and the OnDisable caused by switching the second object off.
    journal.clear();
    runtime.SetPaused(true);
    runtime.SetPaused(false);
    runtime.Quit();
    // The second call must do nothing, as the journal expects a single Quit.
    runtime.Quit();
    EXPECT_EQ(journal, (Journal{"a.c.Pause", "a.c.Resume", "a.c.Quit"}));
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndWakesTheCopy) {
    // Copying needs a registered component type; without this the copy would be refused, as for
    // Hooked in the next test.
    ComponentRegistry::Register<Recorder>("LifecycleRecorder");
    GameObject& original = GameObject::Create("orig");
    original.transform().SetLocalPosition({1, 2, 3});
    GameObject& child = GameObject::Create("kid", &original.transform());
    child.SetActive(false);
    original.AddComponent<Recorder>(&journal);
    journal.clear();
    GameObject& parent = GameObject::Create("parent");
    GameObject* copy = Instantiate(original, &parent.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    EXPECT_EQ(copy->transform().localPosition(), (Vec3{1, 2, 3}));
    ASSERT_EQ(copy->transform().childCount(), 1u);
    EXPECT_FALSE(copy->transform().GetChild(0)->gameObject().activeSelf());
    // The original's entries were cleared, so these come from the copy. It has taken over the
    // object's name, the tag and the journal pointer.
    EXPECT_EQ(journal, (Journal{"orig.c.Awake", "orig.c.OnEnable"}));
    EXPECT_NE(copy->GetComponent<Recorder>(), original.GetComponent<Recorder>());
}

TEST_F(LifecycleTest, InstantiateRefusesAComponentWithNoCopyableType) {
    GameObject& original = GameObject::Create("orig");
    original.AddComponent<Hooked>();
    // Taken before the attempt, to show that a refused copy leaves no half-built object behind.
    const std::size_t before = runtime.objectCount();
    EXPECT_EQ(Instantiate(original), nullptr);
    EXPECT_EQ(runtime.objectCount(), before);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot copy \"orig\""));
}

} // namespace
