#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "host/ui/Color.h"
#include "host/ui/Sprite.h"
#include "table/IPlayerModel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Host {
class ComponentBinding;
class GameObject;
namespace Ui {
class Image;
class Text;
} // namespace Ui
} // namespace Host

class TextCurrency;

// A seat's name, avatar and money panel. A built-in avatar id shows its sprite; an http(s) address is
// downloaded through the HTTP client (its time-out and size cap) while the panel is active, and a later
// ParseData/OnLoadAvartar drops the result of a download still under way.
class IPlayerCommon : public Host::Component {
public:
    // Binds the template data of the component ("txtNickname", "txtMoney", "imgAvartar").
    static void Bind(IPlayerCommon& c, Host::ComponentBinding& b);
    // Turns downloaded bytes into a sprite; none for bytes that are not a usable picture. Installed by the
    // client at start-up; while none is installed nothing is downloaded.
    using AvatarDecoder = std::function<Host::Ui::SpritePtr(std::string_view bytes)>;
    static void SetAvatarDecoder(AvatarDecoder decoder);

    Host::WeakRef<Host::Ui::Text> txtNickname;
    Host::WeakRef<TextCurrency> txtMoney;
    Host::WeakRef<Host::Ui::Image> imgAvartar;
    // A copy of the record shown; nothing before ParseData.
    std::optional<IPlayerModel> user;

    // Writes `money` into the record, then shows it as gold on the money label.
    virtual void setMoney(std::int64_t money);
    // Shows or hides the money label's object.
    virtual void onShowMoney(bool isOn);

    // `user` set, the avatar loaded, setMoney with the record's money, the nickname shown. A record of
    // another player, or with another avatar, first shows the default avatar (the first built-in one).
    void ParseData(const IPlayerModel& model);
    // A built-in avatar or a download; an avatar that gives no picture leaves the image as it is.
    void OnLoadAvartar(const std::string& avatar);
    void ShowDefaultAvatar();
    void setNickname(const std::string& nickname);
    void setAvartar(const std::string& avartar) { OnLoadAvartar(avartar); }
    // Tints the avatar image.
    void SetColorAvatar(Host::Ui::Color color);

    IPlayerCommon() = default;
    // A copy shows the same panel; a download under way stays with the original.
    IPlayerCommon(const IPlayerCommon& other);
    ~IPlayerCommon() override;

protected:
    Host::Routine FetchAvatar(std::string url);
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DropDownload();

    Host::RoutineHandle fetch_;
};
