#pragma once

#include "host/core/Object.h"
#include "host/ui/Toggle.h"

namespace Host {
class ComponentBinding;
class GameObject;
} // namespace Host

// A toggle that shows a marker object while it is on. ChangeShow is bound to the toggle's change in the
// template (handler "ChangeShow" of "onValueChanged"), or in code.
class ToggleFx : public Host::Ui::Toggle {
public:
    // The marker (template data).
    Host::WeakRef<Host::GameObject> trueShow;

    // Shows the marker while the toggle is on, hides it while off; plays the button click.
    virtual void ChangeShow();

    // Binds the toggle's data and `trueShow` (for the registrations of derived types).
    static void BindBase(ToggleFx& t, Host::ComponentBinding& b);
};

// The reverse marker toggle: the marker is shown while the toggle is off.
class userCustomTogglt : public ToggleFx {
public:
    void ChangeShow() override;
};
