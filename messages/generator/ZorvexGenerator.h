#pragma once

// protoc-gen-zorvex: the protoc plugin that turns the schema files into the message classes of Core::Proto.
//
// For each schema file `stem.proto` it writes `stem.h` and `stem.cpp`. The plugin parameter
// `include_prefix=<dir>/` sets how generated headers include each other (default "messages/").
//
// The C++ rendering of the message API, for a message `M` with fields named by the accessor rule (Names.h):
//
//   Construction  M() (all fields at their default, message fields absent, lists empty, oneof None, no unknown
//                 fields); copy (deep) and move; `M Clone() const`.
//   Numbers       `static constexpr int ErrorCodeFieldNumber = 4;` per field.
//   Scalars       `std::int32_t ErrorCode() const; void SetErrorCode(std::int32_t value);` likewise int64_t, bool,
//                 float.
//   string/bytes  `const std::string& NickName() const; void SetNickName(std::string value);` plus
//                 `void SetNickName(const char* value)`, the absent-value form: nullptr throws std::invalid_argument
//                 whose message names "value", and the field keeps its value.
//   Message       `bool HasInfo() const; const T* Info() const;` (nullptr when absent) `T& MutableInfo();` (creates
//                 it empty when absent) `void SetInfo(T value); void SetInfo(std::nullptr_t);` (makes it absent).
//   Repeated      `const Core::Proto::RepeatedField<std::int32_t>& CardId() const;` and a non-const overload;
//                 `Core::Proto::RepeatedMessageField<T>& Player()` (+ const). No setter: the list changes only
//                 through Add, Clear, operator[] and the like.
//   Oneof         `enum class ResOneofCase { None = 0, Data = 3, ErrorCode = 4 }; ResOneofCase ResCase() const;
//                 void ClearRes();` A member's getter gives its default unless it is the set one; its setter sets
//                 the case.
//   Parsing       `static const Core::Proto::MessageParser<M>& Parser();` whose `ParseFrom(std::string_view)` and
//                 `ParseFrom(std::span<const std::uint8_t>)` throw Core::Proto::InvalidProtocolBufferException;
//                 `void MergeFrom(::google::protobuf::io::CodedInputStream&)` (throws likewise).
//   Writing       `std::string ToByteString() const; int CalculateSize() const;
//                 void WriteTo(::google::protobuf::io::CodedOutputStream&) const;`
//   Values        `bool Equals(const M&) const` (floats by bit pattern, unknown fields included) and operator== on
//                 top; `std::int32_t GetHashCode() const` and a std::hash<M> specialisation on top;
//                 `std::string ToString() const` (proto3 JSON); `void MergeFrom(const M&)`; `void Clear()`.
//                 There is no `Equals` taking any object: C++ compares typed values only.
//   Descriptors   `static const ::google::protobuf::Descriptor* Descriptor();` and, because C++ cannot overload a
//                 static and a member function on one name, the per-instance `GetDescriptor()`. Per file the holder
//                 `<Stem>Reflection` (BaseReflection, UserMessageReflection, ...) with static `Descriptor()` (the
//                 ::google::protobuf::FileDescriptor*, built once into Core::Proto::MessagePool()),
//                 `SerializedDescriptor()` (the embedded FileDescriptorProto bytes: no source information, no JSON
//                 names) and `Messages()` (a table of every class of the file, for tests and fuzzing).
//
// Generated code refers to the runtime as ::google::protobuf everywhere: accessors named `Message`, `Descriptor`
// and `Parser` hide the runtime's own names inside the classes.

#include <string>

#include <google/protobuf/compiler/code_generator.h>

namespace Zorvex::Generator {

class ZorvexGenerator : public ::google::protobuf::compiler::CodeGenerator {
public:
    bool Generate(const ::google::protobuf::FileDescriptor* file, const std::string& parameter,
                  ::google::protobuf::compiler::GeneratorContext* context, std::string* error) const override;
};

} // namespace Zorvex::Generator
