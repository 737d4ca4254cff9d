#pragma once

#include "host/core/Object.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Host {

// A callable bound weakly to an owner object. Binding to (object, member function) makes delegates that
// compare equal when they name the same object and the same member function, so the listener can be
// removed from an Event with a fresh delegate. A delegate whose owner is gone does nothing when invoked.
// Delegates made from a plain callable compare equal only to copies of themselves.
//
//   onClosed += Delegate<void()>(*this, &ShopDialog::OnDialogClosed);
//   onClosed -= Delegate<void()>(*this, &ShopDialog::OnDialogClosed);
template <class Signature> class Delegate;

template <class R, class... Args> class Delegate<R(Args...)> {
public:
    Delegate() = default;

    // Bound to an object and one of its member functions (non-const or const).
    template <class T, class C>
    requires(std::is_base_of_v<Object, T>&& std::is_base_of_v<C, T>)
        Delegate(T& object, R (C::*method)(Args...)) {
        WeakRef<T> ref(object);
        call_ = [ref, method](Args... args) -> R {
            return (ref.Get()->*method)(std::forward<Args>(args)...);
        };
        SetOwner(object);
        methodKey_ = std::make_shared<MethodKey<R (C::*)(Args...)>>(method);
    }
    template <class T, class C>
    requires(std::is_base_of_v<Object, T>&& std::is_base_of_v<C, T>)
        Delegate(const T& object, R (C::*method)(Args...) const) {
        WeakRef<const T> ref(&object);
        call_ = [ref, method](Args... args) -> R {
            return (ref.Get()->*method)(std::forward<Args>(args)...);
        };
        SetOwner(object);
        methodKey_ = std::make_shared<MethodKey<R (C::*)(Args...) const>>(method);
    }
    // A plain callable owned by `owner`: skipped once the owner is gone.
    template <class F>
    requires std::is_invocable_r_v<R, F&, Args...> Delegate(const Object& owner, F callable)
        : call_(std::move(callable)) {
        SetOwner(owner);
        identity_ = NextIdentity();
    }
    // A plain callable owned by `owner` that compares equal to any other made with the same owner and an
    // equal key (a member function pointer, say), so a wrapper around a method can be removed again.
    template <class F, class K>
    requires(std::is_invocable_r_v<R, F&, Args...> && std::equality_comparable<K>)
        Delegate(const Object& owner, F callable, K key)
        : call_(std::move(callable)) {
        SetOwner(owner);
        methodKey_ = std::make_shared<MethodKey<K>>(std::move(key));
    }
    // A plain callable with no owner: always called.
    template <class F>
    requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>)
        Delegate(F callable)
        : call_(std::move(callable)), identity_(NextIdentity()) {}

    // Set, and its owner (if any) still present.
    bool IsAlive() const { return call_ && (!hasOwner_ || !owner_.expired()); }
    explicit operator bool() const { return IsAlive(); }

    // Calls it when alive; otherwise does nothing and returns R{}.
    R operator()(Args... args) const {
        if (!IsAlive()) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        return call_(std::forward<Args>(args)...);
    }

    bool operator==(const Delegate& o) const {
        if (methodKey_ || o.methodKey_) {
            return methodKey_ && o.methodKey_ && ownerId_ == o.ownerId_ && methodKey_->Equals(*o.methodKey_);
        }
        return identity_ != 0 && identity_ == o.identity_;
    }

private:
    struct KeyBase {
        virtual ~KeyBase() = default;
        virtual bool Equals(const KeyBase& other) const = 0;
    };
    template <class M> struct MethodKey final : KeyBase {
        explicit MethodKey(M m) : method(m) {}
        bool Equals(const KeyBase& other) const override {
            auto* o = dynamic_cast<const MethodKey*>(&other);
            return o != nullptr && o->method == method;
        }
        M method;
    };

    void SetOwner(const Object& owner) {
        owner_ = owner.Lifetime();
        ownerId_ = owner.GetInstanceID();
        hasOwner_ = true;
    }
    static std::uint64_t NextIdentity() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::function<R(Args...)> call_;
    std::weak_ptr<const void> owner_;
    ObjectId ownerId_ = 0;
    bool hasOwner_ = false;
    std::shared_ptr<const KeyBase> methodKey_;
    std::uint64_t identity_ = 0;
};

// A list of listeners (the engine's C# event). Invoke calls every live listener in the order added, over a
// snapshot (listeners added or removed meanwhile take effect from the next Invoke), and drops listeners
// whose owner is gone. Main thread only.
template <class... Args> class Event {
public:
    using Listener = Delegate<void(Args...)>;

    void Add(Listener listener) {
        if (listener) {
            listeners_.push_back(std::move(listener));
        }
    }
    // Removes the last listener equal to `listener` (as the C# -= does); false when there is none.
    bool Remove(const Listener& listener) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (*it == listener) {
                listeners_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    Event& operator+=(Listener l) {
        Add(std::move(l));
        return *this;
    }
    Event& operator-=(const Listener& l) {
        Remove(l);
        return *this;
    }

    void Invoke(Args... args) {
        Prune();
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) {
            l(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    // Whether any live listener is registered (the C# "event != null").
    bool HasListeners() const {
        for (const Listener& l : listeners_) {
            if (l.IsAlive()) {
                return true;
            }
        }
        return false;
    }
    std::size_t Count() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

private:
    void Prune() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.IsAlive(); });
    }
    std::vector<Listener> listeners_;
};

} // namespace Host
