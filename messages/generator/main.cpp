// protoc-gen-zorvex: protoc runs it as `protoc --plugin=protoc-gen-zorvex=<path> --zorvex_out=<dir> ...`.

#include "messages/generator/ZorvexGenerator.h"

#include <google/protobuf/compiler/plugin.h>

int main(int argc, char* argv[]) {
    Zorvex::Generator::ZorvexGenerator generator;
    return ::google::protobuf::compiler::PluginMain(argc, argv, &generator);
}
