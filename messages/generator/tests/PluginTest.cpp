// Runs protoc with the plugin on small temporary schema files and checks what it writes or refuses.

#include "Sample.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace Zorvex::Sample {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own. A test writes schema files into it, calls Run, and then
// looks at the status, at `log_` and at the files below `out`. The directory is removed
// afterwards, also when an assertion has ended the test early.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps tests that run at the same time in separate processes from
        // sharing a directory.
        dir_ = fs::temp_directory_path() / ("zorvex-plugin-" + std::to_string(seed()));
        // Creates the parent as well. protoc does not create its output directory, so `out` has to
        // exist before the first run.
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // protoc is started. An existing file of that name is overwritten.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }

    // Yields an empty string when the file cannot be opened, so a missing output file shows up as
    // a failed search in the caller.
    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs protoc with the plugin over `proto`; returns its exit status, with its messages in `log_`.
    int Run(const std::string& proto, const std::string& parameter = "") {
        const fs::path log = dir_ / "log.txt";
        // The parameter goes in front of the output directory, separated by a colon:
        // `include_prefix=gen/` gives `--zorvex_out=include_prefix=gen/:'<dir>/out'`, and an empty
        // one leaves the colon out. Quotes protect spaces in the paths, but the parameter stands
        // outside them and must hold nothing special to the shell.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(ZORVEX_PROTOC) +
                                    "' --plugin=protoc-gen-zorvex='" + ZORVEX_PLUGIN +
                                    "' --zorvex_out=" + parameter + (parameter.empty() ? "" : ":") + "'" +
                                    (dir_ / "out").string() + "' -I '" + dir_.string() + "' '" +
                                    (dir_ / proto).string() + "' > '" + log.string() + "' 2>&1";
        // The form of a non-zero status depends on the platform, so callers should compare it only
        // with 0.
        const int status = std::system(command.c_str());
        log_ = Read(log);
        return status;
    }

    fs::path dir_;
    std::string log_;
};

TEST_F(PluginTest, WritesHeaderAndSourcePerFile) {
    Write("tiny_file.proto", "syntax = \"proto3\";\npackage a.b_c;\nimport \"dep.proto\";\n"
                             "message Tiny { Dep d = 1; }\n");
    Write("dep.proto", "syntax = \"proto3\";\npackage a.b_c;\nmessage Dep { int32 x = 1; }\n");
    // Only the one file is named; its import is found through the -I directory.
    ASSERT_EQ(Run("tiny_file.proto", "include_prefix=gen/"), 0) << log_;
    const std::string header = Read(dir_ / "out" / "tiny_file.h");
    EXPECT_NE(header.find("#include \"gen/dep.h\""), std::string::npos);
    // Each part of the package becomes a namespace in camel case, so `b_c` turns into BC. The
    // class checked next gets its name from the file in the same way.
    EXPECT_NE(header.find("namespace A::BC {"), std::string::npos);
    EXPECT_NE(header.find("class TinyFileReflection {"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "out" / "tiny_file.cpp"));
}

TEST_F(PluginTest, RefusesWhatItDoesNotSupport) {
    const struct {
        const char* what;
        const char* body;
        const char* message;
    } cases[] = {
        {"double", "message M { double d = 1; }", "unsupported field kind"},
        {"repeated string", "message M { repeated string s = 1; }", "unsupported field kind"},
        {"enum", "enum E { A = 0; }\nmessage M { E e = 1; }", "not supported"},
        {"nested message", "message M { message N {} }", "not supported"},
        {"map", "message M { map<int32, int32> m = 1; }", "not supported"},
        {"name clash", "message M { int32 set_a = 1; int32 a = 2; }", "declared twice"},
        {"reserved member name", "message M { int32 clone = 1; }", "declared twice"},
    };
    // Every body is a valid proto3 schema, so the refusal comes from the plugin and not from the
    // protoc parser. In the name clash, the getter of `set_a` and the setter of `a` would both be
    // called SetA.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.proto", std::string("syntax = \"proto3\";\npackage p;\n") + c.body + "\n");
        EXPECT_NE(Run("bad.proto"), 0);
        EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
    }
    // The field kind is one that is accepted in proto3, which leaves the syntax as the only reason
    // to refuse.
    Write("two.proto", "syntax = \"proto2\";\npackage p;\nmessage M { optional int32 x = 1; }\n");
    EXPECT_NE(Run("two.proto"), 0);
    EXPECT_NE(log_.find("only proto3"), std::string::npos) << log_;
    // A schema with nothing to object to, so that the failure can only come from the parameter.
    Write("ok.proto", "syntax = \"proto3\";\npackage p;\nmessage M {}\n");
    EXPECT_NE(Run("ok.proto", "colour=blue"), 0);
    EXPECT_NE(log_.find("unknown parameter"), std::string::npos) << log_;
}

// The embedded descriptors are what protoc itself makes of the schema files (without source information and
// without JSON names), so they cannot drift from the files.
TEST_F(PluginTest, EmbeddedDescriptorsMatchTheSchemaFiles) {
    // Must be set by whoever starts the test; without it the assertion below ends the test before
    // a path is built from a null pointer.
    const char* source = std::getenv("ZORVEX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path protoDir = fs::path(source) / "messages" / "generator" / "tests" / "proto";
    const fs::path set = dir_ / "set.pb";
    // The files are named relative to the -I directory, so the set records them as plain
    // `Sample.proto` and `SampleBase.proto`, the keys used for the lookup below.
    const std::string command = "'" + std::string(ZORVEX_PROTOC) + "' -I '" + protoDir.string() +
                                "' --descriptor_set_out='" + set.string() + "' Sample.proto SampleBase.proto";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ::google::protobuf::FileDescriptorSet files;
    ASSERT_TRUE(files.ParseFromString(Read(set)));
    ASSERT_EQ(files.file_size(), 2);
    std::map<std::string, std::string> serialized;
    // Works on a copy of each file, so the edits do not touch the parsed set.
    for (auto file : files.file()) {
        for (auto& message : *file.mutable_message_type()) {
            for (auto& field : *message.mutable_field()) {
                // protoc fills in the JSON names when it writes a descriptor set, and the embedded
                // form has none; left in, they would make the bytes differ. Only top-level
                // messages are visited, which is enough because the plugin refuses nested ones.
                field.clear_json_name();
            }
        }
        file.SerializeToString(&serialized[file.name()]);
    }
    // A comparison of raw bytes, so a changed name, number or order of declaration in the schema
    // is noticed until the classes are generated again.
    EXPECT_EQ(SampleReflection::SerializedDescriptor(), serialized["Sample.proto"]);
    EXPECT_EQ(SampleBaseReflection::SerializedDescriptor(), serialized["SampleBase.proto"]);
    ::google::protobuf::FileDescriptorProto embedded;
    ASSERT_TRUE(embedded.ParseFromString(std::string(SampleReflection::SerializedDescriptor())));
    for (const auto& message : embedded.message_type()) {
        for (const auto& field : message.field()) {
            EXPECT_FALSE(field.has_json_name()) << field.name();
        }
    }
    EXPECT_FALSE(embedded.has_source_code_info());
}

} // namespace
} // namespace Zorvex::Sample
