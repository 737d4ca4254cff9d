#pragma once

#include <cstdint>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/unknown_field_set.h>
#include <memory>

namespace Core::Proto {

// The fields read from the wire that a message does not define, kept so that they survive a parse and a new
// serialisation. The set is absent until the first such field arrives; a copy is deep.
class UnknownFields {
public:
    UnknownFields() = default;
    UnknownFields(const UnknownFields& other);
    UnknownFields(UnknownFields&&) noexcept = default;
    UnknownFields& operator=(const UnknownFields& other);
    UnknownFields& operator=(UnknownFields&&) noexcept = default;
    ~UnknownFields() = default;

    bool Present() const { return set_ != nullptr; }
    const ::google::protobuf::UnknownFieldSet* Get() const { return set_.get(); }
    ::google::protobuf::UnknownFieldSet& Mutable();
    void Reset() { set_.reset(); }

    // Reads the value of one field whose tag has just been read, and keeps it. False when the input is not a
    // valid encoding (field number 0, an invalid or unmatched wire type, a value cut off, groups nested too
    // deep).
    bool ReadField(::google::protobuf::io::CodedInputStream& input, std::uint32_t tag);

    std::size_t Size() const { return set_ ? SizeOfSet() : 0; }
    std::uint8_t* Write(std::uint8_t* target) const { return set_ ? WriteSet(target) : target; }
    void MergeFrom(const UnknownFields& other) {
        if (other.set_) {
            MergeSet(other);
        }
    }
    std::int32_t Hash() const;
    // Equal when both are absent, or both hold the same fields with the same values (fields of one number in
    // the same order; fields of different numbers in any order).
    bool operator==(const UnknownFields& other) const { return (!set_ && !other.set_) || SetsEqual(other); }

private:
    std::size_t SizeOfSet() const;
    std::uint8_t* WriteSet(std::uint8_t* target) const;
    void MergeSet(const UnknownFields& other);
    bool SetsEqual(const UnknownFields& other) const;

    std::unique_ptr<::google::protobuf::UnknownFieldSet> set_;
};

} // namespace Core::Proto
