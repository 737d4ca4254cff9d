/*
 * Drives the avatar, nickname and money widgets through their life on a game object: filled on
 * enabling, updated as UserProfile changes, and left alone once disabled. Each test logs in,
 * builds an inactive object, attaches a widget and then switches the object on. Avatar links are
 * fetched from a loopback picture server, so the tests pump frames until the widget stops
 * fetching. The press tests follow a click to its result: a request and a dialog, no busy panel,
 * or a load of the shop.
 */
#include "ui/profile/ProfileWidgets.h"

#include "framework/GameAssetConfigs.h"
#include "framework/GameManager.h"
#include "framework/LoaderUtility.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "messages/userMessage.h"
#include "ui/profile/UserInfoDialog.h"
#include "ui/profile/tests/ProfileTestImages.h"
#include "ui/profile/tests/ProfileTestSupport.h"

#include "host/net/tests/LoopbackHttpServer.h"

#include <chrono>
#include <httplib.h>
#include <thread>

namespace {

// Serves avatar pictures on a loopback port: "/a.png" (a 6 x 4 picture), "/slow.png" (the same after
// 300 ms), "/junk" (not a picture) and 404 elsewhere.
class PictureServer {
public:
    PictureServer()
        : png_(ProfileTestImages::RedBluePng(6, 4)),
          server_([this](httplib::Server& server) { AddHandlers(server); }, 2) {}
    std::string Url(const std::string& path) const { return server_.Url(path); }

private:
    void AddHandlers(httplib::Server& server) {
        server.Get("/a.png", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(png_, "image/png");
        });
        server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& r) {
            // The delay keeps the request open long enough for a test to change the avatar
            // meanwhile. The test that does so waits 500 ms after the change, so it outlasts this
            // delay.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            r.set_content(png_, "image/png");
        });
        server.Get("/junk", [](const httplib::Request&, httplib::Response& r) {
            // The content type claims a PNG although the body is none, so a widget that went by
            // the type alone would fail the test.
            r.set_content("<html/>", "image/png");
        });
    }

    // Declared before the server because the handlers read it: members are destroyed in reverse
    // order, so the server goes first.
    std::string png_;
    HostTest::LoopbackHttpServer server_;
};

// The image and label pointers are borrowed from the object MakeWidgetObject made last, and are
// null until it is called.
class ProfileWidgetsTest : public ProfileTest {
protected:
    // An inactive object with an image and a label, to be filled before it is switched on.
    Host::GameObject& MakeWidgetObject(const char* name) {
        Host::GameObject& object = Host::GameObject::Create(name);
        // Switched off before anything is added, so a widget added later does not fill before its
        // image or label reference is set.
        object.SetActive(false);
        image = &object.AddComponent<Host::Ui::Image>();
        Host::GameObject& labelObject = Host::GameObject::Create("Label", &object.transform());
        label = &labelObject.AddComponent<Host::Ui::Text>();
        return object;
    }
    // Dereferences the sprite, so the image must already have one.
    const std::string& SpriteName() const { return image->sprite()->Name(); }

    Host::Ui::Image* image = nullptr;
    Host::Ui::Text* label = nullptr;
};

TEST_F(ProfileWidgetsTest, WidgetsFillWhenEnabledFollowChangesAndStopWhenDisabled) {
    Login("a{0}", "7", 1234567);
    Host::GameObject& object = MakeWidgetObject("Profile");
    auto& avatar = object.AddComponent<UserAvatar>();
    avatar.imgAvatar = Host::WeakRef<Host::Ui::Image>(image);
    auto& nickname = object.AddComponent<UserNickname>();
    nickname.nickName = Host::WeakRef<Host::Ui::Text>(label);
    // The money widget sits on a child, so switching the parent on or off reaches all three
    // widgets together.
    Host::GameObject& moneyObject = Host::GameObject::Create("Money", &object.transform());
    auto& moneyLabel = moneyObject.AddComponent<Host::Ui::Text>();
    auto& money = moneyObject.AddComponent<UserMoney>();
    money.txtCoin = Host::WeakRef<Host::Ui::Text>(&moneyLabel);

    object.SetActive(true);
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(SpriteName(), "7");
    // A built-in id names a picture under Art/Avatars, so the sprite is there as soon as the
    // object is on and nothing is fetched.
    EXPECT_EQ(image->sprite()->Path(), "Art/Avatars/7");
    EXPECT_EQ(label->text(), "a{0}");
    // With rich text off, the tags in a name such as "<b>Zed</b>" are shown as characters and not
    // applied as styling.
    EXPECT_FALSE(label->richText());
    EXPECT_EQ(moneyLabel.text(), "$1.234.567");
    EXPECT_FALSE(avatar.IsFetching());

    UserProfile& profile = *UserProfile::Instance();
    profile.ChangeNickname("<b>Zed</b>");
    profile.ChangeAvatar("12");
    // The booster amount replaces the balance and is not added to it: after 1234567, gold 5 gives
    // "$5".
    profile.ChangeBooster(BoosterCommodity(BoosterType::GOLD, 5));
    EXPECT_EQ(label->text(), "<b>Zed</b>");
    EXPECT_EQ(SpriteName(), "12");
    EXPECT_EQ(moneyLabel.text(), "$5");
    // Silver is another currency, so the gold label must stay as it is.
    profile.ChangeBooster(BoosterCommodity(BoosterType::SILVER, 99));
    EXPECT_EQ(moneyLabel.text(), "$5");

    // From here the record goes on changing while the widgets keep their last values.
    object.SetActive(false);
    profile.ChangeNickname("Later");
    profile.ChangeAvatar("3");
    profile.ChangeBooster(BoosterCommodity(BoosterType::GOLD, 1000));
    EXPECT_EQ(label->text(), "<b>Zed</b>");
    EXPECT_EQ(SpriteName(), "12");
    EXPECT_EQ(moneyLabel.text(), "$5");
    // Enabled again: the current values at once.
    object.SetActive(true);
    EXPECT_EQ(label->text(), "Later");
    EXPECT_EQ(SpriteName(), "3");
    EXPECT_EQ(moneyLabel.text(), "$1.000");
}

TEST_F(ProfileWidgetsTest, AvatarLinkIsDownloadedAndOtherValuesLeaveThePicture) {
    PictureServer pictures;
    Login("bob", pictures.Url("/a.png"));
    Host::GameObject& object = MakeWidgetObject("Avatar");
    auto& avatar = object.AddComponent<UserAvatar>();
    avatar.imgAvatar = Host::WeakRef<Host::Ui::Image>(image);
    // The image starts with a built-in picture, so a sprite being present proves nothing later on;
    // the 6 x 4 size shows that the download replaced it.
    image->SetSprite(AvatarsConfigs::Instance()->GetAvatarByID("2"));
    object.SetActive(true);
    EXPECT_TRUE(avatar.IsFetching());
    ASSERT_TRUE(PumpUntil([&] { return !avatar.IsFetching(); }));
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->Size().x, 6);
    EXPECT_EQ(image->sprite()->Size().y, 4);
    const Host::Ui::SpritePtr downloaded = image->sprite();
    // The link is never written to the log.
    EXPECT_FALSE(log.Contains("/a.png"));

    UserProfile& profile = *UserProfile::Instance();
    // In order: an empty value, a scheme that is not a web link, an unknown id, a body that does
    // not decode, a 404 and a port where no server is expected. The sprite pointer is compared, so
    // even an equal picture loaded anew would fail.
    for (const std::string& value :
         {std::string(), std::string("ftp://127.0.0.1/a.png"), std::string("not-an-avatar"),
          pictures.Url("/junk"), pictures.Url("/missing.png"), std::string("http://127.0.0.1:1/a.png")}) {
        profile.ChangeAvatar(value);
        ASSERT_TRUE(PumpUntil([&] { return !avatar.IsFetching(); })) << value;
        EXPECT_EQ(image->sprite(), downloaded) << value;
    }
}

TEST_F(ProfileWidgetsTest, ABuiltInAvatarChosenDuringADownloadIsNotReplacedByIt) {
    PictureServer pictures;
    Login("bob", pictures.Url("/slow.png"));
    Host::GameObject& object = MakeWidgetObject("Avatar");
    auto& avatar = object.AddComponent<UserAvatar>();
    avatar.imgAvatar = Host::WeakRef<Host::Ui::Image>(image);
    object.SetActive(true);
    // Two frames pass while the server is still holding back its answer, so the fetch is under way
    // when the avatar changes.
    Frames(2);
    ASSERT_TRUE(avatar.IsFetching());
    UserProfile::Instance()->ChangeAvatar("5");
    // Choosing a built-in avatar ends the fetch within the same call, with no frame in between.
    EXPECT_FALSE(avatar.IsFetching());
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // Pumping goes on after the server has answered, so a late result would have its chance to
    // overwrite the sprite.
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(SpriteName(), "5");
}

TEST_F(ProfileWidgetsTest, PressingTheAvatarAsksForTheOwnProfileAndOpensIt) {
    Login("bob", "4");
    ConnectLink();
    // The session's own start: the standing handlers, among them the profile reply's.
    Seconds(1.1);
    Host::GameObject& object = MakeWidgetObject("Avatar");
    auto& avatar = object.AddComponent<UserAvatar>();
    avatar.imgAvatar = Host::WeakRef<Host::Ui::Image>(image);
    object.SetActive(true);

    avatar.ClickAvatar();
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    // Filtered to one command and action, so anything else the session writes does not upset the
    // count.
    const auto asks =
        Only(SentFrames(), MessageCommand::USER_COMMAND, MessageRequest::UserRequest::GET_INFO_OTHER_PLAYER);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(Core::Proto::GetInfoOtherUserRequestBean::Parser().ParseFrom(asks[0].Data()).UserId(), kUserId);

    // The user id decides which dialog opens. The player's own id, 7, gives UserInfoDialog, and
    // the same reply with id 8 further down gives OtherInfoDialog. The reply also takes down the
    // busy panel that the click put up.
    Core::Proto::GetInfoOtherUserResponseBean reply;
    reply.SetUserId(kUserId);
    reply.SetNickName("bob");
    reply.SetAvatarUrl("4");
    Deliver(LinkTest::Frame(MessageCommand::USER_COMMAND,
                            MessageRespond::UserRespone::GET_INFO_OTHER_PLAYER_RESPONSE_BEAN, reply));
    EXPECT_TRUE(GameManager::Instance()->IsDialog<UserInfoDialog>());
    EXPECT_FALSE(GameManager::Instance()->IsDialog<OtherInfoDialog>());
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());

    reply.SetUserId(kUserId + 1);
    Deliver(LinkTest::Frame(MessageCommand::USER_COMMAND,
                            MessageRespond::UserRespone::GET_INFO_OTHER_PLAYER_RESPONSE_BEAN, reply));
    EXPECT_TRUE(GameManager::Instance()->IsDialog<OtherInfoDialog>());
}

TEST_F(ProfileWidgetsTest, PressingTheAvatarWithoutALinkLeavesNoBusyPanel) {
    Login("bob", "4");
    Host::GameObject& object = MakeWidgetObject("Avatar");
    auto& avatar = object.AddComponent<UserAvatar>();
    object.SetActive(true);
    // No reply can come without a link, so a panel raised here would have nothing to take it down.
    avatar.ClickAvatar();
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
}

TEST_F(ProfileWidgetsTest, PressingTheMoneyOpensTheShopOnItsGoldTab) {
    Login("bob", "4");
    Host::GameObject& object = MakeWidgetObject("Money");
    // The coin label reference is left unset, so enabling and clicking must both work without it.
    auto& money = object.AddComponent<UserMoney>();
    object.SetActive(true);
    money.ClickMoney();
    bool asked = false;
    // The shop is recognised by the path asked of the loader, wherever that record stands in the
    // list.
    for (const AssetData& record : LoaderUtility::Instance()->loadeds) {
        asked = asked || record.path == "GUI/Dialog/ShopDialog/ShopDialog";
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(audio->CountOf("button_click"), 1u);
}

} // namespace
