/*
 * Drives three overlays: a message box, a busy panel with a scene cover, and a toast. A box is
 * opened with ShowMessageBox and then given its callbacks through SetEvent, in that order because
 * showing resets the buttons to the single OK. Clicks run the callback first and close afterwards,
 * unless the callback showed another message. The overlays also keep their state in plain members,
 * so they can answer for it without visual parts.
 */
#include "framework/Overlays.h"

#include "framework/LanguageManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"

namespace {

void SetShown(const Host::WeakRef<Host::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

} // namespace

// ---- MessageBox -----------------------------------------------------------------------------------------

MessageBox& MessageBox::ShowMessageBox(const std::string& newTitle, const std::string& newContent) {
    // Only a closed box animates in. A message shown over an open one replaces the texts in place,
    // without a new fade.
    if (!isShowing) {
        // A close still fading out must not deactivate the box once it shows again.
        Host::Tweens::Kill(Host::TweenTag(*this));
        if (Host::Ui::CanvasGroup* group = canvasGroup.Get()) {
            // Scale and alpha are set before the object becomes active, so the box does not appear
            // for a moment at its old size.
            if (panel) {
                panel->SetLocalScale(Host::Vec3::Zero());
            }
            group->SetAlpha(0.0f);
            group->gameObject().SetActive(true);
            Host::Ui::Tweens::Fade(*group, 1.0f, kAnimationTime)
                .SetEase(Host::Ease::Linear)
                .SetId(Host::TweenTag(*this));
            if (panel) {
                Host::Tweens::Scale(*panel, 1.0f, kAnimationTime)
                    .SetEase(Host::Ease::Linear)
                    .SetId(Host::TweenTag(*this));
            }
        }
    }
    // Counts each message, including one that replaces an open one; isShowing alone could not tell
    // a click handler that its callback put up a new message.
    ++showCount_;
    title = newTitle;
    content = newContent;
    Host::Ui::SetTextOf(txtTitle, title);
    Host::Ui::SetTextOf(txtContent, content);
    ShowButtons(false);
    isShowing = true;
    return *this;
}

void MessageBox::ShowButtons(bool pair) {
    pairShown_ = pair;
    SetShown(btnLeft, pair);
    SetShown(btnRight, pair);
    SetShown(btnOk, !pair);
}

MessageBox& MessageBox::SetEvent(Callback ok) {
    callbackYes = std::move(ok);
    ShowButtons(false);
    return *this;
}

MessageBox& MessageBox::SetEvent(Callback yes, Callback no) {
    callbackYes = std::move(yes);
    callbackNo = std::move(no);
    ShowButtons(true);
    return *this;
}

MessageBox& MessageBox::SetButtonOk(const std::string& caption) {
    // An empty caption restores the default. ShowMessageBox does not reset captions, so one set
    // for an earlier message stays until it is replaced.
    Host::Ui::SetTextOf(txtOk, caption.empty() ? "Ok" : caption);
    return *this;
}

MessageBox& MessageBox::SetButtonYes(const std::string& caption) {
    Host::Ui::SetTextOf(txtYes, caption.empty() ? "Yes" : caption);
    return *this;
}

MessageBox& MessageBox::SetButtonNo(const std::string& caption) {
    Host::Ui::SetTextOf(txtNo, caption.empty() ? "No" : caption);
    return *this;
}

void MessageBox::OnClickOk() {
    const std::uint64_t shown = showCount_;
    if (callbackYes) {
        // Moved out before the call, so the callback may install a new callbackYes through
        // SetEvent without it being cleared here. The explicit null is needed because a moved-from
        // std::function has no guaranteed state.
        Callback run = std::move(callbackYes);
        callbackYes = nullptr;
        run();
    }
    CloseUnlessReplaced(shown);
}

void MessageBox::OnClickYes() {
    const std::uint64_t shown = showCount_;
    if (callbackYes) {
        // Runs a copy: the callback may assign callbackYes through SetEvent or clear it through
        // CloseMessageBox, which would otherwise destroy the function while it runs.
        Callback run = callbackYes;
        run();
    }
    CloseUnlessReplaced(shown);
}

void MessageBox::OnClickCancel() {
    const std::uint64_t shown = showCount_;
    if (callbackNo) {
        Callback run = std::move(callbackNo);
        callbackNo = nullptr;
        run();
    }
    CloseUnlessReplaced(shown);
}

// For example, a click at count 3 whose callback calls ShowMessageBox finds 4 here and leaves the
// box open; a callback that shows nothing still finds 3 and the box closes.
void MessageBox::CloseUnlessReplaced(std::uint64_t shownBefore) {
    // A callback that showed a new message keeps it on screen.
    if (showCount_ == shownBefore) {
        CloseMessageBox();
    }
}

void MessageBox::CloseMessageBox() {
    callbackYes = nullptr;
    if (!isShowing) {
        return;
    }
    isShowing = false;
    Host::Ui::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) {
        return;
    }
    Host::WeakRef<Host::GameObject> root(group->gameObject());
    // Carries the tag that ShowMessageBox kills, which is how reopening within 0.3 s stops the
    // pending deactivation. The completion runs after this call has returned, hence the weak
    // reference to the root.
    Host::Ui::Tweens::Fade(*group, 0.0f, kAnimationTime).SetId(Host::TweenTag(*this)).OnComplete([root] {
        if (root) {
            root->SetActive(false);
        }
    });
    if (panel) {
        Host::Tweens::Scale(*panel, 0.0f, kAnimationTime).SetId(Host::TweenTag(*this));
    }
}

// ---- LoadingManager -------------------------------------------------------------------------------------

void LoadingManager::ShowLoading(bool show, const std::function<void()>&) {
    loading_ = show;
    SetShown(panelLoading, show);
}

bool LoadingManager::IsLoading() const {
    // The panel's own active flag wins, so a change made to it elsewhere is noticed; loading_
    // answers only when there is no panel.
    if (Host::GameObject* panelObject = panelLoading.Get()) {
        return panelObject->activeSelf();
    }
    return loading_;
}

void LoadingManager::LoadScene(bool show, std::function<void()> callback) {
    coverShown_ = true;
    Host::WeakRef<LoadingManager> self(*this);
    auto finish = [self, show, callback = std::move(callback)] {
        if (callback) {
            callback();
        }
        // Tested after the callback, which may itself destroy the manager. A fade-in skips this
        // block, so the cover stays up until a later LoadScene(false).
        if (!show && self) {
            self->coverShown_ = false;
            if (self->imgLoadingScene) {
                self->imgLoadingScene->gameObject().SetActive(false);
            }
        }
    };
    const float target = show ? 1.0f : 0.0f;
    if (Host::Ui::Image* image = imgLoadingScene.Get()) {
        image->gameObject().SetActive(true);
        Host::WeakRef<Host::Ui::Image> ref(*image);
        // Reads the current alpha as its start, so a fade-out begun at 0.6 continues from there.
        // Only the alpha is changed, which keeps the image's tint.
        Host::Tweens::To<float>(
            *image, [ref] { return ref ? ref->color().a : 0.0f; },
            [ref](float a) {
                if (ref) {
                    Host::Ui::Color c = ref->color();
                    c.a = a;
                    ref->SetColor(c);
                }
            },
            target, kFadeTime)
            .SetEase(Host::Ease::Linear)
            .OnComplete(std::move(finish));
        return;
    }
    // No cover in the scene data: the same timing without a picture.
    Host::Tweens::Value<float>(*this, 0.0f, 1.0f, kFadeTime, [](float) {})
        .SetEase(Host::Ease::Linear)
        .OnComplete(std::move(finish));
}

// ---- Notification ---------------------------------------------------------------------------------------

void Notification::ShowNotification(const std::string& message) {
    lastMessage_ = message;
    Host::Ui::SetTextOf(txtMessage, message);
    Host::Transform* t = panel.Get();
    if (t == nullptr) {
        return;
    }
    t->SetLocalPosition(Host::Vec3(0.0f, kHiddenHeight, 0.0f));
    // The steps run one after another: 0.2 s in, 1 s of rest and 0.2 s back, 1.4 s in all.
    Host::NewSequence()
        .Append(Host::Tweens::LocalMoveY(*t, 0.0f, 0.2f).SetEase(Host::Ease::Linear))
        .AppendInterval(1.0f)
        .Append(Host::Tweens::LocalMoveY(*t, kHiddenHeight, 0.2f).SetEase(Host::Ease::Linear));
}

void Notification::ShowComingSoon() {
    ShowNotification(CommonText("COMMON_COMINGSOON"));
}

void MessageBox::Bind(MessageBox& c, Host::ComponentBinding& b) {
    b.Reference("canvasGroup", c.canvasGroup);
    b.Reference("panel", c.panel);
    b.Reference("txtTitle", c.txtTitle);
    b.Reference("txtContent", c.txtContent);
    b.Reference("txtOk", c.txtOk);
    b.Reference("txtYes", c.txtYes);
    b.Reference("txtNo", c.txtNo);
    b.Reference("btnOk", c.btnOk);
    b.Reference("btnLeft", c.btnLeft);
    b.Reference("btnRight", c.btnRight);
}

void LoadingManager::Bind(LoadingManager& c, Host::ComponentBinding& b) {
    b.Reference("imgLoadingScene", c.imgLoadingScene);
    b.Reference("panelLoading", c.panelLoading);
}

void Notification::Bind(Notification& c, Host::ComponentBinding& b) {
    b.Reference("noti", c.noti);
    b.Reference("panel", c.panel);
    b.Reference("txtMessage", c.txtMessage);
}
