// Every generated message class against the runtime's DynamicMessage for the same schema: random messages
// serialise to the same bytes and parse back equal, and random or cut-off byte strings parse in both or fail
// in both (and, where they parse, serialise alike).

#include "messages/BaseGame.h"
#include "messages/CardGame.h"
#include "messages/JackpotGame.h"
#include "messages/PokerGame.h"
#include "messages/base.h"
#include "messages/common.h"
#include "messages/feature.h"
#include "messages/miniGame.h"
#include "messages/shop.h"
#include "messages/userMessage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Core::Proto {
namespace {

namespace gp = ::google::protobuf;

// Joins the per-file tables into one list. The random tests share one generator across the whole
// list, so a change of order here changes the data that each class receives.
std::vector<MessageEntry> AllEntries() {
    std::vector<MessageEntry> all;
    for (const auto& file :
         {BaseReflection::Messages(), UserMessageReflection::Messages(), CardGameReflection::Messages(),
          PokerGameReflection::Messages(), ShopReflection::Messages(), CommonReflection::Messages(),
          BaseGameReflection::Messages(), FeatureReflection::Messages(), MiniGameReflection::Messages(),
          JackpotGameReflection::Messages()}) {
        all.insert(all.end(), file.begin(), file.end());
    }
    return all;
}

// The reference: the same schema files in a pool of their own, with strings declared as bytes. Our string
// fields carry the wire's bytes as they are (their text is decoded leniently only for display), while the
// runtime would refuse invalid UTF-8 in a proto3 string; on the wire the two types are the same.
class Reference {
public:
    Reference() {
        // The order matters: BuildFile needs the imports of a file to be in the pool already, so a
        // file must come after those it depends on.
        for (const auto* file : {BaseReflection::Descriptor(), UserMessageReflection::Descriptor(),
                                 CardGameReflection::Descriptor(), PokerGameReflection::Descriptor(),
                                 ShopReflection::Descriptor(), CommonReflection::Descriptor(),
                                 BaseGameReflection::Descriptor(), FeatureReflection::Descriptor(),
                                 MiniGameReflection::Descriptor(), JackpotGameReflection::Descriptor()}) {
            gp::FileDescriptorProto proto;
            // Works on a copy, so the descriptors of the generated classes keep their string
            // fields.
            file->CopyTo(&proto);
            // Only top-level messages are visited. SetRandom has no case for strings, so one left
            // inside a nested type would end in its default branch and fail the test.
            for (auto& message : *proto.mutable_message_type()) {
                for (auto& field : *message.mutable_field()) {
                    if (field.type() == gp::FieldDescriptorProto::TYPE_STRING) {
                        field.set_type(gp::FieldDescriptorProto::TYPE_BYTES);
                    }
                }
            }
            // EXPECT is used because the ASSERT macros return from the function, which does not
            // compile in a constructor.
            EXPECT_NE(pool_.BuildFile(proto), nullptr) << file->name();
        }
    }

    // The caller owns the message, but its type data belongs to the factory, so it must be
    // destroyed before this Reference.
    std::unique_ptr<gp::Message> New(const std::string& fullName) {
        const gp::Descriptor* type = pool_.FindMessageTypeByName(fullName);
        EXPECT_NE(type, nullptr) << fullName;
        return std::unique_ptr<gp::Message>(factory_.GetPrototype(type)->New());
    }

private:
    gp::DescriptorPool pool_;
    // Declared after pool_, whose address it takes, and therefore destroyed before it.
    gp::DynamicMessageFactory factory_{&pool_};
};

// Seeded source of test values. The standard fixes the output of mt19937_64, and the draws use
// plain modulo instead of the standard distributions, whose results differ between libraries; a
// seed thus gives the same sequence everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    std::uint64_t Bits() { return engine_(); }
    // Gives 0 to n - 1. `n` must be positive, since zero would divide by zero.
    int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

    // Mixes varint lengths: one fifth of the draws are 0 to 127 and take one byte, one fifth are
    // -1 to -1000 and take ten, one fifth are the two extremes, and the remaining two fifths are
    // any 64 bits.
    std::int64_t Int64() {
        switch (Below(5)) {
        case 0:
            return Below(128);
        case 1:
            return -Below(1000) - 1;
        case 2:
            return Below(2) ? INT64_MAX : INT64_MIN;
        default:
            return static_cast<std::int64_t>(Bits());
        }
    }
    // Keeps the low 32 bits, so INT64_MAX becomes -1 and INT64_MIN becomes 0.
    std::int32_t Int32() { return static_cast<std::int32_t>(Int64()); }
    float Float() {
        float f = 0;
        do {
            // A third of the draws are any bit pattern, NaN and infinities included. The others
            // add less than 2^20 to the bits of 1.0f, which gives values from 1.0 to just under
            // 1.125.
            const std::uint32_t bits =
                Below(3) == 0 ? static_cast<std::uint32_t>(Bits()) : 0x3F800000u + Below(1 << 20);
            std::memcpy(&f, &bits, sizeof f);
        } while (f == 0.0f && std::signbit(f)); // -0.0 is the one value whose writing rule differs on purpose
        return f;
    }
    std::string Bytes(int maxLength) {
        // The + 1 makes maxLength itself possible, and an empty string is possible too.
        std::string s(static_cast<std::size_t>(Below(maxLength + 1)), '\0');
        for (char& c : s) {
            // About a third of the characters may be any byte, so zero bytes and invalid UTF-8
            // occur; the others are lower-case letters.
            c = static_cast<char>(Below(3) == 0 ? Bits() : 'a' + Below(26));
        }
        return s;
    }

private:
    std::mt19937_64 engine_;
};

// Unknown fields for a message of `type` (nullptr inside a group): numbers that the message does not use, and
// numbers that it uses but with a wire type that none of the schema's fields has (fixed64, group).
void FillUnknown(gp::UnknownFieldSet& set, const gp::Descriptor* type, Random& random, int depth) {
    const int count = random.Below(3);
    for (int i = 0; i < count; ++i) {
        // Gives 30 to 2029 in most cases and otherwise 1 to 20, where a number may belong to a
        // real field.
        const int number = random.Chance(70) ? 30 + random.Below(2000) : 1 + random.Below(20);
        const bool known = type != nullptr && type->FindFieldByNumber(number) != nullptr;
        // Kind 4, a group, can be drawn only while depth is left.
        int kind = random.Below(depth > 0 ? 5 : 4);
        if (known) {
            // A number in use gets a group or a fixed64. With a varint, for example, an int32
            // field of that number would take the value as its own and it would no longer be
            // unknown.
            kind = depth > 0 && random.Chance(50) ? 4 : 2;
        }
        switch (kind) {
        case 0:
            set.AddVarint(number, random.Bits());
            break;
        case 1:
            set.AddFixed32(number, static_cast<std::uint32_t>(random.Bits()));
            break;
        case 2:
            set.AddFixed64(number, random.Bits());
            break;
        case 3:
            set.AddLengthDelimited(number, random.Bytes(8));
            break;
        default:
            // Inside a group no number belongs to the schema, hence the nullptr. The falling depth
            // ends the recursion: a start at 2 allows groups at most two deep.
            FillUnknown(*set.AddGroup(number), nullptr, random, depth - 1);
            break;
        }
    }
}

// Sets a random value to `field` of `message`, or appends one to it when it is repeated.
void SetRandom(gp::Message& message, const gp::FieldDescriptor* field, Random& random, int depth);

// Fills a message through reflection and calls itself through SetRandom for message fields.
// Ordinary fields come first, then one choice per oneof, then unknown fields now and then.
void FillRandom(gp::Message& message, Random& random, int depth) {
    const gp::Descriptor* type = message.GetDescriptor();
    const gp::Reflection* reflection = message.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        // Members of a oneof are left to the loop below, because setting one clears the others. An
        // ordinary field is skipped in 40 of 100 cases, so defaults are covered too.
        if (field->real_containing_oneof() != nullptr || !random.Chance(60)) {
            continue;
        }
        if (field->is_repeated()) {
            const int n = random.Below(5);
            for (int k = 0; k < n; ++k) {
                SetRandom(message, field, random, depth);
            }
        } else if (field->type() != gp::FieldDescriptor::TYPE_MESSAGE || depth > 0) {
            // With no depth left, a singular message field outside a oneof stays absent.
            SetRandom(message, field, random, depth);
        }
    }
    for (int i = 0; i < type->real_oneof_decl_count(); ++i) {
        const gp::OneofDescriptor* oneof = type->oneof_decl(i);
        // The one extra value stands for leaving the oneof unset: with two members, 0 and 1 pick a
        // member and 2 picks none.
        const int pick = random.Below(oneof->field_count() + 1);
        if (pick < oneof->field_count()) {
            SetRandom(message, oneof->field(pick), random, depth);
        }
    }
    if (random.Chance(20)) {
        FillUnknown(*reflection->MutableUnknownFields(&message), type, random, 2);
    }
}

void SetRandom(gp::Message& message, const gp::FieldDescriptor* field, Random& random, int depth) {
    const gp::Reflection* r = message.GetReflection();
    // Reflection aborts the program when a Set call meets a repeated field or an Add call a
    // singular one, so each case below chooses by this flag.
    const bool list = field->is_repeated();
    switch (field->type()) {
    case gp::FieldDescriptor::TYPE_INT32:
        list ? r->AddInt32(&message, field, random.Int32()) : r->SetInt32(&message, field, random.Int32());
        break;
    case gp::FieldDescriptor::TYPE_INT64:
        list ? r->AddInt64(&message, field, random.Int64()) : r->SetInt64(&message, field, random.Int64());
        break;
    case gp::FieldDescriptor::TYPE_BOOL:
        list ? r->AddBool(&message, field, random.Chance(50))
             : r->SetBool(&message, field, random.Chance(50));
        break;
    case gp::FieldDescriptor::TYPE_FLOAT:
        list ? r->AddFloat(&message, field, random.Float()) : r->SetFloat(&message, field, random.Float());
        break;
    case gp::FieldDescriptor::TYPE_BYTES:
        list ? r->AddString(&message, field, random.Bytes(12))
             : r->SetString(&message, field, random.Bytes(12));
        break;
    case gp::FieldDescriptor::TYPE_MESSAGE:
        // Both calls return a child owned by `message`. The child is present even if nothing is
        // then set in it, which covers empty messages written as a tag and a zero length.
        FillRandom(list ? *r->AddMessage(&message, field) : *r->MutableMessage(&message, field), random,
                   depth - 1);
        break;
    default:
        // FAIL returns from this function only, and it requires a void return type; the caller
        // goes on with its next field.
        FAIL() << "unexpected field type in " << field->full_name();
    }
}

// Random bytes shaped like fields of `type`: known and unknown numbers with any wire type and random values.
std::string ShapedBytes(const gp::Descriptor* type, Random& random) {
    std::string out;
    {
        // The streams live in an inner block because StringOutputStream makes the string longer
        // than what has been written, and the surplus is cut off when the coded stream is
        // destroyed. `out` must not be read before that.
        gp::io::StringOutputStream sink(&out);
        gp::io::CodedOutputStream stream(&sink);
        const int count = random.Below(6);
        for (int i = 0; i < count; ++i) {
            int number = 1 + random.Below(25);
            if (type->field_count() > 0 && random.Chance(70)) {
                number = type->field(random.Below(type->field_count()))->number();
            }
            // One draw in ten also allows 6 and 7, which are not valid wire types.
            const int wireType = random.Chance(90) ? random.Below(6) : random.Below(8);
            // The shift binds tighter than the bitwise or: number 4 with wire type 2 gives 4 * 8 +
            // 2 = 34.
            stream.WriteTag(static_cast<std::uint32_t>(number << 3 | wireType));
            switch (wireType) {
            case 0:
                stream.WriteVarint64(static_cast<std::uint64_t>(random.Int64()));
                break;
            case 1:
                stream.WriteLittleEndian64(random.Bits());
                break;
            case 2: {
                // The nested bytes are shaped after the same `type`, whatever field was drawn.
                // There is no depth limit, but a level makes only about 0.2 nested calls on
                // average, so the recursion dies out.
                const std::string value = random.Chance(50) ? random.Bytes(10) : ShapedBytes(type, random);
                // In one case of ten the length is one too large, so the value takes in the first
                // byte of what follows or runs past the end.
                stream.WriteVarint32(static_cast<std::uint32_t>(value.size() + (random.Chance(10) ? 1 : 0)));
                stream.WriteString(value);
                break;
            }
            case 5:
                stream.WriteLittleEndian32(static_cast<std::uint32_t>(random.Bits()));
                break;
            // Group starts, group ends and the invalid types get a tag and no body, so groups are
            // often left unbalanced.
            default:
                break;
            }
        }
    }
    // Sometimes overwrites one byte to break the shape. The check for empty comes from Below,
    // which cannot take 0.
    if (random.Chance(20) && !out.empty()) {
        out[static_cast<std::size_t>(random.Below(static_cast<int>(out.size())))] =
            static_cast<char>(random.Bits());
    }
    return out;
}

// The runtime writes a float field holding -0.0; our classes treat it as the default and do not. Clears such
// fields, so that what remains is what our classes write.
void ClearNegativeZeros(gp::Message& message) {
    const gp::Reflection* r = message.GetReflection();
    std::vector<const gp::FieldDescriptor*> fields;
    // ListFields gives only the fields that are present, so the MutableMessage call below never
    // creates a child. The list is a separate vector, so clearing fields inside the loop does not
    // disturb it.
    r->ListFields(message, &fields);
    for (const gp::FieldDescriptor* field : fields) {
        if (field->type() == gp::FieldDescriptor::TYPE_FLOAT && !field->is_repeated()) {
            const float v = r->GetFloat(message, field);
            // The comparison alone would also match +0.0, and the sign alone every negative
            // number. A oneof member is kept, because its presence comes from the case and not
            // from its value; floats in lists are kept as well.
            if (v == 0.0f && std::signbit(v) && field->real_containing_oneof() == nullptr) {
                r->ClearField(&message, field);
            }
        } else if (field->type() == gp::FieldDescriptor::TYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (int i = 0; i < r->FieldSize(message, field); ++i) {
                    ClearNegativeZeros(*r->MutableRepeatedMessage(&message, field, i));
                }
            } else {
                // A child that loses its last field here still counts as present and is written
                // with length zero.
                ClearNegativeZeros(*r->MutableMessage(&message, field));
            }
        }
    }
}

// Holds the reference pool and the counters. GoogleTest creates a new fixture for each test, so
// the pool is rebuilt and the counters start at zero every time.
class DifferentialTest : public ::testing::Test {
protected:
    // Both parse or both fail; when both parse they serialise alike.
    void ExpectSameVerdict(const MessageEntry& entry, const std::string& bytes) {
        std::unique_ptr<gp::Message> reference = reference_.New(std::string(entry.fullName));
        const bool theirs = reference->ParseFromString(bytes);
        ++tried_;
        parsed_ += theirs ? 1 : 0;
        std::string ours;
        const bool mine = entry.roundTrip(bytes, ours);
        // ASSERT leaves only this helper, not the test that called it, which is why the callers
        // look at HasFatalFailure.
        ASSERT_EQ(mine, theirs) << entry.fullName << " on " << ::testing::PrintToString(bytes);
        std::string chunked;
        // The chunk size, 1 to 7, follows from the input length and so needs no random draw: 24
        // bytes give 1 + 24 % 7 = 4. The same input is always cut the same way.
        const int chunk = 1 + static_cast<int>(bytes.size() % 7);
        ASSERT_EQ(entry.roundTripChunked(bytes, chunk, chunked), mine)
            << entry.fullName << " in chunks of " << chunk << " on " << ::testing::PrintToString(bytes);
        // Compared even when parsing failed, so both ways of reading must also leave the same
        // output after a failure.
        ASSERT_EQ(chunked, ours) << entry.fullName << " in chunks of " << chunk;
        if (mine) {
            // Must come before the reference is serialised, since random input can carry a -0.0
            // that the generated classes do not write.
            ClearNegativeZeros(*reference);
            ASSERT_EQ(ours, reference->SerializeAsString())
                << entry.fullName << " on " << ::testing::PrintToString(bytes);
            ASSERT_TRUE(entry.selfCheck(bytes));
        }
    }

    Reference reference_;
    // Count the inputs tried and those the runtime accepted; the random-bytes test uses them to
    // judge its own input.
    int tried_ = 0;
    int parsed_ = 0;
};

TEST_F(DifferentialTest, CoversEveryClass) {
    const std::vector<MessageEntry> entries = AllEntries();
    // A fixed total, to be raised when a class is added to the schemas. It also catches a file
    // dropped from AllEntries, which the other tests would pass over silently.
    EXPECT_EQ(entries.size(), 123u);
    for (const MessageEntry& entry : entries) {
        // Reference::New looks types up by fullName, so the table's name has to agree with the
        // descriptor's.
        EXPECT_EQ(entry.descriptor()->full_name(), entry.fullName);
    }
}

TEST_F(DifferentialTest, RandomMessagesSerialiseAsTheRuntimeDoes) {
    // The fixed seed makes a failure repeatable. All classes draw from this one sequence, so a
    // class added in the middle changes the values of those after it.
    Random random(20261227);
    for (const MessageEntry& entry : AllEntries()) {
        for (int i = 0; i < 150; ++i) {
            std::unique_ptr<gp::Message> message = reference_.New(std::string(entry.fullName));
            FillRandom(*message, random, 3);
            // Used as it is, without ClearNegativeZeros, because Random::Float never returns -0.0.
            const std::string expected = message->SerializeAsString();
            std::string ours;
            ASSERT_TRUE(entry.roundTrip(expected, ours)) << entry.fullName;
            ASSERT_EQ(ours, expected) << entry.fullName << ": " << message->ShortDebugString();
            std::string chunked;
            // Chunk sizes go through 1 to 5 with `i`, so tags, lengths and values get split at
            // different places.
            ASSERT_TRUE(entry.roundTripChunked(expected, 1 + i % 5, chunked)) << entry.fullName;
            ASSERT_EQ(chunked, expected) << entry.fullName << " in chunks of " << 1 + i % 5;
            ASSERT_TRUE(entry.selfCheck(expected)) << entry.fullName;
        }
    }
}

TEST_F(DifferentialTest, CutOffInputFailsInBothOrParsesInBoth) {
    Random random(7);
    for (const MessageEntry& entry : AllEntries()) {
        for (int i = 0; i < 8; ++i) {
            std::unique_ptr<gp::Message> message = reference_.New(std::string(entry.fullName));
            FillRandom(*message, random, 2);
            const std::string whole = message->SerializeAsString();
            // Tries every proper prefix, from the empty one on. Of the two bytes 08 01, the cut at
            // 0 leaves valid empty input, while the cut at 1 leaves a tag without its value.
            for (std::size_t cut = 0; cut < whole.size(); ++cut) {
                ExpectSameVerdict(entry, whole.substr(0, cut));
                // Stops at the first mismatch; otherwise the remaining cuts could repeat the same
                // failure many times.
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

TEST_F(DifferentialTest, RandomBytesFailInBothOrParseInBoth) {
    // Byte strings at the edges of the wire format, for every class.
    const std::string edges[] = {
        std::string("\x88\x80\x80\x80\x80\x00\x01", 7),                  // a tag of six bytes
        std::string("\x88\x80\x80\x80\x00\x01", 6),                      // a tag of five bytes
        std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 11), // a ten-byte varint with high bits
        std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 12),
        std::string("\x0B\x02\x00\x0C", 4), // field number 0 inside a group
        std::string("\x0B\x0C", 2),
        std::string("\x0B\x14", 2),
        std::string("\x0C", 1),
        std::string("\x00", 1),
        std::string("\x08\x01\x00", 3),
        std::string("\x0A\x80\x80\x80\x80\x00", 6), // a length of six bytes
        std::string("\x0A\xFF\xFF\xFF\xFF\x07", 6),
        std::string("\x0F", 1),
        std::string("\x0E\x00", 2),
        std::string("\x15\x00\x00\x00\x80", 5),
        std::string("\x12\x02\x08", 3),
    };
    for (const MessageEntry& entry : AllEntries()) {
        for (const std::string& bytes : edges) {
            ExpectSameVerdict(entry, bytes);
        }
    }
    Random random(99);
    for (const MessageEntry& entry : AllEntries()) {
        // This descriptor still declares strings as strings, which makes no difference here:
        // ShapedBytes reads only field numbers from it.
        const gp::Descriptor* type = entry.descriptor();
        for (int i = 0; i < 300; ++i) {
            // Every third input is plain noise of up to 24 bytes and the others are shaped, so a
            // class gets 100 of the first sort and 200 of the second.
            ExpectSameVerdict(entry, i % 3 == 0 ? random.Bytes(24) : ShapedBytes(type, random));
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    // Both outcomes are well represented, so that agreement means something.
    EXPECT_GT(parsed_, tried_ / 10);
    // The counters include the edge cases: 123 classes with 16 + 300 inputs make 38868 tries, so
    // between 3887 and 34981 of them must parse. A change to the odds in ShapedBytes can push the
    // share out of this range.
    EXPECT_LT(parsed_, tried_ - tried_ / 10);
}

} // namespace
} // namespace Core::Proto
