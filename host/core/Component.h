#pragma once

#include "host/core/Object.h"
#include "host/core/Routine.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Host {

class GameObject;
class Transform;

// A behaviour attached to a game object. Subclasses override the lifecycle hooks they need; every hook is
// empty here, none has to call the base, and the runtime alone calls them (an exception that escapes a hook
// is logged with the object's name and the walk goes on).
//
// Order: Awake and OnEnable run top-down through the tree (parent before children, siblings and components in
// order); OnDisable and OnDestroy run in exactly the reverse order. On one component: Awake, OnEnable, Start
// (before its first Update), then every frame Update and LateUpdate (see Runtime.h for the frame order), and
// at the end OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const override;

    // The component's own switch. Turning it off runs OnDisable and stops Update/LateUpdate; its routines go
    // on (they stop when the game object is deactivated or the component destroyed).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    // Components on the same game object (see GameObject for the lookups).
    template <class T> T* GetComponent() const;

    // Starts a routine owned by this component: it runs at once up to its first wait, then is resumed by the
    // frame loop. Refused (logged as an error, empty handle) when the game object is not active in the
    // hierarchy or the component is destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    // Stops one routine of this component (no effect when it has ended or belongs to another component).
    // Called from inside that routine, the routine runs on to its next wait and ends there.
    void StopCoroutine(const RoutineHandle& handle);
    // Stops every routine of this component; a routine calling it runs on to its next wait and ends there.
    void StopAllCoroutines();

protected:
    // Once, when the component first finds its object active in the hierarchy (at creation on an active
    // object, else at the object's first activation); template references are bound before it.
    virtual void Awake() {}
    // Each time the component becomes enabled on an object active in the hierarchy (right after Awake the
    // first time).
    virtual void OnEnable() {}
    // Once, in the frame's update step before this component's first Update.
    virtual void Start() {}
    // Every frame while enabled, in the update step.
    virtual void Update() {}
    // Every frame while enabled, after the routines and tweens of the frame.
    virtual void LateUpdate() {}
    // Each time the component stops being enabled (switched off, object deactivated, or destroyed while
    // enabled).
    virtual void OnDisable() {}
    // Once, when the component or its object is destroyed (only if Awake ran).
    virtual void OnDestroy() {}
    // When the application goes to the background (true) or comes back (false); to every enabled component.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // When the application quits, before the objects are destroyed; to every enabled component.
    virtual void OnApplicationQuit() {}
    // Once per pass of the immediate-mode overlay, while enabled (the renderer runs the pass).
    virtual void OnGUI() {}
    // Whether OnGUI has something to draw now: the overlay runs its pass only on frames where some enabled
    // component says so, so a component that draws in OnGUI says when (by default: never).
    virtual bool WantsGUI() const { return false; }

private:
    friend class GameObject;
    friend class Runtime;
    friend struct RuntimeImpl;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNow_ = false; // OnEnable ran and OnDisable has not since
    bool doomed_ = false;
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);
    std::size_t routineCount_ = 0;
};

} // namespace Host

#include "host/core/GameObject.h"

template <class T> T* Host::Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
