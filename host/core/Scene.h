#pragma once

#include "host/core/AsyncOperation.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

class GameObject;
class Transform;

// A loaded scene: a name and its root objects in order.
class Scene {
public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Distinguishes two loads of the same scene.
    std::uint64_t handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    std::size_t rootCount() const { return roots_.size(); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class Runtime;
    friend struct RuntimeImpl;
    friend class Transform;
    friend class GameObject;
    Scene(std::string name, std::uint64_t handle) : name_(std::move(name)), handle_(handle) {}

    std::string name_;
    std::uint64_t handle_;
    bool loaded_ = false;
    std::vector<Transform*> roots_;
};

// Builds a scene's objects in C++ (GameObject::Create makes roots of the scene being built). Awake and
// OnEnable run once the whole scene is built.
using SceneBuilder = std::function<void(Scene&)>;

// Scenes by name, and loading them.
//
// A scene is either registered with a builder, or is data: the file "<scene folder>/<name>.json" (the
// scene folder is RuntimeOptions::sceneRoot), holding {"objects": [ node, ... ]} with the node format of
// templates (Template.h).
//
// LoadSceneAsync starts a load; in the scene step at the start of the next frame the active scene's objects
// are destroyed (except those kept with DontDestroyOnLoad), the new scene is built and woken, and the
// returned operation completes. Loading the active scene's own name builds a fresh copy of it. Registrations
// belong to the current runtime. Main thread only.
class SceneManager {
public:
    static void RegisterScene(std::string name, SceneBuilder builder);
    // Registered by a builder, or has a scene file.
    static bool CanLoad(std::string_view name);

    // nullptr when the load cannot start (no such scene; logged as an error). Otherwise the load's
    // operation; it fails (error set, still "done") when the scene's data cannot be built, in which case the
    // old scene has already gone and the new one is left empty.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    static Scene& GetActiveScene();
    // The scene that holds the objects kept across loads.
    static Scene& GetDontDestroyOnLoadScene();
};

} // namespace Host
