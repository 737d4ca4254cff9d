/*
 * Stores messages as separately owned heap objects in a vector, of which only the first size_ are
 * in the list. Clear() lowers size_ without freeing, Add() takes the next spare before it
 * allocates, and copying goes through Add() so that it reuses spares as well. Iteration, indexing
 * and comparison work on the part in use. Element types need Clear(), Equals(), a default
 * constructor, copying and moving.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace Core::Proto {

// The list behind a repeated message field. Elements are owned one by one, so a reference to an element stays
// valid while further elements are added. Clear() keeps the emptied elements for reuse by later Add() calls,
// which lets a message that is parsed again and again avoid allocating its list entries each time.
template <typename T> class RepeatedMessageField {
    using Storage = std::vector<std::unique_ptr<T>>;

public:
    // Steps over the owning pointers but yields the messages themselves. Both variants wrap the
    // vector's const iterator, so a caller can change an element but cannot replace its pointer;
    // Elem decides whether the message is const. Growth of the vector invalidates iterators,
    // though not references to elements.
    template <typename Elem, typename It> class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<Elem>;
        using difference_type = std::ptrdiff_t;
        using pointer = Elem*;
        using reference = Elem&;

        Iterator() = default;
        explicit Iterator(It it) : it_(it) {}
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        reference operator[](difference_type n) const { return *it_[n]; }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++it_;
            return old;
        }
        Iterator& operator--() {
            --it_;
            return *this;
        }
        Iterator operator--(int) {
            Iterator old = *this;
            --it_;
            return old;
        }
        Iterator& operator+=(difference_type n) {
            it_ += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            it_ -= n;
            return *this;
        }
        friend Iterator operator+(Iterator a, difference_type n) { return a += n; }
        friend Iterator operator+(difference_type n, Iterator a) { return a += n; }
        friend Iterator operator-(Iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.it_ - b.it_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.it_ == b.it_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.it_ <=> b.it_; }

    private:
        It it_{};
    };

    using value_type = T;
    using iterator = Iterator<T, typename Storage::const_iterator>;
    using const_iterator = Iterator<const T, typename Storage::const_iterator>;

    RepeatedMessageField() = default;
    RepeatedMessageField(const RepeatedMessageField& other) { CopyFrom(other); }
    // The source's size must drop to 0 with its vector, or it would claim elements it no longer
    // holds.
    RepeatedMessageField(RepeatedMessageField&& other) noexcept
        : items_(std::move(other.items_)), size_(std::exchange(other.size_, 0)) {}
    RepeatedMessageField& operator=(const RepeatedMessageField& other) {
        if (this != &other) {
            // Clearing first turns the current elements into spares for CopyFrom to assign into.
            // When a list of three is assigned a list of two, two objects are reused and the third
            // stays as a spare.
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    RepeatedMessageField& operator=(RepeatedMessageField&& other) noexcept {
        items_ = std::move(other.items_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    ~RepeatedMessageField() = default;

    int Count() const { return static_cast<int>(size_); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The index is not checked and must be below size(); one just past it may reach a spare.
    T& operator[](std::size_t index) { return *items_[index]; }
    const T& operator[](std::size_t index) const { return *items_[index]; }

    iterator begin() { return iterator(items_.cbegin()); }
    // Ends at size_ and not at the vector's end, which would expose the spares.
    iterator end() { return iterator(items_.cbegin() + static_cast<std::ptrdiff_t>(size_)); }
    const_iterator begin() const { return const_iterator(items_.cbegin()); }
    const_iterator end() const {
        return const_iterator(items_.cbegin() + static_cast<std::ptrdiff_t>(size_));
    }

    // Appends a new empty element and returns it.
    T& Add() {
        // The spare was emptied by Clear(), so it is as good as new. A reference kept from before
        // Clear() may therefore refer to an element handed out again here.
        if (size_ < items_.size()) {
            return *items_[size_++];
        }
        items_.push_back(std::make_unique<T>());
        ++size_;
        return *items_.back();
    }
    void Add(T value) { Add() = std::move(value); }

    void Clear() {
        // Spares behind size_ were emptied when they became spares, so they are not visited again.
        for (std::size_t i = 0; i < size_; ++i) {
            items_[i]->Clear();
        }
        size_ = 0;
    }

    // Appends a copy of every element of `other`, which may be this list itself.
    void Append(const RepeatedMessageField& other) {
        // The count is fixed before the loop because size_ grows with each Add() when the list is
        // appended to itself; a list of two then ends with four elements and the loop stops.
        const std::size_t n = other.size_;
        for (std::size_t i = 0; i < n; ++i) {
            T copy = *other.items_[i];
            Add() = std::move(copy);
        }
    }

    bool operator==(const RepeatedMessageField& other) const {
        if (size_ != other.size_) {
            return false;
        }
        // Order matters, and spares take no part: a reused list equals a fresh one with the same
        // elements.
        for (std::size_t i = 0; i < size_; ++i) {
            if (!items_[i]->Equals(*other.items_[i])) {
                return false;
            }
        }
        return true;
    }

private:
    // Appends after the elements in use, so callers start with size_ at 0.
    void CopyFrom(const RepeatedMessageField& other) {
        items_.reserve(other.size_);
        for (std::size_t i = 0; i < other.size_; ++i) {
            Add() = *other.items_[i];
        }
    }

    // Holds no null pointers while in use, and its length is at least size_.
    Storage items_;
    std::size_t size_ = 0; // elements in use; those behind it are cleared spares
};

} // namespace Core::Proto
