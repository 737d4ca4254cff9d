#pragma once

#include "host/core/Component.h"
#include "host/core/Delegate.h"
#include "host/core/Object.h"
#include "host/ui/Sprite.h"

#include <string>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {
class Image;
class ToggleGroup;
} // namespace Host::Ui
class ToggleFx;

// One built-in avatar in the profile's avatar choice: its picture and the toggle that chooses it.
class AvatarChangeItem : public Host::Component {
public:
    using ChangeAvatarListener = Host::Delegate<void(const std::string& avatarId)>;

    // Template data.
    Host::WeakRef<Host::Ui::Image> img;
    Host::WeakRef<ToggleFx> tgl;
    // Told the avatar id when this item is chosen.
    ChangeAvatarListener callbackChangeAvatar;

    // Shows the sprite, puts the toggle into the group and keeps the listener.
    void ParseData(const Host::Ui::SpritePtr& sprite, Host::Ui::ToggleGroup* group,
                   ChangeAvatarListener listener);
    // Shows or hides the toggle (the picture stays).
    void SetActive(bool on);
    // Listens to the toggle's change (once per item, however often it is called).
    void SetCallback();
    // The toggle's change: when turned on, tells the listener the shown sprite's name (the avatar id).
    void ClickChangeAvatar(bool on);

    // The avatar id shown (the sprite's name); empty without a sprite.
    std::string AvatarId() const;

    // Binds the template data of the component.
    static void Bind(AvatarChangeItem& c, Host::ComponentBinding& b);

private:
    bool callbackSet_ = false;
};
