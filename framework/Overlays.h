#pragma once

#include "host/core/MonoSingleton.h"
#include "host/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Host {
class ComponentBinding;
}

namespace Host {
class Transform;
namespace Ui {
class CanvasGroup;
class Image;
class Text;
} // namespace Ui
} // namespace Host

// The shared message box: a title, a text and either one OK button or a Yes/No pair, each with an optional
// callback. The visual parts come from the scene data; without them the box keeps its state only.
class MessageBox : public MonoSingleton<MessageBox> {
public:
    // Binds the template data of the component.
    static void Bind(MessageBox& c, Host::ComponentBinding& b);
    using Callback = std::function<void()>;
    static constexpr float kAnimationTime = 0.3f;

    // Visual parts (scene data). The canvas group's object is the box's root.
    Host::WeakRef<Host::Ui::CanvasGroup> canvasGroup;
    Host::WeakRef<Host::Transform> panel;
    Host::WeakRef<Host::Ui::Text> txtTitle, txtContent, txtOk, txtYes, txtNo;
    Host::WeakRef<Host::GameObject> btnOk, btnLeft, btnRight;

    std::string title;
    std::string content;
    Callback callbackYes;
    Callback callbackNo;
    bool isShowing = false;

    MessageBox& ShowMessageBox(const std::string& title, const std::string& content);
    // The OK form with its callback.
    MessageBox& SetEvent(Callback ok);
    // The Yes/No form (either may be empty).
    MessageBox& SetEvent(Callback yes, Callback no);
    MessageBox& SetButtonOk(const std::string& caption);
    MessageBox& SetButtonYes(const std::string& caption);
    MessageBox& SetButtonNo(const std::string& caption);
    void CloseMessageBox();

    void OnClickOk();
    void OnClickYes();
    void OnClickCancel();

    // Which buttons are shown (also without visual parts): the single OK, or the pair.
    bool IsPairShown() const { return pairShown_; }

private:
    void ShowButtons(bool pair);
    void CloseUnlessReplaced(std::uint64_t shownBefore);
    bool pairShown_ = false;
    std::uint64_t showCount_ = 0;
};

// The busy panel that blocks the screen while the client waits for a server, and the full-screen cover that
// fades over scene changes.
class LoadingManager : public MonoSingleton<LoadingManager> {
public:
    // Binds the template data of the component.
    static void Bind(LoadingManager& c, Host::ComponentBinding& b);
    static constexpr float kFadeTime = 0.5f;

    Host::WeakRef<Host::Ui::Image> imgLoadingScene;
    Host::WeakRef<Host::GameObject> panelLoading;

    // Shows or hides the busy panel; the callback is not used.
    void ShowLoading(bool show, const std::function<void()>& callback = {});
    bool IsLoading() const;
    // Fades the scene-change cover in (show) or out over 0.5 s, then runs the callback.
    void LoadScene(bool show, std::function<void()> callback = {});
    bool IsCoverShown() const { return coverShown_; }

private:
    bool loading_ = false;
    bool coverShown_ = false;
};

// The toast: a short line that slides in from the top and back.
class Notification : public MonoSingleton<Notification> {
public:
    // Binds the template data of the component.
    static void Bind(Notification& c, Host::ComponentBinding& b);
    static constexpr float kHiddenHeight = 120.0f;

    Host::WeakRef<Host::GameObject> noti;
    Host::WeakRef<Host::Transform> panel;
    Host::WeakRef<Host::Ui::Text> txtMessage;

    void ShowNotification(const std::string& message);
    void ShowComingSoon();
    // The text of the last toast.
    const std::string& LastMessage() const { return lastMessage_; }

private:
    std::string lastMessage_;
};
