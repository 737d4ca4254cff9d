#pragma once

#include "framework/MonoSingleton.h"
#include "table/IPlayerModel.h"

#include <cstdint>
#include <string>

// The table game: the scene's one table object, reached by every view as the one IGame instance. Enabling
// the object registers the table's server handlers (OnInit -> RegisterCallback), disabling it clears the
// table's timed routines (OnClear), and leaving the table removes the handlers (OnLeaveTable). Every hook is
// a default, most of them empty, that the concrete table overrides.
class IGame : public MonoSingleton<IGame> {
public:
    // A table registers its server handlers here.
    virtual void RegisterCallback() {}
    // A table removes its server handlers here.
    virtual void UnRegisterCallback() {}
    virtual bool IsPlaying() const { return false; }
    // Runs RegisterCallback.
    virtual void OnInit();
    virtual void OnPlayerJoinTable(IPlayerModel& playerModel) { (void)playerModel; }
    virtual void OnPlayerLeaveTable(std::int32_t id) { (void)id; }
    virtual void OnClearTable() {}
    // Stops every timed routine running on the table object.
    virtual void OnClear();
    // Runs UnRegisterCallback.
    virtual void OnLeaveTable();
    virtual void OnChat(std::int32_t id, const std::string& message) {
        (void)id;
        (void)message;
    }

protected:
    // The enable hook: OnInit.
    void OnEnable() override;
    // The disable hook: OnClear.
    void OnDisable() override;
};
