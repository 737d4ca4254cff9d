/*
 * Runs one of four stored actions when its button is pressed, then closes the panel. The opener
 * has to call ParseEvents to supply the actions and ShowStandUp to choose the button or its locked
 * look. Showing and hiding share one slide that differs in its target and completion method.
 */
#include "poker/scene/ZorvexLeaveTableDialog.h"

#include "framework/SoundManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"

namespace Poker {

namespace {

// Runs a copy, so an action that closes or replaces the panel cannot pull the callable from under itself.
void Run(const std::function<void()>& action) {
    if (action) {
        const std::function<void()> copy = action;
        copy();
    }
}

} // namespace

// Replaces all four actions, so a reused panel keeps none from its last opening. An empty action
// is skipped when its button is pressed.
void ZorvexLeaveTableDialog::ParseEvents(Action leave, Action standUp, Action newTable, Action selectTable) {
    callbackLeave = std::move(leave);
    callbackStandUp = std::move(standUp);
    callbackNewTable = std::move(newTable);
    callbackSelectTable = std::move(selectTable);
}

void ZorvexLeaveTableDialog::ShowStandUp(bool isOn) {
    if (tranStandUp)
        tranStandUp->SetActive(isOn);
    if (tranLockStandUp)
        tranLockStandUp->SetActive(!isOn);
}

void ZorvexLeaveTableDialog::OnClickLeave() {
    Run(callbackLeave);
    OnCloseDialog();
}

void ZorvexLeaveTableDialog::OnClickStandUp() {
    // The lock appears before the request goes out, so the button already looks taken while the
    // panel slides away.
    if (tranLockStandUp)
        tranLockStandUp->SetActive(true);
    Run(callbackStandUp);
    OnCloseDialog();
}

void ZorvexLeaveTableDialog::OnClickNewTable() {
    Run(callbackNewTable);
    OnCloseDialog();
}

void ZorvexLeaveTableDialog::OnClickSelectTable() {
    Run(callbackSelectTable);
    OnCloseDialog();
}

void ZorvexLeaveTableDialog::AnimationShow() {
    SlideTo(0.0f, true);
}

void ZorvexLeaveTableDialog::AnimationHide() {
    SlideTo(kHiddenX, false);
}

void ZorvexLeaveTableDialog::SlideTo(float toX, bool show) {
    if (Host::Transform* p = panel.Get()) {
        p->SetLocalScale({1, 1, 1});
        // A show starts from the hidden position, whereas a hide starts from wherever the panel
        // is.
        if (show)
            p->SetLocalPosition({kHiddenX, 0, 0});
    }
    if (canvasGroup)
        canvasGroup->SetAlpha(1.0f);
    // The completion method must fit the direction, as it ends either the showing or the hiding.
    Slide(SlideAxis::X, toX, show ? &BaseDialog::OnCompleteShow : &BaseDialog::OnCompleteHide);
    SoundManager::Instance()->Play("snd_PanelIn");
}

void ZorvexLeaveTableDialog::Bind(ZorvexLeaveTableDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("tranStandUp", c.tranStandUp);
    b.Reference("tranLockStandUp", c.tranLockStandUp);
}

} // namespace Poker
