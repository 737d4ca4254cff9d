/*
 * Converts points between a transform's local space and the world, and edits the parent-child
 * tree. Nothing world-space is cached: each world getter walks the parent_ links upward, and each
 * world setter converts its value to a local one before storing it through Assign. Tree edits go
 * through SetParent, which rejects cycles and queues the move while a tree walk is running;
 * ApplyParent otherwise relinks at once and then brings activation into line with the new parent.
 */
#include "host/core/Transform.h"

#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/RuntimeImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Host {

namespace {

// Rotation of a point by Euler degrees: about z, then x, then y.
Vec3 Rotate(Vec3 p, Vec3 euler) {
    constexpr float k = std::numbers::pi_v<float> / 180.0f;
    if (euler.z != 0.0f) {
        const float c = std::cos(euler.z * k), s = std::sin(euler.z * k);
        p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
    if (euler.x != 0.0f) {
        const float c = std::cos(euler.x * k), s = std::sin(euler.x * k);
        p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
    }
    if (euler.y != 0.0f) {
        const float c = std::cos(euler.y * k), s = std::sin(euler.y * k);
        p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
    }
    return p;
}

// The inverse of Rotate.
Vec3 Unrotate(Vec3 p, Vec3 euler) {
    constexpr float k = std::numbers::pi_v<float> / 180.0f;
    if (euler.y != 0.0f) {
        const float c = std::cos(-euler.y * k), s = std::sin(-euler.y * k);
        p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
    }
    if (euler.x != 0.0f) {
        const float c = std::cos(-euler.x * k), s = std::sin(-euler.x * k);
        p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
    }
    if (euler.z != 0.0f) {
        const float c = std::cos(-euler.z * k), s = std::sin(-euler.z * k);
        p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
    return p;
}

// An axis with scale 0 has no inverse, so it maps to 0 instead of infinity or NaN.
float SafeDiv(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

} // namespace

const Object& HostLifetimeObject(const Transform& t) {
    return t.gameObject();
}

namespace detail {
uint64_t treeChangeCount = 0;
uint64_t structureChangeCount = 0;
} // namespace detail

// An equal value returns before NoteTreeChange, so writing the same pose again does not count as a
// change.
void Transform::Assign(Vec3& field, Vec3 value) {
    if (field == value) {
        return;
    }
    field = value;
    NoteTreeChange();
}

// Each level scales, rotates, then translates. With position (10, 0, 0), scale 2 and no rotation
// or parent, (1, 0, 0) becomes (12, 0, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        p = Rotate(Vec3::Scale(p, t->localScale_), t->localEuler_) + t->localPosition_;
    }
    return p;
}

// The recursion undoes the outermost ancestor first, then this level in reverse: subtract the
// position, unrotate, divide by the scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Unrotate(p - localPosition_, localEuler_);
    return {SafeDiv(p.x, localScale_.x), SafeDiv(p.y, localScale_.y), SafeDiv(p.z, localScale_.z)};
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    Assign(localPosition_, parent_ ? parent_->InverseTransformPoint(world) : world);
}

// Sums the angles axis by axis without wrapping: 350 under a parent at 20 reads 370.
// SetEulerAngles subtracts the same sum, so the two agree.
Vec3 Transform::eulerAngles() const {
    Vec3 e = localEuler_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        e += t->localEuler_;
    }
    return e;
}

void Transform::SetEulerAngles(Vec3 world) {
    Assign(localEuler_, parent_ ? world - parent_->eulerAngles() : world);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        s = Vec3::Scale(s, t->localScale_);
    }
    return s;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return *t;
}

// An empty path gives this transform, and empty or "." parts are skipped. The first living child
// with a matching name is taken with no backtracking, so a later sibling of the same name is not
// searched.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        const Transform* next = nullptr;
        for (const Transform* c : t->children_) {
            if (c->owner_->IsAlive() && c->owner_->name() == part) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        t = next;
    }
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here, which is how SetParent also refuses an object as its
// own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Debug::LogError("Cannot make \"" + owner_->name() + "\" a child of its own descendant \"" +
                        parent->owner_->name() + "\"");
        return;
    }
    RuntimeImpl* impl = CurrentImpl();
    // Relinking now would alter child lists that a walk is iterating. The request holds weak
    // references because either object may be gone by the time it is carried out; toRoot records
    // that a null parent was asked for.
    if (impl != nullptr && impl->treeWalkDepth > 0) {
        RuntimeImpl::DeferredOp op{RuntimeImpl::DeferredOp::Kind::Reparent};
        op.child = WeakRef<GameObject>(*owner_);
        op.parent = parent ? WeakRef<GameObject>(parent->owner_) : WeakRef<GameObject>();
        op.toRoot = parent == nullptr;
        op.worldPositionStays = worldPositionStays;
        impl->deferred.push_back(std::move(op));
        return;
    }
    ApplyParent(parent, worldPositionStays);
}

std::vector<Transform*>& Transform::Siblings() {
    if (parent_ != nullptr) {
        return parent_->children_;
    }
    return CurrentImpl()->SceneOf(*owner_).roots_;
}

void Transform::ApplyParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    NoteStructureChange();
    RuntimeImpl* impl = CurrentImpl();
    // The world values must be read before detaching, since they are computed through the old
    // parent_.
    const Vec3 wp = position();
    const Vec3 we = eulerAngles();
    const Vec3 ws = lossyScale();
    const bool wasActive = owner_->activeInHierarchy_;
    Scene& scene = impl->SceneOf(*owner_);

    impl->DetachFromParent(*owner_);
    if (parent != nullptr) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        impl->AddRoot(scene, *owner_);
    }
    // Recomputes the local values against the new parent: world scale 2 under a parent of scale 4
    // becomes local 0.5. Without this flag the local values stay and the object moves in the
    // world.
    if (worldPositionStays) {
        SetPosition(wp);
        SetEulerAngles(we);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        Assign(localScale_, {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)});
    }
    // Doomed objects and trees still being built are only relinked; no activation change starts
    // from here.
    if (owner_->doomed_ || impl->buildDepth > 0) {
        return;
    }
    const bool nowActive = owner_->activeSelf_ && (parent == nullptr || parent->owner_->activeInHierarchy_);
    if (wasActive && !nowActive) {
        impl->DeactivateTree(*owner_);
    } else if (!wasActive && nowActive) {
        impl->ActivateTree(*owner_);
    }
}

std::size_t Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->Siblings();
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    auto& list = Siblings();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) {
        return;
    }
    const auto from = static_cast<std::size_t>(it - list.begin());
    // The index is applied after removal, so it is the final position: in [A, B, C], moving A to 1
    // gives [B, A, C].
    list.erase(it);
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
    if (index != from) {
        NoteStructureChange();
    }
}

void Transform::SetAsLastSibling() {
    // The largest size_t is clamped to the list's end.
    SetSiblingIndex(static_cast<std::size_t>(-1));
}

} // namespace Host
