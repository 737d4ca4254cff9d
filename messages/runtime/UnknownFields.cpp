/*
 * Keeps wire fields in a protobuf UnknownFieldSet that is allocated on first need. ReadField
 * decodes the value behind a tag into that set, recursing through groups, while sizing, writing
 * and merging are left to the protobuf library. Equality ignores the order between different field
 * numbers but respects it within one number; the hash ignores order altogether, so equal sets hash
 * alike. Sizing, writing and merging from another holder dereference its set without a check and
 * need it to exist.
 */
#include "messages/runtime/UnknownFields.h"

#include "messages/runtime/Wire.h"

#include <algorithm>
#include <functional>
#include <google/protobuf/wire_format.h>
#include <google/protobuf/wire_format_lite.h>
#include <string_view>
#include <vector>

namespace Core::Proto {

namespace {

using ::google::protobuf::UnknownField;
using ::google::protobuf::UnknownFieldSet;
using ::google::protobuf::internal::WireFormatLite;

// Expects the tag to be consumed already and reads what follows it. On false the set may hold a
// partial field, since length-delimited fields and groups are added before their contents are
// read.
bool ReadInto(::google::protobuf::io::CodedInputStream& input, std::uint32_t tag, UnknownFieldSet& set) {
    const int number = static_cast<int>(WireFormatLite::GetTagFieldNumber(tag));
    // A tag is the number shifted left by three plus the wire type, so a nonzero tag can still
    // carry number 0: tag 5 is number 0 with wire type 5.
    if (number == 0) {
        return false;
    }
    switch (WireFormatLite::GetTagWireType(tag)) {
    case WireFormatLite::WIRETYPE_VARINT: {
        std::uint64_t value = 0;
        if (!input.ReadVarint64(&value)) {
            return false;
        }
        set.AddVarint(number, value);
        return true;
    }
    case WireFormatLite::WIRETYPE_FIXED64: {
        std::uint64_t value = 0;
        if (!input.ReadLittleEndian64(&value)) {
            return false;
        }
        set.AddFixed64(number, value);
        return true;
    }
    case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
        return Wire::ReadString(input, *set.AddLengthDelimited(number));
    }
    case WireFormatLite::WIRETYPE_START_GROUP: {
        // Each group level is a further recursive call, so the stream's depth limit is what bounds
        // the stack used by nested groups.
        if (!input.IncrementRecursionDepth()) {
            return false;
        }
        UnknownFieldSet* group = set.AddGroup(number);
        for (;;) {
            const std::uint32_t inner = Wire::ReadTag(input);
            if (inner == 0) {
                return false; // the input ended (or held a zero tag) inside the group
            }
            if (WireFormatLite::GetTagWireType(inner) == WireFormatLite::WIRETYPE_END_GROUP) {
                // A group must be closed by its own number. Field 3 opens with tag 27 (3 * 8 + 3)
                // and closes with 28; an end tag of 36 belongs to field 4 and is refused.
                if (WireFormatLite::GetTagFieldNumber(inner) != number) {
                    return false;
                }
                break;
            }
            if (!ReadInto(input, inner, *group)) {
                return false;
            }
        }
        input.DecrementRecursionDepth();
        return true;
    }
    case WireFormatLite::WIRETYPE_FIXED32: {
        std::uint32_t value = 0;
        if (!input.ReadLittleEndian32(&value)) {
            return false;
        }
        set.AddFixed32(number, value);
        return true;
    }
    default: // an end-group tag outside a group, or wire type 6 or 7
        return false;
    }
}

// Declared ahead because sets and fields compare each other recursively through groups.
bool FieldEquals(const UnknownField& a, const UnknownField& b);

// Indices of the set's fields ordered by field number, keeping the arrival order within one number.
std::vector<int> ByNumber(const UnknownFieldSet& set) {
    std::vector<int> order(static_cast<std::size_t>(set.field_count()));
    for (int i = 0; i < set.field_count(); ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    // std::sort is not stable, so the index breaks ties. Fields numbered 5, 2, 5 give the order 1,
    // 0, 2.
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        const int nx = set.field(x).number();
        const int ny = set.field(y).number();
        return nx != ny ? nx < ny : x < y;
    });
    return order;
}

// Pairs the fields after sorting, so 2:a 5:b equals 5:b 2:a, but 5:a 5:b differs from 5:b 5:a. The
// count check also keeps the two index lists the same length for the loop.
bool SetEquals(const UnknownFieldSet& a, const UnknownFieldSet& b) {
    if (a.field_count() != b.field_count()) {
        return false;
    }
    const std::vector<int> oa = ByNumber(a);
    const std::vector<int> ob = ByNumber(b);
    for (std::size_t i = 0; i < oa.size(); ++i) {
        if (!FieldEquals(a.field(oa[i]), b.field(ob[i]))) {
            return false;
        }
    }
    return true;
}

bool FieldEquals(const UnknownField& a, const UnknownField& b) {
    if (a.number() != b.number() || a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
    case UnknownField::TYPE_VARINT:
        return a.varint() == b.varint();
    case UnknownField::TYPE_FIXED32:
        return a.fixed32() == b.fixed32();
    case UnknownField::TYPE_FIXED64:
        return a.fixed64() == b.fixed64();
    case UnknownField::TYPE_LENGTH_DELIMITED:
        return a.length_delimited() == b.length_delimited();
    case UnknownField::TYPE_GROUP:
        return SetEquals(a.group(), b.group());
    }
    return false;
}

std::uint32_t SetHash(const UnknownFieldSet& set);

std::uint32_t FieldHash(const UnknownField& f) {
    std::uint32_t h = static_cast<std::uint32_t>(f.number()) * 31u + static_cast<std::uint32_t>(f.type());
    std::uint64_t v = 0;
    switch (f.type()) {
    case UnknownField::TYPE_VARINT:
        v = f.varint();
        break;
    case UnknownField::TYPE_FIXED32:
        v = f.fixed32();
        break;
    case UnknownField::TYPE_FIXED64:
        v = f.fixed64();
        break;
    case UnknownField::TYPE_LENGTH_DELIMITED:
        // std::hash promises the same result only within one run of the program, so these hashes
        // are not fit for storing.
        v = std::hash<std::string_view>{}(f.length_delimited());
        break;
    case UnknownField::TYPE_GROUP:
        v = SetHash(f.group());
        break;
    }
    // Folds the upper half of the value in, so that large varints and fixed64 values differ by
    // more than their low 32 bits. A varint field 1 holding 7 gives h = 31, then 31000093 ^ 7 =
    // 31000090.
    return h * 1000003u ^ static_cast<std::uint32_t>(v ^ (v >> 32));
}

// Order-independent, so that it agrees with SetEquals.
std::uint32_t SetHash(const UnknownFieldSet& set) {
    std::uint32_t h = 0;
    for (int i = 0; i < set.field_count(); ++i) {
        // A wrapping sum gives the same result in every order, and unlike XOR it does not cancel
        // two identical fields.
        h += FieldHash(set.field(i));
    }
    return h;
}

} // namespace

namespace {

std::unique_ptr<UnknownFieldSet> CopyOf(const std::unique_ptr<UnknownFieldSet>& set) {
    if (!set) {
        return nullptr;
    }
    // Merging into a new set makes a deep copy, groups included; an absent set stays absent.
    auto copy = std::make_unique<UnknownFieldSet>();
    copy->MergeFrom(*set);
    return copy;
}

} // namespace

UnknownFields::UnknownFields(const UnknownFields& other) : set_(CopyOf(other.set_)) {}

UnknownFields& UnknownFields::operator=(const UnknownFields& other) {
    if (this != &other) {
        // The copy is complete before the old set is released, so a failed allocation leaves this
        // object as it was.
        set_ = CopyOf(other.set_);
    }
    return *this;
}

UnknownFieldSet& UnknownFields::Mutable() {
    if (!set_) {
        set_ = std::make_unique<UnknownFieldSet>();
    }
    return *set_;
}

bool UnknownFields::ReadField(::google::protobuf::io::CodedInputStream& input, std::uint32_t tag) {
    // Mutable() runs before the read, so even a failed read leaves a set allocated.
    return ReadInto(input, tag, Mutable());
}

std::size_t UnknownFields::SizeOfSet() const {
    return ::google::protobuf::internal::WireFormat::ComputeUnknownFieldsSize(*set_);
}

// The target needs room for SizeOfSet() bytes; the result points just past the last byte written.
std::uint8_t* UnknownFields::WriteSet(std::uint8_t* target) const {
    return ::google::protobuf::internal::WireFormat::SerializeUnknownFieldsToArray(*set_, target);
}

void UnknownFields::MergeSet(const UnknownFields& other) {
    if (&other != this) {
        Mutable().MergeFrom(*other.set_);
    } else {
        // Merging a set into itself would append to the fields being read, so a copy serves as the
        // source. The fields end up doubled, as with two equal but separate sets.
        const std::unique_ptr<UnknownFieldSet> copy = CopyOf(other.set_);
        set_->MergeFrom(*copy);
    }
}

std::int32_t UnknownFields::Hash() const {
    // An allocated set without fields also sums to 0, so it hashes like an absent one.
    return set_ ? static_cast<std::int32_t>(SetHash(*set_)) : 0;
}

bool UnknownFields::SetsEqual(const UnknownFields& other) const {
    if (!set_ || !other.set_) {
        return false;
    }
    return SetEquals(*set_, *other.set_);
}

} // namespace Core::Proto
