#pragma once

// One generator per kind of field. Each emits its field's share of every part of a message class: accessors,
// storage, and its lines of the parse, write, size, equality, hash, merge and clear functions.

#include <map>
#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>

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
    // Inline definitions that need the field's message type complete (emitted after all classes of the header).
    virtual void InlineDefinitions(Printer& /*p*/) const {}
    // `case` labels of InternalMerge.
    virtual void Parse(Printer& p) const = 0;
    virtual void Write(Printer& p) const = 0;
    virtual void Size(Printer& p) const = 0;
    virtual void Equals(Printer& p) const = 0;
    virtual void Hash(Printer& p) const = 0;
    virtual void Merge(Printer& p) const = 0;
    virtual void Clear(Printer& p) const = 0;

protected:
    void Emit(Printer& p, const char* text) const;
    Vars vars_;

private:
    const ::google::protobuf::FieldDescriptor* field_;
};

// The generator for `field`; nullptr with `error` set when the field's kind is not supported.
std::unique_ptr<FieldGenerator> MakeFieldGenerator(const ::google::protobuf::FieldDescriptor* field,
                                                   std::string* error);

} // namespace Zorvex::Generator
