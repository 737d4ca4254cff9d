/*
 * Builds identifiers and file names from protobuf descriptors by string work alone, so the same
 * descriptor gives the same name on every call. Field names start in PascalCase, pass through
 * Accessor, which settles the clash with the class name, and only then gain a prefix or suffix; a
 * change in Accessor therefore moves setters, constants and storage together. MemberNames gathers
 * the public results into one list and leaves repeats in it, so that a clash can be detected.
 */
#include "messages/generator/Names.h"

#include <cctype>

namespace Zorvex::Generator::Names {

namespace {

char Upper(char c) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char may hold.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

std::string PascalCase(const std::string& declared) {
    std::string out;
    bool upperNext = true;
    for (const char c : declared) {
        // An underscore only sets the flag, so runs of underscores act as one and a trailing one
        // vanishes. Two declared names can meet in one result: `foo_bar` and `fooBar` both give
        // `FooBar`.
        if (c == '_') {
            upperNext = true;
            continue;
        }
        out += upperNext ? Upper(c) : c;
        // Any character uses up the flag, even a digit that has no upper case: `a_1b` becomes
        // `A1b`.
        upperNext = false;
    }
    return out;
}

std::string ClassName(const ::google::protobuf::Descriptor* message) {
    return message->name();
}

std::string Namespace(const ::google::protobuf::FileDescriptor* file) {
    std::string out;
    std::string part;
    const std::string package = file->package();
    // The loop runs one step past the last character so that the final part is flushed too. For
    // `core.proto`, i = 4 adds `Core` and i = 10, the end, adds `::Proto`.
    for (std::size_t i = 0; i <= package.size(); ++i) {
        if (i == package.size() || package[i] == '.') {
            if (!part.empty()) {
                out += (out.empty() ? "" : "::") + PascalCase(part);
            }
            part.clear();
        } else {
            part += package[i];
        }
    }
    return out;
}

std::string QualifiedClassName(const ::google::protobuf::Descriptor* message) {
    // The leading `::` starts the lookup at global scope, so a member with the same name as a
    // namespace part cannot hide it.
    return "::" + Namespace(message->file()) + "::" + ClassName(message);
}

std::string Accessor(const ::google::protobuf::FieldDescriptor* field) {
    std::string name = PascalCase(field->name());
    // In a message `Player`, a field `player` becomes `Player_`, its setter `SetPlayer_` and its
    // storage `player__`.
    if (name == ClassName(field->containing_type())) {
        name += "_";
    }
    return name;
}

std::string Setter(const ::google::protobuf::FieldDescriptor* field) {
    return "Set" + Accessor(field);
}
std::string HasName(const ::google::protobuf::FieldDescriptor* field) {
    return "Has" + Accessor(field);
}
std::string MutableName(const ::google::protobuf::FieldDescriptor* field) {
    return "Mutable" + Accessor(field);
}
std::string FieldNumberConstant(const ::google::protobuf::FieldDescriptor* field) {
    return Accessor(field) + "FieldNumber";
}

std::string Storage(const ::google::protobuf::FieldDescriptor* field) {
    std::string name = Accessor(field);
    name[0] = Lower(name[0]);
    return name + "_";
}

std::string PackedSizeStorage(const ::google::protobuf::FieldDescriptor* field) {
    std::string name = Storage(field);
    // Drops the underscore that Storage appended, so `pots_` becomes `pots` and then
    // `potsCachedSize_`.
    name.pop_back();
    return name + "CachedSize_";
}

std::string OneofName(const ::google::protobuf::OneofDescriptor* oneof) {
    return PascalCase(oneof->name());
}
std::string OneofCaseEnum(const ::google::protobuf::OneofDescriptor* oneof) {
    return OneofName(oneof) + "OneofCase";
}
std::string OneofCaseGetter(const ::google::protobuf::OneofDescriptor* oneof) {
    return OneofName(oneof) + "Case";
}
std::string OneofClear(const ::google::protobuf::OneofDescriptor* oneof) {
    return "Clear" + OneofName(oneof);
}
std::string OneofCaseStorage(const ::google::protobuf::OneofDescriptor* oneof) {
    std::string name = OneofName(oneof);
    name[0] = Lower(name[0]);
    return name + "Case_";
}

std::string FileStem(const ::google::protobuf::FileDescriptor* file) {
    std::string name = file->name();
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    const std::string suffix = ".proto";
    // The strict comparison keeps a file named just `.proto` from ending up with an empty stem.
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.resize(name.size() - suffix.size());
    }
    return name;
}

std::string HeaderFile(const ::google::protobuf::FileDescriptor* file) {
    return FileStem(file) + ".h";
}
std::string SourceFile(const ::google::protobuf::FileDescriptor* file) {
    return FileStem(file) + ".cpp";
}

std::string ReflectionClass(const ::google::protobuf::FileDescriptor* file) {
    return PascalCase(FileStem(file)) + "Reflection";
}

const std::vector<std::string>& FixedMemberNames() {
    static const std::vector<std::string> names = {
        "Parser",       "Descriptor", "GetDescriptor", "Clone",         "Equals",
        "GetHashCode",  "ToString",   "MergeFrom",     "WriteTo",       "CalculateSize",
        "ToByteString", "Clear",      "InternalMerge", "InternalWrite", "CachedSize"};
    return names;
}

std::vector<std::string> MemberNames(const ::google::protobuf::Descriptor* message) {
    std::vector<std::string> names = FixedMemberNames();
    for (int i = 0; i < message->field_count(); ++i) {
        const ::google::protobuf::FieldDescriptor* field = message->field(i);
        names.push_back(Accessor(field));
        names.push_back(FieldNumberConstant(field));
        // Lists have no setter, so a name such as `SetPots` stays free for another field.
        if (!field->is_repeated()) {
            names.push_back(Setter(field));
        }
        if (!field->is_repeated() &&
            field->cpp_type() == ::google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
            names.push_back(HasName(field));
            names.push_back(MutableName(field));
        }
    }
    // Descriptors place real oneofs before the synthetic ones made for proto3 `optional` fields,
    // so indexes below this count reach real oneofs only.
    for (int i = 0; i < message->real_oneof_decl_count(); ++i) {
        const ::google::protobuf::OneofDescriptor* oneof = message->oneof_decl(i);
        names.push_back(OneofCaseEnum(oneof));
        names.push_back(OneofCaseGetter(oneof));
        names.push_back(OneofClear(oneof));
    }
    return names;
}

} // namespace Zorvex::Generator::Names
