/*
 * Keeps scene builders by name, queues loads and carries them out later. LoadSceneAsync only
 * checks the name and queues a request with an operation shared with its caller. RunSceneLoads
 * drains the queue: it replaces the active scene, fills the new one from a builder or a JSON file,
 * wakes its roots and settles the operation.
 */
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/RuntimeImpl.h"
#include "host/core/Scene.h"

#include <fstream>

namespace Host {

namespace {

// A scene name is one plain file name.
bool PlainName(std::string_view name) {
    // Separators and dot names could lead out of the scene folder, so "../x" is refused while
    // "Level1" passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::filesystem::path SceneFile(const RuntimeImpl& impl, std::string_view name) {
    return impl.rt.options().sceneRoot / (std::string(name) + ".json");
}

} // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (Transform* t : roots_) {
        out.push_back(&t->gameObject());
    }
    return out;
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    RequireImpl().sceneBuilders[std::move(name)] = std::move(builder);
}

bool SceneManager::CanLoad(std::string_view name) {
    RuntimeImpl& impl = RequireImpl();
    // A registered name needs no file, so it is accepted before the plain-name rule applies.
    if (impl.sceneBuilders.find(name) != impl.sceneBuilders.end()) {
        return true;
    }
    // With an error code, a failing file query gives false instead of throwing.
    std::error_code ec;
    return PlainName(name) && std::filesystem::is_regular_file(SceneFile(impl, name), ec);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!CanLoad(name)) {
        Debug::LogError("Scene \"" + std::string(name) + "\" cannot be loaded: no scene of that name exists");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // Requests are not merged: asking twice for one name queues two loads, run in order.
    RequireImpl().pendingLoads.push_back({std::string(name), op});
    return op;
}

Scene& SceneManager::GetActiveScene() {
    return *RequireImpl().activeScene;
}

Scene& SceneManager::GetDontDestroyOnLoadScene() {
    return *RequireImpl().keptScene;
}

void RuntimeImpl::RunSceneLoads() {
    std::vector<PendingLoad> loads;
    // The swap empties the queue first, so a load requested during this loop waits for the next
    // call.
    loads.swap(pendingLoads);
    for (PendingLoad& load : loads) {
        // The old scene goes first (the kept objects live in their own scene).
        activeScene->loaded_ = false;
        DestroySceneObjects(*activeScene);
        activeScene.reset(new Scene(load.name, nextSceneHandle++));

        std::string error;
        buildingScene = activeScene.get();
        ++buildDepth;
        auto builder = sceneBuilders.find(load.name);
        try {
            if (builder != sceneBuilders.end()) {
                builder->second(*activeScene);
            } else {
                std::ifstream in(SceneFile(*this, load.name), std::ios::binary);
                const nlohmann::json data = nlohmann::json::parse(in);
                if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
                    error = "the file holds no \"objects\" list";
                } else {
                    error = detail::BuildSceneObjects(*this, data["objects"], load.name);
                }
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        --buildDepth;
        buildingScene = nullptr;
        // A failed build may leave some objects behind; they go before activation, so none of them
        // is woken.
        if (!error.empty()) {
            DestroySceneObjects(*activeScene);
        }
        activeScene->loaded_ = true;
        {
            // Destroying and re-parenting requested while the roots wake are deferred, then
            // carried out when this block ends, before the operation settles.
            WalkGuard guard(*this, true);
            for (GameObject* root : activeScene->GetRootGameObjects()) {
                ActivateTree(*root);
            }
        }
        if (error.empty()) {
            load.op->Complete();
        } else {
            Debug::LogError("Scene \"" + load.name + "\" could not be built: " + error);
            load.op->Fail(error);
        }
    }
}

} // namespace Host
