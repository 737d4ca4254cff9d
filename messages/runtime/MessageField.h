#pragma once

#include <memory>
#include <utility>

namespace Core::Proto {

// Holder of a singular message field: absent, or an owned message that is copied deeply with its holder. A
// message made absent again is kept (emptied) for reuse, so that a message parsed again and again does not
// allocate its message fields each time.
template <typename T> class MessageField {
public:
    MessageField() = default;
    MessageField(const MessageField& other)
        : value_(other.present_ ? std::make_unique<T>(*other.value_) : nullptr), present_(other.present_) {}
    MessageField(MessageField&& other) noexcept
        : value_(std::move(other.value_)), present_(std::exchange(other.present_, false)) {}
    MessageField& operator=(const MessageField& other) {
        if (this != &other) {
            if (other.present_) {
                Mutable() = *other.value_;
            } else {
                Reset();
            }
        }
        return *this;
    }
    MessageField& operator=(MessageField&& other) noexcept {
        value_ = std::move(other.value_);
        present_ = std::exchange(other.present_, false);
        return *this;
    }
    ~MessageField() = default;

    // nullptr when absent.
    T* get() const { return present_ ? value_.get() : nullptr; }
    explicit operator bool() const { return present_; }

    // The message, created empty when absent.
    T& Mutable() {
        if (!value_) {
            value_ = std::make_unique<T>();
        }
        present_ = true;
        return *value_;
    }
    void Set(T value) { Mutable() = std::move(value); }
    void Reset() {
        if (present_) {
            value_->Clear();
            present_ = false;
        }
    }

    // Both absent, or both present and equal.
    bool operator==(const MessageField& other) const {
        if (!present_ || !other.present_) {
            return present_ == other.present_;
        }
        return value_->Equals(*other.value_);
    }

private:
    std::unique_ptr<T> value_;
    bool present_ = false;
};

} // namespace Core::Proto
