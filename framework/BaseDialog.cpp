/*
 * Runs a dialog from show to close with tweens that all carry the dialog's own tag, so one Kill
 * stops whatever is under way before the next animation starts. OnShow stores the data and
 * callback and starts AnimationShow, whose end reaches OnCompleteShow. Closing has two stages:
 * OnCloseDialog tells the OnClosing listeners, unregisters the callbacks and hands the dialog to
 * GameManager, while OnHide plays the closing animation and OnCompleteHide then tells the OnClosed
 * listeners and deactivates the object.
 */
#include "framework/BaseDialog.h"

#include "framework/GameManager.h"
#include "framework/SoundManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"

namespace {

void PlayPanelSound() {
    SoundManager* sound = SoundManager::Instance();
    sound->Play("snd_PanelIn");
}

} // namespace

Host::Transform& BaseDialog::PanelOrSelf() {
    Host::Transform* p = panel.Get();
    return p != nullptr ? *p : transform();
}

void BaseDialog::OnShow(std::any showData, std::function<void()> callback) {
    hiding_ = false;
    gameObject().SetActive(true);
    // Runs before the new data is stored, so an override still sees the data of the previous show
    // here.
    RegisterCallback();
    data = std::move(showData);
    callbackShow = std::move(callback);
    AnimationShow();
}

void BaseDialog::AnimationShow() {
    // A show during the closing animation takes over: the closing end must not deactivate the dialog.
    Host::Tweens::Kill(Host::TweenTag(*this));
    Host::Transform& p = PanelOrSelf();
    p.SetLocalScale(Host::Vec3::Zero());
    Host::Tweens::Scale(p, 1.0f, transitionTime)
        .SetEase(Host::Ease::OutBack)
        .SetId(Host::TweenTag(*this))
        .OnComplete(Host::Delegate<void()>(*this, &BaseDialog::OnCompleteShow));
    if (Host::Ui::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(0.0f);
        // Only the scale tween carries the completion; the fade has the same length and tag but no
        // end of its own, so OnCompleteShow runs once.
        Host::Ui::Tweens::Fade(*group, 1.0f, transitionTime).SetId(Host::TweenTag(*this));
    }
    PlayPanelSound();
}

void BaseDialog::Slide(SlideAxis axis, float to, void (BaseDialog::*end)()) {
    Host::Transform* p = panel.Get();
    if (p == nullptr) {
        // No new tween replaces the old one here, so it is killed first; otherwise its completion
        // could still run after `end`.
        Host::Tweens::Kill(Host::TweenTag(*this));
        (this->*end)();
        return;
    }
    SlideTransform(*p, axis, to, end);
}

void BaseDialog::SlideTransform(Host::Transform& target, SlideAxis axis, float to, void (BaseDialog::*end)()) {
    Host::Tweens::Kill(Host::TweenTag(*this));
    const Host::Delegate<void()> done(*this, end);
    (axis == SlideAxis::X ? Host::Tweens::LocalMoveX(target, to, transitionTime)
                          : Host::Tweens::LocalMoveY(target, to, transitionTime))
        .SetId(Host::TweenTag(*this))
        .OnComplete(done);
}

void BaseDialog::OnCompleteShow() {
    if (callbackShow) {
        // Moved out and cleared before the call, so it runs once and may itself show the dialog
        // again with a new callback.
        std::function<void()> run = std::move(callbackShow);
        callbackShow = nullptr;
        run();
    }
}

void BaseDialog::OnHide() {
    if (hiding_) {
        return;
    }
    hiding_ = true;
    AnimationHide();
}

void BaseDialog::AnimationHide() {
    // Hiding during the opening drops that animation's end, so callbackShow does not run for that
    // show.
    Host::Tweens::Kill(Host::TweenTag(*this));
    Host::Tweens::Scale(PanelOrSelf(), 0.0f, transitionTime)
        .SetEase(Host::Ease::Linear)
        .SetId(Host::TweenTag(*this))
        .OnComplete(Host::Delegate<void()>(*this, &BaseDialog::OnCompleteHide));
    if (Host::Ui::CanvasGroup* group = canvasGroup.Get()) {
        Host::Ui::Tweens::Fade(*group, 0.0f, transitionTime).SetId(Host::TweenTag(*this));
    }
    PlayPanelSound();
}

void BaseDialog::OnCompleteHide() {
    if (OnClosed.HasListeners()) {
        OnClosed.Invoke();
    }
    OnClosed.Clear();
    gameObject().SetActive(false);
}

void BaseDialog::OnCloseDialog() {
    if (OnClosing.HasListeners()) {
        OnClosing.Invoke();
    }
    // Listeners last for one closing and must subscribe again for the next. A repeated close finds
    // none left, but UnRegisterCallback runs again, so overrides must tolerate that.
    OnClosing.Clear();
    UnRegisterCallback();
    GameManager* manager = GameManager::Instance();
    manager->OnHideDialog(*this);
}

void BaseDialog::ClickCloseDialog() {
    OnCloseDialog();
    SoundManager* sound = SoundManager::Instance();
    sound->PlayButtonClick();
}

void BaseDialog::Bind(BaseDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
}
