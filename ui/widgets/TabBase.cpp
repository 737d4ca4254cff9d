/*
 * Keeps a row of toggles and a set of pages in step by a shared tab index. Init links each tab to
 * the controller, and from then on a click and a request from code both end in ChangeTab, which
 * hides the current page, turns the matching tab on and shows the matching page. A request made
 * before Init is only remembered, and Init carries it out.
 */
#include "ui/widgets/TabBase.h"

#include "framework/SoundManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Toggle.h"

namespace {

void SetPanelActive(const Host::WeakRef<Host::Transform>& panel, bool active) {
    // An unset or destroyed panel is skipped.
    if (Host::Transform* p = panel.Get()) {
        p->gameObject().SetActive(active);
    }
}

} // namespace

// Tab

void Tab::Init(TabBase& controller) {
    tabBase = Host::WeakRef<TabBase>(&controller);
    Host::Delegate<void(bool)> listener(*this, &Tab::OnClickChangeTab);
    // A second Init must not add a second listener (each would play its own click).
    onValueChanged().Remove(listener);
    onValueChanged().Add(listener);
}

void Tab::OnClickChangeTab(bool isOn) {
    // A toggle also reports being turned off, and only the tab turned on may change the page.
    if (!isOn) {
        return;
    }
    if (TabBase* controller = tabBase.Get()) {
        controller->ChangeTab(tabIndex);
    }
    // The sound belongs to the toggle's change, so it also plays when ChangeTab turns the tab on
    // from code.
    SoundManager::Instance()->PlayButtonClick();
}

void Tab::BindBase(Tab& t, Host::ComponentBinding& b) {
    Host::Ui::Toggle::Bind(t, b);
    b.Property("tabIndex", t.tabIndex);
}

// TabContent

void TabContent::Start() {
    OnInit();
}

void TabContent::OnShow(int index, std::any showData, std::function<void()> callback) {
    (void)index;
    (void)callback;
    data = std::move(showData);
    // The panel is active before its animation starts.
    SetPanelActive(panel, true);
    AnimationShow();
}

void TabContent::OnHide(int index, std::any hideData, std::function<void()> callback) {
    (void)index;
    (void)hideData;
    (void)callback;
    // The panel stays active here so that the animation can be seen; OnCompleteHide switches it
    // off.
    AnimationHide();
}

void TabContent::OnCompleteHide() {
    SetPanelActive(panel, false);
}

void TabContent::Clear() {
    // Hides the panel at once, without the animation.
    SetPanelActive(panel, false);
}

void TabContent::BindBase(TabContent& c, Host::ComponentBinding& b) {
    b.Property("tabIndex", c.tabIndex);
    b.Reference("panel", c.panel);
}

// TabBase

void TabBase::Start() {
    Init();
}

void TabBase::Init() {
    for (const Host::WeakRef<Tab>& ref : tabs) {
        if (Tab* tab = ref.Get()) {
            tab->Init(*this);
        }
    }
    // Set before the call below, which would otherwise only store the request again.
    _isInitialized = true;
    ChangeTab(nextTab, nextData);
}

void TabBase::ChangeTab(int index, std::any data) {
    if (!_isInitialized) {
        // A later early request replaces this one, so only the last is shown.
        nextTab = index;
        nextData = std::move(data);
        return;
    }
    // Asking for the open tab does nothing, and any data passed with it is dropped.
    if (index == tabCurrentIndex) {
        return;
    }
    if (TabContent* shown = current.Get()) {
        shown->OnHide(index, {}, nullptr);
    }
    // Turning the tab on raises its change when it was off; its handler asks for this same index and that
    // inner change completes before this one goes on.
    for (const Host::WeakRef<Tab>& ref : tabs) {
        Tab* tab = ref.Get();
        if (tab != nullptr && tab->tabIndex == index) {
            tab->SetIsOn(true);
            break;
        }
    }
    for (const Host::WeakRef<TabContent>& ref : contents) {
        TabContent* page = ref.Get();
        if (page != nullptr && page->TabIndex() == index) {
            page->gameObject().SetActive(true);
            // If the tab's handler has already shown this page, it did so without the caller's
            // data; this call comes last and delivers it.
            page->OnShow(tabCurrentIndex, std::move(data), nullptr);
            current = Host::WeakRef<TabContent>(page);
            break;
        }
    }
    tabCurrentIndex = index;
}

void TabBase::BindBase(TabBase& c, Host::ComponentBinding& b) {
    // Only the two lists are bound here. Tabs and pages are matched by their own tabIndex, not by
    // their position in these lists.
    b.References("tabs", c.tabs);
    b.References("contents", c.contents);
}

void TabBase::Bind(TabBase& c, Host::ComponentBinding& b) {
    TabBase::BindBase(c, b);
}

void TabContent::Bind(TabContent& c, Host::ComponentBinding& b) {
    TabContent::BindBase(c, b);
}
