#pragma once

// One generator per kind of field. Each emits its field's share of every part of a message class: accessors,
// storage, and its lines of the parse, write, size, equality, hash, merge and clear functions.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>
#include <map>
#include <memory>
#include <string>

namespace Zorvex::Generator {

using Vars = std::map<std::string, std::string>;
using ::google::protobuf::io::Printer;

class FieldGenerator {
public:
    explicit FieldGenerator(const ::google::protobuf::FieldDescriptor* field);
    virtual ~FieldGenerator() = default;

    const ::google::protobuf::FieldDescriptor* Field() const { return field_; }

    // Public accessors inside the class body.
    virtual void Accessors(Printer& p) const = 0;
    // Private storage members.
    virtual void Storage(Printer& p) const = 0;
    // Inline definitions that need the field's message type complete (emitted after all classes of the
    // header).
    virtual void InlineDefinitions(Printer& /*p*/) const {}
    // The field's `case` of InternalMerge. Cases follow each other in field-number order; `next` is the tag
    // of the following case (empty for the last), into which a case falls through when the next tag read is
    // that one, so that fields arriving in order take no jump through the switch.
    virtual void Parse(Printer& p, const std::string& next) const = 0;
    // Further cases outside that chain (the unpacked form of a number list).
    virtual void ParseOtherForms(Printer& /*p*/) const {}
    // The tag of the field's case in the chain.
    const std::string& ChainTag() const { return vars_.at("tag"); }
    virtual void Write(Printer& p) const = 0;
    virtual void Size(Printer& p) const = 0;
    // The field's check in Equals: false unless $equal$ holds (the members compared with `==`, unless the
    // kind sets its own comparison).
    virtual void Equals(Printer& p) const;
    virtual void Hash(Printer& p) const = 0;
    virtual void Merge(Printer& p) const = 0;
    virtual void Clear(Printer& p) const = 0;

protected:
    void Emit(Printer& p, const char* text) const;
    // Reads the next tag, then falls through to `next` or goes back to the switch.
    void ParseTail(Printer& p, const std::string& next, bool readTag = true) const;
    Vars vars_;

private:
    const ::google::protobuf::FieldDescriptor* field_;
};

// The generator for `field`; nullptr with `error` set when the field's kind is not supported.
std::unique_ptr<FieldGenerator> MakeFieldGenerator(const ::google::protobuf::FieldDescriptor* field,
                                                   std::string* error);

} // namespace Zorvex::Generator
