#pragma once

#include "host/core/Component.h"
#include "host/core/Delegate.h"
#include "host/core/Object.h"

#include <any>
#include <functional>

namespace Host {
class ComponentBinding;
}

namespace Host {
class Transform;
namespace Ui {
class CanvasGroup;
}
} // namespace Host

// The base of every dialog: data, a callback for the end of its appearance, the scale-and-fade animations,
// the close path and the hooks that register server callbacks while it is shown.
class BaseDialog : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(BaseDialog& c, Host::ComponentBinding& b);
    static constexpr float kDefaultTransitionTime = 0.2f;

    Host::WeakRef<Host::Ui::CanvasGroup> canvasGroup;
    std::any data;
    Host::WeakRef<Host::Transform> panel;
    float transitionTime = kDefaultTransitionTime;
    Host::Event<> OnClosing;
    Host::Event<> OnClosed;
    std::function<void()> callbackShow;

    virtual void OnShow(std::any showData, std::function<void()> callback);
    virtual void AnimationShow();
    virtual void OnCompleteShow();
    virtual void OnHide();
    virtual void AnimationHide();
    virtual void OnCompleteHide();
    virtual void OnCloseDialog();
    virtual void ClickCloseDialog();
    virtual void RegisterCallback() {}
    virtual void UnRegisterCallback() {}

    // Binds the base's fields from template data (for the registrations of derived dialogs).
    template <class Binding> static void BindBase(BaseDialog& d, Binding& b) {
        b.Reference("canvasGroup", d.canvasGroup);
        b.Reference("panel", d.panel);
        b.Property("transitionTime", d.transitionTime);
    }

protected:
    enum class SlideAxis { X, Y };
    // The slide in or out of a dialog that slides instead of scaling: replaces any show or hide animation of
    // this dialog under way, moves the panel to `to` along `axis` over transitionTime, then runs `end`
    // (OnCompleteShow or OnCompleteHide) if the dialog still lives. Without a panel `end` runs at once.
    void Slide(SlideAxis axis, float to, void (BaseDialog::*end)());
    // The same slide of `target`, whatever it is (a dialog that slides its own object passes PanelOrSelf()).
    void SlideTransform(Host::Transform& target, SlideAxis axis, float to, void (BaseDialog::*end)());
    // The panel, or the dialog's own object when it names none.
    Host::Transform& PanelOrSelf();

private:
    // From a hide until the next show: a second hide (a close pressed again while the dialog goes away)
    // leaves the running animation alone instead of starting it over, which kept the dialog from ever going.
    bool hiding_ = false;
};
