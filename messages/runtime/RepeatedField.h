#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace Core::Proto {

// The list behind a repeated number field. It lives as long as its message and is changed only through its
// own operations; the message offers no setter for it. The first few elements (32 bytes' worth) are kept
// inside the list itself, so the short lists of the schema (cards, pots) need no allocation.
template <typename T> class RepeatedField {
    static_assert(std::is_trivially_copyable_v<T>, "RepeatedField holds numbers");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    RepeatedField() = default;
    RepeatedField(std::initializer_list<T> values) { Append(values.begin(), values.size()); }
    RepeatedField(const RepeatedField& other) { Append(other.data_, other.size_); }
    RepeatedField(RepeatedField&& other) noexcept { Take(other); }
    RepeatedField& operator=(const RepeatedField& other) {
        if (this != &other) {
            size_ = 0;
            Append(other.data_, other.size_);
        }
        return *this;
    }
    RepeatedField& operator=(RepeatedField&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~RepeatedField() { Release(); }

    int Count() const { return static_cast<int>(size_); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t index) { return data_[index]; }
    const T& operator[](std::size_t index) const { return data_[index]; }

    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }

    void Add(T value) {
        if (size_ == capacity_) {
            Grow(size_ + 1);
        }
        data_[size_++] = value;
    }
    // Empties the list; its storage is kept.
    void Clear() { size_ = 0; }

    // Appends every element of `other`, which may be this list itself.
    void Append(const RepeatedField& other) { Append(other.data_, other.size_); }

    // Element-wise equality; floating-point elements compare by their bit patterns.
    bool operator==(const RepeatedField& other) const {
        if (size_ != other.size_) {
            return false;
        }
        if constexpr (std::is_floating_point_v<T>) {
            return size_ == 0 || std::memcmp(data_, other.data_, size_ * sizeof(T)) == 0;
        } else {
            return std::equal(begin(), end(), other.begin());
        }
    }

private:
    static constexpr std::size_t kInline = 32 / sizeof(T);

    bool IsInline() const { return data_ == inline_; }

    void Append(const T* values, std::size_t count) {
        if (count == 0) {
            return;
        }
        if (size_ + count > capacity_) {
            // `values` may point into this list, whose storage is about to move.
            const bool self =
                std::less_equal<const T*>{}(data_, values) && std::less<const T*>{}(values, data_ + size_);
            const std::size_t offset = self ? static_cast<std::size_t>(values - data_) : 0;
            const std::unique_ptr<T[]> old = Grow(size_ + count);
            if (self) {
                values = data_ + offset;
            }
        }
        std::memmove(data_ + size_, values, count * sizeof(T));
        size_ += count;
    }

    // Makes room for at least `needed` elements; returns the old heap storage, which the caller drops.
    std::unique_ptr<T[]> Grow(std::size_t needed) {
        const std::size_t capacity = std::max<std::size_t>(needed, 2 * capacity_);
        std::unique_ptr<T[]> grown(new T[capacity]);
        if (size_ > 0) {
            std::memcpy(grown.get(), data_, size_ * sizeof(T));
        }
        std::unique_ptr<T[]> old(IsInline() ? nullptr : data_);
        data_ = grown.release();
        capacity_ = capacity;
        return old;
    }

    void Release() {
        if (!IsInline()) {
            delete[] data_;
        }
        data_ = inline_;
        capacity_ = kInline;
        size_ = 0;
    }

    // Takes the elements of `other` (this list is empty and inline), leaving it empty.
    void Take(RepeatedField& other) {
        if (other.IsInline()) {
            std::memcpy(inline_, other.inline_, other.size_ * sizeof(T));
            size_ = other.size_;
        } else {
            data_ = other.data_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.data_ = other.inline_;
            other.capacity_ = kInline;
        }
        other.size_ = 0;
    }

    T* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
    T inline_[kInline]{};
};

} // namespace Core::Proto
