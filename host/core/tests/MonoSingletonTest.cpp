/*
 * Tests how a MonoSingleton finds, creates, initialises and replaces its single instance. An
 * instance is reached either by access through Instance, which makes a temporary object when it
 * finds none, or by a component waking on an object. The tests mix these two paths in different
 * orders and check that Init runs once for the instance that stays. Steps with a zero delta let
 * pending removals finish without advancing time. The log capture tells a found instance from a
 * temporary one, since creating the latter logs a warning.
 */
#include "host/core/MonoSingleton.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Template.h"
#include "host/core/tests/HostTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class Counter : public MonoSingleton<Counter> {
public:
    void Init() override { ++inits; }
    // Counted per object rather than in a static, so a replacement instance starts from zero and
    // should read 1.
    int inits = 0;
};

// A service that destroys itself as it wakes: nothing is left for Instance to return.
class SelfRemoving : public MonoSingleton<SelfRemoving> {
protected:
    void OnSingletonAwake() override { Host::Destroy(static_cast<Host::Object&>(*this)); }
};

class MonoSingletonTest : public ::testing::Test {
protected:
    // Keeps expected warnings out of the test output. Sinks still receive them, so the capture
    // works.
    MonoSingletonTest() { Host::Debug::SetStderrEnabled(false); }
    ~MonoSingletonTest() override { Host::Debug::SetStderrEnabled(true); }
    Host::Runtime runtime;
    // Declared after the runtime and so destroyed before it: the sink is gone by the time the
    // runtime is torn down.
    HostTest::LogCapture log;
};

TEST_F(MonoSingletonTest, AccessWithoutAnObjectCreatesATemporaryOneInitialisedOnce) {
    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Temp Instance of Counter");
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "No instance of Counter, a temporary one is created."));
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(first->inits, 1);
}

TEST_F(MonoSingletonTest, AnObjectThatWakesIsTheInstanceAndADuplicateRemovesItself) {
    auto& object = Host::GameObject::Create("Services");
    Counter& counter = object.AddComponent<Counter>();
    // Waking alone has run Init, before any call to Instance.
    EXPECT_EQ(counter.inits, 1);
    EXPECT_EQ(Counter::Instance(), &counter);
    EXPECT_EQ(counter.inits, 1);

    auto& other = Host::GameObject::Create("Scene copy");
    other.AddComponent<Counter>();
    runtime.Step(0.0f);
    EXPECT_EQ(other.GetComponent<Counter>(), nullptr);
    EXPECT_EQ(Counter::Instance(), &counter);
}

TEST_F(MonoSingletonTest, AccessWhileItsObjectIsInactiveMakesATemporaryOneAndTheInactiveOneRemovesItself) {
    auto& object = Host::GameObject::Create("Inactive");
    object.SetActive(false);
    Counter& counter = object.AddComponent<Counter>();
    // An inactive object is not among the objects a lookup finds, so access makes a temporary instance;
    // the inactive one removes itself when it finally wakes.
    Counter* reached = Counter::Instance();
    EXPECT_NE(reached, &counter);
    object.SetActive(true);
    // On waking, the inactive component finds the temporary instance in place and gives way, even
    // though it was created first.
    runtime.Step(0.0f);
    EXPECT_EQ(object.GetComponent<Counter>(), nullptr);
    EXPECT_EQ(reached->inits, 1);
}

// A component that reaches the singleton from its own wake, before the singleton on the same object woke.
class EarlyCaller : public Host::Component {
public:
    void Awake() override {
        reached = Counter::Instance();
        // The value -1 marks that no instance was reached, while 0 would mean one was reached
        // before its Init.
        initsWhenReached = reached != nullptr ? reached->inits : -1;
    }
    Counter* reached = nullptr;
    int initsWhenReached = -1;
};

// On an active object the singleton is found before its wake: the access initialises it, and its wake
// neither initialises it again nor removes it.
TEST_F(MonoSingletonTest, AccessBeforeTheWakeOfAnActiveObjectInitialisesOnceAndTheWakeKeepsIt) {
    // Registration lets the template refer to the components by these type names. The binding
    // callbacks are empty because neither component has fields to fill.
    Host::ComponentRegistry::Register<EarlyCaller>("MonoSingletonTestEarlyCaller",
                                                    [](EarlyCaller&, Host::ComponentBinding&) {});
    Host::ComponentRegistry::Register<Counter>("MonoSingletonTestCounter", [](Counter&, Host::ComponentBinding&) {});
    const Host::Template tmpl("Test/EarlySingleton", nlohmann::json::parse(R"({
        "name": "Services",
        "components": [{"type": "MonoSingletonTestEarlyCaller"}, {"type": "MonoSingletonTestCounter"}]
    })"));
    // The template puts both components on the object before either wakes, and the caller is
    // listed first, so it wakes first. With AddComponent the caller would wake before a Counter
    // existed, and its access would create a temporary one.
    Host::GameObject* object = Host::Instantiate(tmpl);
    ASSERT_NE(object, nullptr);
    Counter* counter = object->GetComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    EarlyCaller* caller = object->GetComponent<EarlyCaller>();
    EXPECT_EQ(caller->reached, counter);
    EXPECT_EQ(caller->initsWhenReached, 1);
    runtime.Step(0.0f);
    EXPECT_EQ(object->GetComponent<Counter>(), counter);
    EXPECT_EQ(Counter::Instance(), counter);
    EXPECT_EQ(counter->inits, 1);
    // The missing warning shows that the access found the Counter on the object and made no
    // temporary one.
    EXPECT_FALSE(log.Contains(Host::LogLevel::Warning, "a temporary one is created"));
}

TEST_F(MonoSingletonTest, DestroyedInstanceCountsAsAbsent) {
    Counter* first = Counter::Instance();
    Host::Destroy(first->gameObject());
    runtime.Step(0.0f);
    Counter* second = Counter::Instance();
    ASSERT_NE(second, nullptr);
    // A count of 1 shows that the replacement went through its own Init once.
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(Counter::ExistingInstance(), second);
}

TEST_F(MonoSingletonTest, ExistingInstanceIsNullWithoutOneAndNeverCreatesOne) {
    EXPECT_EQ(Counter::ExistingInstance(), nullptr);
    // The second call would find an instance if the first had created one.
    EXPECT_EQ(Counter::ExistingInstance(), nullptr);
    EXPECT_FALSE(log.Contains(Host::LogLevel::Warning, "a temporary one is created"));
    Counter* created = Counter::Instance();
    EXPECT_EQ(Counter::ExistingInstance(), created);
}

TEST_F(MonoSingletonTest, AnInstanceThatCannotBeMadeStopsTheProgramInsteadOfYieldingNull) {
    EXPECT_DEATH(
        {
            Host::Debug::SetStderrEnabled(true);
            [[maybe_unused]] SelfRemoving* never = SelfRemoving::Instance();
        },
        "Problem during the creation of SelfRemoving");
}

} // namespace
