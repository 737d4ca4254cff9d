/*
 * Checks the life cycle of MonoSingleton with a small counting class, then what GameManager does
 * with it: device set-up at initialisation and the on-screen log. An instance comes either from a
 * component that wakes with its object or from a temporary object made on first access, and in
 * both cases Init has to run once. Removal of components and objects is judged after a frame has
 * been stepped.
 */
#include "framework/GameManager.h"

#include "framework/LanguageManager.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/MonoSingleton.h"

namespace {

class Counted : public MonoSingleton<Counted> {
public:
    // Init is the hook that MonoSingleton calls; the count lives in the instance, so a new
    // instance starts from 0.
    void Init() override { ++inits; }
    int inits = 0;
};

class GameManagerTest : public FrameworkTest {};

TEST_F(GameManagerTest, WakeOfTheObjectInitialisesOnceAndALaterAccessDoesNotAgain) {
    Host::GameObject& object = Host::GameObject::Create("Holder");
    // Deactivated before the component is added, so that waking happens at SetActive(true) and can
    // be told apart from adding.
    object.SetActive(false);
    Counted& c = object.AddComponent<Counted>();
    object.SetActive(true);
    // Woken with the object: Init ran at the wake.
    EXPECT_EQ(c.inits, 1);
    EXPECT_EQ(Counted::Instance(), &c);
    EXPECT_EQ(c.inits, 1);
}

TEST_F(GameManagerTest, MissingServiceGetsATemporaryObjectAfterAWarning) {
    // No object holds a Counted yet, so this access has to create one.
    Counted* c = Counted::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject().name(), "Temp Instance of Counted");
    EXPECT_TRUE(log.Contains("No instance of"));
    EXPECT_EQ(c->inits, 1);
    // A later duplicate removes its component and keeps its object.
    Host::GameObject& other = Host::GameObject::Create("Other");
    // The instance already exists, so the newcomer gives way: only its component is removed,
    // because the object may carry others.
    other.AddComponent<Counted>();
    Frames(1);
    EXPECT_EQ(other.GetComponent<Counted>(), nullptr);
    EXPECT_TRUE(other.IsAlive());
    // After the instance's object goes, the next access makes a fresh one.
    Host::Destroy(c->gameObject());
    // The object is gone after this frame, so c must not be used below.
    Frames(1);
    Counted* fresh = Counted::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->inits, 1);
}

TEST_F(GameManagerTest, InitSetsTheDeviceUp) {
    AddServices();
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_TRUE(device.KeepAwake());
    EXPECT_TRUE(device.RunInBackground());
    EXPECT_EQ(device.TargetFrameRate(), 60);
    // The frame rate has to reach both the device service and the runtime.
    EXPECT_EQ(runtime->targetFrameRate(), 60);
}

TEST_F(GameManagerTest, LogKeepsEveryLineUntilClearAndDrawsOnlyWhenOn) {
    AddServices();
    GameManager* manager = GameManager::Instance();
    int draws = 0;
    // The hook is static and captures locals by reference. It has to be cleared at the end of the
    // test, or a later GUI pass would call into variables that no longer exist.
    GameManager::drawLogOverlay = [&](GameManager& m) {
        ++draws;
        EXPECT_EQ(&m, manager);
    };
    Frames(1);
    manager->LogMessage("one");
    manager->LogMessage("two");
    runtime->DispatchOnGUI();
    EXPECT_EQ(draws, 0);
    // The lines were collected although drawing was off, so switching the log on later shows the
    // earlier ones too.
    EXPECT_EQ(manager->message, "one\ntwo\n");
    manager->isLog = true;
    runtime->DispatchOnGUI();
    EXPECT_EQ(draws, 1);
    manager->ClearLog();
    EXPECT_EQ(manager->message, "");
    GameManager::drawLogOverlay = nullptr;
}

} // namespace
