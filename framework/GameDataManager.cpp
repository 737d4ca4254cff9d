/*
 * Loads, changes and saves the player's local record: login details, language and settings. The
 * record is one JSON text under one settings key, while the password and access token go to the
 * credential store and are left blank in that text. LoadData has to run before anything else,
 * because the Instance accessors give null and SaveData refuses to write until a record exists. A
 * change made through the record's methods updates the fields in memory and saves the whole
 * record. SaveData writes to the stores at once, but the settings store's own Save follows after a
 * delay, or immediately through ForceSave.
 */
#include "framework/GameDataManager.h"

#include "framework/ClientServices.h"
#include "framework/GameDefine.h"
#include "framework/GameManager.h"
#include "framework/SoundManager.h"
#include "framework/TextFormat.h"
#include "host/services/CredentialStore.h"
#include "host/services/SettingsStore.h"
#include "link/GameManagerServer.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

// The three readers leave the field untouched when the key is missing or has another type, so a
// record lacking some keys still loads with defaults for them.
void ReadBool(const nlohmann::json& j, const char* key, bool& field) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) {
        field = it->get<bool>();
    }
}

void ReadString(const nlohmann::json& j, const char* key, std::string& field) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) {
        field = it->get<std::string>();
    }
}

void ReadInt32(const nlohmann::json& j, const char* key, std::int32_t& field) {
    auto it = j.find(key);
    if (it == j.end()) {
        return;
    }
    // Fractional numbers are ignored even when whole in value: 2.0 is stored as a float and leaves
    // the default in place.
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        // Large unsigned values are refused before the signed range check, because the conversion
        // to 64-bit signed wraps. For example, 18446744073709551615 would arrive as -1 and pass as
        // a valid number.
        if (it->is_number_unsigned() &&
            it->get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int32_t>::max()}) {
            return;
        }
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            field = static_cast<std::int32_t>(v);
        }
    }
}

// The result points into the given JSON, so it is usable only while that document lives. Null
// covers both a missing section and one that is not an object.
const nlohmann::json* Object(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? &*it : nullptr;
}

GameDatas* Loaded() {
    return GameDataManager::Instance()->GetGameDatas();
}

// There is no partial save: changing one language name or switch writes the full record.
void SaveRecord() {
    GameDataManager* manager = GameDataManager::Instance();
    manager->SaveData();
}

} // namespace

// ---- GameDatas ------------------------------------------------------------------------------------------

std::string GameDatas::ToJson(bool blankDevice) const {
    // Ordered objects keep the members in the order they are added here.
    nlohmann::ordered_json login;
    login["hasLogined"] = userLoginInfo.hasLogined;
    login["loginType"] = userLoginInfo.loginType;
    login["userName"] = userLoginInfo.userName;
    // The real password and fbID are kept out of the text; SaveData hands them to the credential
    // store. The keys stay so that the layout is unchanged.
    login["password"] = "";
    login["isRequestLoginFB"] = userLoginInfo.isRequestLoginFB;
    // The device id is blanked only for text meant for the log. The saved text needs it, since it
    // is stored nowhere else.
    login["deviceID"] = blankDevice ? std::string() : userLoginInfo.deviceID;
    login["fbID"] = "";
    nlohmann::ordered_json language;
    language["Language"] = userLanguage.Language;
    nlohmann::ordered_json setting;
    setting["isSound"] = useSetting.isSound;
    setting["isMusic"] = useSetting.isMusic;
    setting["isVibrate"] = useSetting.isVibrate;
    setting["isChatBubble"] = useSetting.isChatBubble;
    setting["isShowHandStrengthMeter"] = useSetting.isShowHandStrengthMeter;
    setting["isQuickChat"] = useSetting.isQuickChat;
    setting["isNoAds"] = useSetting.isNoAds;
    nlohmann::ordered_json root;
    root["userLoginInfo"] = std::move(login);
    root["userLanguage"] = std::move(language);
    root["useSetting"] = std::move(setting);
    // Bytes that are not valid UTF-8, for instance in a user name, are replaced, because the
    // default handler would throw and the save would fail.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<GameDatas> GameDatas::FromJson(const std::string& text) {
    // Parsing runs without exceptions, so broken text comes back as a discarded value and is
    // turned into nullopt below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return std::nullopt;
    }
    GameDatas d;
    if (const nlohmann::json* login = Object(j, "userLoginInfo")) {
        UserLoginInfo& l = d.userLoginInfo;
        ReadBool(*login, "hasLogined", l.hasLogined);
        ReadInt32(*login, "loginType", l.loginType);
        ReadString(*login, "userName", l.userName);
        // ToJson writes this blank, so text found here comes from an older record. LoadData uses
        // that to decide whether secrets have to be moved.
        ReadString(*login, "password", l.password);
        ReadBool(*login, "isRequestLoginFB", l.isRequestLoginFB);
        ReadString(*login, "deviceID", l.deviceID);
        ReadString(*login, "fbID", l.fbID);
    }
    if (const nlohmann::json* language = Object(j, "userLanguage")) {
        ReadString(*language, "Language", d.userLanguage.Language);
    }
    if (const nlohmann::json* setting = Object(j, "useSetting")) {
        UserSetting& s = d.useSetting;
        ReadBool(*setting, "isSound", s.isSound);
        ReadBool(*setting, "isMusic", s.isMusic);
        ReadBool(*setting, "isVibrate", s.isVibrate);
        ReadBool(*setting, "isChatBubble", s.isChatBubble);
        ReadBool(*setting, "isShowHandStrengthMeter", s.isShowHandStrengthMeter);
        ReadBool(*setting, "isQuickChat", s.isQuickChat);
        ReadBool(*setting, "isNoAds", s.isNoAds);
    }
    return d;
}

// ---- UserLoginInfo --------------------------------------------------------------------------------------

UserLoginInfo* UserLoginInfo::Instance() {
    GameDatas* d = Loaded();
    return d != nullptr ? &d->userLoginInfo : nullptr;
}

// Switching to an account login drops the guest device id, so the record no longer carries the
// identity of an earlier guest login.
void UserLoginInfo::SetData(const std::string& name, const std::string& pass) {
    if (name.empty() || pass.empty()) {
        Host::Debug::LogError("USER NAME AND PASSWORD EMPTY");
    }
    loginType = ACCOUNT;
    userName = name;
    password = pass;
    hasLogined = true;
    deviceID.clear();
    SaveData();
}

// A kind of NONE or an empty id changes no field, although the record is still saved. Otherwise
// the id goes to the field for its kind: GUEST with "abc" sets deviceID to "abc" and leaves fbID
// alone.
void UserLoginInfo::SetData(std::int32_t kind, const std::string& id) {
    if (kind != NONE && !id.empty()) {
        if (kind == GUEST) {
            deviceID = id;
        } else if (kind == FACEBOOK) {
            fbID = id;
        }
        loginType = kind;
        hasLogined = true;
        // Clearing these also reaches the credential store, since the save below passes on the now
        // empty password.
        userName.clear();
        password.clear();
    }
    SaveData();
}

// Only the token is attached; the login type and the account name stay, so an account or guest
// login remains what it was.
void UserLoginInfo::LinkFB(const std::string& token) {
    if (token.empty()) {
        return;
    }
    fbID = token;
    SaveData();
}

// With the type set to NONE and the name empty, CheckUserNameAndPass is false until new account
// data is set.
void UserLoginInfo::ClearLoginData() {
    loginType = NONE;
    userName.clear();
    password.clear();
    deviceID.clear();
    SaveData();
}

void UserLoginInfo::Exit() {
    hasLogined = false;
    SaveData();
    // ExistingInstance avoids creating a server object just to close it. The logged-out state is
    // already saved by the time the socket goes down.
    if (GameManagerServer* server = GameManagerServer::ExistingInstance()) {
        server->CloseSocket();
    }
}

// Name and password alone are not enough: the last login must also have been an account login.
// After a guest or FACEBOOK login this is false.
bool UserLoginInfo::CheckUserNameAndPass() const {
    const bool valid = !userName.empty() && !password.empty() && loginType == ACCOUNT;
    const std::string line = FormatText("<color='blue'>valid state {0}</color>", {valid ? "True" : "False"})
                                 .value_or("valid state");
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->LogMessage(line);
    } else {
        Host::Debug::Log(line);
    }
    return valid;
}

void UserLoginInfo::SaveData() {
    SaveRecord();
}

// ---- UserLanguage, UserSetting --------------------------------------------------------------------------

UserLanguage* UserLanguage::Instance() {
    GameDatas* d = Loaded();
    return d != nullptr ? &d->userLanguage : nullptr;
}

void UserLanguage::ChangeLanguage(const std::string& name) {
    Language = name;
    SaveRecord();
}

UserSetting* UserSetting::Instance() {
    GameDatas* d = Loaded();
    return d != nullptr ? &d->useSetting : nullptr;
}

// Sound and music are switched together here, and the sound manager is told before the record is
// saved. An unchanged sound state returns early and causes no save.
void UserSetting::ChangeStateSound(bool on) {
    if (on == isSound) {
        return;
    }
    isSound = on;
    isMusic = on;
    SoundManager* sound = SoundManager::Instance();
    sound->OnChangeMusic(on);
    sound->OnChangeSounds(on);
    SaveData();
}

namespace {
// The field is a reference to a member of the same setting object, so it is already updated when
// SaveData serialises the record. Setting the value it already has costs no write.
void ChangeSwitch(UserSetting& setting, bool& field, bool on) {
    if (on == field) {
        return;
    }
    field = on;
    setting.SaveData();
}
} // namespace

void UserSetting::ChangeStateVibrate(bool on) {
    ChangeSwitch(*this, isVibrate, on);
}
void UserSetting::ChangeStateChatBuble(bool on) {
    ChangeSwitch(*this, isChatBubble, on);
}
void UserSetting::ChangeStateShowHandMeter(bool on) {
    ChangeSwitch(*this, isShowHandStrengthMeter, on);
}
void UserSetting::ChangeStateQuickChat(bool on) {
    ChangeSwitch(*this, isQuickChat, on);
}

void UserSetting::SaveData() {
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->LogMessage("save data");
    }
    SaveRecord();
}

// Applies the loaded switches to the sound manager without saving, as nothing in the record
// changes.
void UserSetting::UpdateState() const {
    SoundManager* sound = SoundManager::Instance();
    sound->OnChangeMusic(isMusic);
    sound->OnChangeSounds(isSound);
}

// ---- GameDataManager ------------------------------------------------------------------------------------

void GameDataManager::Log(const std::string& line) const {
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->LogMessage(line);
    } else {
        Host::Debug::Log(line);
    }
}

// Loading must come before OpenGame, which finds no settings to apply while there is no record.
// Each step waits for the end of a frame, so the two run in different frames.
Host::Routine GameDataManager::OnLoadData() {
    co_await Host::WaitForEndOfFrame();
    LoadData();
    co_await Host::WaitForEndOfFrame();
    OpenGame();
}

void GameDataManager::LoadData() {
    Log("LOAD Local Data");
    Host::ISettingsStore& store = ClientServices::Settings();
    if (!store.HasKey(GameDefine::USER_ZORVEX_LOCALDATA)) {
        Log("Create New User data");
        Log("New User Data");
        // The record must exist before the save, as SaveData ignores calls made without one.
        datas.emplace();
        SaveData();
        return;
    }
    const std::string text = store.GetString(GameDefine::USER_ZORVEX_LOCALDATA);
    // Empty text counts as unreadable, the same as broken JSON.
    std::optional<GameDatas> parsed = text.empty() ? std::nullopt : GameDatas::FromJson(text);
    if (!parsed) {
        Log("Load User data");
        Log("CAN NOT PARSE USER DATA: ");
        Host::Debug::LogError("CAN NOT PARSE USER DATA: ");
        // The defaults are used in memory but not saved here, so the unreadable text stays in the
        // store until the next SaveData replaces it.
        datas.emplace();
        return;
    }
    // What is logged is the parsed record with its secrets and the device id blanked.
    const std::string shown = parsed->ToJson(true);
    Log("Load User data: " + shown);
    Log("PARSE JSON SUCCESS: " + shown);
    datas = std::move(parsed);
    UserLoginInfo& login = datas->userLoginInfo;
    // This has to be worked out before the blanks are filled from the credential store; afterwards
    // every stored password would look like one from an old record and trigger a save at each
    // load.
    const bool legacySecrets = !login.password.empty() || !login.fbID.empty();
    Host::ICredentialStore& credentials = ClientServices::Credentials();
    // A secret still in the record wins over the stored one, so an old record's password is the
    // one that gets moved.
    if (login.password.empty()) {
        login.password = credentials.Get(Host::CredentialEntry::AccountPassword);
    }
    if (login.fbID.empty()) {
        login.fbID = credentials.Get(Host::CredentialEntry::AccessToken);
    }
    if (legacySecrets) {
        // A record from before the credential store: move its secrets there now, not at the next change.
        Log("Moving saved credentials to the protected store");
        SaveData();
    }
}

void GameDataManager::SaveData() {
    // Without this guard a save made too early could replace the player's stored record and
    // credentials with values that were never loaded.
    if (!datas) {
        Host::Debug::LogError("SaveData before the saved record was loaded: ignored");
        return;
    }
    Log("Start Save User data");
    Host::ICredentialStore& credentials = ClientServices::Credentials();
    // Both secrets are passed on even when empty, so clearing a password in memory is carried to
    // the store as well.
    credentials.Set(Host::CredentialEntry::AccountPassword, datas->userLoginInfo.password);
    credentials.Set(Host::CredentialEntry::AccessToken, datas->userLoginInfo.fbID);
    ClientServices::Settings().SetString(GameDefine::USER_ZORVEX_LOCALDATA, datas->ToJson());
    // Finished timers are removed here so that the list does not grow with each save.
    std::erase_if(pendingFlushes_, [](const Host::RoutineHandle& h) { return !h.IsRunning(); });
    if (gameObject().activeInHierarchy()) {
        // Each save starts its own timer and leaves earlier ones running, so three quick saves
        // lead to three delayed flushes.
        Host::RoutineHandle handle = StartCoroutine(DelaySaveData());
        if (handle) {
            pendingFlushes_.push_back(handle);
        }
    } else {
        // Without a live object no timer can run: flush at once rather than never.
        ClientServices::Settings().Save();
    }
}

// The text was already handed to the settings store by SaveData, so this flushes whatever is
// newest there and not the text from the moment the timer began.
Host::Routine GameDataManager::DelaySaveData() {
    co_await Host::WaitForSeconds(kFlushDelaySeconds);
    ClientServices::Settings().Save();
    Log("Complete Save User data");
}

// The waiting timers are stopped first because this one flush covers them all. It does not
// serialise the record again, so a field changed without SaveData is not included.
void GameDataManager::ForceSave() {
    for (const Host::RoutineHandle& handle : pendingFlushes_) {
        StopCoroutine(handle);
    }
    pendingFlushes_.clear();
    ClientServices::Settings().Save();
}

std::size_t GameDataManager::PendingFlushes() const {
    std::size_t n = 0;
    for (const Host::RoutineHandle& h : pendingFlushes_) {
        // Handles of finished timers stay listed until the next save, so only those still running
        // are counted.
        n += h.IsRunning() ? 1 : 0;
    }
    return n;
}

void GameDataManager::OpenGame() {
    Log("Open game");
    if (UserSetting* setting = UserSetting::Instance()) {
        setting->UpdateState();
    }
}

// A paused app may be ended by the system before a delayed flush runs, so it is done now. Resuming
// needs no action.
void GameDataManager::OnApplicationPause(bool paused) {
    if (paused) {
        ForceSave();
    }
}

// Timers will not get to finish once the game quits, so the last changes are flushed here.
void GameDataManager::OnSingletonQuit() {
    ForceSave();
}
