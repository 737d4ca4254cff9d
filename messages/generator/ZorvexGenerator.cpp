/*
 * Turns one schema file into a header and a source file. Parameters, syntax and
 * FileGenerator::Init are all checked before an output is opened, so a refused schema produces no
 * file, only a text in `error`.
 */
#include "messages/generator/ZorvexGenerator.h"

#include "messages/generator/FileGenerator.h"
#include "messages/generator/Names.h"

#include <google/protobuf/io/printer.h>
#include <google/protobuf/io/zero_copy_stream.h>
#include <memory>
#include <utility>
#include <vector>

namespace Zorvex::Generator {

bool ZorvexGenerator::Generate(const ::google::protobuf::FileDescriptor* file, const std::string& parameter,
                               ::google::protobuf::compiler::GeneratorContext* context,
                               std::string* error) const {
    std::vector<std::pair<std::string, std::string>> options;
    ::google::protobuf::compiler::ParseGeneratorParameter(parameter, &options);
    std::string includePrefix = "messages/";
    for (const auto& [key, value] : options) {
        if (key == "include_prefix") {
            // A repeated key is accepted, and its last value wins.
            includePrefix = value;
        } else {
            *error = "unknown parameter: " + key;
            return false;
        }
    }
    if (file->syntax() != ::google::protobuf::FileDescriptor::SYNTAX_PROTO3) {
        *error = file->name() + ": only proto3 files are supported";
        return false;
    }

    FileGenerator generator(file, includePrefix);
    if (!generator.Init(error)) {
        return false;
    }
    {
        std::unique_ptr<::google::protobuf::io::ZeroCopyOutputStream> out(
            context->Open(Names::HeaderFile(file)));
        // The printer is declared after the stream and so destroyed first, which hands its unused
        // buffer back before the stream closes. The block ends the header's stream before the
        // source file is opened.
        Printer printer(out.get(), '$');
        generator.GenerateHeader(printer);
    }
    {
        std::unique_ptr<::google::protobuf::io::ZeroCopyOutputStream> out(
            context->Open(Names::SourceFile(file)));
        Printer printer(out.get(), '$');
        generator.GenerateSource(printer);
    }
    return true;
}

} // namespace Zorvex::Generator
