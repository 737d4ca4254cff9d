#pragma once

// protoc-gen-zorvex: the protoc plugin that turns the schema files into the message classes of Core::Proto.
//
// For each schema file `stem.proto` it writes `stem.h` and `stem.cpp`. The plugin parameter
// `include_prefix=<dir>/` sets how generated headers include each other (default "messages/").
//
// The C++ rendering of the message API, for a message `M` with fields named by the accessor rule (Names.h):
//
// Construction: M() gives every field its default, message fields absent, lists empty, the oneof None and
//   no unknown fields; copies are deep; moves are cheap; `M Clone() const`.
// Numbers: `static constexpr int ErrorCodeFieldNumber = 4;` per field.
// Scalars: `std::int32_t ErrorCode() const; void SetErrorCode(std::int32_t value);`, likewise for
//   std::int64_t, bool and float.
// string and bytes: `const std::string& NickName() const; void SetNickName(std::string value);` plus the
//   absent-value form `void SetNickName(const char* value)`: nullptr throws std::invalid_argument whose
//   message names "value", and the field keeps its value.
// Message fields: `bool HasInfo() const; const T* Info() const;` (nullptr when absent),
//   `T& MutableInfo();` (creates it empty when absent), `void SetInfo(T value);` and
//   `void SetInfo(std::nullptr_t);` (makes it absent).
// Repeated fields: `const Core::Proto::RepeatedField<std::int32_t>& CardId() const;` and a non-const
//   overload; `Core::Proto::RepeatedMessageField<T>& Player()` (+ const). No setter: a list changes only
//   through Add, Clear, operator[] and the like.
// Oneof: `enum class ResOneofCase { None = 0, Data = 3, ErrorCode = 4 }; ResOneofCase ResCase() const;
//   void ClearRes();`. A member's getter gives its default unless it is the set one; its setter sets the
//   case.
// Parsing: `static const Core::Proto::MessageParser<M>& Parser();` whose `ParseFrom(std::string_view)` and
//   `ParseFrom(std::span<const std::uint8_t>)` throw Core::Proto::InvalidProtocolBufferException on
//   invalid input; `void MergeFrom(::google::protobuf::io::CodedInputStream&)` throws likewise.
// Writing: `std::string ToByteString() const; int CalculateSize() const;
//   void WriteTo(::google::protobuf::io::CodedOutputStream&) const;`
// Values: `bool Equals(const M&) const` (floats by bit pattern, unknown fields included) with operator==
//   on top; `std::int32_t GetHashCode() const` with a std::hash<M> specialisation on top;
//   `std::string ToString() const` (proto3 JSON); `void MergeFrom(const M&)`; `void Clear()`. There is
//   no `Equals` taking any object: C++ compares typed values only.
// Descriptors: `static const ::google::protobuf::Descriptor* Descriptor();` and, because C++ cannot
//   overload a static and a member function on one name, the per-instance `GetDescriptor()`. Per file
//   the holder `<Stem>Reflection` (BaseReflection, UserMessageReflection, ...) with static `Descriptor()`
//   (the ::google::protobuf::FileDescriptor*, built once into Core::Proto::MessagePool()),
//   `SerializedDescriptor()` (the embedded FileDescriptorProto: no source information, no JSON names) and
//   `Messages()` (a table of every class of the file, for tests and fuzzing).
// Internals: `InternalMerge`, `InternalWrite` and `CachedSize` are public for the runtime's templates
//   (Core::Proto::Wire) and other generated classes; nothing else calls them.
//
// Behaviour beyond plain proto3 that the generated code keeps: a float holding -0.0 is not written, not
// merged and hashes as the default, yet compares unequal to +0.0 (floats compare by bit pattern); unknown
// fields are kept and written after the known ones; number lists accept packed and unpacked input, mixed;
// parsing refuses tags longer than five bytes, field number 0, unmatched groups and groups or messages
// nested deeper than the stream's recursion limit, and never allocates by a declared length before the
// bytes have arrived.
//
// Generated code refers to the runtime as ::google::protobuf everywhere: accessors named `Message`,
// `Descriptor` and `Parser` hide the runtime's own names inside the classes.

#include <google/protobuf/compiler/code_generator.h>
#include <string>

namespace Zorvex::Generator {

class ZorvexGenerator : public ::google::protobuf::compiler::CodeGenerator {
public:
    bool Generate(const ::google::protobuf::FileDescriptor* file, const std::string& parameter,
                  ::google::protobuf::compiler::GeneratorContext* context, std::string* error) const override;
};

} // namespace Zorvex::Generator
