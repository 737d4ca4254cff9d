#include "host/core/MonoSingleton.h"

#include "host/core/Runtime.h"
#include "host/core/tests/HostTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Counter : public MonoSingleton<Counter> {
public:
    void Init() override { ++inits; }
    int inits = 0;
};

class MonoSingletonTest : public ::testing::Test {
protected:
    MonoSingletonTest() { Host::Debug::SetStderrEnabled(false); }
    ~MonoSingletonTest() override { Host::Debug::SetStderrEnabled(true); }
    Host::Runtime runtime;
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
    EXPECT_EQ(counter.inits, 1);
    EXPECT_EQ(Counter::Instance(), &counter);
    EXPECT_EQ(counter.inits, 1);

    auto& other = Host::GameObject::Create("Scene copy");
    other.AddComponent<Counter>();
    runtime.Step(0.0f);
    EXPECT_EQ(other.GetComponent<Counter>(), nullptr);
    EXPECT_EQ(Counter::Instance(), &counter);
}

TEST_F(MonoSingletonTest, AccessBeforeWakeInitialisesAndTheLaterWakeDoesNotAgain) {
    auto& object = Host::GameObject::Create("Inactive");
    object.SetActive(false);
    Counter& counter = object.AddComponent<Counter>();
    // An inactive object is not among the objects a lookup finds, so access makes a temporary instance;
    // the inactive one removes itself when it finally wakes.
    Counter* reached = Counter::Instance();
    EXPECT_NE(reached, &counter);
    object.SetActive(true);
    runtime.Step(0.0f);
    EXPECT_EQ(object.GetComponent<Counter>(), nullptr);
    EXPECT_EQ(reached->inits, 1);
}

TEST_F(MonoSingletonTest, DestroyedInstanceCountsAsAbsent) {
    Counter* first = Counter::Instance();
    Host::Destroy(first->gameObject());
    runtime.Step(0.0f);
    Counter* second = Counter::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(Counter::ExistingInstance(), second);
}

} // namespace
