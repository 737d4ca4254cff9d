/*
 * Connects one avatar picture with its toggle and reports the picture's sprite name when the
 * toggle is turned on. ParseData supplies the sprite, group and listener, and SetCallback
 * subscribes to the toggle; a missing image or toggle is passed over.
 */
#include "ui/profile/AvatarChangeItem.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "ui/widgets/ToggleFx.h"

void AvatarChangeItem::ParseData(const Host::Ui::SpritePtr& sprite, Host::Ui::ToggleGroup* group,
                                 ChangeAvatarListener listener) {
    if (Host::Ui::Image* image = img.Get()) {
        image->SetSprite(sprite);
    }
    if (ToggleFx* toggle = tgl.Get()) {
        toggle->SetGroup(group);
    }
    callbackChangeAvatar = std::move(listener);
}

void AvatarChangeItem::SetActive(bool on) {
    if (ToggleFx* toggle = tgl.Get()) {
        toggle->gameObject().SetActive(on);
    }
}

void AvatarChangeItem::SetCallback() {
    ToggleFx* toggle = tgl.Get();
    // Without a toggle the flag stays false, so a later call can still subscribe.
    if (callbackSet_ || toggle == nullptr) {
        return;
    }
    toggle->onValueChanged() += Host::Delegate<void(bool)>(*this, &AvatarChangeItem::ClickChangeAvatar);
    callbackSet_ = true;
}

void AvatarChangeItem::ClickChangeAvatar(bool on) {
    Host::Debug::Log("change avatar");
    // Choosing another avatar in the group also turns the old one off; ignoring that change leaves
    // one report per choice.
    if (on && callbackChangeAvatar) {
        callbackChangeAvatar(AvatarId());
    }
}

std::string AvatarChangeItem::AvatarId() const {
    const Host::Ui::Image* image = img.Get();
    return image != nullptr && image->sprite() ? image->sprite()->Name() : std::string();
}

void AvatarChangeItem::Bind(AvatarChangeItem& c, Host::ComponentBinding& b) {
    b.Reference("img", c.img);
    b.Reference("tgl", c.tgl);
}
