/*
 * Holds the signed-in player's record and the client configuration, and tells listeners when money
 * or a profile field changes. Server replies fill the record and the configuration; later changes
 * go through UserProfile, which writes the record first and then invokes the listeners of that
 * currency or field. The static Instance methods of UserDatas and UserStat reach into the same
 * record and give null while there is none. Saving is passed on to GameDataManager.
 */
#include "framework/UserProfile.h"

#include "framework/GameDataManager.h"
#include "messages/base.h"
#include "messages/userMessage.h"

// ---- UserInfo, UserStat, UserDatas, GameConfig ----------------------------------------------------------

UserInfo::UserInfo(const Core::Proto::LoginResponseBean& reply)
    : userid(reply.UserId()), username(reply.UserName()), nickname(reply.NickName()),
      avatar(reply.AvatarUrl()), gender(reply.Gender()), mail(reply.Mail()), phone(reply.Phone()),
      isNewUser(reply.IsNewUser()), moneyRewardLoginFb(reply.MoneyRewardLoginFB()) {
    // The two balances of the reply become typed entries, which is the form GetBooster searches
    // and SetBooster updates.
    boosters.push_back(std::make_shared<BoosterCommodity>(BoosterType::GOLD, reply.Gold()));
    boosters.push_back(std::make_shared<BoosterCommodity>(BoosterType::SILVER, reply.Silver()));
}

// An existing entry is changed through its shared pointer, so whoever holds that entry sees the
// new value. A new type gets its own copy, independent of the argument.
void UserInfo::SetBooster(const BoosterCommodity& amount) {
    for (auto& entry : boosters) {
        if (entry->type == amount.type) {
            entry->value = amount.value;
            return;
        }
    }
    boosters.push_back(std::make_shared<BoosterCommodity>(amount));
}

// The pointer leads into the current record. A new login destroys that record, so fetch it again
// instead of keeping it.
UserStat* UserStat::Instance() {
    UserDatas* datas = UserDatas::Instance();
    return datas != nullptr ? &datas->stat : nullptr;
}

// Adds n to the count instead of setting it: 4 hands with n = 2 become 6. Each call saves.
void UserStat::ChangeHandPlay(std::int32_t n) {
    handPlay += n;
    GameDataManager* data = GameDataManager::Instance();
    data->SaveData();
}

// Only a strictly larger pot counts: with 500 stored, another 500 returns false without saving,
// while 501 is stored, saved and returns true.
bool UserStat::ChangeBiggestPotWon(std::int64_t pot) {
    if (pot <= biggestPotWon) {
        return false;
    }
    biggestPotWon = pot;
    GameDataManager* data = GameDataManager::Instance();
    data->SaveData();
    return true;
}

UserDatas* UserDatas::Instance() {
    UserProfile* profile = UserProfile::ExistingInstance();
    return profile != nullptr ? profile->GetUserDatas() : nullptr;
}

// Null means either that there is no player info or that it has no entry of this type.
std::shared_ptr<BoosterCommodity> UserDatas::GetBooster(BoosterType type) const {
    if (!info) {
        return nullptr;
    }
    for (const auto& entry : info->boosters) {
        if (entry->type == type) {
            return entry;
        }
    }
    return nullptr;
}

void UserDatas::SaveData() {
    GameDataManager* data = GameDataManager::Instance();
    data->SaveData();
}

GameConfig::GameConfig(const Core::Proto::InitClientResponseBean& reply)
    : urlDownload(reply.UrlDownload()), linkFanpage(reply.LinkFanpage()), isEnableIap(reply.IsEnableIap()),
      newVersion(reply.NewVersion()), linkStore(reply.LinkStore()), moneyRewardAds(reply.MoneyRewardAds()),
      moneyRewardLoginFb(reply.MoneyRewardLoginFB()) {}

// ---- UserProfile ----------------------------------------------------------------------------------------

void UserProfile::InitClient(const Core::Proto::InitClientResponseBean& reply) {
    gameConfig.emplace(reply);
}

// The old record goes as a whole, play statistics included. The listener maps and the
// configuration are separate members and stay, but no listener is called here.
void UserProfile::RebuildUser(const Core::Proto::LoginResponseBean& reply) {
    userDatas.emplace();
    userDatas->UserLogin(reply);
}

std::shared_ptr<BoosterCommodity> UserProfile::GetBoosterByType(BoosterType type) const {
    return userDatas ? userDatas->GetBooster(type) : nullptr;
}

// Works before a login too: the listener is then only registered. If an amount exists, the new
// listener alone is called with it.
void UserProfile::AddCallbackUpdateMoney(BoosterType type, const MoneyListener& listener) {
    if (!moneyCallbacks) {
        moneyCallbacks.emplace();
    }
    (*moneyCallbacks)[type].Add(listener);
    if (auto entry = GetBoosterByType(type)) {
        listener(*entry);
    }
}

void UserProfile::RemoveCallbackUpdateMoney(BoosterType type, const MoneyListener& listener) {
    if (!moneyCallbacks) {
        moneyCallbacks.emplace();
    }
    if (auto it = moneyCallbacks->find(type); it != moneyCallbacks->end()) {
        it->second.Remove(listener);
    }
}

// The amount is stored before the listeners run, so one that calls GetBoosterByType during the
// call reads the new value.
void UserProfile::ChangeBooster(const BoosterCommodity& amount) {
    if (!userDatas || !userDatas->info) {
        Host::Debug::LogError("ChangeBooster before any login: ignored");
        return;
    }
    userDatas->info->SetBooster(amount);
    ChangeBoosterValue(amount);
}

// Only notifies and stores nothing; a type without listeners is passed over.
void UserProfile::ChangeBoosterValue(const BoosterCommodity& amount) {
    if (!moneyCallbacks) {
        return;
    }
    if (auto it = moneyCallbacks->find(amount.type); it != moneyCallbacks->end()) {
        it->second.Invoke(amount);
    }
}

void UserProfile::AddCallbackInfo(UserTypeInfo field, const CallbackObject& listener) {
    if (!userDatas || !userDatas->info) {
        Host::Debug::LogError("AddCallbackInfo before any login: ignored");
        return;
    }
    if (!infos) {
        infos.emplace();
    }
    (*infos)[field].Add(listener);
    // The new value goes through the whole list, so adding a third listener calls the first two
    // again; listeners must accept a repeated value. The payload is a std::string inside std::any.
    if (std::optional<std::string> value = GetValueInfoByType(field)) {
        ChangeInfoValue(field, std::any(*value));
    }
}

void UserProfile::RemoveCallbackInfo(UserTypeInfo field, const CallbackObject& listener) {
    if (!infos) {
        infos.emplace();
        return;
    }
    if (auto it = infos->find(field); it != infos->end()) {
        it->second.Remove(listener);
    }
}

// Only the nickname and the avatar need a record; the other fields answer without looking at it.
std::optional<std::string> UserProfile::GetValueInfoByType(UserTypeInfo field) const {
    switch (field) {
    case UserTypeInfo::NICKNAME:
    case UserTypeInfo::AVATAR:
        if (!userDatas || !userDatas->info) {
            return std::nullopt;
        }
        return field == UserTypeInfo::NICKNAME ? userDatas->info->nickname : userDatas->info->avatar;
    default:
        return std::string();
    }
}

void UserProfile::ChangeInfoValue(UserTypeInfo field, const std::any& value) {
    if (!infos) {
        return;
    }
    if (auto it = infos->find(field); it != infos->end()) {
        it->second.Invoke(value);
    }
}

// Stores, saves and then notifies, so listeners run when the record already holds the new name.
// There is no comparison with the old name: setting the same one again saves and notifies again.
void UserProfile::ChangeNickname(const std::string& value) {
    if (!userDatas || !userDatas->info) {
        Host::Debug::LogError("ChangeNickname before any login: ignored");
        return;
    }
    userDatas->info->nickname = value;
    Save();
    ChangeInfoValue(UserTypeInfo::NICKNAME, std::any(value));
}

// Keeps the order of ChangeNickname: the record is updated and saved before the avatar listeners
// run.
void UserProfile::ChangeAvatar(const std::string& value) {
    if (!userDatas || !userDatas->info) {
        Host::Debug::LogError("ChangeAvatar before any login: ignored");
        return;
    }
    userDatas->info->avatar = value;
    Save();
    ChangeInfoValue(UserTypeInfo::AVATAR, std::any(value));
}

void UserProfile::Save() {
    GameDataManager* data = GameDataManager::Instance();
    data->SaveData();
}
