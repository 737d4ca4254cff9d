/*
 * Passes each action to the framework singleton that does the work, namely the dialog stack, the
 * toast or the sound player. The instance is fetched again on every call, so nothing is cached
 * here.
 */
#include "ui/home/HomeActions.h"

#include "framework/BaseDialog.h"
#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"

namespace HomeActions {

void ShowDialog(const std::string& path, std::any data) {
    GameManager* manager = GameManager::Instance();
    manager->OnShowDialog<BaseDialog>(path, std::move(data));
}

void ShowComingSoon() {
    Notification* toast = Notification::Instance();
    toast->ShowComingSoon();
}

void PlayButtonClick() {
    SoundManager* sound = SoundManager::Instance();
    sound->PlayButtonClick();
}

} // namespace HomeActions
