#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

#include <cstdint>
#include <functional>

namespace Host {
class ComponentBinding;
class GameObject;
class Transform;
namespace Ui {
class Text;
}
} // namespace Host

namespace Poker {

class PKPlayer;
class PKPlayerModel;
class PKTableAccess;

// One of the table's five seat slots: a join button while the seat is free and the user watches, or the
// seated player's view. `position` is the server position (1..5) the slot stands for.
class PKSlot : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKSlot& c, Host::ComponentBinding& b);

    // What a tap on the join button does (the watcher's sit-down flow); installed by the table scene.
    using JoinHandler = std::function<void(PKSlot& slot)>;
    static void SetJoinHandler(JoinHandler handler);

    std::int32_t index = 0;
    Host::WeakRef<Host::GameObject> panelPlayer;
    Host::WeakRef<Host::GameObject> panelJoin;
    // Where the dealer chip stands for this seat; the anchor object stays hidden.
    Host::WeakRef<Host::Transform> tranDealer;
    Host::WeakRef<PKPlayer> player;
    Host::WeakRef<Host::Ui::Text> txtPos;
    std::int32_t position = -1;
    // A player was placed through InitPlayer since the slot was created.
    bool onInited = false;

    static PKTableAccess* pKGame();

    virtual PKPlayer* GetPlayer() const;
    // Hides the join panel, shows the player panel and binds the record to the view (through its virtual
    // Init).
    // The game's own name for this step (it starts with an underscore and a capital).
    virtual void _InitPlayer(const PKPlayerModel& playerModel); // NOLINT(bugprone-reserved-identifier)
    virtual void PlayerLeaveTable();
    // Hides both panels.
    virtual void OnClear();

    void OnJoinButton(bool isOn);
    // Nothing without a record; sets onInited.
    void InitPlayer(const PKPlayerModel* playerModel);
    // Nothing without a record; onInited unchanged.
    void PlayerJoinTable(const PKPlayerModel* playerModel);
    void SetPosition(std::int32_t pos);
    std::int32_t GetPosition() const { return position; }
    // The dealer anchor's scene position (origin without an anchor).
    Host::Vec3 GetPosDealer() const;
    // The join button's handler: runs the installed join handler with this slot.
    void OnClickJoin();

protected:
    void OnEnable() override;
};

} // namespace Poker
