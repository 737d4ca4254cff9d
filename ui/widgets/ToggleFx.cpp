/*
 * Sets a marker object's active flag from the toggle's state, inverted in the derived type, and
 * plays the button click whether or not there is a marker.
 */
#include "ui/widgets/ToggleFx.h"

#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/core/ComponentRegistry.h"
#include "host/ui/Toggle.h"

void ToggleFx::ChangeShow() {
    if (Host::GameObject* marker = trueShow.Get()) {
        marker->SetActive(isOn());
    }
    SoundManager::Instance()->PlayButtonClick();
}

void userCustomTogglt::ChangeShow() {
    if (Host::GameObject* marker = trueShow.Get()) {
        marker->SetActive(!isOn());
    }
    SoundManager::Instance()->PlayButtonClick();
}

void ToggleFx::BindBase(ToggleFx& t, Host::ComponentBinding& b) {
    Host::Ui::Toggle::Bind(t, b);
    b.Reference("trueShow", t.trueShow);
}
