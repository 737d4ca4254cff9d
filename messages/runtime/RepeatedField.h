#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace Core::Proto {

// The list behind a repeated number field. It lives as long as its message and is changed only through its own
// operations; the message offers no setter for it.
template <typename T>
class RepeatedField {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    RepeatedField() = default;
    RepeatedField(std::initializer_list<T> values) : items_(values) {}

    int Count() const { return static_cast<int>(items_.size()); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    void Add(T value) { items_.push_back(value); }
    void Clear() { items_.clear(); }

    // Appends every element of `other`, which may be this list itself.
    void Append(const RepeatedField& other) {
        if (&other == this) {
            const std::size_t n = items_.size();
            items_.reserve(2 * n);
            for (std::size_t i = 0; i < n; ++i) {
                items_.push_back(items_[i]);
            }
            return;
        }
        items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    }

    // Element-wise equality; floating-point elements compare by their bit patterns.
    bool operator==(const RepeatedField& other) const {
        if constexpr (std::is_floating_point_v<T>) {
            return items_.size() == other.items_.size() &&
                   (items_.empty() || std::memcmp(items_.data(), other.items_.data(), items_.size() * sizeof(T)) == 0);
        } else {
            return items_ == other.items_;
        }
    }

    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }

private:
    std::vector<T> items_;
};

} // namespace Core::Proto
