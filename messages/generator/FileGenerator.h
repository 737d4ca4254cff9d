#pragma once

// Emits the header and the source file of one schema file: its message classes and its descriptor holder.

#include "messages/generator/MessageGenerator.h"

#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/descriptor.h>
#include <memory>
#include <string>
#include <vector>

namespace Zorvex::Generator {

class FileGenerator {
public:
    // `includePrefix` goes before the generated header names in #include lines ("messages/").
    FileGenerator(const ::google::protobuf::FileDescriptor* file, std::string includePrefix);

    bool Init(std::string* error);
    void GenerateHeader(Printer& p) const;
    void GenerateSource(Printer& p) const;

    // The file's FileDescriptorProto as embedded: no source information and no JSON names.
    std::string SerializedDescriptor() const;

private:
    const ::google::protobuf::FileDescriptor* file_;
    std::string includePrefix_;
    Vars vars_;
    std::vector<std::unique_ptr<MessageGenerator>> messages_;
};

} // namespace Zorvex::Generator
