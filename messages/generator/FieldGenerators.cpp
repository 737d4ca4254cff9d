/*
 * Turns one schema field into the C++ text of its share of a message class. MakeFieldGenerator
 * picks a generator from the field's oneof, repetition and type, or refuses the field with an
 * error text. The constructors fill vars_ with names, tags and ready-made expressions, base class
 * first, and the emitting methods print templates filled from that map. The templates of one field
 * depend on each other: the size lines must count exactly what the write lines put out, and the
 * parse lines must leave the next tag in `tag` for whatever case runs next.
 */
#include "messages/generator/FieldGenerators.h"

#include "messages/generator/Names.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

namespace Zorvex::Generator {

namespace {

using ::google::protobuf::FieldDescriptor;
using ::google::protobuf::internal::WireFormatLite;

// The tag as an unsigned literal for the templates: the field number shifted left by three bits,
// with the wire type in the low three. Field 2 with a length-delimited value gives 2 * 8 + 2 = 18,
// so the text is "18u".
std::string Tag(int number, WireFormatLite::WireType type) {
    return std::to_string(WireFormatLite::MakeTag(number, type)) + "u";
}

// Needs no wire type from the caller, because that changes just the low three bits of the tag and
// not its number of varint bytes. Field 15 gives 120, which fits one byte; field 16 gives 128,
// which needs two.
std::string TagSize(int number) {
    return std::to_string(::google::protobuf::io::CodedOutputStream::VarintSize32(
        WireFormatLite::MakeTag(number, WireFormatLite::WIRETYPE_VARINT)));
}

// The number kinds of the schema: how each is stored, tested for its default and sized.
struct ScalarKind {
    const char* type;
    WireFormatLite::WireType wireType;
    const char* nonDefault; // condition on $member$ for "differs from its default"
    const char* size;       // value size of $member$
    // The generated code assigns the result back to `target`, so the expression must yield the
    // position after the bytes it wrote.
    const char* write;      // writes $member$ at target
    const char* equal;      // equality of $a$ and $b$
};

// Returns nullptr for a type outside the table, strings and messages included, and
// MakeFieldGenerator uses that to tell number fields from the rest. The entries are function
// statics, so a generator may keep the pointer as long as it lives.
const ScalarKind* KindOf(const FieldDescriptor* field) {
    static const ScalarKind int32{"std::int32_t",
                                  WireFormatLite::WIRETYPE_VARINT,
                                  "$member$ != 0",
                                  "wire::VarintSize($member$)",
                                  "wire::WriteVarint($member$, target)",
                                  "$a$ == $b$"};
    static const ScalarKind int64{"std::int64_t",
                                  WireFormatLite::WIRETYPE_VARINT,
                                  "$member$ != 0",
                                  "wire::VarintSize($member$)",
                                  "wire::WriteVarint($member$, target)",
                                  "$a$ == $b$"};
    // A bool takes one varint byte whether true or false, so its size is a constant where the
    // integers need a call.
    static const ScalarKind boolean{"bool", WireFormatLite::WIRETYPE_VARINT,       "$member$",
                                    "1",    "wire::WriteVarint($member$, target)", "$a$ == $b$"};
    // -0.0 compares equal to 0.0, so it counts as the default: not written, not merged, hashed as absent.
    static const ScalarKind floating{
        "float", WireFormatLite::WIRETYPE_FIXED32,     "$member$ != 0.0f",
        "4",     "wire::WriteFloat($member$, target)", "wire::BitsEqual($a$, $b$)"};
    switch (field->type()) {
    case FieldDescriptor::TYPE_INT32:
        return &int32;
    case FieldDescriptor::TYPE_INT64:
        return &int64;
    case FieldDescriptor::TYPE_BOOL:
        return &boolean;
    case FieldDescriptor::TYPE_FLOAT:
        return &floating;
    // Enum, double, unsigned, zigzag and fixed-width integer types end here too, and
    // MakeFieldGenerator then refuses the field.
    default:
        return nullptr;
    }
}

// Substitutes the variables of `vars` into a template fragment (used to build expressions).
std::string Expand(std::string text, const Vars& vars) {
    // Keys are replaced in the map's sorted order, so a name inside an inserted value is replaced
    // only if its key comes later. With member set to count_, "$member$ != 0" becomes "count_ !=
    // 0".
    for (const auto& [key, value] : vars) {
        const std::string pattern = "$" + key + "$";
        // The search resumes behind the inserted value, so a value that contains its own pattern
        // cannot make the loop endless.
        for (std::size_t at = text.find(pattern); at != std::string::npos;
             at = text.find(pattern, at + value.size())) {
            text.replace(at, pattern.size(), value);
        }
    }
    return text;
}

// A single number or bool without presence: a value equal to its default counts as absent, so
// writing, sizing, hashing and merging are all guarded by the kind's non-default test.
class ScalarFieldGenerator : public FieldGenerator {
public:
    ScalarFieldGenerator(const FieldDescriptor* field, const ScalarKind& kind) : FieldGenerator(field) {
        vars_["type"] = kind.type;
        vars_["tag"] = Tag(field->number(), kind.wireType);
        // The expressions are expanded here because Printer replaces names in one pass and would
        // print a $member$ inside a value as it stands. They rely on "member", which the base
        // constructor has already set.
        vars_["non_default"] = Expand(kind.nonDefault, vars_);
        vars_["other_non_default"] = Expand(kind.nonDefault, {{"member", "other." + vars_["member"]}});
        vars_["value_size"] = Expand(kind.size, vars_);
        vars_["write_value"] = Expand(kind.write, vars_);
        // Replaces the plain == set by the base constructor, since a kind may bring its own
        // comparison, as float does with wire::BitsEqual.
        vars_["equal"] = Expand(kind.equal, {{"a", vars_["member"]}, {"b", "other." + vars_["member"]}});
    }

    void Accessors(Printer& p) const override {
        Emit(p, R"(
    $type$ $name$() const { return $member$; }
    void $setter$($type$ value) { $member$ = value; }
)");
    }
    // The braces make a new message start at zero or false; without them the defaulted constructor
    // would leave the member uninitialised.
    void Storage(Printer& p) const override { Emit(p, "    $type$ $member${};\n"); }
    void Parse(Printer& p, const std::string& next) const override {
        Emit(p, R"(        case $tag$:
            if (!wire::ReadValue(input, $member$)) {
                return false;
            }
)");
        ParseTail(p, next);
    }
    void Write(Printer& p) const override {
        Emit(p, R"(    if ($non_default$) {
        target = wire::WriteTag($tag$, target);
        target = $write_value$;
    }
)");
    }
    // Must test the same condition as Write, or the computed size and the bytes written would
    // disagree. An int32 field 1 holding 300 counts 1 byte of tag and 2 of value; holding 0 it
    // counts nothing.
    void Size(Printer& p) const override {
        Emit(p, R"(    if ($non_default$) {
        size += $tag_size$ + $value_size$;
    }
)");
    }
    void Hash(Printer& p) const override {
        Emit(p, R"(    if ($non_default$) {
        hash ^= wire::HashOf($member$);
    }
)");
    }
    // A default in `other` cannot be told from an absent field, so it leaves this value alone:
    // merging 0 into 5 keeps 5, merging 7 into 5 gives 7.
    void Merge(Printer& p) const override {
        Emit(p, R"(    if ($other_non_default$) {
        $member$ = other.$member$;
    }
)");
    }
    void Clear(Printer& p) const override { Emit(p, "    $member$ = {};\n"); }
};

// Serves string and bytes fields alike; the empty string is the default and counts as absent.
// Equality is left to the base class, which compares the members with ==.
class StringFieldGenerator : public FieldGenerator {
public:
    explicit StringFieldGenerator(const FieldDescriptor* field) : FieldGenerator(field) {
        vars_["tag"] = Tag(field->number(), WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
    }

    // Overload resolution prefers the const char* setter for literals and nullptr, so a null
    // pointer is caught before a std::string could be built from it.
    void Accessors(Printer& p) const override {
        Emit(p, R"(
    const std::string& $name$() const { return $member$; }
    void $setter$(std::string value) { $member$ = std::move(value); }
    // Refuses nullptr with std::invalid_argument naming "value"; the field keeps its value.
    void $setter$(const char* value) {
        if (value == nullptr) {
            ::Core::Proto::ThrowAbsentValue();
        }
        $member$ = value;
    }
)");
    }
    void Storage(Printer& p) const override { Emit(p, "    std::string $member$;\n"); }
    void Parse(Printer& p, const std::string& next) const override {
        Emit(p, R"(        case $tag$:
            if (!wire::ReadString(input, $member$)) {
                return false;
            }
)");
        ParseTail(p, next);
    }
    void Write(Printer& p) const override {
        Emit(p, R"(    if (!$member$.empty()) {
        target = wire::WriteString($tag$, $member$, target);
    }
)");
    }
    void Size(Printer& p) const override {
        Emit(p, R"(    if (!$member$.empty()) {
        size += $tag_size$ + wire::StringSize($member$);
    }
)");
    }
    void Hash(Printer& p) const override {
        Emit(p, R"(    if (!$member$.empty()) {
        hash ^= wire::HashOf($member$);
    }
)");
    }
    void Merge(Printer& p) const override {
        Emit(p, R"(    if (!other.$member$.empty()) {
        $member$ = other.$member$;
    }
)");
    }
    void Clear(Printer& p) const override { Emit(p, "    $member$.clear();\n"); }
};

// A single message field has presence: what counts is whether the message exists, not what it
// holds. A present but empty message is still written and sized, and merging one in makes the
// field present here.
class MessageFieldGenerator : public FieldGenerator {
public:
    explicit MessageFieldGenerator(const FieldDescriptor* field) : FieldGenerator(field) {
        vars_["type"] = Names::QualifiedClassName(field->message_type());
        vars_["tag"] = Tag(field->number(), WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
        vars_["has"] = Names::HasName(field);
        vars_["mutable"] = Names::MutableName(field);
    }

    // The functions that create, replace or drop the message are just declared here.
    // InlineDefinitions gives their bodies, because the field's message class may be declared
    // further down the header.
    void Accessors(Printer& p) const override {
        Emit(p, R"(
    bool $has$() const { return static_cast<bool>($member$); }
    // nullptr when absent.
    const $type$* $name$() const { return $member$.get(); }
    // The message, created empty when absent.
    $type$& $mutable$();
    void $setter$($type$ value);
    // Makes the field absent.
    void $setter$(std::nullptr_t);
)");
    }
    void Storage(Printer& p) const override {
        Emit(p, "    ::Core::Proto::MessageField<$type$> $member$;\n");
    }
    void InlineDefinitions(Printer& p) const override {
        Emit(p, R"(inline $type$& $class$::$mutable$() { return $member$.Mutable(); }
inline void $class$::$setter$($type$ value) { $member$.Set(std::move(value)); }
inline void $class$::$setter$(std::nullptr_t) { $member$.Reset(); }
)");
    }
    // Reads through Mutable(), so a field that occurs twice in the input goes on filling the same
    // message instead of starting a new one.
    void Parse(Printer& p, const std::string& next) const override {
        Emit(p, R"(        case $tag$:
            if (!wire::ReadMessage(input, $member$.Mutable())) {
                return false;
            }
)");
        ParseTail(p, next);
    }
    void Write(Printer& p) const override {
        Emit(p, R"(    if ($member$) {
        target = wire::WriteMessage($tag$, *$member$.get(), target);
    }
)");
    }
    void Size(Printer& p) const override {
        Emit(p, R"(    if ($member$) {
        size += $tag_size$ + wire::MessageSize(*$member$.get());
    }
)");
    }
    void Hash(Printer& p) const override {
        Emit(p, R"(    if ($member$) {
        hash ^= $member$.get()->GetHashCode();
    }
)");
    }
    // Merges the two messages field by field instead of replacing this one, and creates it first
    // when it is absent here.
    void Merge(Printer& p) const override {
        Emit(p, R"(    if (other.$member$) {
        $member$.Mutable().MergeFrom(*other.$member$.get());
    }
)");
    }
    void Clear(Printer& p) const override { Emit(p, "    $member$.Reset();\n"); }
};

// A list of int32, int64 or bool values; MakeFieldGenerator lets no other kind through. Both wire
// forms are read, but the list is written packed, as one length-delimited block.
class RepeatedScalarFieldGenerator : public FieldGenerator {
public:
    RepeatedScalarFieldGenerator(const FieldDescriptor* field, const ScalarKind& kind)
        : FieldGenerator(field) {
        vars_["type"] = kind.type;
        // One field number has two tags: field 3 has 26 for the packed block and 24 for a single
        // varint element. The packed one is stored as "tag" because ChainTag() and Write work with
        // it.
        vars_["tag"] = Tag(field->number(), WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
        vars_["element_tag"] = Tag(field->number(), kind.wireType);
        vars_["cached"] = Names::PackedSizeStorage(field);
    }

    void Accessors(Printer& p) const override {
        Emit(p, R"(
    const ::Core::Proto::RepeatedField<$type$>& $name$() const { return $member$; }
    ::Core::Proto::RepeatedField<$type$>& $name$() { return $member$; }
)");
    }
    // The packed body size is kept beside the list so that Write can put out the length prefix
    // without adding it up again. It is mutable because CalculateSize() is const.
    void Storage(Printer& p) const override {
        Emit(p, R"(    ::Core::Proto::RepeatedField<$type$> $member$;
    mutable int $cached$ = 0;
)");
    }
    void Parse(Printer& p, const std::string& next) const override {
        Emit(p, R"(        case $tag$:
            if (!wire::ReadPacked(input, $member$)) {
                return false;
            }
)");
        ParseTail(p, next);
    }
    // A run of single elements is read in a loop without going back to the switch. The tag that
    // ends the run is already in `tag`, so the closing continue hands it to the switch; reading
    // another one there would lose a field.
    void ParseOtherForms(Printer& p) const override {
        Emit(p, R"(        case $element_tag$:
            do {
                if (!wire::ReadElement(input, $member$)) {
                    return false;
                }
                tag = wire::ReadTag(input);
            } while (tag == $element_tag$);
            continue;
)");
    }
    // Uses the length that Size stored, so CalculateSize() must have run since the list last
    // changed, or the length prefix would not match the elements. Both functions skip an empty
    // list, so a length left from an earlier filled list is not used.
    void Write(Printer& p) const override {
        Emit(p, R"(    if (!$member$.empty()) {
        target = wire::WritePacked($tag$, $member$, $cached$, target);
    }
)");
    }
    // Counts the tag, the length prefix and the body. For field 3 holding 1 and 300 the body is 1
    // + 2 = 3 bytes, so `size` grows by 1 + 1 + 3 = 5.
    void Size(Printer& p) const override {
        Emit(p, R"(    if (!$member$.empty()) {
        const std::size_t body = wire::PackedBodySize($member$);
        $cached$ = static_cast<int>(body);
        size += $tag_size$ + wire::LengthSize(body) + body;
    }
)");
    }
    void Hash(Printer& p) const override { Emit(p, "    hash ^= wire::HashOf($member$);\n"); }
    // Lists are joined, without looking for duplicates: 1, 2 merged with 2, 3 gives 1, 2, 2, 3.
    void Merge(Printer& p) const override { Emit(p, "    $member$.Append(other.$member$);\n"); }
    void Clear(Printer& p) const override { Emit(p, "    $member$.Clear();\n"); }
};

// Each element carries its own tag and length, so there is no packed form to handle. An empty
// element is written as well and so keeps its place in the list.
class RepeatedMessageFieldGenerator : public FieldGenerator {
public:
    explicit RepeatedMessageFieldGenerator(const FieldDescriptor* field) : FieldGenerator(field) {
        vars_["type"] = Names::QualifiedClassName(field->message_type());
        vars_["tag"] = Tag(field->number(), WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
    }

    void Accessors(Printer& p) const override {
        Emit(p, R"(
    const ::Core::Proto::RepeatedMessageField<$type$>& $name$() const { return $member$; }
    ::Core::Proto::RepeatedMessageField<$type$>& $name$() { return $member$; }
)");
    }
    void Storage(Printer& p) const override {
        Emit(p, "    ::Core::Proto::RepeatedMessageField<$type$> $member$;\n");
    }
    // Consecutive elements share a tag, so the loop reads them without a jump through the switch.
    // Add() puts the element into the list before it is filled, so a failed read leaves a partly
    // read element behind.
    void Parse(Printer& p, const std::string& next) const override {
        Emit(p, R"(        case $tag$:
            do {
                if (!wire::ReadMessage(input, $member$.Add())) {
                    return false;
                }
                tag = wire::ReadTag(input);
            } while (tag == $tag$);
)");
        // The loop has already read the tag after the last element; reading one more here would
        // skip that field's tag.
        ParseTail(p, next, false);
    }
    void Write(Printer& p) const override {
        Emit(p, R"(    for (const $type$& element : $member$) {
        target = wire::WriteMessage($tag$, element, target);
    }
)");
    }
    void Size(Printer& p) const override {
        Emit(p, R"(    for (const $type$& element : $member$) {
        size += $tag_size$ + wire::MessageSize(element);
    }
)");
    }
    void Hash(Printer& p) const override { Emit(p, "    hash ^= wire::HashOfMessages($member$);\n"); }
    void Merge(Printer& p) const override { Emit(p, "    $member$.Append(other.$member$);\n"); }
    void Clear(Printer& p) const override { Emit(p, "    $member$.Clear();\n"); }
};

// A member of a oneof: stored on its own, read through its case; always written while its case is set.
class OneofFieldGenerator : public FieldGenerator {
public:
    OneofFieldGenerator(const FieldDescriptor* field, const ScalarKind* kind)
        : FieldGenerator(field), kind_(kind) {
        const ::google::protobuf::OneofDescriptor* oneof = field->containing_oneof();
        vars_["case"] = Names::OneofCaseStorage(oneof);
        vars_["enum"] = Names::OneofCaseEnum(oneof);
        vars_["clear"] = Names::OneofClear(oneof);
        vars_["is_set"] = vars_["case"] + " == " + vars_["enum"] + "::" + vars_["name"];
        // A prefix on the finished test is enough, because the case member is its first operand
        // and the enum value on the right belongs to no object.
        vars_["other_is_set"] = "other." + vars_["is_set"];
        if (kind_ != nullptr) {
            vars_["type"] = kind->type;
            vars_["tag"] = Tag(field->number(), kind->wireType);
            vars_["value_size"] = Expand(kind->size, vars_);
            vars_["write_value"] = Expand(kind->write, vars_);
            // Compares through the accessors, which give the default while the member is not set,
            // so a leftover stored value cannot make two messages differ. The cases themselves are
            // compared by code that MessageGenerator adds.
            vars_["equal"] =
                Expand(kind->equal, {{"a", vars_["name"] + "()"}, {"b", "other." + vars_["name"] + "()"}});
        } else {
            vars_["tag"] = Tag(field->number(), WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
            vars_["equal"] = vars_["name"] + "() == other." + vars_["name"] + "()";
        }
    }

    // The setters clear the whole oneof before storing. The string arrives by value, so text taken
    // from this very message is copied before the clear could empty it.
    void Accessors(Printer& p) const override {
        if (kind_ != nullptr) {
            Emit(p, R"(
    // The member's value while it is the set one, else its default.
    $type$ $name$() const { return $is_set$ ? $member$ : $type${}; }
    // Stores the value and makes this member the set one.
    void $setter$($type$ value) {
        $clear$();
        $member$ = value;
        $case$ = $enum$::$name$;
    }
)");
        } else {
            Emit(p, R"(
    // The member's value while it is the set one, else empty.
    const std::string& $name$() const { return $is_set$ ? $member$ : ::Core::Proto::EmptyString(); }
    // Stores the value and makes this member the set one.
    void $setter$(std::string value) {
        $clear$();
        $member$ = std::move(value);
        $case$ = $enum$::$name$;
    }
    // Refuses nullptr with std::invalid_argument naming "value"; the oneof keeps its state.
    void $setter$(const char* value) {
        if (value == nullptr) {
            ::Core::Proto::ThrowAbsentValue();
        }
        $setter$(std::string(value));
    }
)");
        }
    }
    void Storage(Printer& p) const override {
        Emit(p, kind_ != nullptr ? "    $type$ $member${};\n" : "    std::string $member$;\n");
    }
    // Sets the case without clearing the other members: when two members of a oneof arrive, the
    // later one wins and the earlier value stays in its storage, hidden by the case. That is why
    // the templates test $is_set$ before they read $member$.
    void Parse(Printer& p, const std::string& next) const override {
        Emit(p, kind_ != nullptr ? R"(        case $tag$:
            if (!wire::ReadValue(input, $member$)) {
                return false;
            }
            $case$ = $enum$::$name$;
)"
                                 : R"(        case $tag$:
            if (!wire::ReadString(input, $member$)) {
                return false;
            }
            $case$ = $enum$::$name$;
)");
        ParseTail(p, next);
    }
    // Tests the case and not the value, so a member set to its default survives the trip: an int32
    // member of field 5 set to 0 is written as tag 40 and value 0.
    void Write(Printer& p) const override {
        Emit(p, kind_ != nullptr ? R"(    if ($is_set$) {
        target = wire::WriteTag($tag$, target);
        target = $write_value$;
    }
)"
                                 : R"(    if ($is_set$) {
        target = wire::WriteString($tag$, $member$, target);
    }
)");
    }
    // Follows the test of Write. An int32 member of field 5 set to 0 counts 2 bytes, where an
    // ordinary field holding 0 counts none.
    void Size(Printer& p) const override {
        Emit(p, kind_ != nullptr ? R"(    if ($is_set$) {
        size += $tag_size$ + $value_size$;
    }
)"
                                 : R"(    if ($is_set$) {
        size += $tag_size$ + wire::StringSize($member$);
    }
)");
    }
    void Hash(Printer& p) const override {
        Emit(p, R"(    if ($is_set$) {
        hash ^= wire::HashOf($member$);
    }
)");
    }
    // Goes through the setter, so a different member that was set here is dropped. When `other`
    // has no member set, the state here stays as it was.
    void Merge(Printer& p) const override {
        Emit(p, R"(    if ($other_is_set$) {
        $setter$(other.$member$);
    }
)");
    }
    // Resets the value alone; the case goes back to None through the clear call that
    // MessageGenerator emits after the lines of the fields.
    void Clear(Printer& p) const override {
        Emit(p, kind_ != nullptr ? "    $member$ = {};\n" : "    $member$.clear();\n");
    }

private:
    const ScalarKind* kind_; // nullptr for a string or bytes member
};

} // namespace

// Sets the names that all kinds share. A derived constructor must add "tag", because ChainTag()
// looks it up with at() and would throw without it, and it may replace "equal".
FieldGenerator::FieldGenerator(const FieldDescriptor* field) : field_(field) {
    vars_["name"] = Names::Accessor(field);
    vars_["setter"] = Names::Setter(field);
    vars_["member"] = Names::Storage(field);
    vars_["number"] = std::to_string(field->number());
    vars_["tag_size"] = TagSize(field->number());
    vars_["class"] = Names::ClassName(field->containing_type());
    vars_["equal"] = vars_["member"] + " == other." + vars_["member"];
}

// The parentheses matter because the expression may be a bare comparison: !a == b would negate a
// alone.
void FieldGenerator::Equals(Printer& p) const {
    Emit(p, R"(    if (!($equal$)) {
        return false;
    }
)");
}

// Replaces each $name$ in the text by its entry in vars_, so the names a template uses must have
// been set by one of the constructors.
void FieldGenerator::Emit(Printer& p, const char* text) const {
    p.Print(vars_, text);
}

// Closes a case. With field 1 an int32 and field 2 a string, the case of field 1 compares the new
// tag with 18u: on a match it runs on into the case of field 2, else continue restarts the loop
// around the switch.
void FieldGenerator::ParseTail(Printer& p, const std::string& next, bool readTag) const {
    if (readTag) {
        p.Print("            tag = wire::ReadTag(input);\n");
    }
    // The last case of the chain has nothing to fall into. The case of an unpacked list or the
    // default comes after it and must not run on its behalf.
    if (next.empty()) {
        p.Print("            continue;\n");
        return;
    }
    p.Print(R"(            if (tag != $next$) {
                continue;
            }
            [[fallthrough]];
)",
            "next", next);
}

// Decides by oneof, repetition, presence and type, in that order. A combination without a
// generator returns from none of the branches and reaches the shared error at the end, the one
// place where `error` is written here.
std::unique_ptr<FieldGenerator> MakeFieldGenerator(const FieldDescriptor* field, std::string* error) {
    const ScalarKind* kind = KindOf(field);
    const bool text =
        field->type() == FieldDescriptor::TYPE_STRING || field->type() == FieldDescriptor::TYPE_BYTES;
    const bool message = field->type() == FieldDescriptor::TYPE_MESSAGE;
    // Must come before the presence test, since members of a oneof report presence and would be
    // refused there. real_containing_oneof() leaves out the synthetic oneof of a proto3 optional
    // field, so such a field goes on to that test.
    if (field->real_containing_oneof() != nullptr) {
        // A message as a member of a oneof fits neither condition and is refused.
        if (kind != nullptr || text) {
            return std::make_unique<OneofFieldGenerator>(field, kind);
        }
    } else if (field->is_repeated()) {
        if (message) {
            return std::make_unique<RepeatedMessageFieldGenerator>(field);
        }
        // Leaves out repeated float, whose wire type is fixed32. Repeated strings and bytes have
        // no kind and are refused as well.
        if (kind != nullptr && kind->wireType == WireFormatLite::WIRETYPE_VARINT) {
            return std::make_unique<RepeatedScalarFieldGenerator>(field, *kind);
        }
    } else if (field->has_presence() && !message) {
        // proto3 `optional` and proto2 presence are not part of what the generator supports.
    } else if (kind != nullptr) {
        return std::make_unique<ScalarFieldGenerator>(field, *kind);
    } else if (text) {
        return std::make_unique<StringFieldGenerator>(field);
    } else if (message) {
        return std::make_unique<MessageFieldGenerator>(field);
    }
    *error = field->full_name() + ": unsupported field kind (" + field->type_name() +
             (field->is_repeated() ? ", repeated" : "") + ")";
    return nullptr;
}

} // namespace Zorvex::Generator
