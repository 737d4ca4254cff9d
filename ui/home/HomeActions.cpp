#include "ui/home/HomeActions.h"

#include "framework/BaseDialog.h"
#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"

namespace HomeActions {

void ShowDialog(const std::string& path, std::any data) {
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnShowDialog<BaseDialog>(path, std::move(data));
    }
}

void ShowComingSoon() {
    if (Notification* toast = Notification::Instance()) {
        toast->ShowComingSoon();
    }
}

void PlayButtonClick() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayButtonClick();
    }
}

} // namespace HomeActions
