#pragma once

#include <memory>
#include <utility>

namespace Core::Proto {

// Holder of a singular message field: absent (null) or an owned message that is copied deeply with its holder.
template <typename T>
class MessageField {
public:
    MessageField() = default;
    MessageField(const MessageField& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    MessageField(MessageField&&) noexcept = default;
    MessageField& operator=(const MessageField& other) {
        if (this != &other) {
            value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        }
        return *this;
    }
    MessageField& operator=(MessageField&&) noexcept = default;
    ~MessageField() = default;

    T* get() const { return value_.get(); }
    explicit operator bool() const { return value_ != nullptr; }

    // The message, created empty when absent.
    T& Mutable() {
        if (!value_) {
            value_ = std::make_unique<T>();
        }
        return *value_;
    }
    void Set(T value) { Mutable() = std::move(value); }
    void Reset() { value_.reset(); }

    // Both absent, or both present and equal.
    bool operator==(const MessageField& other) const {
        if (!value_ || !other.value_) {
            return !value_ && !other.value_;
        }
        return value_->Equals(*other.value_);
    }

private:
    std::unique_ptr<T> value_;
};

} // namespace Core::Proto
