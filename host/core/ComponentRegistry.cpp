/*
 * Keeps component types in one process-wide registry, reachable by name and by C++ type, and turns
 * the handler entries of a template or scene into event listeners. A type has to be added before
 * its methods, since they are stored in its entry. Handlers takes each JSON entry from object to
 * component type, component and method, and the method's maker then builds the listener, reading a
 * value through ReadArgument if the method takes one. Mismatches in the data are reported through
 * Fail or an error string.
 */
#include "host/core/ComponentRegistry.h"

#include <cstdint>

#include <map>

namespace Host {

namespace {
// byName holds the entries; nameOf only leads from a C++ type to a key of byName. std::less<> lets
// byName be searched with a string_view without building a string first.
struct Registry {
    std::map<std::string, ComponentRegistry::Entry, std::less<>> byName;
    std::map<std::type_index, std::string> nameOf;
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}
} // namespace

void ComponentRegistry::Add(Entry entry) {
    Registry& r = TheRegistry();
    // Registering a name again keeps the methods already added under it; the rest of the entry is
    // replaced.
    auto old = r.byName.find(entry.name);
    if (old != r.byName.end()) {
        entry.methods = std::move(old->second.methods);
    }
    r.nameOf[entry.type] = entry.name;
    std::string name = entry.name;
    r.byName[name] = std::move(entry);
}

void ComponentRegistry::AddMethod(std::type_index type, std::string name, Entry::MakeListener make) {
    Registry& r = TheRegistry();
    // Without a name there is no entry to hold the method, so it is dropped without a log.
    auto n = r.nameOf.find(type);
    if (n == r.nameOf.end()) {
        return;
    }
    auto& methods = r.byName[n->second].methods;
    for (auto& m : methods) {
        if (m.first == name) {
            m.second = std::move(make);
            return;
        }
    }
    methods.emplace_back(std::move(name), std::move(make));
}

bool ComponentRegistry::IsRegistered(std::string_view typeName) {
    return Find(typeName) != nullptr;
}

std::string ComponentRegistry::NameOf(std::type_index type) {
    auto& m = TheRegistry().nameOf;
    auto it = m.find(type);
    return it == m.end() ? std::string() : it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view typeName) {
    auto& m = TheRegistry().byName;
    auto it = m.find(typeName);
    return it == m.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) {
    const std::string name = NameOf(type);
    return name.empty() ? nullptr : Find(name);
}

bool ComponentRegistry::ReadArgument(const nlohmann::json* argument, bool& value, std::string& error) {
    if (argument == nullptr || !argument->is_boolean()) {
        error = "needs a true or false \"argument\"";
        return false;
    }
    value = argument->get<bool>();
    return true;
}

bool ComponentRegistry::ReadArgument(const nlohmann::json* argument, int& value, std::string& error) {
    // Read as 64 bits first, so the range is checked before narrowing: 3000000000 is refused
    // instead of wrapping. 2.0 is refused too, because it is stored as a floating-point number.
    if (argument == nullptr || !argument->is_number_integer() || argument->get<std::int64_t>() < INT32_MIN ||
        argument->get<std::int64_t>() > INT32_MAX) {
        error = "needs a 32-bit whole number \"argument\"";
        return false;
    }
    value = argument->get<int>();
    return true;
}

bool ComponentRegistry::ReadArgument(const nlohmann::json* argument, float& value, std::string& error) {
    // Whole numbers pass as well: 3 is read as 3.0f.
    if (argument == nullptr || !argument->is_number()) {
        error = "needs a number \"argument\"";
        return false;
    }
    value = argument->get<float>();
    return true;
}

bool ComponentRegistry::ReadArgument(const nlohmann::json* argument, std::string& value, std::string& error) {
    if (argument == nullptr || !argument->is_string()) {
        error = "needs a text \"argument\"";
        return false;
    }
    value = argument->get<std::string>();
    return true;
}

std::string ComponentBinding::TypeNameOf(std::type_index type) {
    std::string name = ComponentRegistry::NameOf(type);
    return name.empty() ? std::string("component of the field's type") : name;
}

void ComponentBinding::Handlers(std::string_view key, Event<>& event) {
    const nlohmann::json* v = Take("handlers", key);
    if (v == nullptr) {
        return;
    }
    if (!v->is_array()) {
        Fail("handler \"" + std::string(key) + "\" is not a list");
        return;
    }
    // A bad entry is reported and skipped, so the entries after it are still checked and bound, in
    // the order of the list.
    for (const auto& h : *v) {
        // The contains tests must come first: reading a missing key from a const JSON object with
        // [] is undefined.
        if (!h.is_object() || !h.contains("target") || !h["target"].is_string() || !h.contains("component") ||
            !h["component"].is_string() || !h.contains("method") || !h["method"].is_string()) {
            Fail("handler \"" + std::string(key) +
                 "\": each entry needs \"target\", \"component\" and \"method\"");
            continue;
        }
        GameObject* target = ResolveObject(key, h["target"].get<std::string>());
        if (target == nullptr) {
            continue;
        }
        const std::string typeName = h["component"].get<std::string>();
        const std::string method = h["method"].get<std::string>();
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
        if (entry == nullptr) {
            Fail("handler \"" + std::string(key) + "\": unknown component type \"" + typeName + "\"");
            continue;
        }
        Component* component = nullptr;
        for (std::size_t i = 0; i < target->componentCount(); ++i) {
            // isInstance is a dynamic_cast, so a component of a subclass matches too; the first
            // match in component order gets the listener.
            if (entry->isInstance(*target->GetComponentAt(i))) {
                component = target->GetComponentAt(i);
                break;
            }
        }
        if (component == nullptr) {
            Fail("handler \"" + std::string(key) + "\": object \"" + h["target"].get<std::string>() +
                 "\" has no " + typeName);
            continue;
        }
        bool found = false;
        // Just the methods stored under the named type are searched: one registered only for a
        // base class is not found through the derived name.
        for (const auto& [name, make] : entry->methods) {
            if (name == method) {
                found = true;
                std::string error;
                // An "argument" of JSON null still counts as given, since contains looks at the
                // key alone; a method without parameters then refuses it.
                Delegate<void()> listener = make(*component, h.contains("argument") ? &h["argument"] : nullptr, error);
                if (!error.empty()) {
                    Fail("handler \"" + std::string(key) + "\": " + typeName + "." + method + " " + error);
                } else {
                    event.Add(std::move(listener));
                }
                break;
            }
        }
        if (!found) {
            Fail("handler \"" + std::string(key) + "\": " + typeName + " has no method \"" + method + "\"");
        }
    }
}

} // namespace Host
