#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Host {

// Identity of an object for the whole run: never 0, never reused, so a stale id can never name a newer
// object.
using ObjectId = std::uint64_t;

namespace detail {
// Lives exactly as long as its object is present; weak handles watch it.
struct Anchor {
    ObjectId id = 0;
};
} // namespace detail

// Base of everything that lives in a scene: game objects and their components.
//
// An object is present from its creation until Destroy is asked for it; from that moment it counts as absent
// (WeakRef says "gone", lookups skip it, hooks stop) although its memory stays valid until the runtime tears
// it down at the end of the walk in progress. Main thread only.
class Object {
public:
    Object();
    // A copy is a new object: new id, new lifetime; nothing of the original's identity is shared.
    Object(const Object& other);
    // Assignment keeps this object's identity, so assigning an object to itself changes nothing.
    Object& operator=(const Object&) { return *this; } // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Object();

    ObjectId GetInstanceID() const { return id_; }
    // True from creation until Destroy is asked for this object (or its game object).
    bool IsAlive() const { return anchor_ != nullptr; }
    // Expires when the object stops being present. For code outside this layer that takes a std::weak_ptr
    // owner (the HTTP client's weakly bound callbacks).
    std::weak_ptr<const void> Lifetime() const { return anchor_; }

    // The game object's name (a component reports its game object's).
    virtual const std::string& name() const = 0;

private:
    template <class T> friend class WeakRef;
    friend class Runtime;
    friend struct RuntimeImpl;
    void MarkAbsent() { anchor_.reset(); }

    ObjectId id_;
    std::shared_ptr<detail::Anchor> anchor_;
};

// The object whose lifetime a handle follows; other headers add overloads (Transform).
class Object;
inline const Object& HostLifetimeObject(const Object& o);

// A weak handle to an object: says "gone" (nullptr) once the object has been destroyed. Safe to keep across
// frames; cheap to copy. Comparisons are by object identity.
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) { Reset(object); }
    WeakRef(T& object) { Reset(&object); }
    template <class U>
    requires std::is_convertible_v<U*, T*> WeakRef(const WeakRef<U>& other)
        : anchor_(other.anchor_), ptr_(other.ptr_), id_(other.id_) {}

    void Reset(T* object = nullptr) {
        if (object == nullptr) {
            anchor_.reset();
            ptr_ = nullptr;
            id_ = 0;
            return;
        }
        // The object whose lifetime decides (a Transform lives as long as its game object).
        const Object& base = HostLifetimeObject(*object);
        anchor_ = base.anchor_;
        ptr_ = object;
        id_ = base.id_;
    }

    // The object, or nullptr when it is gone (or was never set).
    T* Get() const { return anchor_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // The id of the object it was set to, even after that object is gone (0 when never set).
    ObjectId Id() const { return id_; }

    template <class U> bool operator==(const WeakRef<U>& o) const { return id_ == o.id_; }
    bool operator==(const T* o) const {
        return o ? id_ == o->GetInstanceID() && Get() != nullptr : Get() == nullptr;
    }

private:
    template <class U> friend class WeakRef;
    std::weak_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
    ObjectId id_ = 0;
};

inline const Object& HostLifetimeObject(const Object& o) {
    return o;
}

} // namespace Host
