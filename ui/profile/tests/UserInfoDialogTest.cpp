/*
 * Plays the part of the player and of the server against the two profile dialogs: the player's own
 * and the read-only one for others. A test signs a player in, opens a dialog with a profile reply,
 * edits the nickname or flips an avatar toggle, then reads what the client sent and answers it.
 * Tests that read frames connect the link first. Answers carry no mark of their request, so the
 * order of edits and replies in a test decides which change a reply settles. Outcomes are read
 * from the user record, the dialog's pending values, the message box and the toast.
 */
#include "ui/profile/UserInfoDialog.h"

#include "framework/BaseScene.h"
#include "framework/ErrorManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "messages/userMessage.h"
#include "ui/profile/AvatarChangeItem.h"
#include "ui/profile/ProfileComponents.h"
#include "ui/profile/tests/ProfileTestSupport.h"
#include "ui/widgets/ToggleFx.h"

#include <functional>

namespace {

using Core::Proto::GetInfoOtherUserResponseBean;
using Core::Proto::UpdateUserInfoRequestBean;
using Core::Proto::UpdateUserInfoResponseBean;

// The command and the two actions that the tests filter sent frames by and address their replies
// with. The log lines checked further down show the reply's pair as (1, 22).
constexpr int kUser = MessageCommand::USER_COMMAND;
constexpr int kUpdate = MessageRequest::UserRequest::UPDATE_USER_INFO;
constexpr int kUpdateReply = MessageRespond::UserRespone::UPDATE_USER_INFO_RESPONSE_BEAN;

// A profile reply with these four fields set and nothing else; the amount matters just to the
// tests that look at the wallet line.
GetInfoOtherUserResponseBean Profile(int userId, const std::string& nickname, const std::string& avatar,
                                     std::int64_t gold = 0) {
    GetInfoOtherUserResponseBean reply;
    reply.SetUserId(userId);
    reply.SetNickName(nickname);
    reply.SetAvatarUrl(avatar);
    reply.SetGold(gold);
    return reply;
}

// The helpers act through the dialog's own controls, so what gets sent comes from the dialog's
// callbacks and not from the test.
class UserInfoDialogTest : public ProfileTest {
protected:
    // Opens the dialog as the profile reply does and returns it.
    template <class Dialog = UserInfoDialog>
    Dialog* Show(bool own, const GetInfoOtherUserResponseBean& reply) {
        OpenProfileDialog(own, reply);
        const char* path = own ? UserInfoDialog::kTemplatePath : OtherInfoDialog::kTemplatePath;
        // The dialog is found under its template path after opening. The cast gives null for an
        // empty entry or a dialog of another type, so a test can assert on the pointer before it
        // uses it.
        return dynamic_cast<Dialog*>(GameManager::Instance()->tempDialog[path].Get());
    }
    UserInfoDialog* ShowOwn(const GetInfoOtherUserResponseBean& reply) { return Show(true, reply); }
    // Ends an edit of the nickname field with the text, as the player would.
    static void Edit(UserInfoDialog& dialog, const std::string& text) {
        // The dialog hears of an edit when it ends. The text therefore has to be set between
        // activating and deactivating the field; setting it afterwards would send the old text.
        Host::Ui::InputField& field = *dialog.txtNickName;
        field.ActivateInputField();
        field.SetText(text);
        field.DeactivateInputField();
    }
    static AvatarChangeItem& Item(UserInfoDialog& dialog, const std::string& id) {
        // Looks the item up by its avatar id, not by its place in the list, and skips references
        // that are empty. An unknown id throws, which fails the test here with the id in the
        // message.
        for (const auto& ref : dialog.readyAvatar) {
            if (ref && ref->AvatarId() == id) {
                return *ref.Get();
            }
        }
        throw std::runtime_error("no avatar item " + id);
    }
    // Waits until the link falls quiet, then decodes the update requests among the frames that
    // arrived. Reading uses the frames up: a second call returns only what was sent after the
    // first, and the tests rely on that when they expect an empty result.
    std::vector<UpdateUserInfoRequestBean> SentUpdates() {
        std::vector<UpdateUserInfoRequestBean> out;
        for (const auto& frame : Only(SentFrames(), kUser, kUpdate)) {
            out.push_back(UpdateUserInfoRequestBean::Parser().ParseFrom(frame.Data()));
        }
        return out;
    }
    // Answers the oldest request still waiting. Code 0 is a success and another code a refusal;
    // the code is the only field set, so the dialog has to remember by itself what it asked for.
    void ReplyToUpdate(std::int32_t errorCode) {
        UpdateUserInfoResponseBean reply;
        reply.SetErrorCode(errorCode);
        Deliver(LinkTest::Frame(kUser, kUpdateReply, reply));
    }
    // How many handlers wait for the update reply: one while the player's own profile is open,
    // none once it is closed or when the profile is another player's.
    std::size_t UpdateHandlers() {
        return GameManagerServer::Instance()->Connector()->HandlerCount(kUser, kUpdateReply);
    }
    const UserInfo& Info() { return *UserDatas::Instance()->info; }
};

TEST_F(UserInfoDialogTest, TemplateBuildsTheTwelveAvatarsInOrderAndShowsTheProfile) {
    Login("bob", "7");
    UserInfoDialog* dialog = ShowOwn(Profile(kUserId, "bob", "7", 1234567));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->readyAvatar.size(), 12u);
    // Ids count from "1" and positions from 0, so avatar "7" sits at index 6 and that toggle alone
    // is on.
    for (std::size_t i = 0; i < 12; ++i) {
        AvatarChangeItem& item = *dialog->readyAvatar[i];
        EXPECT_EQ(item.AvatarId(), std::to_string(i + 1));
        EXPECT_EQ(item.tgl->isOn(), i == 6) << i;
        EXPECT_TRUE(item.tgl->gameObject().activeSelf());
        EXPECT_EQ(item.tgl->group(), dialog->tglGroup.Get());
    }
    // Thousands are grouped with dots: 1234567 is shown as "$ 1.234.567". The amount comes from
    // the reply, while the lines below show fixed placeholders.
    EXPECT_EQ(dialog->txtWallet->text(), "$ 1.234.567");
    EXPECT_EQ(dialog->txtHandPlayed->text(), "0");
    EXPECT_EQ(dialog->txtBiggestPotWon->text(), "$ 0");
    EXPECT_EQ(dialog->txtFavStake->text(), "$ 0");
    EXPECT_EQ(dialog->txtBestWinningHand->text(), "N/A");
    EXPECT_EQ(dialog->imgFillWinPercent->fillAmount(), 0.0f);
    EXPECT_TRUE(dialog->isChangable);
    EXPECT_TRUE(dialog->txtNickName->interactable());
    EXPECT_TRUE(dialog->btnChangeNickName->gameObject().activeSelf());
    // The main panel slides in from its hidden place; the side panels wait hidden.
    EXPECT_EQ(dialog->panel->localPosition().x, dialog->define.posHide);
    // Six frames see the slide through to its end. Before them the panel still stands at its
    // hidden position, which proves that it slides and does not jump.
    Frames(6);
    EXPECT_EQ(dialog->panel->localPosition().x, dialog->define.posShow);
    EXPECT_EQ(dialog->pnCustom->localPosition().x, dialog->define.posHideSide);
    EXPECT_EQ(dialog->pnStat->localPosition().x, dialog->define.posHideSide);

    // Shown again for an empty avatar id: no new items, the first avatar chosen.
    ShowOwn(Profile(kUserId, "bob", ""));
    ASSERT_EQ(dialog->readyAvatar.size(), 12u);
    EXPECT_TRUE(dialog->readyAvatar[0]->tgl->isOn());
    EXPECT_FALSE(dialog->readyAvatar[6]->tgl->isOn());
}

TEST_F(UserInfoDialogTest, NicknameWithBracesIsShownAndSentAsTyped) {
    Login("bob", "7");
    ConnectLink();
    // "{0}" is also what the text formatter replaces. A nickname passed through it as a pattern
    // would lose its braces, so the field, the text component that draws it and the request are
    // each checked for the same "a{0}".
    UserInfoDialog* dialog = ShowOwn(Profile(kUserId, "a{0}", "7"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtNickName->text(), "a{0}");
    EXPECT_EQ(dialog->txtNickName->textComponent()->text(), "a{0}");
    Edit(*dialog, "a{0}");
    const auto sent = SentUpdates();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].NickName(), "a{0}");
    // A request carries the whole profile and not just the change: avatar, gender, mail and phone
    // go along with their present values.
    EXPECT_EQ(sent[0].Avatar(), "7");
    EXPECT_EQ(sent[0].Gender(), 1);
    EXPECT_EQ(sent[0].Mail(), "p@example.org");
    EXPECT_EQ(sent[0].Phone(), "555");
    EXPECT_EQ(dialog->newName, "a{0}");
    // Nothing is shown or applied before the server's answer.
    EXPECT_EQ(Info().nickname, "bob");
}

TEST_F(UserInfoDialogTest, ThreeShowsThenOneEditSendOneRequestAndCloseStopsListening) {
    Login("bob", "7");
    ConnectLink();
    UserInfoDialog* dialog = nullptr;
    for (int i = 0; i < 3; ++i) {
        dialog = ShowOwn(Profile(kUserId, "bob", "7"));
    }
    ASSERT_NE(dialog, nullptr);
    // Three shows leave one handler. If each show added its own, a single reply would be handled
    // three times and would settle changes it does not belong to.
    EXPECT_EQ(UpdateHandlers(), 1u);
    Edit(*dialog, "Zed");
    EXPECT_EQ(SentUpdates().size(), 1u);

    dialog->ClickCloseDialog();
    EXPECT_EQ(UpdateHandlers(), 0u);
    // A success that arrives while the dialog is closed changes nothing, and the closed dialog forgets the
    // change it can no longer hear about: a later reply is not taken for its answer.
    ReplyToUpdate(0);
    EXPECT_EQ(Info().nickname, "bob");
    EXPECT_EQ(dialog->newName, "");
}

// The pen by the nickname takes the press (the field under it does not) and starts editing the name.
TEST_F(UserInfoDialogTest, PressingThePenStartsEditingTheNickname) {
    ConnectLink();
    // The presses below are aimed at a point on the screen, so the dialog needs a canvas to stand
    // on before it is opened.
    AddHomeCanvas();
    Frames(1);
    UserInfoDialog* dialog = ShowOwn(Profile(7, "Ann", "1"));
    ASSERT_NE(dialog, nullptr);
    // Lets the opening slide finish; a centre measured during the slide would be out of date by
    // the time of the press.
    Seconds(0.5);
    Host::Ui::Button* pen = dialog->btnChangeNickName.Get();
    ASSERT_NE(pen, nullptr);
    ASSERT_TRUE(pen->gameObject().activeInHierarchy());
    // Brings sizes and positions up to date at once, since the pen's rectangle is read on the next
    // lines.
    Host::Ui::RebuildLayouts();
    auto* rect = pen->gameObject().GetComponent<Host::Ui::RectTransform>();
    const Host::Ui::Rect r = rect->rect();
    // The rectangle is in the pen's own space and need not start at zero, so the centre is its
    // corner plus half its size: x -20 with width 40 gives 0. The transform then carries that
    // point out of the pen's space.
    const Host::Vec2 centre = rect->transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0}).xy();
    // Checked before pressing, so that a pen covered by the field fails here and is not mistaken
    // for a pen whose click does nothing.
    EXPECT_EQ(Host::Ui::EventSystem::ClickTargetAt(centre), &pen->gameObject());
    ASSERT_FALSE(dialog->txtNickName->isFocused());
    Host::Ui::EventSystem::PointerDown(centre);
    Host::Ui::EventSystem::PointerUp(centre);
    EXPECT_TRUE(dialog->txtNickName->isFocused());
    // Opening the field for editing is not a change yet, so no request may have gone out.
    EXPECT_TRUE(SentUpdates().empty());
}

TEST_F(UserInfoDialogTest, EndingTheEditWithoutAChangeSendsNothingAndForgetsThePendingName) {
    Login("bob", "7");
    ConnectLink();
    UserInfoDialog* dialog = ShowOwn(Profile(kUserId, "bob", "7"));
    Edit(*dialog, "Zed");
    ASSERT_EQ(SentUpdates().size(), 1u);
    EXPECT_EQ(dialog->newName, "Zed");
    // Going back to the record's own "bob" counts as no change. Nothing is sent, and the waiting
    // "Zed" is dropped so that a later request does not carry it.
    Edit(*dialog, "bob");
    EXPECT_TRUE(SentUpdates().empty());
    EXPECT_EQ(dialog->newName, "");
    // An empty nickname is sent as it is.
    Edit(*dialog, "");
    const auto sent = SentUpdates();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].NickName(), "");
}

// Nickname then avatar: the avatar's request carries the nickname still waiting for its answer, and each
// reply applies only what its own request changed, naming it in the toast.
TEST_F(UserInfoDialogTest, EachRequestCarriesTheChosenValuesAndEachReplyAppliesItsOwnChange) {
    Login("bob", "7");
    ConnectLink();
    UserInfoDialog* dialog = ShowOwn(Profile(kUserId, "bob", "7"));
    Edit(*dialog, "Zed");
    // Switching the toggle on is the choice itself and sends at once, here while "Zed" is still
    // unanswered.
    Item(*dialog, "5").tgl->SetIsOn(true);
    const auto sent = SentUpdates();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].NickName(), "Zed");
    EXPECT_EQ(sent[0].Avatar(), "7");
    EXPECT_EQ(sent[1].NickName(), "Zed");
    EXPECT_EQ(sent[1].Avatar(), "5");

    // The first reply belongs to the nickname, which was sent first. The record takes "Zed" but
    // keeps avatar "7", although the second request is already on its way with "5".
    ReplyToUpdate(0);
    EXPECT_EQ(Info().nickname, "Zed");
    EXPECT_EQ(Info().avatar, "7");
    EXPECT_EQ(dialog->newName, "");
    EXPECT_EQ(dialog->newAvatar, "5");
    EXPECT_EQ(Notification::Instance()->LastMessage(), "Your Nick name has been changed ");
    ReplyToUpdate(0);
    EXPECT_EQ(Info().nickname, "Zed");
    EXPECT_EQ(Info().avatar, "5");
    EXPECT_EQ(dialog->newAvatar, "");
    EXPECT_EQ(Notification::Instance()->LastMessage(), "Your Avatar has been changed ");

    // Choosing the avatar already in the record sends nothing.
    Item(*dialog, "3").tgl->SetIsOn(true);
    // Reading the request for "3" here also takes it out of the way, so the empty result below
    // speaks for the choice of "5" alone.
    ASSERT_EQ(SentUpdates().size(), 1u);
    Item(*dialog, "5").tgl->SetIsOn(true);
    EXPECT_TRUE(SentUpdates().empty());
    EXPECT_EQ(dialog->newAvatar, "");
}

// A refused value is dropped and the record keeps the server's: a later success of the other change does
// not apply it. Refusals come in the reply's body (its message shown), as a frame error code (nothing
// shown) or as a reply that cannot be read (the message of code 0).
TEST_F(UserInfoDialogTest, RefusedValueIsDroppedAndALaterSuccessDoesNotApplyIt) {
    // Set up before any traffic, so that the error lines checked at the end of the test are
    // caught.
    LinkTest::LogCapture log;
    Login("bob", "7");
    ConnectLink();
    UserInfoDialog* dialog = ShowOwn(Profile(kUserId, "bob", "7"));
    MessageBox& box = *MessageBox::Instance();

    Edit(*dialog, "Zed");
    Item(*dialog, "5").tgl->SetIsOn(true);
    ASSERT_EQ(SentUpdates().size(), 2u);
    // Code 3 refuses the nickname, the older of the two requests. The avatar request stays pending
    // even though it was sent with "Zed" in it.
    ReplyToUpdate(3);
    EXPECT_TRUE(box.isShowing);
    EXPECT_EQ(box.content, ErrorManager::Instance()->GetErrorDescript(3));
    EXPECT_EQ(dialog->newName, "");
    EXPECT_EQ(dialog->newAvatar, "5");
    // This success answers the avatar change. Its request named "Zed" as well, yet the record must
    // keep "bob", because a reply applies only the field its own request changed.
    ReplyToUpdate(0);
    EXPECT_EQ(Info().nickname, "bob");
    EXPECT_EQ(Info().avatar, "5");
    EXPECT_EQ(Notification::Instance()->LastMessage(), "Your Avatar has been changed ");

    // Each case builds its frame when its turn comes; `shown` says whether the message box has to
    // open for it.
    struct Case {
        const char* what;
        std::function<Core::Proto::ProtoPackage()> reply;
        bool shown;
    };
    const auto frameError = [] { return LinkTest::ErrorFrame(kUser, kUpdateReply, 3); };
    const auto noPayload = [] { return LinkTest::Frame(kUser, kUpdateReply); };
    // Data is present but cannot be read as the reply message, unlike the case before it, which
    // has no data at all.
    const auto garbled = [] {
        auto frame = LinkTest::Frame(kUser, kUpdateReply);
        frame.SetData(std::string("\xFF\xFF\xFF", 3));
        return frame;
    };
    const Case cases[] = {{"frame error code", frameError, false},
                          {"no payload", noPayload, true},
                          {"payload that does not parse", garbled, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal above, or the case before, may have left the box open. Closing it first
        // makes `isShowing` speak for this case alone.
        box.CloseMessageBox();
        Edit(*dialog, "Amy");
        // One request per round also shows that the previous refusal left no "Amy" pending that
        // would hold back the same name.
        ASSERT_EQ(SentUpdates().size(), 1u);
        Deliver(c.reply());
        EXPECT_EQ(box.isShowing, c.shown);
        if (c.shown) {
            // The description of code 0 may be empty; the general "not defined" text is then the
            // one expected.
            const std::string message = ErrorManager::Instance()->GetErrorDescript(0);
            EXPECT_EQ(box.content, message.empty() ? CommonText("COMMON_NOT_DEFINE") : message);
        }
        EXPECT_EQ(dialog->newName, "");
        EXPECT_EQ(Info().nickname, "bob");
    }
    // An unreadable reply must also leave an error line that names the command, the action and the
    // message type, one wording for a missing payload and another for a broken one.
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error,
                             "(1, 22) core.proto.UpdateUserInfoResponseBean: the packet carries no payload"));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error,
                             "(1, 22) core.proto.UpdateUserInfoResponseBean: the payload does not parse"));
}

TEST_F(UserInfoDialogTest, AvatarPanelSlidesInWithTheButtonsLockedMeanwhile) {
    Login("bob", "7");
    UserInfoDialog* dialog = ShowOwn(Profile(kUserId, "bob", "7"));
    Frames(6);
    dialog->ClickCustom(true);
    // The buttons are checked right after the press, before any frame has run: a second press
    // during the slide must not be able to start another one.
    EXPECT_FALSE(dialog->btnCustomMain->interactable());
    EXPECT_FALSE(dialog->btnStatMain->interactable());
    EXPECT_FALSE(dialog->btnChangeNickName->interactable());
    Frames(6);
    EXPECT_EQ(dialog->pnCustom->localPosition().x, dialog->define.posShowSide);
    EXPECT_TRUE(dialog->btnCustomMain->interactable());
    EXPECT_TRUE(dialog->btnChangeNickName->interactable());

    // Away from the table the statistics button answers with the "coming soon" toast, and its
    // panel stays where it was.
    dialog->ClickStat(true);
    EXPECT_EQ(Notification::Instance()->LastMessage(), CommonText("COMMON_COMINGSOON"));
    EXPECT_EQ(dialog->pnStat->localPosition().x, dialog->define.posHideSide);

    // Closing slides the avatar panel and the main panel away, then hides the dialog.
    dialog->ClickCloseDialog();
    Frames(6);
    EXPECT_EQ(dialog->pnCustom->localPosition().x, dialog->define.posHideSide);
    EXPECT_EQ(dialog->panel->localPosition().x, dialog->define.posHide);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
}

TEST_F(UserInfoDialogTest, AtTheTableNothingCanBeChanged) {
    Login("bob", "7");
    ConnectLink();
    // Set before the show, because showing the dialog is when it settles whether changes are
    // allowed; the end of this test clears the flag and shows the dialog again for the same
    // reason.
    JoinGameHelper::Instance()->isInGame = true;
    UserInfoDialog* dialog = ShowOwn(Profile(kUserId, "bob", "7"));
    ASSERT_NE(dialog, nullptr);
    Frames(6);
    EXPECT_FALSE(dialog->isChangable);
    EXPECT_FALSE(dialog->txtNickName->interactable());
    EXPECT_FALSE(dialog->btnChangeNickName->gameObject().activeSelf());
    for (const auto& item : dialog->readyAvatar) {
        EXPECT_FALSE(item->tgl->gameObject().activeSelf());
    }
    // The count is taken before the presses, so that the comparison below proves they make no
    // click sound, besides moving no panel and raising no toast.
    const std::size_t clicks = audio->CountOf("button_click");
    dialog->ClickCustom(true);
    dialog->ClickStat(true);
    Frames(6);
    EXPECT_EQ(dialog->pnCustom->localPosition().x, dialog->define.posHideSide);
    EXPECT_EQ(audio->CountOf("button_click"), clicks);
    EXPECT_TRUE(Notification::Instance()->LastMessage().empty());
    // An edit driven from code, past the locked field, must not send anything either.
    Edit(*dialog, "Zed");
    EXPECT_TRUE(SentUpdates().empty());

    // Away from the table again, the next show allows changes.
    JoinGameHelper::Instance()->isInGame = false;
    ShowOwn(Profile(kUserId, "bob", "7"));
    // The pointer from the first show is still good: a further show fills the same dialog again.
    EXPECT_TRUE(dialog->txtNickName->interactable());
    EXPECT_TRUE(dialog->readyAvatar[6]->tgl->gameObject().activeSelf());
    EXPECT_TRUE(dialog->readyAvatar[6]->tgl->isOn());
}

TEST_F(UserInfoDialogTest, AnotherPlayersProfileShowsTheirBuiltInAvatarAndSendsNothing) {
    Login("bob", "7");
    ConnectLink();
    auto* other = Show<OtherInfoDialog>(false, Profile(40, "Ann", "3", 500));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(GameManager::Instance()->baseDialogs.size(), 1u);
    // A built-in avatar's sprite is named after its id, so the name tells which picture is shown.
    EXPECT_EQ(other->imgAvatar->sprite()->Name(), "3");
    EXPECT_EQ(other->txtNickName->text(), "Ann");
    EXPECT_FALSE(other->txtNickName->interactable());
    EXPECT_FALSE(other->btnChangeNickName->gameObject().activeSelf());
    // The twelve items are built in this dialog too, but their toggles are hidden, so there is
    // nothing to choose.
    ASSERT_EQ(other->readyAvatar.size(), 12u);
    for (const auto& item : other->readyAvatar) {
        EXPECT_FALSE(item->tgl->gameObject().activeSelf());
    }
    // Statistics are not filled for another player.
    const std::string walletCaption = other->txtOtherWallet->text();
    EXPECT_EQ(walletCaption.find("500"), std::string::npos);

    // A second player whose avatar is a link: the first built-in avatar.
    OpenProfileDialog(false, Profile(41, "Cy", "https://example.org/cy.png"));
    EXPECT_EQ(other->imgAvatar->sprite()->Name(), "1");
    EXPECT_EQ(other->txtNickName->text(), "Cy");
    // Three routes that would send a change from the player's own profile: ending an edit, calling
    // the send method and clicking an avatar item. None may send here, where SendsChanges()
    // answers false.
    Edit(*other, "Hacked");
    other->OnChangeNickname("Hacked");
    other->readyAvatar[4]->ClickChangeAvatar(true);
    EXPECT_TRUE(SentUpdates().empty());
    // Registering callbacks does nothing in this dialog, so no handler waits for an update reply.
    EXPECT_EQ(UpdateHandlers(), 0u);
}

TEST_F(UserInfoDialogTest, ShowWithoutDataFillsFromTheUserRecordAndBadDataLeavesItCleared) {
    Login("bob", "9", 42000);
    // No data is passed, so the name, the amount and the avatar have to come from the signed-in
    // record; avatar "9" is the item at index 8.
    auto* dialog = GameManager::Instance()->OnShowDialog<UserInfoDialog>(UserInfoDialog::kTemplatePath);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtNickName->text(), "bob");
    EXPECT_EQ(dialog->txtWallet->text(), "$ 42.000");
    EXPECT_TRUE(dialog->readyAvatar[8]->tgl->isOn());

    // The marker shows whether the next show writes the line. An int is neither missing data nor a
    // profile reply, so the dialog must log the problem and must not fall back on the record,
    // which would put "$ 42.000" back.
    dialog->txtWallet->SetText("unchanged");
    GameManager::Instance()->OnShowDialog<UserInfoDialog>(UserInfoDialog::kTemplatePath, std::any(42));
    EXPECT_EQ(dialog->txtWallet->text(), "unchanged");
    EXPECT_EQ(dialog->panel->localPosition().x, dialog->define.posHide);
    EXPECT_TRUE(log.Contains("UserInfoDialog.ParseData"));
}

} // namespace
