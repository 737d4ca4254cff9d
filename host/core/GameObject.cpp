/*
 * Runs the life of game objects and components: creating, activating, enabling, copying and
 * destroying them. The methods on GameObject and Component are mostly thin fronts that forward to
 * RuntimeImpl, which owns the objects through its objects map and keeps the update list, the
 * pending starts and the deferred operations. Flags such as activeSelf_ and enabled_ hold what was
 * asked for, while activeInHierarchy_ and enabledNow_ hold what is in effect. Activation goes
 * parent first and teardown goes children first. Destruction has two stages: marking happens at
 * once, and hooks and freeing follow in Flush.
 */
#include "host/core/GameObject.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/RuntimeImpl.h"

#include <algorithm>

namespace Host {

// ---- GameObject / Component front ----

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Components are destroyed while name_ and transform_ are still whole, so a component's destructor
// can still reach them.
GameObject::~GameObject() {
    components_.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return RequireImpl().CreateObject(std::move(name), parent);
}

Scene& GameObject::scene() const {
    return RequireImpl().SceneOf(*this);
}

void GameObject::SetActive(bool active) {
    RequireImpl().SetActive(*this, active);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    RequireImpl().Attach(*this, std::move(component));
}

// The raw pointer is taken before ownership moves into Attach. On an active object, Awake and
// OnEnable have already run by the time it is returned.
Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
    if (entry == nullptr || !entry->create) {
        Debug::LogError("No component type \"" + std::string(typeName) + "\" can be added to \"" + name_ +
                        "\"");
        return nullptr;
    }
    auto component = entry->create();
    Component* ref = component.get();
    Attach(std::move(component));
    return ref;
}

// An index past the end gives nullptr. The list can still hold destroyed components waiting for
// teardown, so callers check IsAlive, as CopyTree does.
Component* GameObject::GetComponentAt(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    RequireImpl().SetEnabled(*this, enabled);
}

// Turns false as soon as the component is marked for destruction, even though its OnDisable may
// run later.
bool Component::isActiveAndEnabled() const {
    return enabledNow_ && !doomed_;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return RequireImpl().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    RequireImpl().StopRoutine(*this, handle.Id());
}

void Component::StopAllCoroutines() {
    RequireImpl().StopAllRoutines(*this);
}

void Destroy(Object* object) {
    if (object != nullptr) {
        RequireImpl().RequestDestroy(object);
    }
}

void DontDestroyOnLoad(GameObject& object) {
    RequireImpl().KeepAcrossLoads(object);
}

// Only roots are listed in a scene, so the whole tree moves by moving its root. No hooks run, and
// a root already in keptScene is left where it is.
void RuntimeImpl::KeepAcrossLoads(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    Scene& from = SceneOf(root);
    if (&from == keptScene.get()) {
        return;
    }
    std::erase(from.roots_, &root.transform_);
    AddRoot(*keptScene, root);
    root.keptAcrossLoads_ = true;
}

// A name with a slash is split at the first one: "Canvas/Dialog/Title" looks for roots called
// "Canvas" and asks their transform for "Dialog/Title". Roots may share a name, so a miss or an
// inactive match moves on to the next root.
GameObject* FindGameObject(std::string_view nameOrPath) {
    RuntimeImpl& impl = RequireImpl();
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (GameObject* root : impl.Roots()) {
            if (root->name() == rootName) {
                if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1))) {
                    if (t->gameObject().activeInHierarchy()) {
                        return &t->gameObject();
                    }
                }
            }
        }
        return nullptr;
    }
    // Depth-first search with an explicit stack. Entries are pushed in reverse so that they pop in
    // sibling order: roots A, B are pushed as B, A, and A with its subtree is searched before B.
    std::vector<GameObject*> stack;
    auto roots = impl.Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.push_back(*it);
    }
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Skipping the object also skips its subtree, since nothing below an inactive object is
        // active in the hierarchy.
        if (!go->IsAlive() || !go->activeInHierarchy()) {
            continue;
        }
        if (go->name() == nameOrPath) {
            return go;
        }
        for (std::size_t i = go->transform().childCount(); i-- > 0;) {
            stack.push_back(&go->transform().GetChild(i)->gameObject());
        }
    }
    return nullptr;
}

namespace {
// Must run with buildDepth above 0: CreateObject then leaves the copy inactive, SetActive only
// stores the flag and Attach runs no hooks, so no Awake sees a half-built tree. `out` is set
// before anything can fail, which lets the caller remove a partial copy.
bool CopyTree(RuntimeImpl& impl, const GameObject& original, Transform* parent, GameObject*& out,
              std::string& error) {
    GameObject& go = impl.CreateObject(original.name(), parent);
    out = &go;
    go.SetActive(original.activeSelf());
    go.transform().SetLocalPosition(original.transform().localPosition());
    go.transform().SetLocalEulerAngles(original.transform().localEulerAngles());
    go.transform().SetLocalScale(original.transform().localScale());
    for (std::size_t i = 0; i < original.componentCount(); ++i) {
        const Component* c = original.GetComponentAt(i);
        if (!c->IsAlive()) {
            continue;
        }
        // Looked up by the component's runtime type, so a derived component needs an entry of its
        // own and is not copied as its base.
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeid(*c));
        if (entry == nullptr || !entry->copy) {
            error = "a component of \"" + original.name() + "\" has no registered copyable type";
            return false;
        }
        impl.Attach(go, entry->copy(*c));
    }
    for (std::size_t i = 0; i < original.transform().childCount(); ++i) {
        const GameObject& child = original.transform().GetChild(i)->gameObject();
        if (!child.IsAlive()) {
            continue;
        }
        GameObject* copy = nullptr;
        if (!CopyTree(impl, child, &go.transform(), copy, error)) {
            return false;
        }
    }
    return true;
}
} // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    RuntimeImpl& impl = RequireImpl();
    GameObject* copy = nullptr;
    std::string error;
    ++impl.buildDepth;
    const bool ok = CopyTree(impl, original, parent, copy, error);
    --impl.buildDepth;
    if (!ok) {
        // A failed copy was never activated, so it is removed without hooks. Detaching comes first
        // because EraseTree does not unlink the top object from its parent or scene.
        if (copy != nullptr) {
            impl.DetachFromParent(*copy);
            impl.EraseTree(*copy);
        }
        Debug::LogError("Cannot copy \"" + original.name() + "\": " + error);
        return nullptr;
    }
    // Inside an outer build the copy stays inactive, and activating it is left to that build.
    if (impl.buildDepth == 0) {
        impl.ActivateTree(*copy);
    }
    return copy;
}

namespace detail {
std::vector<GameObject*> LoadedRoots() {
    return RequireImpl().Roots();
}
} // namespace detail

// ---- RuntimeImpl: the object tree and the lifecycle ----

GameObject& RuntimeImpl::CreateObject(std::string name, Transform* parent) {
    NoteStructureChange();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& go = *owned;
    // The map owns the object from here on. `go` stays valid because only the pointer moves, not
    // the object.
    objects.emplace(&go, std::move(owned));
    if (parent != nullptr) {
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
    } else {
        // While a scene is being built, new roots go into it rather than into the active scene. A
        // child gets no scene_; SceneOf finds it through the root.
        AddRoot(buildingScene ? *buildingScene : *activeScene, go);
    }
    if (buildDepth == 0) {
        ActivateTree(go);
    }
    return go;
}

void RuntimeImpl::AddRoot(Scene& scene, GameObject& go, std::size_t index) {
    NoteStructureChange();
    go.scene_ = &scene;
    go.transform_.parent_ = nullptr;
    // An index past the end appends: with 3 roots, index 10 becomes 3.
    index = std::min(index, scene.roots_.size());
    scene.roots_.insert(scene.roots_.begin() + static_cast<std::ptrdiff_t>(index), &go.transform_);
}

Scene& RuntimeImpl::SceneOf(const GameObject& go) const {
    const Transform* t = &go.transform_;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return *t->owner_->scene_;
}

// Returns a snapshot, so callers can loop over it while hooks add or remove roots. The pointers
// themselves do not keep the objects alive.
std::vector<GameObject*> RuntimeImpl::Roots() const {
    std::vector<GameObject*> out;
    for (const Scene* s : {activeScene.get(), keptScene.get()}) {
        if (s != nullptr) {
            for (Transform* t : s->roots_) {
                out.push_back(t->owner_);
            }
        }
    }
    return out;
}

// gameObject_ is set before Awake so that the hook can use its object. On an inactive object the
// component is only stored, and ActivateTree wakes it later.
void RuntimeImpl::Attach(GameObject& go, std::unique_ptr<Component> c) {
    NoteStructureChange();
    Component& ref = *c;
    ref.gameObject_ = &go;
    go.components_.push_back(std::move(c));
    if (go.activeInHierarchy_ && !go.doomed_) {
        WalkGuard guard(*this, true);
        ref.awoken_ = true;
        Call(ref, "Awake", [&] { ref.Awake(); });
        // Awake may have disabled or destroyed the component or switched the object off, so
        // everything is tested again. It may also have toggled the component off and on, which
        // already enabled it; enabledNow_ prevents a second OnEnable.
        if (ref.enabled_ && !ref.enabledNow_ && !ref.doomed_ && go.activeInHierarchy_) {
            Enable(ref);
        }
    }
}

// All state is set before OnEnable runs, so a hook that disables its own component finds
// enabledNow_ true and is undone properly. updateSlot_ remembers the list position, which lets
// Disable find it without a search.
void RuntimeImpl::Enable(Component& c) {
    NoteStructureChange();
    c.enabledNow_ = true;
    c.updateSlot_ = updateList.size();
    updateList.push_back(&c);
    if (!c.started_) {
        pendingStart.emplace_back(c);
    }
    Call(c, "OnEnable", [&] { c.OnEnable(); });
}

void RuntimeImpl::Disable(Component& c) {
    NoteStructureChange();
    c.enabledNow_ = false;
    // The slot is emptied rather than erased, so an update loop in progress and the slots of other
    // components keep their positions. CompactUpdateList closes the holes later.
    if (c.updateSlot_ < updateList.size() && updateList[c.updateSlot_] == &c) {
        updateList[c.updateSlot_] = nullptr;
        ++updateHoles;
    }
    c.updateSlot_ = static_cast<std::size_t>(-1);
    Call(c, "OnDisable", [&] { c.OnDisable(); });
}

// Waits until no update loop is running, because it shifts entries. [A, null, B] becomes [A, B],
// and B's slot changes from 2 to 1.
void RuntimeImpl::CompactUpdateList() {
    if (updateIterating > 0 || updateHoles == 0) {
        return;
    }
    std::erase(updateList, nullptr);
    for (std::size_t i = 0; i < updateList.size(); ++i) {
        updateList[i]->updateSlot_ = i;
    }
    updateHoles = 0;
}

// Does nothing unless the object is switched on, not yet active, and under an active parent or
// none. Repeated calls are therefore harmless.
void RuntimeImpl::ActivateTree(GameObject& go) {
    if (go.doomed_ || go.activeInHierarchy_ || !go.activeSelf_) {
        return;
    }
    if (go.transform_.parent_ != nullptr && !go.transform_.parent_->owner_->activeInHierarchy_) {
        return;
    }
    WalkGuard guard(*this, true);
    go.activeInHierarchy_ = true;
    NoteStructureChange();
    // The size is read again on each pass because Awake or OnEnable may add components. Those were
    // already woken by Attach, so the flags make this loop pass over them.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (!go.activeInHierarchy_) {
            return;
        }
        if (c.doomed_) {
            continue;
        }
        if (!c.awoken_) {
            c.awoken_ = true;
            Call(c, "Awake", [&] { c.Awake(); });
        }
        if (go.activeInHierarchy_ && c.enabled_ && !c.enabledNow_ && !c.doomed_) {
            Enable(c);
        }
    }
    // Hooks can create, destroy or move siblings, so the walk uses a weak snapshot. A child that
    // has died or changed parent in the meantime is skipped.
    std::vector<WeakRef<GameObject>> children;
    children.reserve(go.transform_.children_.size());
    for (Transform* t : go.transform_.children_) {
        children.emplace_back(t->owner_);
    }
    for (const auto& ref : children) {
        GameObject* child = ref.Get();
        if (!go.activeInHierarchy_) {
            return;
        }
        if (child != nullptr && child->transform_.parent_ == &go.transform_) {
            ActivateTree(*child);
        }
    }
}

// Runs in the reverse of activation: children from last to first, then the object's own components
// from last to first. activeSelf_ of the children is untouched, so those switched on return when
// the parent does.
void RuntimeImpl::DeactivateTree(GameObject& go) {
    if (!go.activeInHierarchy_) {
        return;
    }
    WalkGuard guard(*this, true);
    go.activeInHierarchy_ = false;
    NoteStructureChange();
    std::vector<GameObject*> children;
    for (Transform* t : go.transform_.children_) {
        children.push_back(t->owner_);
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DeactivateTree(**it);
    }
    for (std::size_t i = go.components_.size(); i-- > 0;) {
        if (i >= go.components_.size()) {
            continue;
        }
        Component& c = *go.components_[i];
        if (c.enabledNow_) {
            Disable(c);
        }
        // Done for disabled components too: Disable alone leaves routines running, while
        // deactivating the object stops them.
        StopAllRoutines(c);
    }
}

void RuntimeImpl::SetActive(GameObject& go, bool active) {
    if (go.activeSelf_ == active) {
        return;
    }
    NoteStructureChange();
    go.activeSelf_ = active;
    // During a build or after destruction only the flag changes; ActivateTree reads it when the
    // build ends.
    if (go.doomed_ || buildDepth > 0) {
        return;
    }
    if (active) {
        ActivateTree(go);
    } else {
        DeactivateTree(go);
    }
}

void RuntimeImpl::SetEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) {
        return;
    }
    NoteStructureChange();
    c.enabled_ = enabled;
    // Before Awake, or on an inactive object, only the wish is recorded. Attach or ActivateTree
    // acts on it later.
    if (c.doomed_ || !c.awoken_ || !c.gameObject_->activeInHierarchy_) {
        return;
    }
    if (enabled && !c.enabledNow_) {
        Enable(c);
    } else if (!enabled && c.enabledNow_) {
        Disable(c);
    }
}

// Goes on into the children even when the object is already marked, so a second call from
// TeardownObject catches components and children added since the request.
void RuntimeImpl::MarkDoomed(GameObject& go) {
    NoteStructureChange();
    if (!go.doomed_) {
        go.doomed_ = true;
        go.MarkAbsent();
    }
    for (auto& c : go.components_) {
        if (!c->doomed_) {
            c->doomed_ = true;
            c->MarkAbsent();
            StopAllRoutines(*c);
        }
    }
    for (Transform* t : go.transform_.children_) {
        MarkDoomed(*t->owner_);
    }
}

void RuntimeImpl::RequestDestroy(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->doomed_) {
            return;
        }
        MarkDoomed(*go);
        DeferredOp op{DeferredOp::Kind::DestroyObject};
        op.object = go;
        deferred.push_back(std::move(op));
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->doomed_) {
            return;
        }
        c->doomed_ = true;
        c->MarkAbsent();
        NoteStructureChange();
        StopAllRoutines(*c);
        DeferredOp op{DeferredOp::Kind::DestroyComponent};
        op.component = c;
        deferred.push_back(std::move(op));
    } else {
        return;
    }
    // With no walk in progress the teardown happens before this returns. If Flush is already
    // running, the call returns at once and the running loop reaches the new entry.
    if (walkDepth == 0) {
        Flush();
    }
}

void RuntimeImpl::Flush() {
    if (flushing) {
        return;
    }
    flushing = true;
    // Teardown hooks can queue more operations, so the size is read each time and the entry is
    // copied, as growth may move the vector's storage.
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        DeferredOp op = deferred[i];
        switch (op.kind) {
        case DeferredOp::Kind::DestroyObject:
            // The object may already have been freed along with an ancestor, so its address is
            // looked up before it is used.
            if (op.object != nullptr && objects.count(op.object) != 0) {
                TeardownObject(*op.object);
            }
            break;
        case DeferredOp::Kind::DestroyComponent:
            if (op.component != nullptr) {
                TeardownComponent(*op.component);
            }
            break;
        case DeferredOp::Kind::Reparent:
            if (GameObject* child = op.child.Get()) {
                GameObject* parent = op.parent.Get();
                // A missing parent means "make it a root" only when toRoot is set. Otherwise the
                // intended parent has died and the move is dropped.
                if (parent != nullptr || op.toRoot) {
                    child->transform_.ApplyParent(parent ? &parent->transform_ : nullptr,
                                                  op.worldPositionStays);
                }
            }
            break;
        }
    }
    deferred.clear();
    flushing = false;
    CompactUpdateList();
    CompactRoutines();
}

// Children come before their parent, both lists from last to first. A component that never had
// Awake gets no OnDestroy.
void RuntimeImpl::CallOnDestroyTree(GameObject& go) {
    std::vector<GameObject*> children;
    for (Transform* t : go.transform_.children_) {
        children.push_back(t->owner_);
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CallOnDestroyTree(**it);
    }
    for (std::size_t i = go.components_.size(); i-- > 0;) {
        if (i >= go.components_.size()) {
            continue;
        }
        Component& c = *go.components_[i];
        if (c.awoken_) {
            c.awoken_ = false; // OnDestroy runs once
            Call(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
}

// The order matters: mark, OnDisable, OnDestroy, and only then unlink and free, so hooks still
// find the whole tree in place.
void RuntimeImpl::TeardownObject(GameObject& go) {
    {
        WalkGuard guard(*this, true);
        MarkDoomed(go);
        DeactivateTree(go);
        CallOnDestroyTree(go);
    }
    if (objects.count(&go) == 0) {
        return;
    }
    DetachFromParent(go);
    EraseTree(go);
}

void RuntimeImpl::TeardownComponent(Component& c) {
    GameObject& go = *c.gameObject_;
    {
        WalkGuard guard(*this, true);
        if (c.enabledNow_) {
            Disable(c);
        }
        if (c.awoken_) {
            c.awoken_ = false;
            Call(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    // Processed entries stay in the queue until Flush ends, and EraseTree reads gameObject_
    // through them. Clearing this pointer keeps it from touching the freed component.
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        if (deferred[i].component == &c) {
            deferred[i].component = nullptr;
        }
    }
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        go.components_.erase(it);
        NoteStructureChange();
    }
}

void RuntimeImpl::DetachFromParent(GameObject& go) {
    NoteStructureChange();
    Transform& t = go.transform_;
    if (t.parent_ != nullptr) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    } else if (go.scene_ != nullptr) {
        std::erase(go.scene_->roots_, &t);
    }
    go.scene_ = nullptr;
}

// Frees the subtree without running hooks; TeardownObject has run them beforehand where they are
// due. The caller must detach the object first, and the reference is dead on return.
void RuntimeImpl::EraseTree(GameObject& go) {
    NoteStructureChange();
    for (Transform* t : go.transform_.children_) {
        t->parent_ = nullptr;
        EraseTree(*t->owner_);
    }
    go.transform_.children_.clear();
    // Must come before the components are freed, since the test reads through op.component.
    if (!deferred.empty()) {
        for (auto& op : deferred) {
            if (op.object == &go) {
                op.object = nullptr;
            }
            if (op.component != nullptr && op.component->gameObject_ == &go) {
                op.component = nullptr;
            }
        }
    }
    for (auto& c : go.components_) {
        if (c->routineCount_ > 0) {
            StopAllRoutines(*c);
        }
        if (c->enabledNow_) {
            c->enabledNow_ = false;
        }
        if (c->updateSlot_ < updateList.size() && updateList[c->updateSlot_] == c.get()) {
            updateList[c->updateSlot_] = nullptr;
            ++updateHoles;
        }
    }
    std::erase_if(pendingStart, [](const WeakRef<Component>& r) { return !r; });
    objects.erase(&go);
}

// Hooks may create new roots while others are torn down, so up to 8 passes are made. Whatever is
// left is then erased without hooks, so that hooks which keep creating roots cannot hold up the
// end.
void RuntimeImpl::DestroySceneObjects(Scene& scene) {
    // Reverse root order: the last root (drawn on top) goes first, as exits run in reverse.
    for (int guard = 0; guard < 8 && !scene.roots_.empty(); ++guard) {
        std::vector<GameObject*> roots;
        for (Transform* t : scene.roots_) {
            roots.push_back(t->owner_);
        }
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            // A hook during an earlier teardown may already have removed this root, so the
            // snapshot is checked against the map.
            if (objects.count(*it) != 0) {
                TeardownObject(**it);
            }
        }
    }
    while (!scene.roots_.empty()) {
        GameObject& go = *scene.roots_.back()->owner_;
        DetachFromParent(go);
        EraseTree(go);
    }
}

// Kept objects go last, so they still exist while hooks of the active scene's objects run.
void RuntimeImpl::DestroyAllImmediately() {
    if (activeScene) {
        DestroySceneObjects(*activeScene);
    }
    if (keptScene) {
        DestroySceneObjects(*keptScene);
    }
}

} // namespace Host
