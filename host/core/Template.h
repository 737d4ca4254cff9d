#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace Host {

class GameObject;
class Transform;

// An object template (the engine's prefab): the data of an object tree, instantiated as often as needed.
// One JSON file per template at its asset path (Assets::LoadTemplate). A node:
//
//   {
//     "name": "ShopDialog",              object name (default: the last part of the template's path)
//     "active": true,                    default true
//     "position": [0, 0, 0],             local position, Euler angles (degrees) and scale; optional
//     "rotation": [0, 0, 0],
//     "scale": [1, 1, 1],
//     "template": "Games/card bg",       optional: this node is a copy of that template, the keys here
//                                        override its root's name, active flag and transform
//     "components": [
//       { "type": "ShopDialog",          a registered component type (ComponentRegistry)
//         "enabled": true,               default true
//         "properties": { "transitionTime": 0.2, "sprite": "Games/Cards/0" },
//         "references": { "txtTitle": "Panel/Title", "items": ["List/A", "List/B"], "icon": null },
//         "handlers":   { "onClick": [ { "target": "", "component": "ShopDialog", "method":
//         "ClickCloseDialog" } ] } }
//     ],
//     "children": [ { "name": "Panel", ... } ]
//   }
//
// References name objects by their path of names from the template's root ("" is the root itself); the
// component a reference binds to is chosen by the field's type (ComponentBinding::Reference). In scene files
// the path starts with a root object's name. Every component type, property, reference, handler and asset is
// checked when the template is instantiated: anything missing or unknown fails the instantiation with an
// error naming the template, the object and the key.
class Template {
public:
    Template(std::string path, nlohmann::json root) : path_(std::move(path)), root_(std::move(root)) {}
    const std::string& path() const { return path_; }
    const nlohmann::json& root() const { return root_; }

private:
    std::string path_;
    nlohmann::json root_;
};

struct InstantiateResult {
    GameObject* object = nullptr; // nullptr on failure
    std::string error;            // empty on success
    explicit operator bool() const { return object != nullptr; }
};

// Builds a copy of the template under `parent` (nullptr: a root of the active scene): every object and
// component first, then the properties and references, then Awake/OnEnable top-down when the copy is active
// in the hierarchy. On failure nothing is left behind (no hook has run).
InstantiateResult TryInstantiate(const Template& tmpl, Transform* parent = nullptr);
// As TryInstantiate; a failure is logged as an error and gives nullptr.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);

} // namespace Host
