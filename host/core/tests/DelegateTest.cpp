/*
 * Exercises delegates bound to a component, and the events that hold them. The fixture makes two
 * listeners on separate objects, and the tests bind their methods or lambdas, invoke them and read
 * the counters. Equality by object and method is what lets a listener be removed with a newly
 * built delegate. Binding to an owner also ties the delegate to that owner's life, so destroying
 * it silences the delegate without an explicit removal.
 */
#include "host/core/Delegate.h"

#include "HostTestSupport.h"

using namespace Host;

namespace {

class Listener : public Component {
public:
    int hits = 0;
    int other = 0;
    void OnHit() { ++hits; }
    void OnOther() { ++other; }
    void OnValue(int v) { hits += v; }
    int Twice(int v) const { return 2 * v; }
};

class DerivedListener : public Listener {};

class DelegateTest : public HostTest::HostFixture {
protected:
    // Base members are built first, so the fixture's runtime already exists when these
    // initialisers create objects.
    Listener& a = GameObject::Create("a").AddComponent<Listener>();
    Listener& b = GameObject::Create("b").AddComponent<Listener>();
};

TEST_F(DelegateTest, DelegatesAreEqualByObjectAndMethod) {
    using D = Delegate<void()>;
    EXPECT_TRUE(D(a, &Listener::OnHit) == D(a, &Listener::OnHit));
    EXPECT_FALSE(D(a, &Listener::OnHit) == D(b, &Listener::OnHit));
    EXPECT_FALSE(D(a, &Listener::OnHit) == D(a, &Listener::OnOther));
    auto lambda = [] {};
    D plain(lambda);
    EXPECT_TRUE(plain == plain);
    EXPECT_FALSE(plain == D(lambda)) << "plain callables equal only their copies";
}

TEST_F(DelegateTest, ConstAndInheritedMethodsBindAndCompare) {
    const Listener& ca = a;
    Delegate<int(int)> twice(ca, &Listener::Twice);
    EXPECT_EQ(twice(4), 8);
    EXPECT_TRUE(twice == Delegate<int(int)>(ca, &Listener::Twice));
    DerivedListener& d = GameObject::Create("d").AddComponent<DerivedListener>();
    Delegate<void()> inherited(d, &DerivedListener::OnHit);
    inherited();
    EXPECT_EQ(d.hits, 1);
    EXPECT_TRUE(inherited == Delegate<void()>(d, &Listener::OnHit));
    // Destroying d empties the delegate bound to it, while one bound to the living a still works.
    Destroy(d);
    EXPECT_EQ(Delegate<int(int)>(ca, &Listener::Twice)(1), 2);
    EXPECT_FALSE(inherited);
    EXPECT_EQ(Delegate<int(int)>()(3), 0) << "an empty delegate returns the default value";
}

TEST_F(DelegateTest, RemovingAFreshEqualDelegateRemovesTheListener) {
    Event<> ev;
    ev += Delegate<void()>(a, &Listener::OnHit);
    ev += Delegate<void()>(b, &Listener::OnHit);
    ev -= Delegate<void()>(a, &Listener::OnHit);
    ev.Invoke();
    EXPECT_EQ(a.hits, 0);
    EXPECT_EQ(b.hits, 1);
    EXPECT_FALSE(ev.Remove(Delegate<void()>(a, &Listener::OnHit)));
}

TEST_F(DelegateTest, ListenersOfADestroyedOwnerAreSkippedAndDropped) {
    Event<int> ev;
    ev += Delegate<void(int)>(a, &Listener::OnValue);
    int lambdaCalls = 0;
    // This lambda uses nothing of a, but naming a as its owner is enough to silence it once a is
    // destroyed.
    ev += Delegate<void(int)>(a, [&](int) { ++lambdaCalls; });
    ev += Delegate<void(int)>(b, &Listener::OnValue);
    Destroy(a.gameObject());
    ev.Invoke(5);
    EXPECT_EQ(lambdaCalls, 0);
    EXPECT_EQ(b.hits, 5);
    // Two of the three listeners belonged to a, so one is left.
    EXPECT_EQ(ev.Count(), 1u);
    EXPECT_TRUE(ev.HasListeners());
    Delegate<void(int)> later(b, &Listener::OnValue);
    Destroy(b);
    // No Invoke runs between the destruction and this check, so the answer must already take dead
    // owners into account.
    EXPECT_FALSE(ev.HasListeners());
    EXPECT_FALSE(later) << "a kept delegate says its owner is gone";
}

TEST_F(DelegateTest, InvokeWorksOnASnapshot) {
    Event<> ev;
    int added = 0;
    // The outer listener adds one inner listener per Invoke. The second Invoke runs the inner one
    // from the first round and adds another, which waits, so added becomes 1 and not 2.
    ev += Delegate<void()>([&] { ev += Delegate<void()>([&] { ++added; }); });
    ev.Invoke();
    EXPECT_EQ(added, 0) << "a listener added during Invoke waits for the next one";
    ev.Invoke();
    EXPECT_EQ(added, 1);
}

} // namespace
