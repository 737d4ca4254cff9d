#pragma once

#include "host/core/MonoSingleton.h"
#include "host/core/Routine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the player last signed in. The password and the access token live in the credential store; the
// record's text always holds them empty.
class UserLoginInfo {
public:
    enum LoginType : std::int32_t { NONE = -1, ACCOUNT = 0, FACEBOOK = 1, GUEST = 2 };

    bool hasLogined = false;
    std::int32_t loginType = NONE;
    std::string userName;
    std::string password;
    bool isRequestLoginFB = false;
    std::string deviceID;
    std::string fbID;

    // The login record of the loaded saved record; nullptr before it is loaded.
    static UserLoginInfo* Instance();

    void SetData(const std::string& name, const std::string& pass);
    void SetData(std::int32_t kind, const std::string& id);
    void LinkFB(const std::string& token);
    void ClearLoginData();
    // Signs out and closes the game-server link; the caller loads the loading scene.
    void Exit();
    bool isLinkFB() const { return !fbID.empty(); }
    bool CheckUserNameAndPass() const;
    bool CheckDeviceID() const { return !deviceID.empty() && loginType == GUEST; }
    bool CheckFBID() const { return !fbID.empty() && loginType == FACEBOOK; }
    void SaveData();
};

class UserLanguage {
public:
    std::string Language = "English";

    static UserLanguage* Instance();
    void ChangeLanguage(const std::string& name);
};

class UserSetting {
public:
    bool isSound = true;
    bool isMusic = true;
    bool isVibrate = true;
    bool isChatBubble = true;
    bool isShowHandStrengthMeter = true;
    bool isQuickChat = true;
    bool isNoAds = false;

    static UserSetting* Instance();
    void ChangeStateSound(bool on);
    void ChangeStateVibrate(bool on);
    void ChangeStateChatBuble(bool on);
    void ChangeStateShowHandMeter(bool on);
    void ChangeStateQuickChat(bool on);
    void SaveData();
    // Applies the saved switches to the sound manager.
    void UpdateState() const;
};

// The saved local record.
class GameDatas {
public:
    UserLoginInfo userLoginInfo;
    UserLanguage userLanguage;
    UserSetting useSetting;

    // The text form, compact, keys in their fixed order. With `blankDevice` the device id is written empty
    // too (for the log). The password and the token are always written empty.
    std::string ToJson(bool blankDevice = false) const;
    // Any JSON object: unknown keys are ignored, missing or mistyped keys keep their defaults. nullopt when
    // the text is not a JSON object. The secrets are read as they appear in the text.
    static std::optional<GameDatas> FromJson(const std::string& text);
};

// Loads the saved local record from the settings store, hands out its parts and writes it back after
// every change; the store is flushed 60 s after each write, at once on pause and on quit.
class GameDataManager : public MonoSingleton<GameDataManager> {
public:
    static constexpr float kFlushDelaySeconds = 60.0f;

    std::optional<GameDatas> datas;

    GameDatas* GetGameDatas() { return datas ? &*datas : nullptr; }
    // The loading routine of the loading scene: load, then apply the settings.
    Host::Routine OnLoadData();
    void LoadData();
    // Writes the record at once and schedules a flush 60 s later.
    void SaveData();
    // Flushes at once and cancels the pending delayed flushes.
    void ForceSave();
    void OpenGame();
    // Delayed flushes still pending.
    std::size_t PendingFlushes() const;

protected:
    void OnApplicationPause(bool paused) override;
    void OnSingletonQuit() override;

private:
    Host::Routine DelaySaveData();
    void Log(const std::string& line) const;
    std::vector<Host::RoutineHandle> pendingFlushes_;
};
