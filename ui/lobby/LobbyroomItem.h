#pragma once

#include "host/core/Component.h"
#include "host/core/Delegate.h"
#include "host/core/Object.h"
#include "link/LobbyData.h"

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace Host::Ui

// One room row of the lobby: the room's id, blinds, buy-in range and seats, and its join button. Rows are
// pooled by the lobby's tab bar; a row that is not needed is only faded out, never destroyed.
class LobbyroomItem : public Host::Component {
public:
    using JoinCallback = Host::Delegate<void(int roomId)>;
    static constexpr float kFadeTime = 0.5f;

    Host::WeakRef<Host::Ui::Image> background;
    Host::WeakRef<Host::Ui::Text> txtID, txtBlind, txtMinMax, txtStatus;
    Host::WeakRef<Host::Ui::Button> btnJoin;
    Host::WeakRef<Host::Ui::Text> txtBtnJoin;
    // The row's group opacity, faded in when the row shows a room and out when it is retired.
    Host::WeakRef<Host::Ui::CanvasGroup> canvas;
    // The room shown.
    int roomID = 0;
    JoinCallback joinRoomCallback;

    // Shows the room (id, blinds, buy-in range, seats), keeps the join callable and fades the row in.
    void ParseData(const RoomData& room, JoinCallback join);
    // Fades the row's opacity to 1 (true) or 0 (false) over kFadeTime. A row fading out stops taking taps
    // at once; a row fading in takes them at once.
    void SetActive(bool show);
    // The join button: the join callable with the room shown, while the row is shown.
    void OnClick();

    // Binds the template data of the component.
    static void Bind(LobbyroomItem& c, Host::ComponentBinding& b);

    // Whether the row was last faded in (it takes taps).
    bool IsShown() const { return shown_; }

private:
    bool shown_ = false;
};
