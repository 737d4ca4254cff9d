#pragma once

#include "framework/BoosterCommodity.h"
#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

#include <any>
#include <memory>
#include <string>

namespace Host {
class ComponentBinding;
}

namespace Host {
namespace Ui {
class Image;
class Text;
} // namespace Ui
} // namespace Host

// The player's avatar in a scene: follows the user record's avatar while enabled. A built-in avatar id shows
// its sprite at once; an http(s) link is downloaded and shown when it arrives; anything else leaves the
// picture as it is. A press asks the server for the player's own profile.
class UserAvatar : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(UserAvatar& c, Host::ComponentBinding& b);
    Host::WeakRef<Host::Ui::Image> imgAvatar;

    UserAvatar();
    ~UserAvatar() override;

    // The AVATAR listener: the value is the avatar's text.
    void OnChangeValue(const std::any& value);
    // Asks for the own profile (1, 25) and shows the busy panel until the profile dialog opens.
    void ClickAvatar();

    // A download of the avatar picture is under way.
    bool IsFetching() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Host::Routine FetchAvatar(std::string url);

    Host::RoutineHandle fetch_;
};

// The player's nickname in a scene, following the user record while enabled.
class UserNickname : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(UserNickname& c, Host::ComponentBinding& b);
    Host::WeakRef<Host::Ui::Text> nickName;

    // The NICKNAME listener: the label shows the text as it is (never read as colour tags).
    void OnChangeValue(const std::any& value);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The player's gold in a scene ("$1.234.567"), following the user record while enabled; a press opens the
// shop on its gold tab.
class UserMoney : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(UserMoney& c, Host::ComponentBinding& b);
    Host::WeakRef<Host::Ui::Text> txtCoin;

    // The GOLD money listener.
    void OnChangeValue(const BoosterCommodity& amount);
    void ClickMoney();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
