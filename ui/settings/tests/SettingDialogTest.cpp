/*
 * Opens the settings dialog inside a test runtime and checks what its switches, language choosers,
 * side panels, links and sign-out do to the saved record, the screen and the device. The fixture
 * registers the components, loads the data and signs in a guest, so a test can begin with Show,
 * which returns the dialog once its slide is over. Tests then act in one of three ways: by calling
 * a handler or SetIsOn, by pressing a button component found by path, or by a driver click aimed
 * at an object in the scene. Results are read from the singletons, the recorded sounds and
 * addresses, and the log, where the count of save lines tells whether a change was written. Counts
 * are taken before and after an action, because opening a dialog and earlier steps leave entries
 * of their own.
 */
#include "ui/settings/SettingDialog.h"

#include "framework/BaseScene.h"
#include "framework/GameDataManager.h"
#include "framework/GameDefine.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/driver/Driver.h"
#include "host/ui/Canvas.h"
#include "host/ui/DrawList.h"
#include "host/ui/Dropdown.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "link/GameManagerServer.h"
#include "messages/userMessage.h"
#include "ui/settings/SettingsComponents.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Serves both as the device's identifier and as the guest login's credential, so one search of the
// labels and the log covers both uses.
constexpr const char* kDeviceId = "device-5d41402abc4b2a76b9719d911017c592";

// A listening socket on 127.0.0.1 that the game-server link connects to.
class LoopbackListener {
public:
    // Any failing step leaves port_ at 0, so a test has to check Port() before it connects.
    LoopbackListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system for a free one; a fixed
        // port could collide with another process.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The steps run in this order and stop at the first failure. getsockname comes last
        // because the chosen port is known only after bind, and it overwrites address with the
        // real one.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(listener_, 1) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    // peer_ stays -1 when no client was accepted, hence the check before closing it.
    ~LoopbackListener() {
        if (peer_ >= 0) {
            ::close(peer_);
        }
        ::close(listener_);
    }
    int Port() const { return port_; }
    // The system completes a connection from the listen queue, so the client can already count as
    // connected before this is called. Call it before PeerClosed, which reads from the accepted
    // socket.
    bool Accept() {
        pollfd p{listener_, POLLIN, 0};
        // The 5 s limit turns a client that never connects into a failed check; a bare accept
        // would block the whole run.
        if (::poll(&p, 1, 5000) != 1) {
            return false;
        }
        peer_ = ::accept(listener_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // The client closed its end (end of stream within 5 s).
    bool PeerClosed() {
        pollfd p{peer_, POLLIN, 0};
        // An end of stream also makes the socket readable, so poll wakes for it as well as for
        // data.
        if (::poll(&p, 1, 5000) != 1) {
            return false;
        }
        char byte = 0;
        // Only 0 means an orderly end. A byte still waiting gives 1 and a reset connection gives
        // -1, and both count as not closed.
        return ::recv(peer_, &byte, 1, 0) == 0;
    }

private:
    // -1 stands for no descriptor in both sockets.
    int listener_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

// Every test starts as a signed-in guest with user id 4242. The helpers hide the waiting for the
// slide, so a test that needs the dialog in mid-slide has to open it without Show.
class SettingDialogTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The component types must be known before the first Show builds the dialog from its
        // template.
        RegisterSettingsComponents();
        AddServices();
        AddHomeCanvas();
        device.deviceId = kDeviceId;
        GameDataManager::Instance()->LoadData();
        LanguageManager::Instance()->OnLoadData();
        // The login and the profile are set after the load, so the tests see this guest and this
        // user id rather than whatever the load produced.
        UserLoginInfo::Instance()->SetData(UserLoginInfo::GUEST, kDeviceId);
        Core::Proto::LoginResponseBean reply;
        reply.SetUserId(4242);
        UserProfile::Instance()->RebuildUser(reply);
        Frames(1);
    }

    // Opens the dialog and lets it slide in.
    SettingDialog* Show() {
        // A missing dialog throws instead of using ASSERT_NE, which needs a function returning
        // void. GoogleTest reports the exception as a failure of the test, with the log as its
        // text.
        SettingDialog* d = GameManager::Instance()->OnShowDialog<SettingDialog>(SettingDialog::kTemplatePath);
        if (d == nullptr) {
            throw std::runtime_error("the dialog did not open:\n" + log.All());
        }
        // Longer than the slide: at 0.3 s the panels are expected at their final positions, while
        // at 0.1 s a side panel is still between its two places.
        Seconds(0.3);
        return d;
    }
    // The dialog is deactivated, not destroyed, so pointers into it are still read after this and
    // after the next Show.
    void Close(SettingDialog& d) {
        d.ClickCloseDialog();
        Seconds(0.3);
    }
    // Counts the log lines written since the log began, so compare two readings rather than
    // expecting an absolute number.
    std::size_t Saves() const { return log.Count("Start Save User data"); }
    // A label that is not bound gives a text no test expects, so the comparison fails with a
    // readable value instead of dereferencing an empty reference.
    static std::string Text(const Host::WeakRef<Host::Ui::Text>& t) { return t ? t->text() : "<none>"; }
    // The path is relative to the dialog's root and must exist, because the result is dereferenced
    // straight after the check.
    static Host::GameObject& Child(SettingDialog& d, const std::string& path) {
        Host::Transform* t = d.transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // Presses the button component itself, without asking whether something lies over it; the
    // driver and ClickTargetAt are used where that matters. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    static void Press(SettingDialog& d, const std::string& path) {
        auto* button = Child(d, path).GetComponent<Host::Ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->Press());
    }
    // Null when no live toggle has the key, so callers assert the result before using it.
    static SettingLangTgl* LanguageToggle(SettingDialog& d, const std::string& key) {
        for (const auto& t : d.tgllanguage) {
            if (t && t->langKey == key) {
                return t.Get();
            }
        }
        return nullptr;
    }
};

// The one sound switch stands for two fields of the record, isSound and isMusic, and also has to
// reach the SoundManager.
TEST_F(SettingDialogTest, SoundSwitchOffStoresSoundAndMusicOffAndSavesOnce) {
    SettingDialog* d = Show();
    ASSERT_TRUE(d->tglSound);
    EXPECT_TRUE(d->tglSound->isOn());
    const std::size_t before = Saves();
    d->tglSound->SetIsOn(false);
    UserSetting* s = UserSetting::Instance();
    EXPECT_FALSE(s->isSound);
    EXPECT_FALSE(s->isMusic);
    EXPECT_FALSE(SoundManager::Instance()->isSound);
    EXPECT_EQ(Saves(), before + 1);
    // Off again, through the toggle and through a repeated notification: nothing more is saved.
    d->tglSound->SetIsOn(false);
    // Calls the handler with the toggle and the record already equal: it has to notice that
    // nothing changed and skip the save.
    d->ClickSound();
    EXPECT_EQ(Saves(), before + 1);
    // Searches the stored text itself, so it depends on the two keys being neighbours in this
    // order and on JSON written without spaces.
    EXPECT_NE(
        settings->GetString(GameDefine::USER_ZORVEX_LOCALDATA).find(R"("isSound":false,"isMusic":false)"),
        std::string::npos);
}

TEST_F(SettingDialogTest, EachOtherSwitchStoresOnlyItsOwnValueOnAChange) {
    SettingDialog* d = Show();
    UserSetting* s = UserSetting::Instance();
    // Pointers to members let one loop drive four switches: each row names the toggle, the record
    // field it must change and the handler behind it.
    struct Case {
        const char* name;
        Host::WeakRef<Host::Ui::Toggle> SettingDialog::*toggle;
        bool UserSetting::*field;
        void (SettingDialog::*handler)();
    };
    const Case cases[] = {
        {"vibrate", &SettingDialog::tglVibrate, &UserSetting::isVibrate, &SettingDialog::ClickVibrate},
        {"chat bubbles", &SettingDialog::tglChatBubble, &UserSetting::isChatBubble,
         &SettingDialog::ClickChatBubble},
        {"hand meter", &SettingDialog::tglHandStreght, &UserSetting::isShowHandStrengthMeter,
         &SettingDialog::ClickHandMeter},
        {"quick chat", &SettingDialog::tglQuickChat, &UserSetting::isQuickChat,
         &SettingDialog::ClickQuickChat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::Ui::Toggle* toggle = (d->*c.toggle).Get();
        ASSERT_NE(toggle, nullptr);
        // A copy of the record, not the defaults, because the rows build on each other: when the
        // hand meter's turn comes, vibrate and chat bubbles are already off.
        const UserSetting before = *s;
        const std::size_t saves = Saves();
        toggle->SetIsOn(false);
        EXPECT_FALSE(s->*c.field);
        EXPECT_EQ(Saves(), saves + 1);
        (d->*c.handler)();
        EXPECT_EQ(Saves(), saves + 1);
        // No other switch moved.
        UserSetting expected = before;
        // The snapshot with just this row's field turned off is what the record must now equal. A
        // handler wired to a neighbour's field would differ in two places.
        expected.*c.field = false;
        for (bool UserSetting::*other :
             {&UserSetting::isSound, &UserSetting::isMusic, &UserSetting::isVibrate,
              &UserSetting::isChatBubble, &UserSetting::isShowHandStrengthMeter, &UserSetting::isQuickChat}) {
            EXPECT_EQ(s->*other, expected.*other);
        }
    }
    // The next show reads the record back into the toggles without writing it.
    Close(*d);
    // Changes the record behind the dialog's back. The toggle was left off, so the next show has
    // to move it to on, and that move must not count as a user's change and save.
    s->isVibrate = true;
    const std::size_t saves = Saves();
    d = Show();
    EXPECT_TRUE(d->tglVibrate->isOn());
    EXPECT_FALSE(d->tglChatBubble->isOn());
    EXPECT_FALSE(d->tglQuickChat->isOn());
    EXPECT_TRUE(d->tglSound->isOn());
    EXPECT_EQ(Saves(), saves);
}

// The account panel may show the user id and a fingerprint, but the credentials must appear
// neither in a label nor in the log.
TEST_F(SettingDialogTest, GuestAccountPanelShowsTheIdsButNeverTheDeviceIdentifierOrTheToken) {
    SettingDialog* d = Show();
    EXPECT_EQ(Text(d->txtAccountType), "Guest account");
    EXPECT_EQ(Text(d->AccountID), "4242");
    EXPECT_EQ(Text(d->DeviceID), SettingDialog::DeviceFingerprint(kDeviceId));
    EXPECT_EQ(Text(d->DeviceID).size(), 8u);
    EXPECT_EQ(Text(d->FBID), "N/A");
    EXPECT_EQ(Text(d->txtVersion), "Version: 0.0.0-test");

    // A token stored by an earlier link: the line says so without showing it.
    Close(*d);
    UserLoginInfo::Instance()->LinkFB("EAAB-secret-access-token");
    d = Show();
    EXPECT_EQ(Text(d->FBID), SettingDialog::kFacebookLinked);
    // Goes through the texts found under the whole dialog, not just the account labels, so a
    // credential placed in some other label is caught too.
    for (Host::Ui::Text* t : d->gameObject().GetComponentsInChildren<Host::Ui::Text>(true)) {
        EXPECT_EQ(t->text().find("secret-access-token"), std::string::npos) << t->text();
        EXPECT_EQ(t->text().find(kDeviceId), std::string::npos) << t->text();
    }
    EXPECT_FALSE(log.Contains(kDeviceId));
    EXPECT_FALSE(log.Contains("secret-access-token"));
}

TEST_F(SettingDialogTest, AccountTitleFollowsTheLoginKindAndNoKindLeavesItAsItWas) {
    struct Case {
        std::function<void()> signIn;
        const char* title;
    };
    // The order of the rows matters. Cleared login data and the unknown kind 7 both expect the
    // title left by the Facebook row before them, which shows that it was kept; the guest row at
    // the end shows that the title can still change.
    const Case cases[] = {
        {[] { UserLoginInfo::Instance()->SetData("player", "pass-word"); }, "Game account"},
        {[] { UserLoginInfo::Instance()->SetData(UserLoginInfo::FACEBOOK, "token"); }, "Facebook account"},
        {[] { UserLoginInfo::Instance()->ClearLoginData(); }, "Facebook account"},
        {[] { UserLoginInfo::Instance()->loginType = 7; }, "Facebook account"},
        {[] { UserLoginInfo::Instance()->SetData(UserLoginInfo::GUEST, kDeviceId); }, "Guest account"},
    };
    SettingDialog* d = Show();
    for (const Case& c : cases) {
        // The dialog is closed before the login changes, because the title is taken from the login
        // at a show.
        Close(*d);
        c.signIn();
        d = Show();
        EXPECT_EQ(Text(d->txtAccountType), c.title);
    }
}

TEST_F(SettingDialogTest, DeviceFingerprintIsTheStartOfTheSha256) {
    // SHA-256 of "abc" starts with the bytes ba 78 16 bf, which give exactly the 8 digits
    // expected.
    EXPECT_EQ(SettingDialog::DeviceFingerprint("abc"), "ba7816bf");
    // An empty identifier gets the placeholder rather than the digest of an empty text, which
    // would look like a real device.
    EXPECT_EQ(SettingDialog::DeviceFingerprint(""), "N/A");
}

// SetValue runs the change handler, so the language, its saved copy and the account title are all
// expected to be new without another show.
TEST_F(SettingDialogTest, DropdownOptionZeroChoosesVietnameseAndRedrawsTheAccountTitle) {
    SettingDialog* d = Show();
    ASSERT_TRUE(d->dropLanguage);
    // The chooser shows the current language.
    EXPECT_EQ(d->dropLanguage->value(), 1);
    d->dropLanguage->SetValue(0);
    EXPECT_EQ(LanguageManager::Instance()->Language, "Vietnamese");
    EXPECT_EQ(UserLanguage::Instance()->Language, "Vietnamese");
    EXPECT_EQ(Text(d->txtAccountType), "Tài khoản khách");
    d->dropLanguage->SetValue(1);
    EXPECT_EQ(LanguageManager::Instance()->Language, "English");
    EXPECT_EQ(Text(d->txtAccountType), "Guest account");
}

// Showing the dialog repeatedly must not attach ChangeLanguage again: a toggle carrying one
// handler per show could save more than once for one change.
TEST_F(SettingDialogTest, AfterThreeShowsALanguageToggleChangesAndSavesTheLanguageOnce) {
    SettingDialog* d = nullptr;
    for (int i = 0; i < 3; ++i) {
        d = Show();
        Close(*d);
    }
    d = Show();
    SettingLangTgl* english = LanguageToggle(*d, "English");
    SettingLangTgl* vietnamese = LanguageToggle(*d, "Vietnamese");
    ASSERT_NE(english, nullptr);
    ASSERT_NE(vietnamese, nullptr);
    EXPECT_TRUE(english->isOn());
    EXPECT_FALSE(vietnamese->isOn());
    const std::size_t before = Saves();
    // Turning one toggle on also turns the other off, so two toggles move here, yet the language
    // may be saved just once.
    vietnamese->SetIsOn(true);
    EXPECT_FALSE(english->isOn());
    EXPECT_EQ(LanguageManager::Instance()->Language, "Vietnamese");
    EXPECT_EQ(UserLanguage::Instance()->Language, "Vietnamese");
    EXPECT_EQ(Saves(), before + 1);
    // The toggle does not redraw the account title; the next show reads the language back.
    EXPECT_EQ(Text(d->txtAccountType), "Guest account");
    Close(*d);
    d = Show();
    // The pointer was taken before the close and is still used, because the next show brings back
    // the same objects.
    EXPECT_TRUE(vietnamese->isOn());
    EXPECT_EQ(d->dropLanguage->value(), 0);
    EXPECT_EQ(Text(d->txtAccountType), "Tài khoản khách");
}

// The rows Hand1 to Hand10 run from the strongest hand to the weakest, and each name is looked up
// in the current language.
TEST_F(SettingDialogTest, HandNamesAreTheCommonsTextsInTheCurrentLanguage) {
    SettingDialog* d = Show();
    // Captures d by reference, so after the dialog is opened again the same lambda reads through
    // the new pointer.
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 1; i <= 10; ++i) {
            out.push_back(Child(*d, "Panel/pnHandRanking/Hand" + std::to_string(i) + "/Name")
                              .GetComponent<Host::Ui::Text>()
                              ->text());
        }
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Royal flush", "Straight flush", "Four of a kind",
                                                 "Full house", "Flush", "Straight", "Three of a kind",
                                                 "Two pairs", "One pair", "High card"}));
    Close(*d);
    // The language changes while the dialog is closed, so the names have to be looked up again
    // when the labels are enabled.
    LanguageManager::Instance()->ChangeLanguage("Vietnamese");
    d = Show();
    EXPECT_EQ(names().front(), "Thùng phá sảnh lớn");
    EXPECT_EQ(names().back(), "Mậu thầu");
}

// The number of sounds must not depend on which side panel happens to be out. Five equals the main
// panel and the four side panels together.
TEST_F(SettingDialogTest, HidingPlaysThePanelSoundFiveTimesWithOrWithoutASidePanelOpen) {
    SettingDialog* d = Show();
    // Drops the sounds played while opening, so that only those of the close are counted.
    audio->Clear();
    d->ClickCloseDialog();
    EXPECT_EQ(audio->CountOf("snd_PanelIn"), 5u);
    Seconds(0.3);
    EXPECT_FALSE(d->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(d->panel->localPosition().x, 1000.0f);

    d = Show();
    d->ClickHandRankingo(true);
    Seconds(0.3);
    audio->Clear();
    d->ClickCloseDialog();
    EXPECT_EQ(audio->CountOf("snd_PanelIn"), 5u);
    Seconds(0.3);
    // Closing the dialog also sends the open side panel back to its hidden place.
    EXPECT_FLOAT_EQ(d->pnHandRanking->localPosition().x, 300.0f);
}

TEST_F(SettingDialogTest, SidePanelsSlideToTheirPositionsFromTheirButtons) {
    SettingDialog* d = Show();
    EXPECT_FLOAT_EQ(d->panel->localPosition().x, 375.0f);
    struct Case {
        const char* open;
        Host::WeakRef<Host::Transform> SettingDialog::*sidePanel;
        const char* close;
    };
    const Case cases[] = {
        {"btnAccountInfo", &SettingDialog::pnAccountInfo, "Panel/pnAccountInfo/btnClose"},
        {"btnHandRanking", &SettingDialog::pnHandRanking, "Panel/pnHandRanking/btnClose"},
        {"btnSupport", &SettingDialog::pnSupport, "Panel/pnSupport/btnClose"},
        {"btnLanguage", &SettingDialog::pnLanguage, "Panel/pnLanguage/btnClose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        Host::Transform* side = (d->*c.sidePanel).Get();
        ASSERT_NE(side, nullptr);
        // Each row finds its side panel hidden, because the pass over the row ends by closing it.
        EXPECT_FLOAT_EQ(side->localPosition().x, 300.0f);
        const float y = side->localPosition().y;
        audio->Clear();
        Press(*d, std::string("Panel/Body/Content/") + c.open);
        EXPECT_EQ(audio->CountOf("snd_PanelIn"), 1u);
        EXPECT_EQ(audio->CountOf("button_click"), 1u);
        Seconds(0.1);
        // Sampled in mid-slide, strictly between the hidden 300 and the shown -270, to prove that
        // the panel moves there gradually instead of jumping.
        EXPECT_GT(side->localPosition().x, -270.0f);
        EXPECT_LT(side->localPosition().x, 300.0f);
        Seconds(0.2);
        // Exact equality on purpose: the slide has to end on the target value itself, without a
        // remainder from the last step, and leave y and z as they were.
        EXPECT_EQ(side->localPosition().x, -270.0f);
        EXPECT_EQ(side->localPosition().y, y);
        EXPECT_EQ(side->localPosition().z, 0.0f);
        Press(*d, c.close);
        Seconds(0.3);
        EXPECT_FLOAT_EQ(side->localPosition().x, 300.0f);
    }
    // A show places the account panel back at once (Clear) even when it was left open.
    d->ClickAccountInfo(true);
    Seconds(0.3);
    // Called directly on the open dialog, with empty data and no callback. No time passes before
    // the check, so the panel has to be placed at once, not slid.
    d->OnShow({}, {});
    EXPECT_FLOAT_EQ(d->pnAccountInfo->localPosition().x, 300.0f);
}

// One side panel at a time: a button's panel comes in front and any other slides back, also when the
// button is pressed again while its panel is behind another.
// A language change re-renders every keyed text on screen at once: the open hand-ranking panel and the
// dialog's own labels, without closing anything; a hidden label follows when it is shown again.
TEST_F(SettingDialogTest, LanguageChangeRedrawsTheTextsOnScreenAtOnce) {
    SettingDialog* d = Show();
    d->ClickHandRankingo(true);
    Seconds(0.3);
    const auto text = [&](const std::string& path) {
        return Child(*d, path).GetComponent<Host::Ui::Text>()->text();
    };
    EXPECT_EQ(text("Panel/pnHandRanking/Hand5/Name"), "Flush");
    EXPECT_EQ(text("Panel/Body/Content/Title"), "Settings");
    EXPECT_EQ(text("Panel/Body/Content/RowSound/Label"), "Sound");
    Host::GameObject& support = Child(*d, "Panel/pnSupport/Title");
    // An inactive label is the special case: it may miss the change itself but must show the new
    // language once it is active again.
    support.SetActive(false);
    LanguageManager::Instance()->ChangeLanguage("Vietnamese");
    // No frame is run between the change and this reading, so the redraw has to happen within the
    // ChangeLanguage call.
    EXPECT_EQ(text("Panel/pnHandRanking/Hand5/Name"), "Thùng");
    EXPECT_EQ(text("Panel/Body/Content/Title"), "Cài đặt");
    EXPECT_EQ(text("Panel/Body/Content/RowSound/Label"), "Âm thanh");
    support.SetActive(true);
    EXPECT_EQ(text("Panel/pnSupport/Title"), "Hỗ trợ");
    LanguageManager::Instance()->ChangeLanguage("English");
    EXPECT_EQ(text("Panel/Body/Content/Title"), "Settings");
    EXPECT_EQ(text("Panel/pnHandRanking/Hand5/Name"), "Flush");
}

TEST_F(SettingDialogTest, SidePanelsShowOneAtATimeAndAPressBringsItsPanelForward) {
    SettingDialog* d = Show();
    Host::Transform* account = d->pnAccountInfo.Get();
    Host::Transform* ranking = d->pnHandRanking.Get();
    Host::Transform* support = d->pnSupport.Get();
    ASSERT_TRUE(account && ranking && support);
    // Siblings are drawn in index order, so the higher index lies on top.
    const auto inFront = [](Host::Transform* a, Host::Transform* b) {
        return a->GetSiblingIndex() > b->GetSiblingIndex();
    };
    Press(*d, "Panel/Body/Content/btnAccountInfo");
    Seconds(0.3);
    audio->Clear();
    Press(*d, "Panel/Body/Content/btnHandRanking");
    // Two panels move here, the ranking panel in and the account panel out, but the sound is
    // played once.
    EXPECT_EQ(audio->CountOf("snd_PanelIn"), 1u);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ranking->localPosition().x, -270.0f);
    EXPECT_FLOAT_EQ(account->localPosition().x, 300.0f);
    EXPECT_TRUE(inFront(ranking, account));
    // The account panel has been opened before and now lies behind the ranking panel, so sliding
    // it in is not enough: it must also come to the front.
    Press(*d, "Panel/Body/Content/btnAccountInfo");
    Seconds(0.3);
    EXPECT_FLOAT_EQ(account->localPosition().x, -270.0f);
    EXPECT_FLOAT_EQ(ranking->localPosition().x, 300.0f);
    EXPECT_TRUE(inFront(account, ranking));
    EXPECT_TRUE(inFront(account, support));
    EXPECT_FLOAT_EQ(support->localPosition().x, 300.0f);
}

// Whatever order the side panels were opened and closed in, every row of the list takes its press and no
// side panel is drawn over it: a closed panel goes back behind the list (its hidden place lies inside the
// dialog), also after the dialog was closed and opened again.
TEST_F(SettingDialogTest, EveryRowTakesItsPressAfterTheSidePanelsOpenAndCloseInAnyOrder) {
    SettingDialog* d = Show();
    // The driver clicks at an object's place on the screen, so a side panel lying over a row would
    // take the click; Press would not notice that.
    Host::Driver::Driver driver(*runtime, nullptr, 1.0f / 60);
    const std::string root = "HomeCanvas/Dialogs/SettingDialogs/Panel/";
    const std::string content = root + "Body/Content/";
    struct SidePanel {
        const char* open;
        const char* name;
    };
    const SidePanel panels[] = {{"btnAccountInfo", "pnAccountInfo"},
                                {"btnHandRanking", "pnHandRanking"},
                                {"btnSupport", "pnSupport"},
                                {"btnLanguage", "pnLanguage"}};
    // Goes through the panel's own close button, so it also proves that the open panel can be
    // reached. A failed ASSERT ends only this lambda.
    const auto openAndClose = [&](const SidePanel& p) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(driver.Click(content + p.open)) << driver.lastError();
        driver.WaitSeconds(0.3);
        EXPECT_FLOAT_EQ(driver.Find(root + p.name)->transform().localPosition().x, -270.0f);
        ASSERT_TRUE(driver.Click(root + p.name + "/btnClose")) << driver.lastError();
        driver.WaitSeconds(0.3);
    };
    const auto bounds = [](const Host::Ui::DrawItem& item) {
        // The smallest upright rectangle around the four corners, whatever order they come in.
        Host::Vec2 lo = item.corners[0], hi = item.corners[0];
        for (const Host::Vec2& c : item.corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        return Host::Ui::Rect::FromMinMax(lo, hi);
    };
    // The side panel of which a graphic is drawn after (over) the row's first graphic, on the row's rect.
    const auto coveredBy = [&](const std::string& row) -> std::string {
        Host::GameObject* object = driver.Find(row);
        // The two failure texts are not empty, so a comparison with "" fails and names the cause;
        // an empty result means that nothing covers the row.
        if (object == nullptr) {
            return "no row";
        }
        // Positions may have changed since the last layout, and the draw list would otherwise be
        // compared with outdated corners.
        Host::Ui::RebuildLayouts();
        const std::vector<Host::Ui::DrawItem> items = Host::Ui::BuildDrawList();
        std::optional<std::size_t> first;
        for (std::size_t i = 0; i < items.size() && !first; ++i) {
            if (items[i].graphic->transform().IsChildOf(object->transform())) {
                first = i;
            }
        }
        if (!first) {
            return "the row is not drawn";
        }
        const Host::Ui::Rect rowRect = bounds(items[*first]);
        // Later items are painted over earlier ones, so only those after the row's first graphic
        // can cover it.
        for (std::size_t i = *first + 1; i < items.size(); ++i) {
            for (const SidePanel& p : panels) {
                Host::GameObject* panel = driver.Find(root + p.name);
                if (items[i].graphic->transform().IsChildOf(panel->transform()) &&
                    !bounds(items[i]).Intersect(rowRect).Empty()) {
                    return p.name;
                }
            }
        }
        return "";
    };
    const auto everyRowTakesItsPress = [&] {
        for (const char* t : {"RowSound/tglSound", "RowVibrate/tglVibrate", "RowChatBubble/tglChatBubble",
                              "RowHandStreght/tglHandStreght", "RowQuickChat/tglQuickChat"}) {
            SCOPED_TRACE(t);
            EXPECT_EQ(coveredBy(content + t), "");
            // Each toggle is flipped and then set back, so a pass leaves the switches as it found
            // them and can be repeated for every order.
            const bool was = driver.Find(content + t)->GetComponent<Host::Ui::Toggle>()->isOn();
            EXPECT_TRUE(driver.SetToggle(content + t, !was)) << driver.lastError();
            EXPECT_TRUE(driver.SetToggle(content + t, was)) << driver.lastError();
        }
        // The language chooser opens its list, and a press beside the list closes it.
        EXPECT_EQ(coveredBy(content + "RowLanguage/dropLanguage"), "");
        EXPECT_TRUE(driver.Click(content + "RowLanguage/dropLanguage")) << driver.lastError();
        EXPECT_TRUE(driver.Click("Blocker")) << driver.lastError();
        // A list left open would keep its blocker over the screen and take the clicks that follow.
        EXPECT_EQ(driver.Find("Dropdown List"), nullptr);
        for (const SidePanel& p : panels) {
            SCOPED_TRACE(p.open);
            EXPECT_EQ(coveredBy(content + p.open), "");
            openAndClose(p);
        }
        // Starts the list afresh, since this lambda runs many times and expects exactly three
        // addresses from each pass.
        device.openedUrls.clear();
        for (const char* link : {"Links/btnPrivacy", "Links/btnTerm", "Links/btnService"}) {
            SCOPED_TRACE(link);
            EXPECT_EQ(coveredBy(content + link), "");
            EXPECT_TRUE(driver.Click(content + link)) << driver.lastError();
        }
        EXPECT_EQ(device.openedUrls.size(), 3u);
        // Sign-out ends the session: only where its press goes is checked.
        EXPECT_EQ(coveredBy(content + "btnSignOut"), "");
        Host::GameObject* signOut = driver.Find(content + "btnSignOut");
        auto* rt = signOut->GetComponent<Host::Ui::RectTransform>();
        // The centre of the local rect is turned into a world point and only asked for its click
        // target; nothing is pressed, so the session survives for the next order.
        const Host::Ui::Rect r = rt->rect();
        EXPECT_EQ(Host::Ui::EventSystem::ClickTargetAt(
                      rt->transform().TransformPoint({r.center().x, r.center().y, 0}).xy()),
                  signOut);
    };
    // next_permutation visits every order only when it starts from the sorted one: four panels
    // give 4 x 3 x 2 x 1 = 24 orders, which the count after the loop confirms.
    std::vector<int> order = {0, 1, 2, 3};
    int orders = 0;
    do {
        ++orders;
        std::string names;
        for (int i : order) {
            names += std::string(panels[i].name) + " ";
        }
        SCOPED_TRACE(names);
        for (int i : order) {
            // The dialog stays open between orders, so each order also starts from the stacking
            // that the previous one left behind.
            openAndClose(panels[i]);
        }
        everyRowTakesItsPress();
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);
    // Closed with a side panel out and opened again.
    ASSERT_TRUE(driver.Click(content + "btnSupport")) << driver.lastError();
    driver.WaitSeconds(0.3);
    Close(*d);
    d = Show();
    ASSERT_NE(d, nullptr);
    everyRowTakesItsPress();
}

TEST_F(SettingDialogTest, SignOutButtonTakesThePressWhileThePanelSlidesIn) {
    // Opened without Show, whose wait would let the slide finish before the first check.
    SettingDialog* d = GameManager::Instance()->OnShowDialog<SettingDialog>(SettingDialog::kTemplatePath);
    ASSERT_NE(d, nullptr);
    Frames(1);
    Host::GameObject& button = Child(*d, "Panel/Body/Content/btnSignOut");
    EXPECT_EQ(button.name(), "btnSignOut");
    // Computed anew at each call, because the button travels with the sliding panel.
    const auto centre = [&] {
        Host::Ui::RebuildLayouts();
        auto* rt = button.GetComponent<Host::Ui::RectTransform>();
        const Host::Ui::Rect r = rt->rect();
        return rt->transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0}).xy();
    };
    EXPECT_EQ(Host::Ui::EventSystem::ClickTargetAt(centre()), &button);
    Seconds(0.3);
    const Host::Vec2 shown = centre();
    EXPECT_GT(shown.x, 640.0f);
    EXPECT_LT(shown.x, 1280.0f);
    EXPECT_GT(shown.y, 0.0f);
    EXPECT_EQ(Host::Ui::EventSystem::ClickTargetAt(shown), &button);
}

TEST_F(SettingDialogTest, DocumentLinksOpenOnlyWebAddressesThroughTheDevice) {
    SettingDialog* d = Show();
    Press(*d, "Panel/Body/Content/Links/btnPrivacy");
    Press(*d, "Panel/Body/Content/Links/btnTerm");
    Press(*d, "Panel/Body/Content/Links/btnService");
    // All three addresses have the same default, so three equal entries are expected, one for each
    // button.
    EXPECT_EQ(device.openedUrls, std::vector<std::string>(3, SettingDialog::kDocumentUrl));
    EXPECT_EQ(audio->CountOf("button_click"), 3u);
    // A file address must end up among the refused ones, while the count of opened addresses stays
    // at 3.
    d->define.urlService = "file:///etc/passwd";
    d->Click_Service();
    EXPECT_EQ(device.openedUrls.size(), 3u);
    EXPECT_EQ(device.refusedUrls, std::vector<std::string>{"file:///etc/passwd"});
}

// Uses a real connection over the loopback interface, so closing the link can be observed from the
// other end and not just from the client's own state.
TEST_F(SettingDialogTest, SignOutSavesClosesTheLinkAndLoadsTheLoadingScene) {
    LoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    GameManagerServer* server = GameManagerServer::Instance();
    server->DoConnect("127.0.0.1", "127.0.0.1", listener.Port());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The connection may complete after DoConnect returns, so its state is polled. The steady
    // clock keeps the 5 s limit independent of changes to the system time.
    while (!server->IsConnected() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(server->IsConnected());
    // Without the accepted socket PeerClosed would have nothing to read from.
    ASSERT_TRUE(listener.Accept());

    SettingDialog* d = Show();
    audio->Clear();
    const std::size_t before = Saves();
    Press(*d, "Panel/Body/Content/btnSignOut");
    EXPECT_EQ(audio->CountOf("button_click"), 1u);
    EXPECT_FALSE(UserLoginInfo::Instance()->hasLogined);
    EXPECT_EQ(Saves(), before + 1);
    EXPECT_NE(settings->GetString(GameDefine::USER_ZORVEX_LOCALDATA).find(R"("hasLogined":false)"),
              std::string::npos);
    EXPECT_EQ(server->Connector(), nullptr);
    // The missing connector only shows that the client let go of its object; the end of stream
    // shows that the socket itself was closed.
    EXPECT_TRUE(listener.PeerClosed());
    EXPECT_TRUE(GameManager::Instance()->IsChangingScene());
    // The press only starts the scene change, so frames have to run before the loading scene
    // becomes the active one.
    EXPECT_TRUE(runtime->StepUntil(
        [] { return Host::SceneManager::GetActiveScene().name() == "LoadingScene"; }, 0.05f, 200));
}

TEST_F(SettingDialogTest, TemplateSettingsRefuseUnknownKeysAndWrongTypes) {
    SettingDialog::SettingDefine define;
    // Keys that are present overwrite and missing ones keep their defaults, so hidePos stays 1000.
    // A whole number is accepted for a float.
    from_json(nlohmann::json{{"showPos", 10}, {"urlTerm", "https://example.org/terms"}}, define);
    EXPECT_EQ(define.showPos, 10.0f);
    EXPECT_EQ(define.hidePos, 1000.0f);
    EXPECT_EQ(define.urlTerm, "https://example.org/terms");
    EXPECT_EQ(define.urlPrivacy, SettingDialog::kDocumentUrl);
    // Key names are case-sensitive: "showpos" is an unknown key, so a misspelling in a template is
    // reported instead of silently leaving the default in place.
    EXPECT_ANY_THROW(from_json(nlohmann::json{{"showpos", 10}}, define));
    EXPECT_ANY_THROW(from_json(nlohmann::json{{"hidePos", "far"}}, define));
}

} // namespace
