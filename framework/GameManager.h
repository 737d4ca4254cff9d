#pragma once

#include "framework/BaseDialog.h"
#include "host/core/Delegate.h"
#include "host/core/Math.h"
#include "host/core/MonoSingleton.h"
#include "host/core/Routine.h"

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Host {
class ComponentBinding;
}

class BaseScene;

// The application manager: device start-up settings, the current scene controller, the dialog stack, the
// scene change and the on-screen log.
class GameManager : public MonoSingleton<GameManager> {
public:
    // Binds the template data of the component.
    static void Bind(GameManager& c, Host::ComponentBinding& b);
    // The on-screen log's style (the overlay that draws it reads these).
    static constexpr int kLogFontSize = 26;
    static constexpr const char* kLogClearCaption = "Clear";

    std::vector<Host::WeakRef<BaseDialog>> baseDialogs;
    std::map<std::string, Host::WeakRef<BaseDialog>> tempDialog;
    Host::Event<> OnChangingScene;
    Host::Vec2 scrollPosition;
    std::string message;
    // Whether the log overlay is drawn (scene data, or the --log switch).
    bool isLog = false;

    // Draws the log overlay during the immediate-mode pass while isLog is on; the client installs it.
    static inline std::function<void(GameManager&)> drawLogOverlay;

    void Init() override;

    void setBaseScene(BaseScene* controller);
    BaseScene* GetScene() const;

    // Appends the line and "\n" to the on-screen log (and writes it to the host's log).
    void LogMessage(std::string_view line);
    // The overlay's "Clear" button.
    void ClearLog() { message.clear(); }

    // Opens a dialog of class T from its template, reusing the cached one; nullptr when it cannot be made.
    template <class T>
    T* OnShowDialog(const std::string& path, std::any data = {}, std::function<void()> callback = {}) {
        BaseDialog* dialog =
            ShowDialog(path, std::move(data), std::move(callback),
                       [](Host::GameObject& object) -> BaseDialog* { return object.GetComponent<T>(); });
        return dynamic_cast<T*>(dialog);
    }
    void OnHideDialog(BaseDialog& dialog);
    // Hides the first open dialog of class T (no closing event, callbacks stay registered).
    template <class T> void CloseDialog() {
        for (const auto& d : baseDialogs) {
            if (auto* typed = dynamic_cast<T*>(d.Get())) {
                OnHideDialog(*typed);
                return;
            }
        }
    }
    template <class T> bool IsDialog() const {
        for (const auto& d : baseDialogs) {
            if (dynamic_cast<T*>(d.Get()) != nullptr) {
                return true;
            }
        }
        return false;
    }
    void CloseAllDialog();

    // Changes to the named scene behind the fade; the data is not used. A call made while an earlier
    // change is still under way waits for it to end, then runs.
    void OnLoadScene(const std::string& sceneName, std::any data = {}, std::function<void()> callback = {});
    // A scene change is under way (or waiting).
    bool IsChangingScene() const { return loadRunning_ || !queuedLoads_.empty(); }

protected:
    void OnGUI() override;
    bool WantsGUI() const override { return isLog && drawLogOverlay; }

private:
    struct SceneLoad {
        std::string name;
        std::function<void()> callback;
        // Set at the fade-in: the scene left and the dialogs it had listed, for a load that fails.
        std::string from;
        std::vector<Host::WeakRef<BaseDialog>> dialogs;
        std::map<std::string, Host::WeakRef<BaseDialog>> cached;
    };

    BaseDialog* ShowDialog(const std::string& path, std::any data, std::function<void()> callback,
                           const std::function<BaseDialog*(Host::GameObject&)>& pick);
    void Present(BaseDialog& dialog, std::any data, std::function<void()> callback);
    void StartSceneLoad(SceneLoad load);
    void OnSceneFadedIn(const SceneLoad& load);
    Host::Routine OnWaitingLoadScene(SceneLoad load);
    void EndSceneLoad(bool failed);
    void FinishSceneLoad();

    Host::WeakRef<BaseScene> scene;
    bool loadRunning_ = false;
    std::deque<SceneLoad> queuedLoads_;
};
