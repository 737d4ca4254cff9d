/*
 * Checks how the local user record is read, defaulted, kept free of secrets and flushed to disk. A
 * test plants text in the settings store, calls LoadData and then inspects the three records
 * UserLoginInfo, UserLanguage and UserSetting, the stored text, the credential store and the log.
 * A counting store stands between GameDataManager and the in-memory database, which lets the tests
 * tell a write (SetString) from a flush (Save). Flush timing is driven by the runtime's virtual
 * clock, so a minute passes without real waiting.
 */
#include "framework/GameDataManager.h"

#include "framework/GameDefine.h"
#include "framework/SoundManager.h"
#include "framework/tests/FrameworkTestSupport.h"

namespace {

// Compared as a whole string, so field order, spelling and every default are part of the
// expectation: renaming or reordering a saved field breaks the first-run test.
constexpr const char* kFirstRun =
    R"({"userLoginInfo":{"hasLogined":false,"loginType":-1,"userName":"","password":"","isRequestLoginFB":false,)"
    R"("deviceID":"","fbID":""},"userLanguage":{"Language":"English"},"useSetting":{"isSound":true,"isMusic":true,)"
    R"("isVibrate":true,"isChatBubble":true,"isShowHandStrengthMeter":true,"isQuickChat":true,"isNoAds":false}})";

// Counts the store's flushes.
class CountingStore final : public Host::ISettingsStore {
public:
    bool HasKey(std::string_view key) const override { return inner->HasKey(key); }
    std::string GetString(std::string_view key, std::string_view d) const override {
        return inner->GetString(key, d);
    }
    using ISettingsStore::GetString;
    bool SetString(std::string_view key, std::string_view value) override {
        // Counted before the inner call, so the number is of attempts, whether or not the inner
        // store accepts them.
        ++writes;
        return inner->SetString(key, value);
    }
    bool DeleteKey(std::string_view key) override { return inner->DeleteKey(key); }
    bool Save() override {
        ++saves;
        return inner->Save();
    }
    // Public so that a test can plant a record directly, past the counters.
    std::unique_ptr<Host::SqliteSettingsStore> inner = Host::SqliteSettingsStore::InMemory();
    int writes = 0;
    int saves = 0;
};

class GameDataManagerTest : public FrameworkTest {
protected:
    // The counting store has to replace the base fixture's store before AddServices creates the
    // managers, so that every write and flush of GameDataManager is counted from its start.
    void SetUp() override {
        FrameworkTest::SetUp();
        ClientServices_Install();
        AddServices();
        manager = GameDataManager::Instance();
    }
    void ClientServices_Install();
    std::string Saved() const { return store.GetString(GameDefine::USER_ZORVEX_LOCALDATA); }
    // Writes to the inner store, which leaves writes at 0; tests that expect LoadData not to write
    // depend on this.
    void Store(const std::string& text) { store.inner->SetString(GameDefine::USER_ZORVEX_LOCALDATA, text); }

    CountingStore store;
    GameDataManager* manager = nullptr;
};

} // namespace

#include "framework/ClientServices.h"

namespace {

// The same list as in FrameworkTest::SetUp with only the settings store exchanged; a service added
// there has to be added here too.
void GameDataManagerTest::ClientServices_Install() {
    ClientServices::Install({&store, &credentials, &device, &localisation, audio.get()});
}

TEST_F(GameDataManagerTest, FirstRunWritesTheExactDefaultRecord) {
    // With no record under the key, loading creates the default one and writes it immediately.
    manager->LoadData();
    EXPECT_EQ(Saved(), kFirstRun);
    EXPECT_TRUE(log.Contains("Create New User data"));
    const UserLoginInfo* login = UserLoginInfo::Instance();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->loginType, -1);
    EXPECT_EQ(UserLanguage::Instance()->Language, "English");
    EXPECT_FALSE(UserSetting::Instance()->isNoAds);
    EXPECT_TRUE(UserSetting::Instance()->isQuickChat);
}

TEST_F(GameDataManagerTest, TolerantReading) {
    // A partial record: one switch is given, the other switches and two whole groups are absent,
    // and "extra" is unknown. Absent values take their defaults and the unknown one is ignored.
    Store(R"({"useSetting":{"isSound":false},"extra":[1,2]})");
    manager->LoadData();
    const UserSetting* s = UserSetting::Instance();
    EXPECT_FALSE(s->isSound);
    EXPECT_TRUE(s->isMusic);
    EXPECT_TRUE(s->isVibrate);
    EXPECT_FALSE(s->isNoAds);
    EXPECT_EQ(UserLoginInfo::Instance()->loginType, -1);
    EXPECT_FALSE(UserLoginInfo::Instance()->hasLogined);
    // Filling in defaults is not a reason to rewrite the stored text.
    EXPECT_EQ(store.writes, 0);
}

TEST_F(GameDataManagerTest, UnknownKindIsKeptAndPassesNoCheck) {
    // 7 is none of the known login kinds. It is kept as read and not reset to -1, and since the
    // device id is filled in, CheckDeviceID fails because of the kind and not because of an empty
    // id.
    Store(R"({"userLoginInfo":{"hasLogined":true,"loginType":7,"userName":"a","deviceID":"d"}})");
    manager->LoadData();
    const UserLoginInfo* login = UserLoginInfo::Instance();
    EXPECT_EQ(login->loginType, 7);
    EXPECT_FALSE(login->CheckDeviceID());
    EXPECT_FALSE(login->CheckUserNameAndPass());
    EXPECT_FALSE(login->CheckFBID());
}

TEST_F(GameDataManagerTest, MistypedValuesKeepTheirDefaults) {
    // Values of the wrong type are not converted: "2" does not become 2, 1 does not become true,
    // and 5 does not become "5". Each such field falls back alone, without rejecting the record.
    Store(R"({"userLoginInfo":{"loginType":"2","hasLogined":1,"userName":5},"useSetting":{"isVibrate":"no"},)"
          R"("userLanguage":{"Language":null}})");
    manager->LoadData();
    EXPECT_EQ(UserLoginInfo::Instance()->loginType, -1);
    EXPECT_FALSE(UserLoginInfo::Instance()->hasLogined);
    EXPECT_EQ(UserLoginInfo::Instance()->userName, "");
    EXPECT_TRUE(UserSetting::Instance()->isVibrate);
    EXPECT_EQ(UserLanguage::Instance()->Language, "English");
}

TEST_F(GameDataManagerTest, UnreadableTextGivesANewRecordUnwrittenAndLogsNoneOfIt) {
    // Covers empty text, text that is no JSON, and valid JSON whose top level is not an object. An
    // empty stored text differs from a missing key: the first run writes a default record, while
    // here the unreadable text stays as it is.
    for (const char* text : {"", "not json secret-ish", "[1,2]", "42", R"("string")"}) {
        Store(text);
        store.writes = 0;
        manager->LoadData();
        EXPECT_EQ(UserLoginInfo::Instance()->loginType, -1) << text;
        EXPECT_EQ(store.writes, 0) << text;
    }
    // Looked up once after the loop, so it shows that the message appeared, not that each input
    // logged it.
    EXPECT_TRUE(log.Contains("CAN NOT PARSE USER DATA: "));
    // The rejected text may contain a password, so the message must not quote it.
    EXPECT_FALSE(log.Contains("secret-ish"));
}

TEST_F(GameDataManagerTest, LegacySecretsMoveToTheCredentialStoreAtOnce) {
    // A record in the older layout, with both secrets in plain text.
    Store(R"({"userLoginInfo":{"hasLogined":true,"loginType":0,"userName":"bob","password":"hunter22",)"
          R"("deviceID":"dev-123","fbID":"EAAB-token"}})");
    manager->LoadData();
    const UserLoginInfo* login = UserLoginInfo::Instance();
    // The record in memory keeps the secrets, so the login checks still work after the text has
    // been blanked.
    EXPECT_EQ(login->password, "hunter22");
    EXPECT_EQ(login->fbID, "EAAB-token");
    EXPECT_TRUE(login->CheckUserNameAndPass());
    // Rewritten at once: secrets in the credential store, blank in the text.
    EXPECT_EQ(credentials.Get(Host::CredentialEntry::AccountPassword), "hunter22");
    EXPECT_EQ(credentials.Get(Host::CredentialEntry::AccessToken), "EAAB-token");
    const std::string saved = Saved();
    EXPECT_EQ(saved.find("hunter22"), std::string::npos);
    EXPECT_EQ(saved.find("EAAB-token"), std::string::npos);
    // Shows that only the secrets were removed; a rewrite that lost the whole record would satisfy
    // the two checks above as well.
    EXPECT_NE(saved.find(R"("userName":"bob")"), std::string::npos);
    // The logged text is built from the record with the secrets and the device id blanked.
    const std::string all = log.All();
    EXPECT_EQ(all.find("hunter22"), std::string::npos);
    EXPECT_EQ(all.find("EAAB-token"), std::string::npos);
    // The device id is asserted absent from the log only; nothing is claimed here about the saved
    // text.
    EXPECT_EQ(all.find("dev-123"), std::string::npos);
    EXPECT_TRUE(log.Contains(
        R"(PARSE JSON SUCCESS: {"userLoginInfo":{"hasLogined":true,"loginType":0,"userName":"bob","password":"")"));
}

TEST_F(GameDataManagerTest, SecretsComeFromTheCredentialStoreWhenTheTextHasNone) {
    // Both secrets are in place before LoadData, which merges them into the blank fields of the
    // record.
    credentials.Set(Host::CredentialEntry::AccountPassword, "pw");
    credentials.Set(Host::CredentialEntry::AccessToken, "tok");
    Store(R"({"userLoginInfo":{"hasLogined":true,"loginType":0,"userName":"bob","password":"","fbID":""}})");
    manager->LoadData();
    EXPECT_EQ(UserLoginInfo::Instance()->password, "pw");
    EXPECT_EQ(UserLoginInfo::Instance()->fbID, "tok");
    // The text holds no secret to move out, so loading leaves it unwritten.
    EXPECT_EQ(store.writes, 0);
}

TEST_F(GameDataManagerTest, SavedTextNeverHoldsTheSecrets) {
    manager->LoadData();
    UserLoginInfo* login = UserLoginInfo::Instance();
    login->SetData("carol", "s3cret-pass");
    // The token is linked beside the account login: both secrets have to be in the credential
    // store afterwards.
    login->LinkFB("fb-access-token");
    EXPECT_EQ(Saved().find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(Saved().find("fb-access-token"), std::string::npos);
    EXPECT_EQ(credentials.Get(Host::CredentialEntry::AccountPassword), "s3cret-pass");
    EXPECT_EQ(credentials.Get(Host::CredentialEntry::AccessToken), "fb-access-token");
    EXPECT_FALSE(log.Contains("s3cret-pass"));
    EXPECT_FALSE(log.Contains("fb-access-token"));
    // Changing to a guest login also removes the stored password, so it does not outlive the
    // account login it belonged to.
    login->SetData(UserLoginInfo::GUEST, "device-1");
    EXPECT_FALSE(credentials.Has(Host::CredentialEntry::AccountPassword));
}

TEST_F(GameDataManagerTest, LoginRecordOperations) {
    manager->LoadData();
    UserLoginInfo* login = UserLoginInfo::Instance();
    login->SetData(UserLoginInfo::FACEBOOK, "token-1");
    EXPECT_TRUE(login->CheckFBID());
    // Clearing resets the kind but keeps the linked token and the mark of an earlier login.
    login->ClearLoginData();
    EXPECT_EQ(login->loginType, UserLoginInfo::NONE);
    EXPECT_TRUE(login->isLinkFB());
    EXPECT_TRUE(login->hasLogined);
    // An empty id is refused: the kind stays NONE, whereas the next call with "dev" changes it to
    // GUEST.
    login->SetData(UserLoginInfo::GUEST, "");
    EXPECT_EQ(login->loginType, UserLoginInfo::NONE);
    login->SetData(UserLoginInfo::GUEST, "dev");
    EXPECT_TRUE(login->CheckDeviceID());
    // The counterpart of ClearLoginData: Exit drops hasLogined and keeps the kind.
    login->Exit();
    EXPECT_FALSE(login->hasLogined);
    EXPECT_EQ(login->loginType, UserLoginInfo::GUEST);
    // The two-string form logs the empty pair and still sets the kind to ACCOUNT, unlike the guest
    // form above.
    login->SetData("", "");
    EXPECT_TRUE(log.Contains("USER NAME AND PASSWORD EMPTY"));
    EXPECT_EQ(login->loginType, UserLoginInfo::ACCOUNT);
}

TEST_F(GameDataManagerTest, SoundSwitchSavesOnlyOnAChangeAndSwitchesBoth) {
    manager->LoadData();
    store.writes = 0;
    UserSetting* s = UserSetting::Instance();
    // Sound is on by default, so this is no change and must not cause a write.
    s->ChangeStateSound(true);
    EXPECT_EQ(store.writes, 0);
    // One call turns off sound and music together, in the record and in SoundManager, and still
    // costs a single write.
    s->ChangeStateSound(false);
    EXPECT_EQ(store.writes, 1);
    EXPECT_FALSE(s->isMusic);
    EXPECT_FALSE(SoundManager::Instance()->isSound);
    EXPECT_FALSE(SoundManager::Instance()->isMusic);
    // Only the second vibrate call changes anything, which brings the total to 1 + 0 + 1 = 2.
    s->ChangeStateVibrate(true);
    s->ChangeStateVibrate(false);
    EXPECT_EQ(store.writes, 2);
}

TEST_F(GameDataManagerTest, EachWriteFlushesWithinSixtySecondsAndAPauseFlushesAtOnce) {
    manager->LoadData();
    // The default record written by LoadData has its own flush pending; it has to pass before the
    // counters are reset, or it would be counted below.
    Seconds(61.0); // the first run's own flush
    store.saves = 0;
    store.writes = 0;
    UserSetting* s = UserSetting::Instance();
    // Quick chat starts on and the argument alternates from false, so each of the ten calls is a
    // real change and writes once, at seconds 0 to 9.
    for (int i = 0; i < 10; ++i) {
        s->ChangeStateQuickChat(i % 2 != 0);
        Seconds(1.0);
    }
    EXPECT_EQ(store.writes, 10);
    // Now at second 59, just before the first write's flush is due at 60.
    Seconds(49.0);
    EXPECT_EQ(store.saves, 0);
    // At 60.5 only the first flush has run; the second is due at 61.
    Seconds(1.5);
    EXPECT_EQ(store.saves, 1);
    // At 70.5 the last one, due at 69, has run too: ten writes gave ten flushes, because a new
    // write neither postpones nor replaces an earlier flush.
    Seconds(10.0);
    EXPECT_EQ(store.saves, 10);
    EXPECT_EQ(manager->PendingFlushes(), 0u);

    s->ChangeStateChatBuble(false);
    s->ChangeStateShowHandMeter(false);
    // Two writes are pending, yet the pause saves once, from 10 to 11, and empties the pending
    // list.
    runtime->SetPaused(true);
    EXPECT_EQ(store.saves, 11);
    EXPECT_EQ(manager->PendingFlushes(), 0u);
    runtime->SetPaused(false);
    // Longer than the sixty seconds, to show that the flushes dropped by the pause do not run
    // later.
    Seconds(70.0);
    EXPECT_EQ(store.saves, 11);
}

TEST_F(GameDataManagerTest, QuitFlushesAtOnce) {
    manager->LoadData();
    UserLanguage::Instance()->ChangeLanguage("Vietnamese");
    store.saves = 0;
    runtime->Quit();
    // The default record and the language change are both still pending, and quitting covers them
    // with one save.
    EXPECT_EQ(store.saves, 1);
    EXPECT_NE(Saved().find(R"("Language":"Vietnamese")"), std::string::npos);
}

TEST_F(GameDataManagerTest, LoadingRoutineAppliesTheSavedSwitches) {
    // Both switches are on by default, so finding them off in SoundManager shows that the saved
    // values were applied.
    Store(R"({"useSetting":{"isSound":false,"isMusic":false}})");
    bool done = false;
    // A bare component whose only job is to own the coroutine.
    struct Runner : Host::Component {};
    Host::GameObject& host = Host::GameObject::Create("runner");
    auto& runner = host.AddComponent<Runner>();
    // The coroutine uses this lambda's captures after its first suspension, so the closure must
    // stay alive until it ends. Keeping it in a named local does that; a temporary lambda would be
    // gone by then.
    auto routine = [&]() -> Host::Routine {
        co_await manager->OnLoadData();
        done = true;
    };
    runner.StartCoroutine(routine());
    EXPECT_TRUE(runtime->StepUntil([&] { return done; }, 0.05f, 10));
    EXPECT_FALSE(SoundManager::Instance()->isSound);
    EXPECT_FALSE(SoundManager::Instance()->isMusic);
    EXPECT_TRUE(log.Contains("Open game"));
}

} // namespace
