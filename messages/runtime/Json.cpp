/*
 * Turns serialized message bytes into JSON text in two stages: Sanitize rewrites the wire bytes
 * with repaired strings, then a dynamic message parses the result and the JSON printer prints it.
 * Sanitize recurses through message fields and hands string fields to DecodeUtf8Leniently, which
 * asks SequenceLength how far to advance. Bytes that cannot be copied, parsed or printed give the
 * text {}.
 */
#include "messages/runtime/Json.h"

#include <cstdint>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/wire_format_lite.h>
#include <memory>

namespace Core::Proto {

namespace {

using ::google::protobuf::FieldDescriptor;
using ::google::protobuf::internal::WireFormatLite;
using ::google::protobuf::io::CodedInputStream;
using ::google::protobuf::io::CodedOutputStream;

::google::protobuf::DynamicMessageFactory& Factory() {
    // Messages made from a factory's prototypes must not outlive the factory, so a single one is
    // kept for the whole program.
    static ::google::protobuf::DynamicMessageFactory factory;
    return factory;
}

// The well-formed UTF-8 sequence at text[i]: its length, or 0 with `prefix` set to the length of the longest
// start of a well-formed sequence found there (at least 1), which is replaced as one U+FFFD.
std::size_t SequenceLength(std::string_view text, std::size_t i, std::size_t& prefix) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = at(i);
    prefix = 1;
    if (b0 < 0x80) {
        return 1;
    }
    std::size_t n = 0;
    // These bounds apply to the second byte only. They are narrowed after E0 and F0 to refuse
    // overlong forms, after ED to refuse surrogates, and after F4 to stop at U+10FFFF. For E0 80
    // 80, the 80 is below A0, so prefix stays 1 and the three bytes become three U+FFFD.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A stray continuation byte, C0 or C1 (which could only start overlong forms), or F5 and
        // above.
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if (i + k >= text.size()) {
            return 0;
        }
        const unsigned char b = at(i + k);
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) {
            return 0;
        }
        // Counts the bytes accepted so far. For E2 82 41 the loop fails at 41 with prefix 2, so E2
        // 82 becomes one U+FFFD and the 41 is read again as a letter.
        prefix = k + 1;
    }
    return n;
}

// Copies the message in `in` to `out`, with every string field of `type` (and of its message fields) decoded
// leniently. False when the bytes are not a valid encoding.
bool Sanitize(const ::google::protobuf::Descriptor* type, CodedInputStream& in, CodedOutputStream& out) {
    for (;;) {
        const std::uint32_t tag = in.ReadTag();
        if (tag == 0) {
            // ReadTag gives 0 both at the end of the input and for a bad tag; only the former
            // counts as success.
            return in.ConsumedEntireMessage();
        }
        const FieldDescriptor* field =
            type->FindFieldByNumber(static_cast<int>(WireFormatLite::GetTagFieldNumber(tag)));
        const bool delimited =
            WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
        // The wire type is checked too: a string or message field number that arrives with another
        // wire type is copied unchanged by SkipField below, as are bytes fields and unknown
        // numbers.
        if (field != nullptr && delimited &&
            (field->type() == FieldDescriptor::TYPE_STRING ||
             field->type() == FieldDescriptor::TYPE_MESSAGE)) {
            int length = 0;
            std::string value;
            if (!in.ReadVarintSizeAsInt(&length) || !in.ReadString(&value, length)) {
                return false;
            }
            // The new content is built apart because its length can change and must be written
            // before it. With field 1 a string, 0A 01 FF becomes 0A 03 EF BF BD.
            std::string fixed;
            if (field->type() == FieldDescriptor::TYPE_STRING) {
                fixed = DecodeUtf8Leniently(value);
            } else {
                CodedInputStream inner(reinterpret_cast<const std::uint8_t*>(value.data()), length);
                ::google::protobuf::io::StringOutputStream sink(&fixed);
                CodedOutputStream innerOut(&sink);
                if (!Sanitize(field->message_type(), inner, innerOut)) {
                    return false;
                }
                // Gives back the buffer space not written to; otherwise fixed.size() below would
                // count it.
                innerOut.Trim();
            }
            out.WriteTag(tag);
            out.WriteVarint32(static_cast<std::uint32_t>(fixed.size()));
            out.WriteString(fixed);
        } else if (!WireFormatLite::SkipField(&in, tag, &out)) {
            return false;
        }
    }
}

} // namespace

std::string DecodeUtf8Leniently(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t prefix = 1;
        const std::size_t n = SequenceLength(text, i, prefix);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += prefix;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string ToJson(const ::google::protobuf::Descriptor* type, std::string_view bytes) {
    const ::google::protobuf::Message* prototype = Factory().GetPrototype(type);
    std::unique_ptr<::google::protobuf::Message> message(prototype->New());
    // Strings are decoded leniently first: the runtime refuses (and logs) invalid UTF-8 in proto3 strings.
    std::string fixed;
    {
        // The streams live in their own block because the destructor of the output stream trims
        // the string to the bytes written, which must happen before it is parsed.
        CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            static_cast<int>(bytes.size()));
        ::google::protobuf::io::StringOutputStream sink(&fixed);
        CodedOutputStream out(&sink);
        if (!Sanitize(type, in, out)) {
            return "{}";
        }
    }
    if (!message->ParseFromString(fixed)) {
        return "{}";
    }
    // Unrecognised fields are not part of the text form.
    message->DiscardUnknownFields();
    std::string json;
    if (!::google::protobuf::util::MessageToJsonString(*message, &json).ok()) {
        return "{}";
    }
    return json;
}

} // namespace Core::Proto
