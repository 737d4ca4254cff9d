#include "ui/widgets/TabBase.h"

#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "ui/widgets/WidgetComponents.h"

#include <algorithm>
#include <any>
#include <string>
#include <vector>

namespace {

std::string Describe(const std::any& data) {
    if (!data.has_value()) {
        return "none";
    }
    if (const auto* s = std::any_cast<std::string>(&data)) {
        return *s;
    }
    return "?";
}

// A page that writes what is done to it into a shared journal, as "<page>.<operation>(<index>,<data>)".
class JournalPage : public TabContent {
public:
    std::vector<std::string>* journal = nullptr;

    void OnInit() override { Write("OnInit()"); }
    void OnShow(int index, std::any showData, std::function<void()> callback) override {
        Write("OnShow(" + std::to_string(index) + "," + Describe(showData) + ")");
        TabContent::OnShow(index, std::move(showData), std::move(callback));
    }
    void OnHide(int index, std::any hideData, std::function<void()> callback) override {
        Write("OnHide(" + std::to_string(index) + ")");
        TabContent::OnHide(index, std::move(hideData), std::move(callback));
    }

private:
    void Write(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(std::to_string(tabIndex) + "." + what);
        }
    }
};

// A controller with three tabs in a toggle group (tab 0 on, as a template has it) and three pages, each
// page's object inactive until shown.
class TabBaseTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterWidgetComponents();
        AddServices();
        Host::GameObject& root = Host::GameObject::Create("Tabs");
        controller = &root.AddComponent<TabBase>();
        group = &root.AddComponent<Host::Ui::ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            Host::GameObject& tabObject =
                Host::GameObject::Create("Tab" + std::to_string(i), &root.transform());
            Tab& tab = tabObject.AddComponent<Tab>();
            tab.tabIndex = i;
            tab.SetIsOnWithoutNotify(i == 0);
            tab.SetGroup(group);
            tabs.push_back(&tab);
            controller->tabs.emplace_back(&tab);

            Host::GameObject& pageObject =
                Host::GameObject::Create("Page" + std::to_string(i), &root.transform());
            pageObject.SetActive(false);
            JournalPage& page = pageObject.AddComponent<JournalPage>();
            page.tabIndex = i;
            page.panel = Host::WeakRef<Host::Transform>(&pageObject.transform());
            page.journal = &journal;
            pages.push_back(&page);
            controller->contents.emplace_back(&page);
        }
    }

    std::size_t Clicks() const { return audio->CountOf("button_click"); }
    // The journal without the pages' OnInit lines (which come when a page first runs).
    std::vector<std::string> Changes() const {
        std::vector<std::string> out;
        for (const std::string& line : journal) {
            if (line.find("OnInit") == std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }

    TabBase* controller = nullptr;
    Host::Ui::ToggleGroup* group = nullptr;
    std::vector<Tab*> tabs;
    std::vector<JournalPage*> pages;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(TabBaseTest, StartShowsPageZeroWithoutAClick) {
    EXPECT_EQ(controller->tabCurrentIndex, -1);
    Frames(2);
    EXPECT_TRUE(controller->_isInitialized);
    EXPECT_EQ(controller->tabCurrentIndex, 0);
    EXPECT_EQ(controller->current.Get(), pages[0]);
    EXPECT_TRUE(pages[0]->gameObject().activeSelf());
    EXPECT_FALSE(pages[1]->gameObject().activeSelf());
    EXPECT_EQ(Changes(), (Journal{"0.OnShow(-1,none)"}));
    // The page shown runs its OnInit when it starts.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "0.OnInit()"), 1);
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(TabBaseTest, ChangesBeforeStartAreKeptAndTheLastIsAppliedAtStart) {
    controller->ChangeTab(2, std::string("first"));
    controller->ChangeTab(1, std::string("last"));
    EXPECT_EQ(controller->nextTab, 1);
    EXPECT_EQ(controller->tabCurrentIndex, -1);
    EXPECT_TRUE(Changes().empty());
    Frames(2);
    EXPECT_EQ(controller->tabCurrentIndex, 1);
    EXPECT_EQ(controller->current.Get(), pages[1]);
    EXPECT_TRUE(tabs[1]->isOn());
    EXPECT_FALSE(tabs[0]->isOn());
    // Tab 1 was off: turning it on runs the inner change first (no data), then the page gets its data.
    EXPECT_EQ(Changes(), (Journal{"1.OnShow(-1,none)", "1.OnShow(1,last)"}));
    EXPECT_EQ(Describe(pages[1]->data), "last");
    EXPECT_FALSE(pages[0]->gameObject().activeSelf());
    EXPECT_FALSE(pages[2]->gameObject().activeSelf());
}

TEST_F(TabBaseTest, ChangeTurningATabOnRunsTheInnerChangeFirst) {
    Frames(2);
    journal.clear();
    controller->ChangeTab(1, std::string("payload"));
    EXPECT_EQ(Changes(), (Journal{"0.OnHide(1)", "0.OnHide(1)", "1.OnShow(0,none)", "1.OnShow(1,payload)"}));
    EXPECT_EQ(Describe(pages[1]->data), "payload");
    EXPECT_EQ(controller->current.Get(), pages[1]);
    EXPECT_EQ(controller->tabCurrentIndex, 1);
    EXPECT_TRUE(tabs[1]->isOn());
    EXPECT_FALSE(tabs[0]->isOn());
    // The inner change came from the tab turning on, which plays the click.
    EXPECT_EQ(Clicks(), 1u);
    // The default hide only runs the (empty) animation: the old page stays visible.
    EXPECT_TRUE(pages[0]->gameObject().activeSelf());
    EXPECT_TRUE(pages[1]->gameObject().activeSelf());
}

TEST_F(TabBaseTest, ClickingAnotherTabShowsItsPageWithoutDataAndClicksOnce) {
    Frames(2);
    journal.clear();
    // A second Init must not make a tab answer twice.
    controller->Init();
    journal.clear();
    tabs[2]->OnPointerClick({});
    EXPECT_EQ(Changes(), (Journal{"0.OnHide(2)", "2.OnShow(0,none)"}));
    EXPECT_EQ(controller->tabCurrentIndex, 2);
    EXPECT_FALSE(tabs[0]->isOn());
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(TabBaseTest, SelectingTheCurrentTabDoesNothing) {
    Frames(2);
    journal.clear();
    tabs[0]->OnPointerClick({}); // the group keeps its only toggle on
    tabs[0]->SetIsOn(true);      // already on: no change event
    controller->ChangeTab(0, std::string("again"));
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(Describe(pages[0]->data), "none");
    EXPECT_TRUE(tabs[0]->isOn());
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(TabBaseTest, TurningATabOffDoesNothing) {
    group->SetAllowSwitchOff(true);
    Frames(2);
    journal.clear();
    tabs[0]->OnPointerClick({});
    EXPECT_FALSE(tabs[0]->isOn());
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(controller->tabCurrentIndex, 0);
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(TabBaseTest, UnknownIndexOnlyHidesTheCurrentPageAndRecordsTheIndex) {
    Frames(2);
    journal.clear();
    controller->ChangeTab(7, std::string("lost"));
    EXPECT_EQ(Changes(), (Journal{"0.OnHide(7)"}));
    EXPECT_EQ(controller->tabCurrentIndex, 7);
    EXPECT_EQ(controller->current.Get(), pages[0]);
    EXPECT_TRUE(tabs[0]->isOn());
    EXPECT_EQ(Clicks(), 0u);
    // Back to page 0: its tab is still on, so there is no inner change.
    journal.clear();
    controller->ChangeTab(0, std::string("back"));
    EXPECT_EQ(Changes(), (Journal{"0.OnHide(0)", "0.OnShow(7,back)"}));
    EXPECT_EQ(controller->tabCurrentIndex, 0);
}

TEST_F(TabBaseTest, APageWithAnotherObjectAsPanel) {
    // The default page: OnShow stores the data and activates the panel; OnHide leaves it on; OnCompleteHide
    // and Clear turn it off.
    Host::GameObject& pageObject = Host::GameObject::Create("Page");
    Host::GameObject& panelObject = Host::GameObject::Create("Panel", &pageObject.transform());
    panelObject.SetActive(false);
    TabContent& page = pageObject.AddComponent<TabContent>();
    page.panel = Host::WeakRef<Host::Transform>(&panelObject.transform());

    page.OnShow(-1, std::string("shown"), nullptr);
    EXPECT_TRUE(panelObject.activeSelf());
    EXPECT_EQ(Describe(page.data), "shown");
    page.OnHide(1, {}, nullptr);
    EXPECT_TRUE(panelObject.activeSelf());
    EXPECT_EQ(Describe(page.data), "shown");
    page.OnCompleteHide();
    EXPECT_FALSE(panelObject.activeSelf());
    page.OnShow(1, {}, nullptr);
    page.Clear();
    EXPECT_FALSE(panelObject.activeSelf());

    // Without a panel nothing is activated and nothing fails.
    TabContent& bare = Host::GameObject::Create("Bare").AddComponent<TabContent>();
    bare.OnShow(0, std::string("x"), nullptr);
    bare.OnCompleteHide();
    bare.Clear();
    EXPECT_EQ(Describe(bare.data), "x");
}

} // namespace
