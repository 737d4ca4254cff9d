#pragma once

#include "host/core/Assets.h"
#include "host/core/Component.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"
#include "host/core/Json.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Host {

// What a component type's binder sees while a template or scene is instantiated: the component's properties,
// references and handlers from the data, and the objects built so far. Each key a binder reads is marked as
// used; a key in the data that no binder reads is an error, as is a reference to a missing object or
// component, a missing asset or a value of the wrong type.
class ComponentBinding {
public:
    virtual ~ComponentBinding() = default;

    // A property, when the data has it (otherwise the field keeps its value).
    template <class V> void Property(std::string_view key, V& field) {
        if (const nlohmann::json* v = Take("properties", key)) {
            try {
                field = v->get<V>();
            } catch (const std::exception& e) {
                Fail("property \"" + std::string(key) + "\": " + e.what());
            }
        }
    }

    // A reference to an object (GameObject), its Transform, or its first component of type T.
    template <class T> void Reference(std::string_view key, T*& field) {
        if (const nlohmann::json* v = Take("references", key)) {
            field = Resolve<T>(key, *v);
        }
    }
    template <class T> void Reference(std::string_view key, WeakRef<T>& field) {
        if (const nlohmann::json* v = Take("references", key)) {
            field = WeakRef<T>(Resolve<T>(key, *v));
        }
    }
    // A list of references (a JSON array of paths).
    template <class T> void References(std::string_view key, std::vector<WeakRef<T>>& field) {
        if (const nlohmann::json* v = Take("references", key)) {
            field.clear();
            if (!v->is_array()) {
                Fail("reference \"" + std::string(key) + "\" is not a list");
                return;
            }
            for (const auto& item : *v) {
                field.emplace_back(Resolve<T>(key, item));
            }
        }
    }

    // An asset named by a property's path (through Assets::Load<A>); a missing asset is an error.
    template <class A> void Asset(std::string_view key, std::shared_ptr<A>& field) {
        if (const nlohmann::json* v = Take("properties", key)) {
            if (v->is_null()) {
                field.reset();
                return;
            }
            if (!v->is_string()) {
                Fail("asset \"" + std::string(key) + "\" is not a path");
                return;
            }
            field = Assets::Load<A>(v->get<std::string>());
            if (!field) {
                Fail("asset \"" + std::string(key) + "\": nothing at \"" + v->get<std::string>() + "\"");
            }
        }
    }

    // An object template named by a property's path (through Assets::LoadTemplate); a missing template is
    // an error.
    void TemplateAsset(std::string_view key, std::shared_ptr<const Template>& field) {
        if (const nlohmann::json* v = Take("properties", key)) {
            if (v->is_null()) {
                field.reset();
                return;
            }
            if (!v->is_string()) {
                Fail("template \"" + std::string(key) + "\" is not a path");
                return;
            }
            field = Assets::LoadTemplate(v->get<std::string>());
            if (!field) {
                Fail("template \"" + std::string(key) + "\": nothing at \"" + v->get<std::string>() + "\"");
            }
        }
    }

    // Handlers (the editor's persistent listeners): each entry {"target": path, "component": type name,
    // "method": name} names a method registered with ComponentRegistry::RegisterMethod; each becomes a
    // listener of `event`, bound weakly to its component.
    void Handlers(std::string_view key, Event<>& event);

    // The raw value of a property (marked as used), or nullptr.
    virtual const nlohmann::json* Take(std::string_view section, std::string_view key) = 0;
    // The object at a path from the root the data's paths are relative to; nullptr (and an error) if none.
    virtual GameObject* ResolveObject(std::string_view key, std::string_view path) = 0;
    // Records an error (the instantiation fails); the message is prefixed with where it happened.
    virtual void Fail(const std::string& message) = 0;

private:
    template <class T> T* Resolve(std::string_view key, const nlohmann::json& value) {
        if (value.is_null()) {
            return nullptr;
        }
        if (!value.is_string()) {
            Fail("reference \"" + std::string(key) + "\" is not a path");
            return nullptr;
        }
        GameObject* object = ResolveObject(key, value.get<std::string>());
        if (object == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_same_v<std::remove_const_t<T>, GameObject>) {
            return object;
        } else if constexpr (std::is_same_v<std::remove_const_t<T>, Transform>) {
            return &object->transform();
        } else {
            T* found = object->GetComponent<std::remove_const_t<T>>();
            if (found == nullptr) {
                Fail("reference \"" + std::string(key) + "\": object \"" + value.get<std::string>() +
                     "\" has no " + TypeNameOf(typeid(std::remove_const_t<T>)));
            }
            return found;
        }
    }
    static std::string TypeNameOf(std::type_index type);
};

// Component types by name, so templates and scenes can create components of modules this layer does not know.
// Each module registers its types once at start-up (an explicit call, so a static library's registration is
// never dropped by the linker); registering a name again replaces it.
//
//   ComponentRegistry::Register<ShopDialog>("ShopDialog", [](ShopDialog& c, ComponentBinding& b) {
//       b.Property("transitionTime", c.transitionTime);
//       b.Reference("txtTitle", c.txtTitle);
//   });
//   ComponentRegistry::RegisterMethod<ShopDialog>("ClickCloseDialog", &ShopDialog::ClickCloseDialog);
class ComponentRegistry {
public:
    template <class T> using Binder = std::function<void(T&, ComponentBinding&)>;

    template <class T> static void Register(std::string typeName, Binder<T> binder = {}) {
        static_assert(std::is_base_of_v<Component, T>);
        Entry e;
        e.name = std::move(typeName);
        e.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T>) {
            e.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            e.copy = [](const Component& c) {
                return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
            };
        }
        e.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if (binder) {
            e.bind = [binder = std::move(binder)](Component& c, ComponentBinding& b) {
                binder(static_cast<T&>(c), b);
            };
        }
        Add(std::move(e));
    }

    // A method that data can name as a handler (see ComponentBinding::Handlers); T must be registered.
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    static void RegisterMethod(std::string_view methodName, void (C::*method)()) {
        AddMethod(typeid(T), std::string(methodName),
                  [method](Component& c, const nlohmann::json* argument, std::string& error) {
                      if (argument != nullptr) {
                          error = "takes no argument";
                          return Delegate<void()>();
                      }
                      return Delegate<void()>(static_cast<T&>(c), method);
                  });
    }
    // A method taking one argument (bool, int, float or string): the handler entry gives its value as
    // "argument", fixed when the data is bound (the editor's static parameter).
    template <class T, class C, class A>
    requires(std::is_base_of_v<C, T> &&
             (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
              std::is_same_v<A, const std::string&> || std::is_same_v<A, std::string>))
    static void RegisterMethod(std::string_view methodName, void (C::*method)(A)) {
        using Value = std::remove_cvref_t<A>;
        AddMethod(typeid(T), std::string(methodName),
                  [method](Component& c, const nlohmann::json* argument, std::string& error) {
                      Value value{};
                      if (!ReadArgument(argument, value, error)) {
                          return Delegate<void()>();
                      }
                      T& target = static_cast<T&>(c);
                      return Delegate<void()>(target, [ref = WeakRef<T>(target), method, value] {
                          if (T* t = ref.Get()) {
                              (t->*method)(value);
                          }
                      });
                  });
    }

    static bool IsRegistered(std::string_view typeName);
    // The registered name of a type, or "" when it has none.
    static std::string NameOf(std::type_index type);

    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        std::function<std::unique_ptr<Component>()> create;
        std::function<std::unique_ptr<Component>(const Component&)> copy;
        std::function<bool(const Component&)> isInstance;
        std::function<void(Component&, ComponentBinding&)> bind;
        // Each makes the listener bound to a component and the entry's argument (nullptr: none); on a
        // mismatch it sets the error and returns an empty delegate.
        using MakeListener =
            std::function<Delegate<void()>(Component&, const nlohmann::json* argument, std::string& error)>;
        std::vector<std::pair<std::string, MakeListener>> methods;
    };
    // nullptr when not registered.
    static const Entry* Find(std::string_view typeName);
    static const Entry* Find(std::type_index type);

private:
    static void Add(Entry entry);
    static void AddMethod(std::type_index type, std::string name, Entry::MakeListener make);
    static bool ReadArgument(const nlohmann::json* argument, bool& value, std::string& error);
    static bool ReadArgument(const nlohmann::json* argument, int& value, std::string& error);
    static bool ReadArgument(const nlohmann::json* argument, float& value, std::string& error);
    static bool ReadArgument(const nlohmann::json* argument, std::string& value, std::string& error);
};

} // namespace Host
