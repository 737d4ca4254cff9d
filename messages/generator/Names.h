#pragma once

// Every name that the generator puts into generated code is computed here, so the naming rules live in
// one place.
//
// Worked example: the schema file `PokerGame.proto` (package core.proto) declares
//
//     message PokerBetResponseProto {
//       int32 errorCode = 1;
//       PokerBetInfoProto betInfo = 4;
//       repeated int64 pots = 6;
//     }
//
// and gets these names:
//   the file:    header "PokerGame.h" and source "PokerGame.cpp"; other headers include it as
//                "messages/PokerGame.h" (the prefix is a plugin parameter); holder `PokerGameReflection`;
//                namespace `Core::Proto` (each part of the package, PascalCased).
//   the message: class `PokerBetResponseProto`, qualified `::Core::Proto::PokerBetResponseProto`.
//   errorCode:   getter `ErrorCode()`, setter `SetErrorCode`, constant `ErrorCodeFieldNumber`,
//                storage `errorCode_`.
//   betInfo:     `BetInfo()`, `HasBetInfo()`, `MutableBetInfo()`, `SetBetInfo(...)`, storage `betInfo_`.
//   pots:        the list `Pots()`, storage `pots_`, packed size cache `potsCachedSize_`.
//   oneof res:   (in ProtoPackage) `ResCase()`, `ClearRes()`, `enum class ResOneofCase`, storage
//                `resCase_`.
//
// The accessor rule: the declared field name with its first letter upper-cased, and each underscore
// dropped with the letter after it upper-cased; every other character stays (`error_code` -> `ErrorCode`,
// `isViwer` -> `IsViwer`, `list_item1` -> `ListItem1`). Only where the result would equal the class's own
// name (which C++ reserves for constructors) is an underscore appended.

#include <google/protobuf/descriptor.h>
#include <string>
#include <vector>

namespace Zorvex::Generator::Names {

// "error_code" -> "ErrorCode".
std::string PascalCase(const std::string& declared);

std::string ClassName(const ::google::protobuf::Descriptor* message);
// "::Core::Proto::PokerBetResponseProto".
std::string QualifiedClassName(const ::google::protobuf::Descriptor* message);
// "Core::Proto" for package core.proto.
std::string Namespace(const ::google::protobuf::FileDescriptor* file);

std::string Accessor(const ::google::protobuf::FieldDescriptor* field);
std::string Setter(const ::google::protobuf::FieldDescriptor* field);
std::string HasName(const ::google::protobuf::FieldDescriptor* field);
std::string MutableName(const ::google::protobuf::FieldDescriptor* field);
std::string FieldNumberConstant(const ::google::protobuf::FieldDescriptor* field);
std::string Storage(const ::google::protobuf::FieldDescriptor* field);
std::string PackedSizeStorage(const ::google::protobuf::FieldDescriptor* field);

std::string OneofName(const ::google::protobuf::OneofDescriptor* oneof);        // "Res"
std::string OneofCaseEnum(const ::google::protobuf::OneofDescriptor* oneof);    // "ResOneofCase"
std::string OneofCaseGetter(const ::google::protobuf::OneofDescriptor* oneof);  // "ResCase"
std::string OneofClear(const ::google::protobuf::OneofDescriptor* oneof);       // "ClearRes"
std::string OneofCaseStorage(const ::google::protobuf::OneofDescriptor* oneof); // "resCase_"

// "PokerGame" for "PokerGame.proto" (directories dropped).
std::string FileStem(const ::google::protobuf::FileDescriptor* file);
std::string HeaderFile(const ::google::protobuf::FileDescriptor* file);
std::string SourceFile(const ::google::protobuf::FileDescriptor* file);
// "PokerGameReflection", "UserMessageReflection".
std::string ReflectionClass(const ::google::protobuf::FileDescriptor* file);

// The public member names a message class gets; a generated class may not declare one twice.
std::vector<std::string> MemberNames(const ::google::protobuf::Descriptor* message);
// Names every message class declares whatever its fields.
const std::vector<std::string>& FixedMemberNames();

} // namespace Zorvex::Generator::Names
