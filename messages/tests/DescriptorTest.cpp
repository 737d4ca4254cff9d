// The embedded file descriptors: their sizes, their messages, and that they are
// exactly what the schema files declare.

#include "messages/tests/AllMessages.h"

#include <cstdlib>
#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Proto {
namespace {

namespace gp = ::google::protobuf;

// Each schema file is a table row that pairs literal expectations (file name, serialized size,
// message names) with functions that fetch the live descriptors, and the tests loop over that
// shared table. Three tests compare the descriptors with names, counts and imports written out
// here. The last one parses the .proto sources with protobuf's Importer and compares the result
// byte for byte with the embedded descriptors, for which ZORVEX_SOURCE_DIR must be set in the
// environment. A schema change therefore has to be carried into the sizes and totals below.
struct SchemaFile {
    const char* fileName;
    std::size_t serializedSize;
    // Stored as function pointers, so building the table calls no descriptor code; the captureless
    // lambdas in ZORVEX_FILE convert to these types.
    std::string_view (*serialized)();
    const gp::FileDescriptor* (*descriptor)();
    std::vector<const gp::Descriptor*> (*messageDescriptors)();
    // Entry i must name the i-th message declared in the file, because the tests use one index for
    // names, classes and descriptors.
    std::vector<std::string> messageNames;
};

// The trailing comma is the separator: a list applied to A and B yields "A", "B", which is valid
// inside braces.
#define ZORVEX_NAME(M) #M,
#define ZORVEX_DESCRIPTOR(M) M::Descriptor(),
// LIST is itself a macro that takes a macro. Expanding the same list once for descriptors and once
// for names keeps both vectors equal in length and order. The last lambda spells out its return
// type because a braced list gives the compiler nothing to deduce.
#define ZORVEX_FILE(file, size, holder, LIST)                                                                \
    SchemaFile {                                                                                             \
        file, size, [] { return std::string_view(holder::SerializedDescriptor()); },                         \
            []() -> const gp::FileDescriptor* { return holder::Descriptor(); },                              \
            []() -> std::vector<const gp::Descriptor*> { return {LIST(ZORVEX_DESCRIPTOR)}; }, {              \
            LIST(ZORVEX_NAME)                                                                                \
        }                                                                                                    \
    }

// Built on the first call and then shared by reference, so every test sees the same rows.
const std::vector<SchemaFile>& SchemaFiles() {
    static const std::vector<SchemaFile> files = {
        ZORVEX_FILE("base.proto", 690, BaseReflection, ZORVEX_BASE_MESSAGES),
        ZORVEX_FILE("userMessage.proto", 2011, UserMessageReflection, ZORVEX_USER_MESSAGES),
        ZORVEX_FILE("CardGame.proto", 2216, CardGameReflection, ZORVEX_CARD_GAME_MESSAGES),
        ZORVEX_FILE("PokerGame.proto", 2621, PokerGameReflection, ZORVEX_POKER_GAME_MESSAGES),
        ZORVEX_FILE("shop.proto", 490, ShopReflection, ZORVEX_SHOP_MESSAGES),
        ZORVEX_FILE("common.proto", 523, CommonReflection, ZORVEX_COMMON_MESSAGES),
        ZORVEX_FILE("BaseGame.proto", 357, BaseGameReflection, ZORVEX_BASE_GAME_MESSAGES),
        ZORVEX_FILE("feature.proto", 2558, FeatureReflection, ZORVEX_FEATURE_MESSAGES),
        ZORVEX_FILE("miniGame.proto", 1234, MiniGameReflection, ZORVEX_MINI_GAME_MESSAGES),
        ZORVEX_FILE("JackpotGame.proto", 252, JackpotGameReflection, ZORVEX_JACKPOT_GAME_MESSAGES),
    };
    return files;
}

#undef ZORVEX_FILE
#undef ZORVEX_DESCRIPTOR
#undef ZORVEX_NAME

TEST(DescriptorTest, EachFileHasItsSizeAndItsMessagesInDeclarationOrder) {
    std::size_t total = 0;
    for (const SchemaFile& file : SchemaFiles()) {
        SCOPED_TRACE(file.fileName);
        EXPECT_EQ(file.serialized().size(), file.serializedSize);

        const gp::FileDescriptor* descriptor = file.descriptor();
        // Fatal, because the checks that follow dereference the pointer.
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->name(), file.fileName);
        EXPECT_EQ(descriptor->package(), "core.proto");
        // Also fatal: the loop below runs to the descriptor's count and indexes messageNames with
        // it, so a longer descriptor would read past the end of the vector.
        ASSERT_EQ(descriptor->message_type_count(), static_cast<int>(file.messageNames.size()));

        const std::vector<const gp::Descriptor*> classes = file.messageDescriptors();
        for (int i = 0; i < descriptor->message_type_count(); ++i) {
            EXPECT_EQ(descriptor->message_type(i)->name(), file.messageNames[static_cast<std::size_t>(i)]);
            // A class's descriptor is its file's message type at its declaration index.
            EXPECT_EQ(classes[static_cast<std::size_t>(i)], descriptor->message_type(i));
        }
        total += file.messageNames.size();
    }
    // This number does not come from the macro lists, so it also catches a message that
    // disappeared from a list and from its descriptor together.
    EXPECT_EQ(total, 123u);
}

TEST(DescriptorTest, OnlyPokerGameImportsAndOnlyTheFrameHasAOneof) {
    for (const SchemaFile& file : SchemaFiles()) {
        const gp::FileDescriptor* descriptor = file.descriptor();
        SCOPED_TRACE(file.fileName);
        // Wrapped in a string_view because == between a const char* and a literal would compare
        // addresses, not text.
        if (std::string_view(file.fileName) == "PokerGame.proto") {
            ASSERT_EQ(descriptor->dependency_count(), 1);
            // A pointer comparison: the import has to resolve to the very descriptor object that
            // the CardGame.proto row uses, not to an equal copy.
            EXPECT_EQ(descriptor->dependency(0), CardGameReflection::Descriptor());
        } else {
            EXPECT_EQ(descriptor->dependency_count(), 0);
        }
        for (int i = 0; i < descriptor->message_type_count(); ++i) {
            const gp::Descriptor* message = descriptor->message_type(i);
            const bool isFrame = message->name() == "ProtoPackage";
            // The "real" count leaves out the synthetic oneofs that protobuf creates for proto3
            // optional fields, so such a field would not upset this check.
            EXPECT_EQ(message->real_oneof_decl_count(), isFrame ? 1 : 0) << message->name();
        }
    }
    // Index 0 is the single oneof counted for ProtoPackage in the loop above.
    const gp::OneofDescriptor* res = ProtoPackage::Descriptor()->oneof_decl(0);
    EXPECT_EQ(res->name(), "res");
    ASSERT_EQ(res->field_count(), 2);
    EXPECT_EQ(res->field(0)->name(), "data");
    EXPECT_EQ(res->field(1)->name(), "errorCode");
}

TEST(DescriptorTest, FieldKindsMatchTheSchemaTotals) {
    std::map<std::string, int> kinds;
    int fields = 0;
    for (const SchemaFile& file : SchemaFiles()) {
        const gp::FileDescriptor* descriptor = file.descriptor();
        for (int i = 0; i < descriptor->message_type_count(); ++i) {
            const gp::Descriptor* message = descriptor->message_type(i);
            for (int f = 0; f < message->field_count(); ++f) {
                const gp::FieldDescriptor* field = message->field(f);
                std::string kind =
                    field->type() == gp::FieldDescriptor::TYPE_MESSAGE ? "message" : field->type_name();
                // A repeated field is counted under its own key only: a list of int32 raises
                // "repeated int32" and leaves "int32" alone.
                if (field->is_repeated())
                    kind = "repeated " + kind;
                ++kinds[kind];
                ++fields;
            }
        }
    }
    const std::map<std::string, int> expected = {
        {"int32", 175},        {"int64", 74},
        {"bool", 28},          {"float", 4},
        {"string", 81},        {"bytes", 2},
        {"message", 15},       {"repeated int32", 5},
        {"repeated int64", 2}, {"repeated message", 22},
    };
    // Map equality compares keys as well as counts, so a field of a kind not listed, such as a
    // double or an enum, fails here even if the listed counts still match. The expected counts add
    // up to the 408 checked next.
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(fields, 408);
}

// The Importer reports syntax and lookup problems through this callback and then returns null;
// keeping the text lets the failed assertion print the cause.
class CollectErrors : public gp::compiler::MultiFileErrorCollector {
public:
    void AddError(const std::string& filename, int line, int column, const std::string& message) override {
        errors +=
            filename + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message + "\n";
    }
    std::string errors;
};

// The embedded bytes are the schema file's FileDescriptorProto without JSON
// names and source information, so they cannot drift from messages/schema.
TEST(DescriptorTest, EmbeddedDescriptorsAreTheSchemaFiles) {
    const char* sourceDir = std::getenv("ZORVEX_SOURCE_DIR");
    // Must stop the test here, since building a std::string from a null pointer below is
    // undefined.
    ASSERT_NE(sourceDir, nullptr) << "ZORVEX_SOURCE_DIR is not set";

    gp::compiler::DiskSourceTree tree;
    tree.MapPath("", std::string(sourceDir) + "/messages/schema");
    CollectErrors errors;
    // The importer keeps pointers to the tree and the collector, so both are declared before it
    // and outlive it. It also owns the descriptors it returns.
    gp::compiler::Importer importer(&tree, &errors);

    for (const SchemaFile& file : SchemaFiles()) {
        SCOPED_TRACE(file.fileName);
        // The importer builds into its own pool, so this descriptor is independent of the one
        // compiled into the program.
        const gp::FileDescriptor* parsed = importer.Import(file.fileName);
        ASSERT_NE(parsed, nullptr) << errors.errors;
        gp::FileDescriptorProto fromSchema;
        // CopyTo leaves out JSON names and source information, which gives the same form as the
        // embedded bytes.
        parsed->CopyTo(&fromSchema);
        EXPECT_EQ(fromSchema.SerializeAsString().size(), file.serializedSize);

        gp::FileDescriptorProto embedded;
        const std::string_view bytes = file.serialized();
        ASSERT_TRUE(embedded.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_FALSE(embedded.has_source_code_info());
        // Compared as text first, because a mismatch here shows which declaration differs.
        EXPECT_EQ(embedded.DebugString(), fromSchema.DebugString());
        // The exact comparison uses EXPECT_TRUE so that a failure does not print two binary
        // strings.
        EXPECT_TRUE(fromSchema.SerializeAsString() == bytes);
    }
}

} // namespace
} // namespace Core::Proto
