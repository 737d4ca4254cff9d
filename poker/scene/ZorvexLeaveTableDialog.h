#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"
#include "host/core/Object.h"

#include <functional>

namespace Host {
class ComponentBinding;
class GameObject;
}

namespace Poker {

// The leave-table panel: leave, stand up, new table and select table. It slides in from the left and
// runs the action its opener gave for the button pressed, then closes.
class ZorvexLeaveTableDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(ZorvexLeaveTableDialog& c, Host::ComponentBinding& b);

    using Action = std::function<void()>;

    static constexpr const char* kTemplatePath = DialogPaths::ZorvexLeaveTableDialog;
    // Where the panel slides from and back to.
    static constexpr float kHiddenX = -450.0f;

    // The stand-up button, and the locked look shown in its place.
    Host::WeakRef<Host::GameObject> tranStandUp;
    Host::WeakRef<Host::GameObject> tranLockStandUp;
    Action callbackLeave;
    Action callbackStandUp;
    Action callbackNewTable;
    Action callbackSelectTable;

    void ParseEvents(Action leave, Action standUp, Action newTable, Action selectTable);
    void ShowStandUp(bool isOn);

    void OnClickLeave();
    void OnClickStandUp();
    void OnClickNewTable();
    void OnClickSelectTable();

    void AnimationShow() override;
    void AnimationHide() override;

private:
    // Brings the panel in from kHiddenX (show) or back to it, through the base's slide.
    void SlideTo(float toX, bool show);
};

} // namespace Poker
