/*
 * Builds the C++ text of one message class from the pieces its field generators emit. Init must
 * succeed before anything is printed: it creates the generators and refuses schemas that the
 * templates do not cover. The text then comes in separate parts, the class body, the inline
 * definitions, the out-of-line functions and the std::hash specialisation, so that each can be
 * placed where the types it needs are complete. Two lists drive the loops: fields_ in schema
 * order, and byNumber_ in field-number order for sizing, parsing and writing.
 */
#include "messages/generator/MessageGenerator.h"

#include "messages/generator/Names.h"

#include <algorithm>
#include <set>

namespace Zorvex::Generator {

// `index` must be the position of the message in its file, because the generated Descriptor()
// finds its type with message_type(index).
MessageGenerator::MessageGenerator(const ::google::protobuf::Descriptor* message, int index)
    : message_(message) {
    vars_["class"] = Names::ClassName(message);
    vars_["full_name"] = message->full_name();
    vars_["index"] = std::to_string(index);
    vars_["reflection"] = Names::ReflectionClass(message->file());
}

// Call it once: fields_ and byNumber_ are appended to, not rebuilt. After a failure the lists may
// be incomplete, and `error` says why.
bool MessageGenerator::Init(std::string* error) {
    // Map fields are refused here too, since protobuf represents their entries as a nested message
    // type.
    if (message_->nested_type_count() > 0 || message_->enum_type_count() > 0 ||
        message_->extension_count() > 0) {
        *error = message_->full_name() + ": nested messages, enums and extensions are not supported";
        return false;
    }
    for (int i = 0; i < message_->field_count(); ++i) {
        std::unique_ptr<FieldGenerator> field = MakeFieldGenerator(message_->field(i), error);
        if (!field) {
            return false;
        }
        fields_.push_back(std::move(field));
    }
    // byNumber_ borrows its pointers from fields_, which owns the generators and must keep them
    // while this list is in use.
    for (const auto& field : fields_) {
        byNumber_.push_back(field.get());
    }
    // Fields declared with the numbers 3, 1, 2 keep that order in fields_ and become 1, 2, 3 here.
    std::sort(byNumber_.begin(), byNumber_.end(), [](const FieldGenerator* a, const FieldGenerator* b) {
        return a->Field()->number() < b->Field()->number();
    });
    // The class name goes in first because an ordinary C++ member cannot bear the name of its
    // class. A clash is reported here with the message's name, before it could surface as a
    // compile error in the generated header.
    std::set<std::string> seen = {Names::ClassName(message_)};
    for (const std::string& name : Names::MemberNames(message_)) {
        if (!seen.insert(name).second) {
            *error = message_->full_name() + ": the generated member name " + name + " is declared twice";
            return false;
        }
    }
    return true;
}

void MessageGenerator::Emit(Printer& p, const char* text) const {
    p.Print(vars_, text);
}

void MessageGenerator::ClassDeclaration(Printer& p) const {
    Emit(p, R"(
class $class$ final {
public:
)");
    for (int i = 0; i < message_->field_count(); ++i) {
        const auto* field = message_->field(i);
        p.Print("    static constexpr int $constant$ = $number$;\n", "constant",
                Names::FieldNumberConstant(field), "number", std::to_string(field->number()));
    }
    for (int i = 0; i < message_->real_oneof_decl_count(); ++i) {
        const auto* oneof = message_->oneof_decl(i);
        // The enum values are field numbers, which start at 1, so 0 is free for None. Members
        // numbered 4 and 5 get the values 4 and 5.
        std::string members = "None = 0";
        for (int k = 0; k < oneof->field_count(); ++k) {
            members +=
                ", " + Names::Accessor(oneof->field(k)) + " = " + std::to_string(oneof->field(k)->number());
        }
        p.Print("    enum class $enum$ { $members$ };\n", "enum", Names::OneofCaseEnum(oneof), "members",
                members);
    }
    Emit(p, R"(
    $class$();
    $class$(const $class$& other);
    $class$($class$&& other) noexcept;
    $class$& operator=(const $class$& other);
    $class$& operator=($class$&& other) noexcept;
    ~$class$();

    static const ::Core::Proto::MessageParser<$class$>& Parser();
    // The message type in its file's descriptor.
    static const ::google::protobuf::Descriptor* Descriptor();
    const ::google::protobuf::Descriptor* GetDescriptor() const { return Descriptor(); }
)");
    for (const auto& field : fields_) {
        field->Accessors(p);
    }
    for (int i = 0; i < message_->real_oneof_decl_count(); ++i) {
        const auto* oneof = message_->oneof_decl(i);
        // The names of this oneof go into a copy, so vars_ keeps just the entries that hold for
        // the whole class.
        Vars vars = vars_;
        vars["enum"] = Names::OneofCaseEnum(oneof);
        vars["case_getter"] = Names::OneofCaseGetter(oneof);
        vars["clear"] = Names::OneofClear(oneof);
        vars["case"] = Names::OneofCaseStorage(oneof);
        p.Print(vars, R"(
    $enum$ $case_getter$() const { return $case$; }
    // Sets the case to None and drops the value.
    void $clear$() {
)");
        // Resets all members and not just the set one, because parsing can leave the value of an
        // earlier member in its storage.
        for (int k = 0; k < oneof->field_count(); ++k) {
            const auto* member = oneof->field(k);
            // CPPTYPE_STRING covers bytes fields as well as string fields.
            const bool text = member->cpp_type() == ::google::protobuf::FieldDescriptor::CPPTYPE_STRING;
            p.Print(text ? "        $member$.clear();\n" : "        $member$ = {};\n", "member",
                    Names::Storage(member));
        }
        p.Print(vars, R"(        $case$ = $enum$::None;
    }
)");
    }
    Emit(p, R"(
    $class$ Clone() const;
    bool Equals(const $class$& other) const;
    std::int32_t GetHashCode() const;
    // The proto3 JSON text of the message.
    std::string ToString() const;
    // Merges `other` in: fields that differ from their default replace, message fields merge, lists append.
    void MergeFrom(const $class$& other);
    // Reads fields until the end of the input; throws ::Core::Proto::InvalidProtocolBufferException when they are
    // not a valid encoding.
    void MergeFrom(::google::protobuf::io::CodedInputStream& input);
    void WriteTo(::google::protobuf::io::CodedOutputStream& output) const;
    int CalculateSize() const;
    std::string ToByteString() const;
    // Back to the state of a new message (lists keep their capacity).
    void Clear();

    friend bool operator==(const $class$& a, const $class$& b) { return a.Equals(b); }

    // For the generated code and the runtime: InternalWrite needs the sizes that CalculateSize() caches.
    bool InternalMerge(::google::protobuf::io::CodedInputStream& input);
    std::uint8_t* InternalWrite(std::uint8_t* target) const;
    int CachedSize() const { return cachedSize_; }

private:
)");
    for (const auto& field : fields_) {
        field->Storage(p);
    }
    for (int i = 0; i < message_->real_oneof_decl_count(); ++i) {
        const auto* oneof = message_->oneof_decl(i);
        p.Print("    $enum$ $case$ = $enum$::None;\n", "enum", Names::OneofCaseEnum(oneof), "case",
                Names::OneofCaseStorage(oneof));
    }
    Emit(p, R"(    ::Core::Proto::UnknownFields unknownFields_;
    mutable int cachedSize_ = 0;
};
)");
}

// The constructors, assignments and destructor are defaulted here and not in the class body,
// because copying or destroying a message field needs the class it holds to be complete, and that
// class may stand later in the header.
void MessageGenerator::InlineDefinitions(Printer& p) const {
    Emit(p, R"(
inline $class$::$class$() = default;
inline $class$::$class$(const $class$& other) = default;
inline $class$::$class$($class$&& other) noexcept = default;
inline $class$& $class$::operator=(const $class$& other) = default;
inline $class$& $class$::operator=($class$&& other) noexcept = default;
inline $class$::~$class$() = default;
inline $class$ $class$::Clone() const { return *this; }
inline const ::Core::Proto::MessageParser<$class$>& $class$::Parser() {
    static constexpr ::Core::Proto::MessageParser<$class$> parser;
    return parser;
}
inline std::string $class$::ToByteString() const { return ::Core::Proto::Wire::Serialize(*this); }
)");
    for (const auto& field : fields_) {
        field->InlineDefinitions(p);
    }
}

void MessageGenerator::Definitions(Printer& p) const {
    Emit(p, R"(
// $class$

const ::google::protobuf::Descriptor* $class$::Descriptor() { return $reflection$::Descriptor()->message_type($index$); }

bool $class$::Equals(const $class$& other) const {
    if (this == &other) {
        return true;
    }
)");
    for (const auto& field : fields_) {
        field->Equals(p);
    }
    // An int32 member set to 0 and a oneof with nothing set read alike through the accessors, so
    // this comparison is what tells them apart.
    for (int i = 0; i < message_->real_oneof_decl_count(); ++i) {
        p.Print(R"(    if ($case$ != other.$case$) {
        return false;
    }
)",
                "case", Names::OneofCaseStorage(message_->oneof_decl(i)));
    }
    Emit(p, R"(    return unknownFields_ == other.unknownFields_;
}

std::int32_t $class$::GetHashCode() const {
    std::int32_t hash = 1;
)");
    // The parts are joined by XOR, so their order does not affect the result. Single fields at
    // their default add nothing, while lists are mixed in even when empty.
    for (const auto& field : fields_) {
        field->Hash(p);
    }
    // None leaves the hash as it is; a set member mixes in its field number, even when its value
    // is the default.
    for (int i = 0; i < message_->real_oneof_decl_count(); ++i) {
        p.Print("    hash ^= static_cast<std::int32_t>($case$);\n", "case",
                Names::OneofCaseStorage(message_->oneof_decl(i)));
    }
    Emit(p, R"(    if (unknownFields_.Present()) {
        hash ^= unknownFields_.Hash();
    }
    return hash;
}

std::string $class$::ToString() const { return ::Core::Proto::ToJson(Descriptor(), ToByteString()); }

void $class$::MergeFrom(const $class$& other) {
)");
    for (const auto& field : fields_) {
        field->Merge(p);
    }
    Emit(p, R"(    unknownFields_.MergeFrom(other.unknownFields_);
}

void $class$::MergeFrom(::google::protobuf::io::CodedInputStream& input) { wire::MergeStream(*this, input); }

void $class$::WriteTo(::google::protobuf::io::CodedOutputStream& output) const { wire::WriteTo(*this, output); }

int $class$::CalculateSize() const {
    std::size_t size = 0;
)");
    // These lines also store the packed list sizes that InternalWrite reads back, so
    // CalculateSize() must run on the unchanged message before InternalWrite does.
    for (const FieldGenerator* field : byNumber_) {
        field->Size(p);
    }
    Emit(p, R"(    size += unknownFields_.Size();
    cachedSize_ = static_cast<int>(size);
    return cachedSize_;
}

void $class$::Clear() {
)");
    for (const auto& field : fields_) {
        field->Clear(p);
    }
    // Without this the case would still name a member, and the cleared message would be written
    // with that member's default value.
    for (int i = 0; i < message_->real_oneof_decl_count(); ++i) {
        p.Print("    $clear$();\n", "clear", Names::OneofClear(message_->oneof_decl(i)));
    }
    // Tag 0 stands for the end of the input but also for a tag that could not be read.
    // ConsumedEntireMessage() tells the two apart, so a broken tag fails the parse.
    Emit(p, R"(    unknownFields_.Reset();
}

bool $class$::InternalMerge(::google::protobuf::io::CodedInputStream& input) {
    std::uint32_t tag = wire::ReadTag(input);
    for (;;) {
        switch (tag) {
        case 0:
            return input.ConsumedEntireMessage();
)");
    // Each case must stand directly before the one whose tag it was given, because it falls
    // through into the next label. The last one gets an empty string and ends with continue.
    for (std::size_t i = 0; i < byNumber_.size(); ++i) {
        byNumber_[i]->Parse(p, i + 1 < byNumber_.size() ? byNumber_[i + 1]->ChainTag() : std::string());
    }
    // A separate loop keeps these cases behind the whole chain; placed between two chain cases,
    // one would catch the fall-through meant for the next field.
    for (const FieldGenerator* field : byNumber_) {
        field->ParseOtherForms(p);
    }
    // A known field number with an unexpected wire type lands here too: an int32 field 1 has tag
    // 8, so tag 10 is kept as an unknown field. Unknown fields count in the size and are written
    // back.
    Emit(p, R"(        default:
            if (!unknownFields_.ReadField(input, tag)) {
                return false;
            }
            tag = wire::ReadTag(input);
            continue;
        }
    }
}

std::uint8_t* $class$::InternalWrite(std::uint8_t* target) const {
)");
    // Known fields go out in field-number order and the unknown ones after them, whatever order
    // they were read in.
    for (const FieldGenerator* field : byNumber_) {
        field->Write(p);
    }
    Emit(p, R"(    return unknownFields_.Write(target);
}
)");
}

// The cast through uint32_t keeps a negative hash from being sign-extended: with a 64-bit size_t,
// -1 becomes 4294967295. The text names std::hash with its namespace, so it has to be printed at
// global scope, after the class.
void MessageGenerator::HashSpecialisation(Printer& p) const {
    p.Print(R"(
template <>
struct std::hash<$qualified$> {
    std::size_t operator()(const $qualified$& message) const {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(message.GetHashCode()));
    }
};
)",
            "qualified", Names::QualifiedClassName(message_));
}

} // namespace Zorvex::Generator
