// Behaviour of classes generated from the sample schema files: every field kind, the oneof, names, edge rules
// of writing, reading, merging, equality and hashing.

#include "Sample.h"
#include "messages/runtime/Json.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace Zorvex::Sample {
namespace {

using ::Core::Proto::InvalidProtocolBufferException;

// Takes ints so that values such as 0xFF can be listed without a narrowing error in the braces;
// the cast keeps the low eight bits of each. Bytes are appended one at a time, so a zero byte
// stays in the string, where a plain C literal would end at it.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

// Lets the exception from ParseFrom pass through, which the tests of refused input rely on. An
// empty string is valid input and gives a default message.
template <typename M> M Parse(const std::string& bytes) {
    return M::Parser().ParseFrom(bytes);
}

TEST(GeneratedCodeTest, NamesFollowTheAccessorRule) {
    Named n;
    n.SetNamed_(1); // the field named like its class gets a trailing underscore
    n.SetSnakeCaseName("a");
    n.SetCamelCaseName(2);
    n.SetX1y(true);
    EXPECT_EQ(n.Named_(), 1);
    EXPECT_EQ(Named::Named_FieldNumber, 1);
    EXPECT_EQ(Named::SnakeCaseNameFieldNumber, 2);
    EXPECT_EQ(Named::CamelCaseNameFieldNumber, 3);
    EXPECT_EQ(Named::X1yFieldNumber, 4);
    EXPECT_EQ(Kinds::LateDeclaredFirstFieldNumber, 21);
    EXPECT_EQ(std::string(Kinds::Descriptor()->full_name()), "zorvex.sample.Kinds");
    // Descriptors are compared by address here and on the next line, so equality means the very
    // same object is returned, not merely one with equal content.
    EXPECT_EQ(Kinds().GetDescriptor(), Kinds::Descriptor());
    EXPECT_EQ(SampleReflection::Descriptor()->dependency(0), SampleBaseReflection::Descriptor());
    EXPECT_EQ(SampleReflection::Messages().size(), 4u);
    EXPECT_EQ(SampleReflection::Messages()[1].fullName, "zorvex.sample.Choice");
}

TEST(GeneratedCodeTest, ValueTypeSemantics) {
    // Standard containers such as std::vector move elements while growing only if the move cannot
    // throw; otherwise they fall back to copying a copyable type, here a whole message tree.
    static_assert(std::is_nothrow_move_constructible_v<Kinds>);
    Kinds a;
    a.MutableLeaf().SetLabel("x");
    a.Numbers().Add(1);
    a.Leaves().Add().SetId(4);
    a.MutableChild().Leaves().Add().SetLabel("deep");
    Kinds b = a.Clone();
    EXPECT_EQ(a, b);
    // Each kind of owned data is changed in the clone: a message field, a number list, a list of
    // messages, and a list inside a child. If the clone shared any of them with `a`, the matching
    // check below would see the new value.
    b.MutableLeaf().SetLabel("y");
    b.Numbers()[0] = 2;
    b.Leaves()[0].SetId(5);
    b.MutableChild().Leaves()[0].SetLabel("changed");
    EXPECT_EQ(a.Leaf()->Label(), "x");
    EXPECT_EQ(a.Numbers()[0], 1);
    EXPECT_EQ(a.Leaves()[0].Id(), 4);
    EXPECT_EQ(a.Child()->Leaves()[0].Label(), "deep");
    Kinds c = std::move(b);
    EXPECT_EQ(c.Leaf()->Label(), "y");
}

TEST(GeneratedCodeTest, EveryKindRoundTripsWithExactBytes) {
    Kinds k;
    // A negative int32 is sign-extended to 64 bits before it is written, so -1 takes ten varint
    // bytes rather than five.
    k.SetSmall(-1);
    // 300 is 2 * 128 + 44: the first byte holds 44 with the continuation bit set, 0xAC, and the
    // second holds 2.
    k.SetBig(300);
    k.SetFlag(true);
    k.SetRatio(15.0f);
    k.SetText("hi");
    // The length is given because a plain C string would stop at the leading zero byte and leave
    // the blob empty.
    k.SetBlob(std::string("\0\1", 2));
    // Asking for mutable access is enough to make the field present. It is then written as a tag
    // with length 0 although nothing in the leaf was set.
    k.MutableLeaf();
    k.Numbers().Add(1);
    k.Numbers().Add(2);
    k.Numbers().Add(300);
    k.Flags().Add(true);
    // Fields are written in the order of their numbers, so 21 comes last. Its tag is 21 * 8 + 0 =
    // 168, which no longer fits in seven bits and becomes 0xA8 0x01.
    k.SetLateDeclaredFirst(7);
    const std::string expected =
        Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, // small -1: ten-byte varint
               0x10, 0xAC, 0x02,                                                 // big 300
               0x18, 0x01,                                                       // flag
               0x25, 0x00, 0x00, 0x70, 0x41,                                     // ratio 15.0
               0x2A, 0x02, 'h',  'i',  0x32, 0x02, 0x00, 0x01,                   // text, blob
               0x3A, 0x00,                                                       // leaf present but empty
               0x42, 0x04, 0x01, 0x02, 0xAC, 0x02,                               // numbers, packed
               0x5A, 0x01, 0x01,                                                 // flags, packed
               0xA8, 0x01, 0x07});                                               // field 21, two-byte tag
    EXPECT_EQ(k.ToByteString(), expected);
    // The computed size has to agree with the bytes really written, because a length prefix comes
    // before the content it counts.
    EXPECT_EQ(k.CalculateSize(), static_cast<int>(expected.size()));
    const Kinds back = Parse<Kinds>(expected);
    EXPECT_EQ(back, k);
    EXPECT_TRUE(back.HasLeaf());
    EXPECT_EQ(back.ToByteString(), expected);

    // The inner scope has to end before the comparison. CodedOutputStream gives the unused part of
    // its buffer back in its destructor, and until then the string may be longer than what was
    // written.
    std::string streamed;
    {
        ::google::protobuf::io::StringOutputStream sink(&streamed);
        ::google::protobuf::io::CodedOutputStream out(&sink);
        k.WriteTo(out);
    }
    EXPECT_EQ(streamed, expected);
    EXPECT_EQ(Kinds().ToByteString(), "");
    EXPECT_EQ(Parse<Kinds>(""), Kinds());
}

// Writing, merging and hashing treat -0.0 as the default value 0, while equality looks at the
// bits. Unequal messages may share a hash, so the two rules do not conflict; the reverse, equal
// messages with different hashes, would break hashed containers.
TEST(GeneratedCodeTest, NegativeZeroFloatRules) {
    Kinds negative;
    negative.SetRatio(-0.0f);
    Kinds positive;
    EXPECT_EQ(negative.ToByteString(), "");                    // not written
    EXPECT_NE(negative, positive);                             // bit equality
    EXPECT_EQ(negative.GetHashCode(), positive.GetHashCode()); // hashed as the default
    Kinds target;
    target.SetRatio(2.0f);
    target.MergeFrom(negative); // not merged
    EXPECT_EQ(target.Ratio(), 2.0f);
    // The sign is lost on a round trip: nothing was written, so the parsed message holds the
    // default +0.0.
    EXPECT_FALSE(std::signbit(Parse<Kinds>(negative.ToByteString()).Ratio()));

    Kinds nan;
    nan.SetRatio(std::numeric_limits<float>::quiet_NaN());
    // One tag byte and four bytes of value: NaN does not count as the default, so it is written.
    EXPECT_EQ(nan.ToByteString().size(), 5u);
    // Holds only because floats are compared by their bits; with the ordinary comparison a NaN is
    // unequal even to itself.
    EXPECT_EQ(nan, nan.Clone());
    // -0.0 on the wire is read and stored like any value.
    EXPECT_TRUE(std::signbit(Parse<Kinds>(Bytes({0x25, 0x00, 0x00, 0x00, 0x80})).Ratio()));
}

TEST(GeneratedCodeTest, ReadingRules) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string rewritten; // the serialisation of what was read
    };
    // A tag is the field number times 8 plus the wire type. In the first case 0x40 is field 8 as a
    // single varint and 0x42 the same field as a packed record, so the input gives 5, then 1 and
    // 2, then 3, and is rewritten as one packed record of four bytes. In the five-byte int32 case
    // the value is 0xFFFFFFFF, which becomes -1 and is therefore written back in ten bytes.
    const Case cases[] = {
        {"packed and unpacked mixed append in order", Bytes({0x40, 0x05, 0x42, 0x02, 0x01, 0x02, 0x40, 0x03}),
         Bytes({0x42, 0x04, 0x05, 0x01, 0x02, 0x03})},
        {"last scalar wins", Bytes({0x08, 0x01, 0x08, 0x02}), Bytes({0x08, 0x02})},
        {"message field twice merges", Bytes({0x3A, 0x02, 0x08, 0x01, 0x3A, 0x03, 0x12, 0x01, 'a'}),
         Bytes({0x3A, 0x05, 0x08, 0x01, 0x12, 0x01, 'a'})},
        {"unknown fields come back after the known ones", Bytes({0xF8, 0x01, 0x05, 0x08, 0x01}),
         Bytes({0x08, 0x01, 0xF8, 0x01, 0x05})},
        {"known number, other wire type, is unknown", Bytes({0x0A, 0x01, 0x07}), Bytes({0x0A, 0x01, 0x07})},
        {"unknown group kept", Bytes({0xFB, 0x01, 0x08, 0x01, 0xFC, 0x01}),
         Bytes({0xFB, 0x01, 0x08, 0x01, 0xFC, 0x01})},
        {"bool from a long varint", Bytes({0x18, 0x80, 0x01}), Bytes({0x18, 0x01})},
        {"int32 from a five-byte varint keeps the low bits", Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
         Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"empty packed record", Bytes({0x42, 0x00}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parse<Kinds>(c.bytes).ToByteString(), c.rewritten);
    }
    // 0x0A is field 1 with a length-delimited type, while `small` is a varint. The record is kept
    // as unknown, so `small` stays 0, yet the message differs from an empty one in both equality
    // and hash.
    const Kinds unknown = Parse<Kinds>(Bytes({0x0A, 0x01, 0x07}));
    EXPECT_EQ(unknown.Small(), 0);
    EXPECT_NE(unknown, Kinds());
    EXPECT_NE(unknown.GetHashCode(), Kinds().GetHashCode());
}

// Every input must end in the one exception type, whether it breaks off early or is malformed. A
// zero tag after a complete field needs a check of its own, since CodedInputStream also reports
// the end of input as tag 0. In the group cases 0x0B opens group 1 and 0x14 closes group 2, so the
// numbers do not match. The last length is 4294967295, which would turn into -1 in a signed 32-bit
// integer.
TEST(GeneratedCodeTest, InvalidInputFails) {
    const std::string nested65(65, '\0');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"value cut off", Bytes({0x08})},
        {"varint longer than ten bytes",
         Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"length past the end", Bytes({0x2A, 0x05, 'a'})},
        {"nested length past the end", Bytes({0x3A, 0x05, 0x08, 0x01})},
        {"nested length past the enclosing one", Bytes({0x62, 0x02, 0x3A, 0x05, 0x08, 0x01, 0x08, 0x01})},
        {"packed record cut off", Bytes({0x42, 0x03, 0x01, 0x80})},
        {"field number 0", Bytes({0x02, 0x00})},
        {"a zero tag byte", Bytes({0x08, 0x01, 0x00})},
        {"wire type 6", Bytes({0x0E})},
        {"end group outside a group", Bytes({0x0C})},
        {"group ended by another number", Bytes({0x0B, 0x14})},
        {"group not ended", Bytes({0x0B, 0x08, 0x01})},
        {"field number 0 inside a group", Bytes({0x0B, 0x02, 0x00, 0x0C})},
        {"tag longer than five bytes", Bytes({0x88, 0x80, 0x80, 0x80, 0x80, 0x00, 0x01})},
        {"float cut off", Bytes({0x25, 0x00, 0x00})},
        {"trailing garbage", Bytes({0x08, 0x01, 0xFF})},
        {"length above 2 GiB", Bytes({0x2A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Parse<Kinds>(c.bytes), InvalidProtocolBufferException);
    }
}

TEST(GeneratedCodeTest, NestingIsBounded) {
    // Groups nested 100 deep parse; one more level is refused.
    const auto groups = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) {
            // The start tag of group 31, 31 * 8 + 3 = 251, a number that the message does not
            // know; the matching end tag below is 252. The groups therefore go through the code
            // that keeps unknown fields.
            s += Bytes({0xFB, 0x01});
        }
        for (int i = 0; i < depth; ++i) {
            s += Bytes({0xFC, 0x01});
        }
        return s;
    };
    EXPECT_NO_THROW(Parse<Kinds>(groups(100)));
    EXPECT_THROW(Parse<Kinds>(groups(101)), InvalidProtocolBufferException);
    // At this depth the parser has to give up at the limit. Following the input all the way down
    // by recursion could exhaust the stack before any exception is thrown.
    EXPECT_THROW(Parse<Kinds>(groups(100000)), InvalidProtocolBufferException);

    // Messages nested through `child` likewise.
    const auto children = [](int depth) {
        Kinds k;
        // Builds from the inside out: each round wraps what exists so far in a new parent. The
        // outermost message is not counted, so depth 100 means 101 messages, and the empty
        // innermost one is still written because it is present.
        for (int i = 0; i < depth; ++i) {
            Kinds parent;
            parent.SetChild(std::move(k));
            // Gives `k` a new value after its content was moved into the parent, so the next round
            // starts from a valid message.
            k = std::move(parent);
        }
        return k.ToByteString();
    };
    EXPECT_NO_THROW(Parse<Kinds>(children(100)));
    EXPECT_THROW(Parse<Kinds>(children(101)), InvalidProtocolBufferException);
}

// Scalars and text are taken over only when the source holds something other than the default,
// lists are appended, and message fields are merged member by member. That is why the leaf ends up
// with its own id 1 and the label from `other`.
TEST(GeneratedCodeTest, MergeRules) {
    Kinds target;
    target.SetSmall(5);
    target.SetText("keep");
    target.Numbers().Add(1);
    target.MutableLeaf().SetId(1);
    const Kinds before = target.Clone();
    target.MergeFrom(Kinds());
    EXPECT_EQ(target, before); // merging defaults changes nothing

    Kinds other;
    other.SetBig(9);
    other.Numbers().Add(2);
    other.MutableLeaf().SetLabel("l");
    other.Leaves().Add().SetId(3);
    target.MergeFrom(other);
    EXPECT_EQ(target.Small(), 5);
    EXPECT_EQ(target.Big(), 9);
    EXPECT_EQ(target.Text(), "keep");
    ASSERT_EQ(target.Numbers().Count(), 2);
    EXPECT_EQ(target.Numbers()[1], 2);
    EXPECT_EQ(target.Leaf()->Id(), 1);
    EXPECT_EQ(target.Leaf()->Label(), "l");
    EXPECT_EQ(target.Leaves().size(), 1u);

    target.MergeFrom(target); // merging with itself appends its own lists once
    // The list had two numbers and now has four. A loop that ran to the live end of the list while
    // appending to that same list would never finish, so the count has to be fixed before the
    // first element is added.
    EXPECT_EQ(target.Numbers().Count(), 4);
    EXPECT_EQ(target.Leaves().Count(), 2);

    Kinds fromStream;
    // The input stream reads this buffer in place, so the string must stay alive and unchanged
    // until the merge is done.
    const std::string bytes = other.ToByteString();
    ::google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                   static_cast<int>(bytes.size()));
    fromStream.MergeFrom(input);
    EXPECT_EQ(fromStream, other);
}

TEST(GeneratedCodeTest, MessageFieldsAndAbsentValues) {
    Kinds k;
    EXPECT_FALSE(k.HasLeaf());
    // The getter of a message field returns a null pointer while the field is absent, so callers
    // must check it or HasLeaf() before they follow it.
    EXPECT_EQ(k.Leaf(), nullptr);
    Kinds present;
    present.MutableLeaf();
    EXPECT_NE(k, present); // absent differs from present but empty
    EXPECT_EQ(present.ToByteString(), Bytes({0x3A, 0x00}));
    Leaf leaf;
    leaf.SetId(3);
    present.SetLeaf(leaf);
    EXPECT_EQ(present.Leaf()->Id(), 3);
    // Setting a null pointer removes the field. This differs from text and bytes below, where a
    // null pointer is an error.
    present.SetLeaf(nullptr);
    EXPECT_FALSE(present.HasLeaf());

    k.SetText("old");
    const char* absent = nullptr;
    // Written as try and catch rather than EXPECT_THROW because the text of the exception is
    // checked too.
    try {
        k.SetText(absent);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("value"), std::string::npos);
    }
    // The null pointer was refused before the field was changed, so the earlier text is intact.
    EXPECT_EQ(k.Text(), "old");
    EXPECT_THROW(k.SetBlob(absent), std::invalid_argument);
    k.SetText("literal");
    EXPECT_EQ(k.Text(), "literal");
}

TEST(GeneratedCodeTest, OneofRules) {
    Choice c;
    EXPECT_EQ(c.PickCase(), Choice::PickOneofCase::None);
    // The enumerators carry the field numbers of the members. Payload is 3 and its tag is 3 * 8 +
    // 2 = 0x1A; Code is 4 and its tag is 0x20.
    EXPECT_EQ(static_cast<int>(Choice::PickOneofCase::Payload), 3);
    c.SetCode(0);
    EXPECT_EQ(c.PickCase(), Choice::PickOneofCase::Code);
    EXPECT_EQ(c.ToByteString(), Bytes({0x20, 0x00})); // a set member is written even at its default
    c.SetPayload("");
    // Only the payload is written: setting one member drops the one set before it, so no bytes of
    // the code remain.
    EXPECT_EQ(c.ToByteString(), Bytes({0x1A, 0x00}));
    EXPECT_EQ(c.Code(), 0);
    c.SetNote("n");
    // A member that is not the current one reads as its default, here the empty string, without an
    // error.
    EXPECT_EQ(c.Payload(), "");
    EXPECT_EQ(c.Note(), "n");
    c.ClearPick();
    EXPECT_EQ(c.PickCase(), Choice::PickOneofCase::None);
    EXPECT_EQ(c.ToByteString(), "");

    // Both members are on the wire, which is allowed: the later one wins and the earlier one is
    // dropped, so it does not come back when the message is written.
    const Choice last = Parse<Choice>(Bytes({0x1A, 0x01, 'x', 0x20, 0x05}));
    EXPECT_EQ(last.PickCase(), Choice::PickOneofCase::Code);
    EXPECT_EQ(last.Code(), 5);
    EXPECT_EQ(last.Payload(), "");
    EXPECT_EQ(last.ToByteString(), Bytes({0x20, 0x05}));

    Choice zeroCode;
    zeroCode.SetCode(0);
    EXPECT_NE(zeroCode, Choice()); // the case takes part in equality
    EXPECT_NE(zeroCode.GetHashCode(), Choice().GetHashCode());
    Choice merged;
    merged.SetPayload("p");
    merged.MergeFrom(Choice()); // None leaves the oneof as it is
    EXPECT_EQ(merged.Payload(), "p");
    // The code is 0, yet it replaces the payload. For a oneof the merge goes by which case is set
    // and not by whether the value is the default.
    merged.MergeFrom(zeroCode);
    EXPECT_EQ(merged.PickCase(), Choice::PickOneofCase::Code);
}

TEST(GeneratedCodeTest, HashAgreesWithEquality) {
    Kinds a;
    a.SetText("t");
    a.Leaves().Add().SetLabel("x");
    // Built by parsing rather than through setters, so the hash may depend only on the content and
    // not on how the message came to hold it.
    Kinds b = Parse<Kinds>(a.ToByteString());
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(std::hash<Kinds>{}(a), std::hash<Kinds>{}(b));
    // Unknown fields of different numbers in another order are the same set.
    const Kinds x = Parse<Kinds>(Bytes({0xF8, 0x01, 0x01, 0x80, 0x02, 0x02}));
    // 0xF8 0x01 is the tag of field 31 and 0x80 0x02 that of field 32, both varints. Either order
    // gives 31 = 1 and 32 = 2, so the hash must not depend on the order of arrival.
    const Kinds y = Parse<Kinds>(Bytes({0x80, 0x02, 0x02, 0xF8, 0x01, 0x01}));
    EXPECT_EQ(x, y);
    EXPECT_EQ(x.GetHashCode(), y.GetHashCode());
    EXPECT_NE(x, Parse<Kinds>(Bytes({0xF8, 0x01, 0x02, 0x80, 0x02, 0x02})));
    std::unordered_set<Kinds> set{a, b, x, y};
    // `a` equals `b` and `x` equals `y`, so two of the four messages are dropped as duplicates.
    // This needs hash and equality to work together.
    EXPECT_EQ(set.size(), 2u);
}

TEST(GeneratedCodeTest, ToStringIsProto3Json) {
    Kinds k;
    // A 64-bit integer appears in JSON as a quoted string, because many JSON readers hold numbers
    // as doubles and would lose digits above 2 to the power of 53. The 32-bit numbers below stay
    // unquoted.
    k.SetBig(5);
    // The literal is split because a hex escape takes all the hex digits that follow it, and `b`
    // is one.
    k.SetText("a\xFF"
              "b"); // invalid UTF-8 is shown leniently
    // Bytes are shown in base64: the single byte 1 becomes AQ==, padded to four characters.
    k.SetBlob("\x01");
    k.Numbers().Add(3);
    k.SetLateDeclaredFirst(2);
    k.MutableLeaf();
    EXPECT_EQ(k.ToString(), "{\"big\":\"5\",\"text\":\"a\xEF\xBF\xBD"
                            "b\",\"blob\":\"AQ==\",\"leaf\":{},\"numbers\":[3],"
                            "\"lateDeclaredFirst\":2}");
    Choice c;
    c.SetCode(0);
    // The member is shown although it is 0, as a oneof member counts as set whatever its value.
    EXPECT_EQ(c.ToString(), "{\"code\":0}");
    EXPECT_EQ(Kinds().ToString(), "{}");
    // Unrecognised fields are left out, also one whose number is a known field's.
    EXPECT_EQ(Parse<Kinds>(Bytes({0x0A, 0x01, 0x07, 0xF8, 0x01, 0x05, 0x10, 0x03, 0x3A, 0x02, 0x18, 0x01}))
                  .ToString(),
              "{\"big\":\"3\",\"leaf\":{}}");
}

TEST(GeneratedCodeTest, ClearAndReuse) {
    Kinds k;
    k.SetSmall(1);
    k.Leaves().Add().SetLabel("a");
    k.Leaves().Add().SetLabel("b");
    // The address is kept to show below that clearing empties the list without destroying its
    // elements.
    const Leaf* first = &k.Leaves()[0];
    k.Clear();
    EXPECT_EQ(k, Kinds());
    EXPECT_EQ(k.Leaves().Count(), 0);
    Leaf& again = k.Leaves().Add();
    EXPECT_EQ(&again, first); // the emptied element is reused
    // Reuse must not leak old content: the element held the label \"a\" before the clear and has
    // to come back as a default one.
    EXPECT_EQ(again, Leaf());
    Leaf& second = k.Leaves().Add();
    second.SetId(1);
    // `again` was obtained before the second Add, so reading it here requires that adding does not
    // move the existing elements.
    EXPECT_EQ(again.Id(), 0); // references stay valid while elements are added
    int count = 0;
    // Iterating over a mutable list gives references to the real elements. The ids become 1 and 2,
    // which the index access below sees.
    for (Leaf& l : k.Leaves()) {
        l.SetId(++count);
    }
    EXPECT_EQ(k.Leaves()[1].Id(), 2);
}

TEST(GeneratedCodeTest, NumberListsGrowCopyAndMove) {
    // None, many, and counts on either side of 4 and 8, as errors in growing the storage show up
    // only at particular counts.
    for (const int n : {0, 3, 4, 5, 8, 9, 100}) {
        SCOPED_TRACE(n);
        ::Core::Proto::RepeatedField<std::int64_t> list;
        for (int i = 0; i < n; ++i) {
            list.Add(i);
        }
        ASSERT_EQ(list.Count(), n);
        // Source and target are the same storage here. If it were replaced by a larger block
        // before the old values were copied, the append would read freed memory.
        list.Append(list); // appending to itself, across a growth of its storage
        ASSERT_EQ(list.Count(), 2 * n);
        for (int i = 0; i < 2 * n; ++i) {
            // The doubled list repeats itself: for n = 3 it is 0, 1, 2, 0, 1, 2. With n = 0 the
            // loop body does not run, so there is no division by zero.
            EXPECT_EQ(list[static_cast<std::size_t>(i)], i % n);
        }
        const auto copy = list;
        EXPECT_EQ(copy, list);
        auto moved = std::move(list);
        EXPECT_EQ(moved, copy);
        // A moved-from list is empty: the test reads it on purpose.
        EXPECT_EQ(list.Count(), 0); // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
        // A list that was moved from must still accept a new value, here by copy; the next step
        // moves into a list that already holds elements.
        list = moved;
        EXPECT_EQ(list, copy);
        moved = std::move(list);
        EXPECT_EQ(moved, copy);
        moved.Clear();
        EXPECT_TRUE(moved.empty());
        moved.Add(7);
        EXPECT_EQ(moved[0], 7);
    }
    const ::Core::Proto::RepeatedField<std::int32_t> a{1, 2, 3};
    // The extra parentheses keep the commas in the braces from being read as separate macro
    // arguments. One list is a shorter prefix of the other, and the next pair differs only in the
    // last element.
    EXPECT_NE(a, (::Core::Proto::RepeatedField<std::int32_t>{1, 2}));
    EXPECT_NE(a, (::Core::Proto::RepeatedField<std::int32_t>{1, 2, 4}));
}

// A sequence that starts correctly but breaks off becomes one replacement character, and the byte
// that broke it is read again: F0 9F 98 followed by x gives one replacement and then x. A byte
// that cannot start or continue a sequence is replaced singly, so C0 80 gives two and the
// surrogate ED A0 80 gives three.
TEST(GeneratedCodeTest, InvalidUtf8IsDecodedLeniently) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}, // well-formed
        {"a\xE2\x82", "a\xEF\xBF\xBD"},                           // a cut-off sequence is one replacement
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // an overlong form: each byte
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xF0\x9F\x98x", "\xEF\xBF\xBDx"},
        {"\xFF", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(::Core::Proto::DecodeUtf8Leniently(c.in), c.out) << ::testing::PrintToString(c.in);
    }
}

// Each test runs in a process of its own, so this is the first use of the descriptors and parsers here.
TEST(GeneratedCodeTest, FirstUseFromSeveralThreadsBuildsOnce) {
    // Both vectors have their full size before any thread starts, so each thread writes only its
    // own element and no lock is needed.
    std::vector<const ::google::protobuf::Descriptor*> seen(8);
    std::vector<std::string> texts(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop variable changes while the threads run.
        // The vectors are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, i] {
            // Even threads ask for the first message directly; odd ones start from another message
            // and reach it through the file. Both routes race to build the same descriptors and
            // must end at one object.
            seen[i] = i % 2 == 0 ? Kinds::Descriptor() : Choice::Descriptor()->file()->message_type(0);
            texts[i] = Kinds::Parser().ParseFrom(std::string("\x08\x01", 2)).ToString();
        });
    }
    // Joining makes the writes of each thread visible here, so the results may only be read after
    // this loop.
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], Kinds::Descriptor());
        EXPECT_EQ(texts[i], "{\"small\":1}");
    }
}

} // namespace
} // namespace Zorvex::Sample
