/*
 * Checks how templates become object trees. The tests register component types with their bindable
 * members and methods, load templates by path or build them from JSON, instantiate them and
 * inspect the result. Building, nesting and binding come before Awake, so components may rely on
 * their references there. A fault anywhere makes the whole instantiation fail with a message and
 * leaves no objects behind. The last test covers the path lookup and caching beneath all this.
 */
#include "host/core/Template.h"

#include "HostTestSupport.h"
#include "host/core/Assets.h"
#include "host/core/ComponentRegistry.h"

using namespace Host;

namespace {

struct Sprite {
    std::string name;
};

class TestLabel : public Component {
public:
    std::string text;
    WeakRef<GameObject> owner;
};

class TestImage : public Component {
public:
    std::shared_ptr<Sprite> sprite;
};

class TestDialog : public Component {
public:
    // The template sets 0.5, so a check against that value also proves that this default was
    // overwritten.
    float transitionTime = 0.2f;
    std::string title;
    WeakRef<Transform> panel;
    // A plain pointer beside the weak references, so the binding is exercised for both forms.
    // Unlike a WeakRef it is not cleared when the label is destroyed.
    TestLabel* txtTitle = nullptr;
    std::vector<WeakRef<TestLabel>> rows;
    Event<> onClose;
    bool refsBoundAtAwake = false;
    int closes = 0;
    void ClickClose() { ++closes; }
    // The methods with a parameter write their argument here as text, so one list shows which
    // handlers ran, in what order and with what value.
    std::vector<std::string> calls;
    void ClickPanel(bool show) { calls.push_back(show ? "panel on" : "panel off"); }
    void ClickStar(int index) { calls.push_back("star " + std::to_string(index)); }
    void ClickSpeed(float s) { calls.push_back("speed " + std::to_string(s)); }
    void ClickLanguage(const std::string& name) { calls.push_back("language " + name); }

protected:
    // Notes the state at the moment Awake runs. A check made after instantiation could not tell
    // whether the references were bound before or after it.
    void Awake() override { refsBoundAtAwake = panel && txtTitle != nullptr && rows.size() == 2; }
};

// Links the names used in templates to members and methods. A name that is not listed here is
// reported as a fault when a template uses it.
void RegisterTypes() {
    ComponentRegistry::Register<TestLabel>("TestLabel", [](TestLabel& c, ComponentBinding& b) {
        b.Property("text", c.text);
        b.Reference("owner", c.owner);
    });
    ComponentRegistry::Register<TestImage>(
        "TestImage", [](TestImage& c, ComponentBinding& b) { b.Asset("sprite", c.sprite); });
    ComponentRegistry::Register<TestDialog>("TestDialog", [](TestDialog& c, ComponentBinding& b) {
        b.Property("transitionTime", c.transitionTime);
        b.Property("title", c.title);
        b.Reference("panel", c.panel);
        b.Reference("txtTitle", c.txtTitle);
        b.References("rows", c.rows);
        b.Handlers("onClose", c.onClose);
    });
    ComponentRegistry::RegisterMethod<TestDialog>("ClickClose", &TestDialog::ClickClose);
    ComponentRegistry::RegisterMethod<TestDialog>("ClickPanel", &TestDialog::ClickPanel);
    ComponentRegistry::RegisterMethod<TestDialog>("ClickStar", &TestDialog::ClickStar);
    ComponentRegistry::RegisterMethod<TestDialog>("ClickSpeed", &TestDialog::ClickSpeed);
    ComponentRegistry::RegisterMethod<TestDialog>("ClickLanguage", &TestDialog::ClickLanguage);
    Assets::RegisterLoader<Sprite>([](std::string_view path) -> std::shared_ptr<Sprite> {
        // The prefix is 12 characters long, so "Games/Cards/51" gives a sprite named "51". Any
        // other path gives null, which the binding reports as a missing asset.
        if (path.starts_with("Games/Cards/")) {
            return std::make_shared<Sprite>(Sprite{std::string(path.substr(12))});
        }
        return nullptr;
    });
}

class TemplateTest : public HostTest::HostFixture {
protected:
    void SetUp() override { RegisterTypes(); }
};

TEST_F(TemplateTest, InstantiationBuildsTheTreeAndBindsPropertiesReferencesAndHandlersBeforeAwake) {
    auto tmpl = Assets::LoadTemplate("Dialogs/TestDialog");
    ASSERT_NE(tmpl, nullptr);
    GameObject& layer = GameObject::Create("DialogLayer");
    GameObject* dialog = Instantiate(*tmpl, &layer.transform());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), "TestDialog");
    EXPECT_EQ(dialog->transform().parent(), &layer.transform());

    auto* d = dialog->GetComponent<TestDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->refsBoundAtAwake);
    // Each of these values differs from the member's default, so they must have come from the
    // template.
    EXPECT_FLOAT_EQ(d->transitionTime, 0.5f);
    EXPECT_EQ(d->title, "Shop");
    EXPECT_EQ(d->panel.Get(), dialog->transform().Find("Panel"));
    EXPECT_EQ(d->panel->localScale(), (Vec3{0, 0, 1}));
    ASSERT_NE(d->txtTitle, nullptr);
    EXPECT_EQ(d->txtTitle->text, "hello");
    ASSERT_EQ(d->rows.size(), 2u);
    // rows keeps the order of the template's list, so index 1 is the second row.
    EXPECT_EQ(d->rows[1]->gameObject().name(), "Row2");
    EXPECT_EQ(d->rows[1]->transform().localPosition(), (Vec3{0, -10, 0})) << "the nested node overrides";
    EXPECT_EQ(d->rows[0]->owner.Get(), &d->rows[0]->gameObject())
        << "a nested template's paths start at its root";
    auto* icon = d->rows[0]->transform().Find("Icon")->gameObject().GetComponent<TestImage>();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->sprite, nullptr);
    // The loader strips its prefix, so the name "0" means that the nested template's sprite path
    // was "Games/Cards/0".
    EXPECT_EQ(icon->sprite->name, "0");

    Transform* unnamed = dialog->transform().Find("Panel/Row");
    ASSERT_NE(unnamed, nullptr) << "a nested copy without a name keeps its template's";
    EXPECT_FALSE(unnamed->gameObject().activeSelf());

    d->onClose.Invoke();
    EXPECT_EQ(d->closes, 1);

    // The first copy is still alive, so a reference bound to a shared tree would show up here as
    // the same panel.
    GameObject* second = Instantiate(*tmpl, &layer.transform());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetComponent<TestDialog>()->panel.Get(), d->panel.Get())
        << "each copy binds its own tree";
}

TEST_F(TemplateTest, AnInactiveTemplateRootWakesOnlyWhenActivated) {
    auto tmpl = Assets::LoadTemplate("Dialogs/Hidden");
    ASSERT_NE(tmpl, nullptr);
    GameObject* go = Instantiate(*tmpl);
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->activeSelf());
    auto* d = go->GetComponent<TestDialog>();
    // The component exists and can be fetched while its object is inactive; it only counts as
    // active once the object is switched on.
    EXPECT_FALSE(d->isActiveAndEnabled());
    go->SetActive(true);
    EXPECT_TRUE(d->isActiveAndEnabled());
}

TEST_F(TemplateTest, EveryFaultOfATemplateFailsItsInstantiationLoudly) {
    struct Case {
        const char* path;
        const char* fault;
    };
    // The misspelt keys "transitonTime" and "childs" are deliberate: an unknown name has to be an
    // error and not be skipped. Each text is a fragment of the full message, so the wording around
    // it may change.
    const Case cases[] = {
        {"Dialogs/BadType", "unknown component type \"NoSuchType\""},
        {"Dialogs/BadRef", "reference \"panel\": no object at \"Missing\""},
        {"Dialogs/BadRefComponent", "reference \"txtTitle\": object \"Panel\" has no TestLabel"},
        {"Dialogs/BadProp", "unknown property \"transitonTime\""},
        {"Dialogs/BadPropType", "property \"transitionTime\""},
        {"Dialogs/BadAsset", "asset \"sprite\": nothing at \"Games/Missing/9\""},
        {"Dialogs/BadNested", "no template at \"Dialogs/NoSuchRow\""},
        {"Dialogs/BadHandler", "TestDialog has no method \"Explode\""},
        {"Dialogs/BadKey", "unknown key \"childs\""},
    };
    for (const Case& c : cases) {
        auto tmpl = Assets::LoadTemplate(c.path);
        // Loading succeeds for each of these, so the faults come to light only during
        // instantiation.
        ASSERT_NE(tmpl, nullptr) << c.path;
        // Counted after loading and before building, so an equal count afterwards means that the
        // objects made before the fault was found were removed again.
        const std::size_t before = runtime.objectCount();
        InstantiateResult r = TryInstantiate(*tmpl);
        EXPECT_EQ(r.object, nullptr) << c.path;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << c.path << ": " << r.error;
        EXPECT_NE(r.error.find(c.path), std::string::npos) << "names the template: " << r.error;
        EXPECT_EQ(runtime.objectCount(), before) << c.path << " left objects behind";
    }
    // Instantiate reports the same faults differently: it returns null and logs the message, where
    // TryInstantiate hands the message back.
    EXPECT_EQ(Instantiate(*Assets::LoadTemplate("Dialogs/BadType")), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown component type"));
}

// A dialog whose onClose handlers are the given entries.
Template HandlerTemplate(const nlohmann::json& handlers) {
    // In the JSON library, braces holding only pairs that begin with a string become an object and
    // other braces an array. The extra level around the component therefore makes a list with one
    // component in it.
    return Template("Dialogs/Inline", {{"name", "Dialog"},
                                       {"components",
                                        {{{"type", "TestDialog"}, {"handlers", {{"onClose", handlers}}}}}}});
}

nlohmann::json HandlerEntry(const char* method) {
    return {{"target", ""}, {"component", "TestDialog"}, {"method", method}};
}

// Adds the argument key to the plain entry. The two overloads stay apart because a missing
// argument and a given one are treated differently: ClickPanel fails without one and ClickClose
// fails with one.
nlohmann::json HandlerEntry(const char* method, nlohmann::json argument) {
    nlohmann::json entry = HandlerEntry(method);
    entry["argument"] = std::move(argument);
    return entry;
}

TEST_F(TemplateTest, HandlersCarryTheirFixedArgumentOfTheMethodsType) {
    // One event gets six handlers, two of them on the same method with different arguments, so
    // each entry has to keep its own value.
    const Template good = HandlerTemplate({HandlerEntry("ClickPanel", true), HandlerEntry("ClickPanel", false),
                                           HandlerEntry("ClickStar", 2), HandlerEntry("ClickSpeed", 0.5),
                                           HandlerEntry("ClickLanguage", "Vietnamese"), HandlerEntry("ClickClose")});
    InstantiateResult r = TryInstantiate(good);
    ASSERT_NE(r.object, nullptr) << r.error;
    auto* d = r.object->GetComponent<TestDialog>();
    d->onClose.Invoke();
    // Handlers run in the order listed. The speed reads 0.500000 because std::to_string prints six
    // decimals, and ClickClose is missing from the list because it only raises closes.
    EXPECT_EQ(d->calls, (std::vector<std::string>{"panel on", "panel off", "star 2", "speed 0.500000",
                                                  "language Vietnamese"}));
    EXPECT_EQ(d->closes, 1);
    Destroy(*r.object);

    struct Case {
        nlohmann::json entry;
        const char* fault;
    };
    // Arguments are not converted: 1 does not pass as true, nor false as text. For ClickStar, 1.5
    // has a fraction and 5000000000 is above the 32-bit maximum of 2147483647, so both are
    // refused, not cut down.
    const Case cases[] = {
        {HandlerEntry("ClickPanel"), "ClickPanel needs a true or false \"argument\""},
        {HandlerEntry("ClickPanel", 1), "ClickPanel needs a true or false"},
        {HandlerEntry("ClickStar", 1.5), "ClickStar needs a 32-bit whole number"},
        {HandlerEntry("ClickStar", 5000000000LL), "ClickStar needs a 32-bit whole number"},
        {HandlerEntry("ClickSpeed", "fast"), "ClickSpeed needs a number"},
        {HandlerEntry("ClickLanguage", false), "ClickLanguage needs a text"},
        {HandlerEntry("ClickClose", true), "ClickClose takes no argument"},
    };
    for (const Case& c : cases) {
        const std::size_t before = runtime.objectCount();
        // json::array keeps a single entry a list of one. Plain braces around one JSON value can
        // be taken as a copy of that value instead, depending on the compiler.
        InstantiateResult bad = TryInstantiate(HandlerTemplate(nlohmann::json::array({c.entry})));
        EXPECT_EQ(bad.object, nullptr) << c.entry.dump();
        EXPECT_NE(bad.error.find(c.fault), std::string::npos) << bad.error;
        EXPECT_EQ(runtime.objectCount(), before);
    }
}

TEST_F(TemplateTest, AssetsAreLookedUpByPathUnderTheRootAndUnsafePathsAreRefused) {
    auto config = Assets::LoadJson("Configs/Sample");
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ((*config)["name"], "sample");
    EXPECT_FALSE(Assets::LoadJson("Configs/Missing").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No asset at \"Configs/Missing\""));
    // These include paths that climb with "..", an absolute path and one with a backslash. Both
    // the lookup and the load refuse them, so a caller gets an empty optional from either.
    for (const char* bad : {"../scenes/DataScene", "/etc/passwd", "Configs/../../x", "Configs\\Sample", ""}) {
        EXPECT_FALSE(Assets::FileOf(bad).has_value()) << bad;
        EXPECT_FALSE(Assets::LoadJson(bad).has_value()) << bad;
    }
    EXPECT_EQ(Assets::LoadTemplate("Dialogs/TestDialog"), Assets::LoadTemplate("Dialogs/TestDialog"))
        << "cached";
    EXPECT_EQ(Assets::Load<Sprite>("Games/Cards/51")->name, "51");
    // The loader makes a new Sprite each time it runs, so equal pointers mean that both calls
    // returned one cached object.
    EXPECT_EQ(Assets::Load<Sprite>("Games/Cards/51"), Assets::Load<Sprite>("Games/Cards/51"));
}

} // namespace
