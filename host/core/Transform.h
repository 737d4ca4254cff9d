#pragma once

#include "host/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Host {

class GameObject;
class Object;

namespace detail {
extern uint64_t treeChangeCount;
extern uint64_t structureChangeCount;
} // namespace detail

// Counts the changes to the object tree that a layout pass or a drawing of it reads: a transform's values, a
// parent or sibling order, an object made, destroyed, switched on or off, a component added, removed, enabled
// or disabled. Setters that leave a value as it was count nothing, so a count that stays the same means the
// tree is as it was. The UI toolkit counts its own widgets' changes here too. Main thread only.
inline uint64_t TreeChanges() {
    return detail::treeChangeCount;
}
inline void NoteTreeChange() {
    ++detail::treeChangeCount;
}
// The part of those changes that alter the tree's shape, not a value in it: a parent or sibling order, an
// object made, destroyed, switched on or off, a component added, removed, enabled or disabled. Each also
// counts as a change of the tree.
inline uint64_t StructureChanges() {
    return detail::structureChangeCount;
}
inline void NoteStructureChange() {
    ++detail::structureChangeCount;
    ++detail::treeChangeCount;
}

// Position, rotation and scale of a game object in the object tree, and the tree itself (parent, children in
// sibling order). Every game object has exactly one; it is not a component and has no virtual functions.
//
// Local values are relative to the parent; world values are in the space of the scene's root. A point goes
// from local to world as parent.TransformPoint(localPosition), where TransformPoint applies scale, then
// rotation (Euler degrees, applied about z, then x, then y), then translation, for every ancestor. Rotations
// compose exactly about a single axis (the screen's z, the only one the 2D screen turns about); eulerAngles()
// is the sum of the ancestors' local angles.
//
// The UI toolkit's rect layout sits on top of this: it writes localPosition and reads the tree.
class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local values (relative to the parent).
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { Assign(localPosition_, p); }
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees) { Assign(localEuler_, degrees); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { Assign(localScale_, s); }

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 worldDegrees);
    // The product of the local scales from the root down to this transform.
    Vec3 lossyScale() const;

    // Local point of this transform -> world point, and back. A zero scale component maps its axis to 0.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // The tree.
    Transform* parent() const { return parent_; }
    Transform& root();
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // The direct child of that name, or a path of names separated by '/' ("Panel/Title"); nullptr if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Moves this object under `parent` (nullptr: a root of its scene), as its last child. With
    // worldPositionStays the world position, angles and scale are kept; otherwise the local ones are.
    // Inside a tree walk (activation, destruction, instantiation) the change is queued and made when the walk
    // ends; otherwise at once. Making an object its own descendant's child is refused (logged).
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // Sibling order (the order children are walked and drawn: last is on top).
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    class Object;
    friend class Runtime;
    friend struct RuntimeImpl;
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    void ApplyParent(Transform* parent, bool worldPositionStays);
    static void Assign(Vec3& field, Vec3 value);
    std::vector<Transform*>& Siblings();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_ = Vec3::One();
};

// A weak handle to a Transform follows its game object.
const Object& HostLifetimeObject(const Transform& t);

} // namespace Host
