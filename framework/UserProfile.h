#pragma once

#include "framework/BoosterCommodity.h"
#include "framework/CallbackEventObject.h"
#include "host/core/MonoSingleton.h"
#include "host/core/Delegate.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::Proto {
class InitClientResponseBean;
class LoginResponseBean;
} // namespace Core::Proto

// Listeners of one currency's amount.
using OnUpdateMoney = Host::Event<const BoosterCommodity&>;
using MoneyListener = Host::Delegate<void(const BoosterCommodity&)>;

// The signed-in player's identity and money.
class UserInfo {
public:
    std::int32_t userid = -1;
    std::string username = "user_name";
    std::string nickname = "nick_name";
    std::string avatar = "1";
    std::int32_t gender = 0;
    std::string mail;
    std::string phone;
    bool isNewUser = false;
    std::int64_t moneyRewardLoginFb = 0;
    // Shared so a listener may keep the entry it was given.
    std::vector<std::shared_ptr<BoosterCommodity>> boosters;
    std::int32_t star = 0;

    UserInfo() = default;
    explicit UserInfo(const Core::Proto::LoginResponseBean& reply);

    // Updates the entry of the same type in place, or appends the amount.
    void SetBooster(const BoosterCommodity& amount);
};

// Play statistics of the session (kept, not shown by this client).
class UserStat {
public:
    std::int32_t handPlay = 0;
    std::int64_t biggestPotWon = 0;
    std::string bestWinningHand;
    std::int32_t totalWin = 0;
    std::int32_t totalPlayed = 0;
    std::int64_t favStake = 0;

    static UserStat* Instance();
    void ChangeHandPlay(std::int32_t n);
    bool ChangeBiggestPotWon(std::int64_t pot);
    bool ChangeBestWinningHand(const std::string&) { return false; }
    void ChangeTotalPlayGame() { ++totalPlayed; }
    void ChangeTotalWinGame(bool won) {
        if (won) {
            ++totalWin;
        }
    }
    void ChangeFavStake(std::int64_t) {}
};

// The runtime user record.
class UserDatas {
public:
    std::optional<UserInfo> info = UserInfo();
    UserStat stat;

    // The current record of UserProfile; nullptr before the first login reply.
    static UserDatas* Instance();
    std::int32_t UserId() const { return info ? info->userid : -1; }
    std::shared_ptr<BoosterCommodity> GetBooster(BoosterType type) const;
    void UserLogin(const Core::Proto::LoginResponseBean& reply) { info.emplace(reply); }
    void SaveData();
};

// The server-sent client configuration of the init reply.
class GameConfig {
public:
    std::string urlDownload;
    std::string linkFanpage;
    bool isEnableIap = false;
    std::int32_t newVersion = 0;
    std::string linkStore;
    std::int64_t moneyRewardAds = 0;
    std::int64_t moneyRewardLoginFb = 0;

    GameConfig() = default;
    explicit GameConfig(const Core::Proto::InitClientResponseBean& reply);
};

// The signed-in player for the session: the user record, the client configuration and the listeners of
// money and profile fields (which survive a new login).
class UserProfile : public MonoSingleton<UserProfile> {
public:
    enum class UserTypeInfo : std::int32_t { NICKNAME = 0, AVATAR = 1, STAR = 2 };

    void InitClient(const Core::Proto::InitClientResponseBean& reply);
    // Rebuilds the user record, then picks the next scene by the game in progress.
    void UserLogin(const Core::Proto::LoginResponseBean& reply);
    // The record rebuild alone.
    void RebuildUser(const Core::Proto::LoginResponseBean& reply);

    UserDatas* GetUserDatas() { return userDatas ? &*userDatas : nullptr; }
    const GameConfig* GetGameConfig() const { return gameConfig ? &*gameConfig : nullptr; }
    std::int64_t GetMoneyRewardAds() const { return gameConfig ? gameConfig->moneyRewardAds : 0; }
    std::int64_t GetMoneyRewardLoginFb() const { return gameConfig ? gameConfig->moneyRewardLoginFb : 0; }
    std::shared_ptr<BoosterCommodity> GetBoosterByType(BoosterType type) const;

    void AddCallbackUpdateMoney(BoosterType type, const MoneyListener& listener);
    void RemoveCallbackUpdateMoney(BoosterType type, const MoneyListener& listener);
    // Stores the amount and tells the listeners of its type. Before any login it logs and does nothing.
    void ChangeBooster(const BoosterCommodity& amount);
    void ChangeBoosterValue(const BoosterCommodity& amount);

    // Adds the listener; the field's value then goes to all its listeners. Before any login it logs and does
    // nothing.
    void AddCallbackInfo(UserTypeInfo field, const CallbackObject& listener);
    void RemoveCallbackInfo(UserTypeInfo field, const CallbackObject& listener);
    // NICKNAME: the nickname, AVATAR: the avatar, anything else the empty string; nullopt without a record.
    std::optional<std::string> GetValueInfoByType(UserTypeInfo field) const;
    void ChangeInfoValue(UserTypeInfo field, const std::any& value);
    void ChangeNickname(const std::string& value);
    void ChangeAvatar(const std::string& value);
    void Save();

private:
    std::optional<UserDatas> userDatas;
    std::optional<std::map<BoosterType, OnUpdateMoney>> moneyCallbacks;
    std::optional<std::map<UserTypeInfo, CallbackEventObject>> infos;
    std::optional<GameConfig> gameConfig;
};
