#pragma once

#include "host/core/Component.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

// Base of the client's single-instance services: one instance per type T, reached through Instance.
//
// Instance returns the live instance, else one found among the loaded objects, else a new object
// "Temp Instance of <T>" carrying a T (after a warning). It never returns null, so callers use its result
// without checking it; code that must not create an instance (a quit hook, a destructor, a query that only
// asks whether the service runs) calls ExistingInstance instead and checks that. A subclass that destroys
// itself while it wakes leaves nothing to return: that programming fault is logged and stops the program at
// the access rather than handing a null pointer on.
//
// Init runs exactly once per instance: at the first access or at the instance's wake, whichever comes
// first. A later duplicate removes its own component when it wakes (its object stays). An instance whose
// object was destroyed counts as absent, and the instance is cleared at quit.
//
// Subclasses put their wake-time work in OnSingletonAwake (run only on the instance that holds the slot)
// and their quit-time work in OnSingletonQuit.
template <class T> class MonoSingleton : public Host::Component {
public:
    [[nodiscard, gnu::returns_nonnull]] static T* Instance() {
        if (T* live = Slot().Get()) {
            return Initialised(live);
        }
        if (T* found = Host::FindObjectOfType<T>()) {
            Slot() = Host::WeakRef<T>(found);
            return Initialised(found);
        }
        Host::Debug::LogWarning("No instance of " + TypeName() + ", a temporary one is created.");
        Host::GameObject& object = Host::GameObject::Create("Temp Instance of " + TypeName());
        object.AddComponent<T>();
        // The new component took the slot as it woke. The reference AddComponent returns is not read again:
        // a component destroyed while it woke is already gone.
        if (Slot().Get() == nullptr) {
            if (T* added = Host::FindObjectOfType<T>()) {
                Slot() = Host::WeakRef<T>(added);
            }
        }
        T* instance = Slot().Get();
        if (instance == nullptr) {
            Host::Debug::LogError("Problem during the creation of " + TypeName());
            std::abort();
        }
        return Initialised(instance);
    }

    // The live instance, or nullptr; never creates one.
    [[nodiscard]] static T* ExistingInstance() { return Slot().Get(); }

    // The initialisation hook; empty here.
    virtual void Init() {}

protected:
    void Awake() final {
        T& self = static_cast<T&>(*this);
        if (!Host::ClaimSingleton(Slot(), self)) {
            return; // a duplicate: ClaimSingleton removed this component
        }
        Initialised(&self);
        OnSingletonAwake();
    }

    void OnApplicationQuit() final {
        OnSingletonQuit();
        if (Slot().Get() == static_cast<T*>(this)) {
            Slot() = Host::WeakRef<T>();
        }
    }

    // Once, when this instance wakes and holds the slot (after Init).
    virtual void OnSingletonAwake() {}
    // When the application quits, before the slot is cleared.
    virtual void OnSingletonQuit() {}

private:
    static Host::WeakRef<T>& Slot() {
        static Host::WeakRef<T> m_Instance;
        return m_Instance;
    }

    static T* Initialised(T* instance) {
        auto& base = static_cast<MonoSingleton&>(*instance);
        if (!base._isInitialized) {
            base._isInitialized = true;
            instance->Init();
        }
        return instance;
    }

    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        const std::string full = status == 0 && demangled ? std::string(demangled.get()) : typeid(T).name();
        // The simple name: what follows the last "::" outside template arguments.
        std::size_t start = 0;
        int depth = 0;
        for (std::size_t i = 0; i + 1 < full.size(); ++i) {
            if (full[i] == '<') {
                ++depth;
            } else if (full[i] == '>') {
                --depth;
            } else if (depth == 0 && full[i] == ':' && full[i + 1] == ':') {
                start = i + 2;
            }
        }
        return full.substr(start);
    }

    bool _isInitialized = false;
};
