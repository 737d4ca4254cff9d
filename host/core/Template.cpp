/*
 * Turns JSON node trees into live objects in two passes. Build::Node first creates the objects and
 * components and queues a PendingBind for each component; Build::BindAll then lets each registered
 * bind function read its data through a Binding. Splitting the passes lets a reference name an
 * object that appears later in the data. Errors gather in the shared Build, which keeps the first
 * one, and its user must check that after each pass. TryInstantiate removes a failed copy itself,
 * while BuildSceneObjects leaves that to its caller.
 */
#include "host/core/Template.h"

#include "host/core/Assets.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Json.h"
#include "host/core/RuntimeImpl.h"

#include <set>

namespace Host {

namespace {

// Counts templates nested in templates, not children, which keep their parent's depth. A template
// that contains itself is entered at depths 0 to 16, and the node at depth 16 then fails instead
// of recursing further.
constexpr int kMaxTemplateDepth = 16;

// Where a bound component's reference paths start: one object (a template's root) or the scene's roots.
struct PathRoot {
    GameObject* object = nullptr; // nullptr: the scene's roots
};

// A component already attached to its object but not yet given its properties, references and
// handlers.
struct PendingBind {
    Component* component;
    const ComponentRegistry::Entry* entry;
    // Points into the node's JSON rather than holding a copy, so that JSON must stay alive until
    // BindAll has run.
    const nlohmann::json* data;
    PathRoot root;
    std::string where; // "<template>: <object path> <type>"
};

class Build {
public:
    explicit Build(RuntimeImpl& impl) : impl_(impl) {}

    // Builds one node; a template's root (templateRoot) becomes the start of its references' paths.
    GameObject* Node(const nlohmann::json& node, Transform* parent, const std::string& source,
                     std::string defaultName, PathRoot root, bool templateRoot, const std::string& objectPath,
                     int depth);
    void BindAll();
    // Keeps only the first message, since later ones may just follow from it. An empty error_
    // means success, so a message must not be empty.
    void Error(const std::string& message) {
        if (error_.empty()) {
            error_ = message;
        }
    }
    const std::string& error() const { return error_; }
    void DestroyBuilt(GameObject* root) {
        // The pointer is only looked up in the object table before use, so a null root or one that
        // is already gone is skipped.
        if (root != nullptr && impl_.objects.count(root) != 0) {
            impl_.DetachFromParent(*root);
            impl_.EraseTree(*root);
        }
    }

private:
    RuntimeImpl& impl_;
    std::vector<PendingBind> binds_;
    std::string error_;
};

// Gives one component's bind function access to its data, and remembers which keys were asked for
// so that leftovers can be reported.
class Binding final : public ComponentBinding {
public:
    Binding(RuntimeImpl& impl, const PendingBind& bind, Build& build)
        : impl_(impl), bind_(bind), build_(build) {}

    // Returns a pointer into the JSON, or nullptr when the section is missing, is not an object or
    // lacks the key. A missing key is not an error here; the bind function decides what that
    // means.
    const nlohmann::json* Take(std::string_view section, std::string_view key) override {
        const auto sec = bind_.data->find(std::string(section));
        if (sec == bind_.data->end() || !sec->is_object()) {
            return nullptr;
        }
        const auto it = sec->find(std::string(key));
        if (it == sec->end()) {
            return nullptr;
        }
        // The section is part of the entry, so a property and a handler with the same key are
        // tracked apart.
        used_.insert(std::string(section) + "/" + std::string(key));
        return &*it;
    }

    GameObject* ResolveObject(std::string_view key, std::string_view path) override {
        GameObject* found = nullptr;
        // Inside a template the search starts at that template's root, so a reference works the
        // same wherever the copy is placed.
        if (bind_.root.object != nullptr) {
            if (Transform* t = bind_.root.object->transform().Find(path)) {
                found = &t->gameObject();
            }
        } else {
            // For scene nodes the first part names a root: "Panel/Title" looks for a root "Panel"
            // and then "Title" below it. Without a slash the root itself is the target.
            const auto slash = path.find('/');
            const std::string_view first = path.substr(0, slash);
            for (GameObject* r : impl_.buildingScene ? impl_.buildingScene->GetRootGameObjects()
                                                     : std::vector<GameObject*>{}) {
                if (r->name() == first) {
                    Transform* t = slash == std::string_view::npos
                                       ? &r->transform()
                                       : r->transform().Find(path.substr(slash + 1));
                    // Several roots can share a name, so a root that lacks the rest of the path
                    // does not end the search.
                    if (t != nullptr) {
                        found = &t->gameObject();
                        break;
                    }
                }
            }
        }
        if (found == nullptr) {
            Fail("reference \"" + std::string(key) + "\": no object at \"" + std::string(path) + "\"");
        }
        return found;
    }

    void Fail(const std::string& message) override { build_.Error(bind_.where + ": " + message); }

    // Must run after the bind function, because any key not taken by then counts as unknown. This
    // is how a misspelled key fails the build instead of being ignored. A component type without a
    // bind function accepts no keys at all.
    void CheckAllUsed() {
        for (const char* section : {"properties", "references", "handlers"}) {
            const auto sec = bind_.data->find(section);
            if (sec == bind_.data->end()) {
                continue;
            }
            if (!sec->is_object()) {
                Fail(std::string("\"") + section + "\" is not an object");
                continue;
            }
            for (const auto& [key, value] : sec->items()) {
                if (used_.count(std::string(section) + "/" + key) == 0) {
                    Fail(std::string("unknown ") +
                         (section[0] == 'p'   ? "property"
                          : section[0] == 'r' ? "reference"
                                              : "handler") +
                         " \"" + key + "\"");
                }
            }
        }
    }

private:
    RuntimeImpl& impl_;
    const PendingBind& bind_;
    Build& build_;
    std::set<std::string> used_;
};

// Gives the default object name: "Games/card bg" becomes "card bg", and a path without a slash is
// returned whole.
std::string LastPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& a, const std::string& b) {
    return a.empty() ? b : a + "/" + b;
}

// Creates the object for one node, then its components and children, recursively. It returns
// nullptr only when it fails before an object exists. After a later failure it returns the partly
// built object with the error set, so the caller can still destroy the whole tree; a non-null
// result alone does not mean success.
GameObject* Build::Node(const nlohmann::json& node, Transform* parent, const std::string& source,
                        std::string defaultName, PathRoot root, bool templateRoot,
                        const std::string& objectPath, int depth) {
    if (!node.is_object()) {
        Error(source + ": " + (objectPath.empty() ? "the root" : "\"" + objectPath + "\"") +
              " is not an object");
        return nullptr;
    }
    static const std::set<std::string> kKeys = {"name",  "active",   "position",   "rotation",
                                                "scale", "template", "components", "children"};
    // Unknown keys are refused before anything is created, so a misspelled "postion" is reported
    // rather than dropped.
    for (const auto& [key, value] : node.items()) {
        if (kKeys.count(key) == 0) {
            Error(source + ": object \"" + objectPath + "\": unknown key \"" + key + "\"");
            return nullptr;
        }
    }
    // A name that is not a string counts as absent here and gives the default.
    std::string name =
        node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : defaultName;
    GameObject* go = nullptr;
    const std::string path = objectPath;
    if (node.contains("template")) {
        if (depth >= kMaxTemplateDepth || !node["template"].is_string()) {
            Error(source + ": object \"" + path + "\": bad or too deeply nested template");
            return nullptr;
        }
        const std::string inner = node["template"].get<std::string>();
        auto tmpl = Assets::LoadTemplate(inner);
        if (!tmpl) {
            Error(source + ": object \"" + path + "\": no template at \"" + inner + "\"");
            return nullptr;
        }
        // The inner template starts over with its own source, an empty object path and its own
        // reference root, so its errors and references are relative to itself. Only the depth
        // carries on, to bound the nesting.
        go =
            Node(tmpl->root(), parent, tmpl->path(), LastPart(inner), PathRoot{nullptr}, true, "", depth + 1);
        if (go == nullptr) {
            return nullptr;
        }
        // Without a "name" key here, the copy keeps the name its own template gave it.
        if (node.contains("name")) {
            go->SetName(name);
        }
    } else {
        go = &impl_.CreateObject(name, parent);
    }
    // root is a by-value copy, so this reaches only this node's components and descendants. A
    // nested template node inside another template skips this step: components listed on that node
    // still resolve from the outer template's root.
    if (templateRoot) {
        root.object = go;
    }
    // The JSON conversions throw on a wrong type, such as a string for "active"; the catch turns
    // that into a build error.
    try {
        if (node.contains("active")) {
            go->SetActive(node["active"].get<bool>()); // only the flag while building
        }
        if (node.contains("position")) {
            go->transform().SetLocalPosition(node["position"].get<Vec3>());
        }
        if (node.contains("rotation")) {
            go->transform().SetLocalEulerAngles(node["rotation"].get<Vec3>());
        }
        if (node.contains("scale")) {
            go->transform().SetLocalScale(node["scale"].get<Vec3>());
        }
    } catch (const std::exception& e) {
        Error(source + ": object \"" + path + "\": " + e.what());
        return go;
    }
    if (node.contains("components")) {
        const auto& comps = node["components"];
        if (!comps.is_array()) {
            Error(source + ": object \"" + path + "\": \"components\" is not a list");
            return go;
        }
        for (const auto& data : comps) {
            if (!data.is_object() || !data.contains("type") || !data["type"].is_string()) {
                Error(source + ": object \"" + path + "\": a component without a \"type\"");
                return go;
            }
            for (const auto& [key, value] : data.items()) {
                if (key != "type" && key != "enabled" && key != "properties" && key != "references" &&
                    key != "handlers") {
                    Error(source + ": object \"" + path + "\": component " + data["type"].get<std::string>() +
                          ": unknown key \"" + key + "\"");
                    return go;
                }
            }
            const std::string type = data["type"].get<std::string>();
            const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
            if (entry == nullptr || !entry->create) {
                Error(source + ": object \"" + path + "\": unknown component type \"" + type + "\"");
                return go;
            }
            auto component = entry->create();
            // Taken before the move, since Attach receives the ownership and the pointer is still
            // needed for the pending bind.
            Component* c = component.get();
            impl_.Attach(*go, std::move(component));
            if (data.contains("enabled")) {
                if (!data["enabled"].is_boolean()) {
                    Error(source + ": object \"" + path + "\" " + type +
                          ": \"enabled\" is not true or false");
                    return go;
                }
                c->SetEnabled(data["enabled"].get<bool>());
            }
            // Binding waits because the objects this component refers to may not exist yet. The
            // root is stored by value, as the nodes that follow may use another one.
            binds_.push_back({c, entry, &data, root, source + ": object \"" + path + "\" " + type});
        }
    }
    if (node.contains("children")) {
        const auto& children = node["children"];
        if (!children.is_array()) {
            Error(source + ": object \"" + path + "\": \"children\" is not a list");
            return go;
        }
        for (const auto& child : children) {
            // Needed only for error paths. The child has not been checked yet, so its type is
            // tested before its name is read.
            const std::string childName =
                child.is_object() && child.contains("name") && child["name"].is_string()
                    ? child["name"].get<std::string>()
                    : "GameObject";
            // Depth is passed unchanged, because only the "template" key adds a level.
            if (Node(child, &go->transform(), source, "GameObject", root, false, JoinPath(path, childName),
                     depth) == nullptr) {
                return go;
            }
            // A child can fail halfway and still return an object, so the error is checked as well
            // as the pointer.
            if (!error_.empty()) {
                return go;
            }
        }
    }
    return go;
}

// Needs the whole tree to be built. It carries on past a failing component, though only the first
// error is kept.
void Build::BindAll() {
    for (const PendingBind& b : binds_) {
        Binding binding(impl_, b, *this);
        if (b.entry->bind) {
            try {
                b.entry->bind(*b.component, binding);
            } catch (const std::exception& e) {
                // An exception from a bind function, such as a JSON type mismatch, becomes an
                // error that names the object and component type.
                binding.Fail(e.what());
            }
        }
        binding.CheckAllUsed();
    }
}

} // namespace

InstantiateResult TryInstantiate(const Template& tmpl, Transform* parent) {
    RuntimeImpl& impl = RequireImpl();
    Build build(impl);
    InstantiateResult result;
    // Stays raised through both passes, so that an instantiation made inside another build can be
    // told apart at the activation step below.
    ++impl.buildDepth;
    GameObject* root = nullptr;
    {
        // The template's own references start at its root; the root is known once created, so bind later.
        root = build.Node(tmpl.root(), parent, tmpl.path(), LastPart(tmpl.path()), PathRoot{nullptr}, true,
                          "", 0);
        // A tree with an error is not bound; it is about to be destroyed.
        if (build.error().empty()) {
            build.BindAll();
        }
    }
    --impl.buildDepth;
    if (!build.error().empty()) {
        build.DestroyBuilt(root);
        result.error = build.error();
        return result;
    }
    // Only the outermost build wakes its objects. Called from a scene builder, the depth is still
    // 1 here, so activation is left to RunSceneLoads, which wakes the roots once the scene is
    // complete.
    if (impl.buildDepth == 0) {
        impl.ActivateTree(*root);
    }
    result.object = root;
    return result;
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
    InstantiateResult r = TryInstantiate(tmpl, parent);
    if (!r) {
        Debug::LogError("Cannot instantiate template " + r.error);
    }
    return r.object;
}

// Expects impl.buildingScene to be set, since references of the scene's own nodes are resolved
// from its roots. On an error the objects built so far stay in the scene, and the caller has to
// destroy them.
std::string detail::BuildSceneObjects(RuntimeImpl& impl, const nlohmann::json& nodes,
                                      const std::string& sceneName) {
    Build build(impl);
    for (const auto& node : nodes) {
        const std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                                     ? node["name"].get<std::string>()
                                     : "GameObject";
        build.Node(node, nullptr, "scene " + sceneName, "GameObject", PathRoot{nullptr}, false, name, 0);
        if (!build.error().empty()) {
            return build.error();
        }
    }
    // Runs once after the last root is built, so an object under the first root can refer to one
    // under the third.
    build.BindAll();
    return build.error();
}

} // namespace Host
