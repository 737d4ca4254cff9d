#pragma once

#include "host/core/Object.h"
#include "host/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Host {

class Component;
class Scene;

// A named object in a scene's tree, carrying a Transform and an ordered list of components.
//
// Game objects are owned by the runtime; code holds them by reference for the moment, or by WeakRef across
// frames. Create with GameObject::Create, remove with Destroy.
class GameObject final : public Object {
public:
    // A new active object with no components: a root of the active scene, or the last child of `parent`.
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The scene the object belongs to (for a child, its root's).
    Scene& scene() const;

    // The object's own switch, and whether it and all its ancestors are on. SetActive runs Awake/OnEnable or
    // OnDisable on the components whose state changes, through the subtree (see Component.h for the order).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Adds a component. On an object active in the hierarchy its Awake and OnEnable run before this returns;
    // otherwise at the object's first activation. Start runs in the next update step.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Adds a component by its registered type name (ComponentRegistry); nullptr and an error log when the
    // name is not registered.
    Component* AddComponent(std::string_view typeName);

    // Lookups skip destroyed components. The "InChildren" forms include this object and walk the subtree
    // depth-first in sibling order; without includeInactive they skip objects inactive in the hierarchy.
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T> T* GetComponentInParent() const;

    std::size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const;

private:
    friend class Runtime;
    friend struct RuntimeImpl;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr; // set on roots
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool doomed_ = false;
    bool keptAcrossLoads_ = false;
};

// Asks for an object's destruction (a game object with its subtree and components, or one component). From
// now on it counts as absent; its OnDisable/OnDestroy run and its memory goes at the end of the walk in
// progress (frame step, hook, routine, tween callback), or at once when no walk is in progress. Routines
// owned by it stop; tweens targeting it are dropped. nullptr or an already destroyed object: nothing.
void Destroy(Object* object);
inline void Destroy(Object& object) {
    Destroy(&object);
}

// Keeps the object's root (and so the object) across scene loads.
void DontDestroyOnLoad(GameObject& object);

// Searches every loaded scene (the kept objects included), roots in order, depth-first. Without
// includeInactive, objects inactive in the hierarchy are skipped.
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// The first active object of that name, or a path of names from a root ("Canvas/Dialog"); nullptr if none.
GameObject* FindGameObject(std::string_view nameOrPath);

// A copy of an object tree: names, active flags, transforms and components (each copied through its
// registered type's copy, see ComponentRegistry), placed under `parent` (nullptr: a root of the active
// scene). Awake/OnEnable run on the copy before this returns when it is active in the hierarchy. References
// held by the copied components keep pointing where the original's pointed. nullptr and an error log when a
// component's type cannot be copied.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

// Support for one-instance-per-type services (the framework's singleton base): `self` takes the slot when it
// is empty or holds a destroyed instance and the call returns true; when another live instance holds it,
// `self` is destroyed (its object stays) and the call returns false.
template <class T> bool ClaimSingleton(WeakRef<T>& slot, T& self) {
    T* current = slot.Get();
    if (current == nullptr) {
        slot = WeakRef<T>(self);
        return true;
    }
    if (current == &self) {
        return true;
    }
    Destroy(static_cast<Object&>(self));
    return false;
}

namespace detail {
// Every root of the loaded scenes, in order (the kept objects last).
std::vector<GameObject*> LoadedRoots();
} // namespace detail

} // namespace Host

#include "host/core/Component.h"

template <class T> T* Host::GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!!c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> Host::GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (!!c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    return out;
}

template <class T>
void Host::GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (doomed_ || (!includeInactive && !activeInHierarchy_)) {
        return;
    }
    for (const auto& c : components_) {
        if (!!c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly) {
                    return;
                }
            }
        }
    }
    for (const Transform* child : transform_.children_) {
        child->gameObject().CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) {
            return;
        }
    }
}

template <class T> T* Host::GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> Host::GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* Host::GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T> T* Host::FindObjectOfType(bool includeInactive) {
    for (GameObject* root : detail::LoadedRoots()) {
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> Host::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : detail::LoadedRoots()) {
        auto part = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}
