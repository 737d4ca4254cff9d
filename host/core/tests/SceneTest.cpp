/*
 * Checks how scenes are loaded, replaced and kept. Two scenes are registered as builder functions,
 * others are named only by the tests and come from scene files, and each load is requested first
 * and carried out in the next frame. Recorder components write their lifecycle calls to the
 * fixture's journal, which shows how the old scene's teardown, the new scene's setup and the kept
 * objects interleave.
 */
#include "host/core/Scene.h"

#include "HostTestSupport.h"
#include "host/core/ComponentRegistry.h"

using namespace Host;
using HostTest::Recorder;
using Journal = std::vector<std::string>;

namespace {

class Marker : public Component {
public:
    WeakRef<GameObject> partner;
    int value = 0;
};

class SceneTest : public HostTest::HostFixture {
protected:
    // The builders run later, when a load is carried out, and reach the journal through this, so
    // the fixture must still exist then. Marker is registered under a different name, SceneMarker,
    // which is the one the registry knows it by.
    void SetUp() override {
        SceneManager::RegisterScene("Home", [this](Scene&) {
            GameObject& menu = GameObject::Create("Menu");
            menu.AddComponent<Recorder>(&journal, "home");
        });
        SceneManager::RegisterScene("Table", [this](Scene&) {
            GameObject& table = GameObject::Create("Table");
            table.AddComponent<Recorder>(&journal, "table");
        });
        ComponentRegistry::Register<Marker>("SceneMarker", [](Marker& m, ComponentBinding& b) {
            b.Property("value", m.value);
            b.Reference("partner", m.partner);
        });
    }

    // Requests the load, runs the one frame that performs it and checks the outcome. The ASSERT
    // leaves only this helper when it fails, not the calling test.
    void Load(const char* name) {
        auto op = SceneManager::LoadSceneAsync(name);
        ASSERT_NE(op, nullptr);
        EXPECT_FALSE(op->isDone()) << "the load happens in the next frame";
        Frames(1);
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(op->error().empty()) << op->error();
        EXPECT_EQ(SceneManager::GetActiveScene().name(), name);
    }
};

TEST_F(SceneTest, LoadingDestroysTheOldSceneButKeepsObjectsMarkedToStay) {
    Load("Home");
    GameObject& services = GameObject::Create("Services");
    services.AddComponent<Recorder>(&journal, "svc");
    GameObject& child = GameObject::Create("Child", &services.transform());
    // Marking a child keeps its whole root, so Services moves along with it to the separate scene
    // for kept objects.
    DontDestroyOnLoad(child);
    // Drops the entries of the first load, so the journal starts with the scene change.
    journal.clear();

    Load("Table");
    // Services was created after the last frame, so its Start is still due and falls in the
    // loading frame. The load comes before the Start step, so the new scene gets Start, Update and
    // LateUpdate in that same frame.
    EXPECT_EQ(journal, (Journal{"Menu.home.OnDisable", "Menu.home.OnDestroy", "Table.table.Awake",
                                "Table.table.OnEnable", "Services.svc.Start", "Table.table.Start",
                                "Services.svc.Update", "Table.table.Update", "Services.svc.LateUpdate",
                                "Table.table.LateUpdate"}));
    EXPECT_EQ(FindGameObject("Menu"), nullptr);
    EXPECT_EQ(FindGameObject("Services"), &services) << "the whole root of a kept object stays";
    EXPECT_EQ(&services.scene(), &SceneManager::GetDontDestroyOnLoadScene());
}

TEST_F(SceneTest, ReloadingTheCurrentSceneBuildsAFreshCopy) {
    Load("Table");
    WeakRef<GameObject> first(FindGameObject("Table"));
    const auto handle = SceneManager::GetActiveScene().handle();
    Load("Table");
    EXPECT_FALSE(first);
    ASSERT_NE(FindGameObject("Table"), nullptr);
    // The weak reference is empty by now but still gives the id it was made with, so the two
    // copies can be told apart.
    EXPECT_NE(FindGameObject("Table")->GetInstanceID(), first.Id());
    EXPECT_NE(SceneManager::GetActiveScene().handle(), handle);
}

TEST_F(SceneTest, ALoadThatCannotStartIsReportedAndChangesNothing) {
    Load("Home");
    // A load that cannot start gives a null operation at once, so callers have to test the pointer
    // before they use or await it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchScene"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync("../scenes/Secret"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene \"NoSuchScene\" cannot be loaded"));
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
    EXPECT_NE(FindGameObject("Menu"), nullptr);
}

Routine WaitForLoad(Journal& j) {
    auto op = SceneManager::LoadSceneAsync("Home");
    co_await op;
    j.push_back("loaded " + SceneManager::GetActiveScene().name());
}

TEST_F(SceneTest, ARoutineOnAKeptObjectAwaitsTheLoad) {
    GameObject& keeper = GameObject::Create("Keeper");
    // The routine's owner has to outlive the scene change; otherwise the load would destroy it and
    // stop the routine before it resumed.
    DontDestroyOnLoad(keeper);
    auto& owner = keeper.AddComponent<Marker>();
    owner.StartCoroutine(WaitForLoad(journal));
    Frames(1);
    // Home's Recorder writes to the same journal, so the entry is searched for instead of
    // comparing the whole list.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "loaded Home"), journal.end());
}

TEST_F(SceneTest, ASceneFileBuildsItsObjectsAndBindsReferencesAcrossRoots) {
    Load("DataScene");
    GameObject* a = FindGameObject("Left");
    GameObject* b = FindGameObject("Right/Inner");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* marker = a->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->value, 7);
    // Left and Right are separate roots, so this reference can only be bound when the target's
    // root exists too.
    EXPECT_EQ(marker->partner.Get(), b);
}

TEST_F(SceneTest, ASceneFileWithAnUnknownComponentFailsItsLoad) {
    auto op = SceneManager::LoadSceneAsync("BrokenScene");
    ASSERT_NE(op, nullptr);
    Frames(1);
    // A failed load also counts as done, so isDone alone does not mean success; error() tells the
    // two apart. The active scene is left without roots.
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(op->error().find("unknown component type \"NoSuchComponent\""), std::string::npos)
        << op->error();
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
}

} // namespace
