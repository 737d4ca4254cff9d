#pragma once

// Emits one message class: its declaration in the header, the inline definitions that need every class of the
// file complete, and its functions in the source file.

#include "messages/generator/FieldGenerators.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>
#include <memory>
#include <string>
#include <vector>

namespace Zorvex::Generator {

class MessageGenerator {
public:
    // `index` is the message's declaration index in its file.
    MessageGenerator(const ::google::protobuf::Descriptor* message, int index);

    // False with `error` set when a field's kind is not supported or two members would share a name.
    bool Init(std::string* error);

    void ClassDeclaration(Printer& p) const;
    void InlineDefinitions(Printer& p) const;
    void Definitions(Printer& p) const;
    void HashSpecialisation(Printer& p) const;

private:
    void Emit(Printer& p, const char* text) const;

    const ::google::protobuf::Descriptor* message_;
    Vars vars_;
    std::vector<std::unique_ptr<FieldGenerator>> fields_; // declaration order
    std::vector<const FieldGenerator*> byNumber_;         // field-number order
};

} // namespace Zorvex::Generator
