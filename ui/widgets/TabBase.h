#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/ui/Toggle.h"

#include <any>
#include <functional>
#include <vector>

namespace Host {
class ComponentBinding;
class Transform;
} // namespace Host

class TabBase;

// A tab button: a toggle that selects the page `tabIndex` of its controller when it is turned on.
class Tab : public Host::Ui::Toggle {
public:
    // The page index this tab selects (template data).
    int tabIndex = 0;
    // Its controller, set by Init.
    Host::WeakRef<TabBase> tabBase;

    // Remembers the controller and listens to the toggle's change with OnClickChangeTab (once, however often
    // it is called).
    virtual void Init(TabBase& controller);
    // The toggle's change: when turned on, asks the controller for this tab's page (no data) and plays the
    // button click; turning off does nothing.
    virtual void OnClickChangeTab(bool isOn);

    // Binds the toggle's data and `tabIndex` (for the registrations of derived tabs).
    static void BindBase(Tab& t, Host::ComponentBinding& b);
};

// A tab page. The defaults: OnShow stores the data, activates `panel` and runs AnimationShow; OnHide runs
// AnimationHide only, so a page that does not override the animations stays visible; OnCompleteHide and
// Clear deactivate `panel`. Derived pages override the animations (e.g. to activate and deactivate their
// own object).
class TabContent : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(TabContent& c, Host::ComponentBinding& b);
    // The index of this page (template data).
    int tabIndex = 0;
    // The page's root, activated and deactivated.
    Host::WeakRef<Host::Transform> panel;
    // The data of the last OnShow.
    std::any data;

    int TabIndex() const { return tabIndex; }

    // When the page starts (empty by default).
    virtual void OnInit() {}
    // The page becomes the one shown; `index` is the page shown before (-1: none).
    virtual void OnShow(int index, std::any showData, std::function<void()> callback);
    virtual void AnimationShow() {}
    virtual void OnCompleteShow() {}
    // The page stops being shown; `index` is the page shown next.
    virtual void OnHide(int index, std::any hideData, std::function<void()> callback);
    virtual void AnimationHide() {}
    virtual void OnCompleteHide();
    virtual void Clear();

    // Binds `tabIndex` and `panel` (for the registrations of derived pages).
    static void BindBase(TabContent& c, Host::ComponentBinding& b);

protected:
    void Start() override;
};

// A tab controller: its tabs (toggles) and pages; shows one page at a time. Change requests made before it
// has started are kept and the last one is applied when it starts (page 0 when there was none).
class TabBase : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(TabBase& c, Host::ComponentBinding& b);
    std::vector<Host::WeakRef<Tab>> tabs;
    std::vector<Host::WeakRef<TabContent>> contents;
    // The page shown (none at first) and its index (-1 at first).
    Host::WeakRef<TabContent> current;
    int tabCurrentIndex = -1;
    // The change asked for before initialisation.
    int nextTab = 0;
    std::any nextData;
    bool _isInitialized = false;

    // Initialises every tab with this controller, marks the controller initialised and applies the change
    // asked for so far (nextTab, nextData). Runs when the controller starts.
    virtual void Init();
    // Shows the page `index` with `data`: hides the page shown, turns on the first tab of that index, shows
    // the first page of that index and records the index. Before initialisation it only remembers the
    // request; the current index does nothing. An index no tab or page has only hides the current page.
    virtual void ChangeTab(int index, std::any data = {});

    // Binds `tabs` and `contents` (for the registrations of derived controllers).
    static void BindBase(TabBase& c, Host::ComponentBinding& b);

protected:
    void Start() override;
};
