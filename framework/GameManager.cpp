/*
 * Runs two flows on one long-lived object: a stack of reusable dialogs and a serialised scene
 * change. ShowDialog takes a dialog from the cache by path, or builds it under the current scene's
 * layer, and Present shows and lists it. A scene change goes from OnLoadScene through the fade-in
 * to OnSceneFadedIn, then the OnWaitingLoadScene routine, EndSceneLoad's fade-out and finally
 * FinishSceneLoad, which starts the next queued request. loadRunning_ stays set along that whole
 * path, so each way out must reach FinishSceneLoad or later requests would wait in the queue for
 * good.
 */
#include "framework/GameManager.h"

#include "framework/ErrorManager.h"

#include "framework/BaseScene.h"
#include "framework/ClientServices.h"
#include "framework/LoaderUtility.h"
#include "framework/Overlays.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/services/DeviceServices.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

void GameManager::Init() {
    baseDialogs.clear();
    tempDialog.clear();
    Host::IDeviceServices& device = ClientServices::Device();
    device.SetKeepAwake(true);
    device.SetTargetFrameRate(60);
    device.SetRunInBackground(true);
    if (Host::Runtime::HasCurrent()) {
        Host::Runtime::Current().SetTargetFrameRate(60);
    }
    // The scene change runs on this object: it must outlive the scene it leaves.
    Host::DontDestroyOnLoad(gameObject());
}

void GameManager::setBaseScene(BaseScene* controller) {
    // Held weakly, as the controller belongs to its scene; GetScene gives nullptr once it is gone,
    // so callers must test the result.
    scene = Host::WeakRef<BaseScene>(controller);
}

BaseScene* GameManager::GetScene() const {
    return scene.Get();
}

void GameManager::LogMessage(std::string_view line) {
    Host::Debug::Log(line);
    message.append(line);
    message.push_back('\n');
}

void GameManager::OnGUI() {
    // The hook is tested as well as the switch, because calling an empty std::function throws.
    if (isLog && drawLogOverlay) {
        drawLogOverlay(*this);
    }
}

// ---- Dialog stack ---------------------------------------------------------------------------------------

void GameManager::Present(BaseDialog& dialog, std::any data, std::function<void()> callback) {
    dialog.gameObject().SetActive(true);
    dialog.transform().SetLocalScale(Host::Vec3::One());
    dialog.transform().SetLocalPosition(Host::Vec3::Zero());
    // The last sibling is drawn above the others in its layer, so a reused dialog comes back on
    // top.
    dialog.transform().SetAsLastSibling();
    dialog.OnShow(std::move(data), std::move(callback));
    baseDialogs.emplace_back(dialog);
}

// Returns nullptr, with nothing listed or cached, when the template, the layer or the requested
// component is absent. `pick` carries the class asked for by OnShowDialog into this non-template
// code.
BaseDialog* GameManager::ShowDialog(const std::string& path, std::any data, std::function<void()> callback,
                                    const std::function<BaseDialog*(Host::GameObject&)>& pick) {
    if (auto it = tempDialog.find(path); it != tempDialog.end()) {
        if (BaseDialog* cached = it->second.Get()) {
            Present(*cached, std::move(data), std::move(callback));
            return cached;
        }
        // The cached dialog has been destroyed, so its entry is dropped and a new copy is made
        // below.
        tempDialog.erase(it);
    }
    std::shared_ptr<const Host::Template> tmpl = LoaderUtility::Instance()->GetAsset<Host::Template>(path);
    if (!tmpl) {
        Host::Debug::LogError("CAN NOT LOAD DATA BY PATH: " + path);
        return nullptr;
    }
    BaseScene* current = scene.Get();
    Host::Transform* layer = current != nullptr ? current->dialog.Get() : nullptr;
    if (layer == nullptr) {
        // Between a scene's unload and the next one's wake there is no layer to put a dialog on.
        Host::Debug::LogError("No scene to show the dialog on: " + path);
        return nullptr;
    }
    Host::GameObject* copy = Host::Instantiate(*tmpl, layer);
    if (copy == nullptr) {
        return nullptr;
    }
    BaseDialog* dialog = pick(*copy);
    if (dialog == nullptr) {
        Host::Debug::LogError("The template at " + path + " has no dialog of the requested kind");
        // The copy is already in the dialog layer; without this it would stay there with nothing
        // referring to it.
        Host::Destroy(*copy);
        return nullptr;
    }
    Present(*dialog, std::move(data), std::move(callback));
    tempDialog[path] = Host::WeakRef<BaseDialog>(*dialog);
    return dialog;
}

// Takes the dialog off the open list but leaves it in tempDialog, so that the next ShowDialog for
// its path can reuse it.
void GameManager::OnHideDialog(BaseDialog& dialog) {
    dialog.OnHide();
    for (auto it = baseDialogs.begin(); it != baseDialogs.end(); ++it) {
        if (it->Get() == &dialog) {
            baseDialogs.erase(it);
            // The erase invalidates `it`, so the loop has to stop here.
            break;
        }
    }
}

void GameManager::CloseAllDialog() {
    // Iterates over a copy: a dialog that reaches OnHideDialog while closing erases itself from
    // baseDialogs, which would invalidate iterators into the live vector.
    const std::vector<Host::WeakRef<BaseDialog>> open = baseDialogs;
    for (const auto& d : open) {
        if (BaseDialog* dialog = d.Get()) {
            dialog->OnCloseDialog();
        }
    }
}

// ---- Scene change ---------------------------------------------------------------------------------------

void GameManager::OnLoadScene(const std::string& sceneName, std::any, std::function<void()> callback) {
    SceneLoad load{sceneName, std::move(callback)};
    // With A under way, requests for B and C are queued and run in that order, each after the
    // previous fade-out has ended.
    if (loadRunning_) {
        queuedLoads_.push_back(std::move(load));
        return;
    }
    StartSceneLoad(std::move(load));
}

void GameManager::StartSceneLoad(SceneLoad load) {
    // Set before the fade is requested, so a call arriving during the fade is queued instead of
    // starting a second change.
    loadRunning_ = true;
    try {
        LoadingManager* loading = LoadingManager::Instance();
        // The fade ends later, so the callback holds the manager weakly and does nothing if it has
        // been destroyed by then.
        Host::WeakRef<GameManager> self(*this);
        loading->LoadScene(true, [self, load] {
            if (self) {
                self->OnSceneFadedIn(load);
            }
        });
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("OnLoadScene: ") + e.what());
        // Without a fade no callback will come to end this change, so it is ended here and the
        // queue moves on.
        FinishSceneLoad();
    }
}

void GameManager::OnSceneFadedIn(const SceneLoad& load) {
    SceneLoad started = load;
    // Read before the load begins, while the scene being left is still the active one.
    started.from = std::string(Host::SceneManager::GetActiveScene().name());
    started.dialogs = std::move(baseDialogs);
    started.cached = std::move(tempDialog);
    // A moved-from container has unspecified contents; clearing makes both empty for the new
    // scene.
    baseDialogs.clear();
    tempDialog.clear();
    if (BaseScene* current = scene.Get()) {
        current->OnClear();
    }
    Host::Debug::LogError("clear dialog");
    if (!StartCoroutine(OnWaitingLoadScene(std::move(started)))) {
        // No routine means no EndSceneLoad, so the running flag is released here.
        FinishSceneLoad();
    }
}

// `load` is taken by value so that it lives in the coroutine's frame across every suspension; a
// reference could dangle after the first co_await.
Host::Routine GameManager::OnWaitingLoadScene(SceneLoad load) {
    co_await Host::WaitForEndOfFrame();
    if (OnChangingScene.HasListeners()) {
        // Listeners run while the scene being left is still loaded, at least 0.2 s before the load
        // is requested.
        OnChangingScene.Invoke();
    }
    co_await Host::WaitForSeconds(0.2f);
    std::shared_ptr<Host::AsyncOperation> operation = Host::SceneManager::LoadSceneAsync(load.name);
    bool failed = false;
    if (!operation) {
        // Nothing was unloaded: the scene left stays as it was, its dialogs listed and its callbacks back.
        failed = true;
        // Undoes OnSceneFadedIn: the lists moved into `load` return to the manager, and
        // RegisterCallback follows the OnClear made there.
        baseDialogs = std::move(load.dialogs);
        tempDialog = std::move(load.cached);
        if (BaseScene* current = scene.Get()) {
            current->RegisterCallback();
        }
    } else {
        while (!operation->isDone()) {
            co_await Host::NextFrame();
        }
        if (operation->error().empty()) {
            if (load.callback) {
                // Runs once the new scene is loaded but before the fade-out is requested.
                load.callback();
            }
        } else {
            // The scene left is gone and the new one is empty: go back to the one left.
            failed = true;
            Host::Debug::LogError("Scene \"" + load.name + "\" failed to load; back to \"" + load.from + "\"");
            std::shared_ptr<Host::AsyncOperation> back;
            // When a scene was being reloaded, going back would only repeat the load that has just
            // failed.
            if (load.from != load.name) {
                back = Host::SceneManager::LoadSceneAsync(load.from);
            }
            while (back && !back->isDone()) {
                co_await Host::NextFrame();
            }
        }
    }
    // A finished load, a refused one and a failed one all meet here, so the fade is lifted in each
    // case.
    EndSceneLoad(failed);
}

void GameManager::EndSceneLoad(bool failed) {
    LoadingManager* loading = LoadingManager::Instance();
    Host::WeakRef<GameManager> self(*this);
    // The change counts as under way until the fade-out reports its end, which keeps a new fade-in
    // from overlapping it.
    loading->LoadScene(false, [self] {
        if (self) {
            self->FinishSceneLoad();
        }
    });
    loading->ShowLoading(false);
    if (failed) {
        ErrorManager* errors = ErrorManager::Instance();
        errors->ShowCommonErrorMessage("");
    }
}

void GameManager::FinishSceneLoad() {
    // Cleared first so that IsChangingScene turns false when the queue is empty; StartSceneLoad
    // sets it again otherwise.
    loadRunning_ = false;
    if (!queuedLoads_.empty()) {
        // Moved out before pop_front, which destroys the queue's element. Only one request is
        // started here; its own end starts the one after.
        SceneLoad next = std::move(queuedLoads_.front());
        queuedLoads_.pop_front();
        StartSceneLoad(std::move(next));
    }
}

void GameManager::Bind(GameManager& c, Host::ComponentBinding& b) {
    b.Property("isLog", c.isLog);
}
