// Messages as values: equality, hashing, copying, merging, the setters and the
// text form.

#include "messages/tests/AllMessages.h"
#include "messages/tests/Bytes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace Core::Proto {
namespace {

using Testing::Hex;
using Testing::ParseBytes;
using Testing::ToHex;
using Testing::Values;

// Copies the bit pattern instead of converting the number, so a chosen NaN payload arrives intact.
// A plain cast of 0x7FC00000 would give a large ordinary float.
float FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Builds a fresh room on every call, so a test may change its own and still compare with another.
// It covers a plain number, two submessages, a number list, a message list and a float; later
// tests count on room 12, big blind 200, card 5, pot 1000, player 7 and timeout 3.5.
PoKerJoinRoomResponseProto SampleRoom() {
    PoKerJoinRoomResponseProto room;
    room.SetRoomId(12);
    room.MutableInfo().SetBigBlind(200);
    room.MutableCommunityCards().CardId().Add(5);
    room.Pots().Add(1000);
    PokerPlayerInfoProto& player = room.Player().Add();
    player.SetPlayerId(7);
    player.SetNickName("ab");
    room.SetTimeout(3.5f);
    return room;
}

// Starts from two rooms built separately and a room compared with itself, then checks that a
// single change of each listed kind breaks equality.
TEST(MessageValueTest, EqualityComparesEveryFieldAndTheUnknownOnes) {
    const PoKerJoinRoomResponseProto base = SampleRoom();
    EXPECT_TRUE(base == SampleRoom());
    EXPECT_TRUE(base.Equals(SampleRoom()));
    EXPECT_TRUE(base.Equals(base));

    // Each entry makes one difference, including subtle ones: a submessage that is present but
    // empty against one that is absent, an extra player with default values, a letter's case and a
    // float's sign.
    const std::vector<std::function<void(PoKerJoinRoomResponseProto&)>> changes = {
        [](auto& m) { m.SetRoomId(13); },
        [](auto& m) { m.MutableInfo().SetBigBlind(201); },
        [](auto& m) { m.SetInfo(nullptr); },
        [](auto& m) { m.MutableListCardResume(); },
        [](auto& m) { m.Pots().Add(1); },
        [](auto& m) { m.Pots().Clear(); },
        [](auto& m) { m.Player()[0].SetNickName("aB"); },
        [](auto& m) { m.Player().Add(); },
        [](auto& m) { m.SetTimeout(-3.5f); },
        [](auto& m) {
            // The tag is a two-byte varint: F0 01 is 0x70 + 128 = 240, which is 30 * 8 + 0, so
            // field 30 with wire type varint, holding 1.
            m.MergeFrom(ParseBytes<PoKerJoinRoomResponseProto>(Hex("F0 01 01")));
        }, // unknown field 30
    };
    // An index loop, because the lambdas have no names: the trace prints the position of the entry
    // that failed.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // Rebuilt for each entry, otherwise the changes would pile up and a later one could pass
        // on the strength of an earlier one.
        PoKerJoinRoomResponseProto changed = SampleRoom();
        changes[i](changed);
        EXPECT_FALSE(changed == base);
        EXPECT_FALSE(base == changed);
    }

    // Messages that differ only in their unknown fields are unequal; so are two different unknown values.
    EXPECT_FALSE(ParseBytes<DisconectBean>(Hex("28 01")) == DisconectBean{});
    EXPECT_FALSE(ParseBytes<DisconectBean>(Hex("28 01")) == ParseBytes<DisconectBean>(Hex("28 02")));
    EXPECT_TRUE(ParseBytes<DisconectBean>(Hex("28 01")) == ParseBytes<DisconectBean>(Hex("28 01")));
}

// Equality here is stricter than the float operator: 0.0f == -0.0f is true in C++, yet the two
// messages differ. Going the other way, a NaN equals a NaN with the same bits, which the operator
// would deny.
TEST(MessageValueTest, FloatsCompareByTheirBits) {
    PokerBetResponseProto positive;
    positive.SetTimeOut(0.0f);
    PokerBetResponseProto negative;
    negative.SetTimeOut(-0.0f);
    EXPECT_FALSE(positive == negative);
    // A zero of either sign counts as the default and is left off the wire, so equal bytes do not
    // prove equal messages, and -0.0 is read back as plain 0.0.
    EXPECT_EQ(positive.ToByteString(), negative.ToByteString());
    // -0.0 hashes as the default.
    EXPECT_EQ(negative.GetHashCode(), PokerBetResponseProto{}.GetHashCode());

    PokerBetResponseProto nan1;
    nan1.SetTimeOut(FloatFromBits(0x7FC00000));
    PokerBetResponseProto nan2;
    nan2.SetTimeOut(FloatFromBits(0x7FC00000));
    PokerBetResponseProto otherNan;
    // Differs from the other two NaNs in the lowest bit alone, which is enough to make the
    // messages unequal.
    otherNan.SetTimeOut(FloatFromBits(0x7FC00001));
    EXPECT_TRUE(nan1 == nan2);
    EXPECT_EQ(nan1.GetHashCode(), nan2.GetHashCode());
    EXPECT_FALSE(nan1 == otherNan);
    // The NaN's bits survive the wire.
    EXPECT_TRUE(ParseBytes<PokerBetResponseProto>(otherNan.ToByteString()) == otherNan);
}

TEST(MessageValueTest, EqualMessagesHashEqually) {
    const PoKerJoinRoomResponseProto a = SampleRoom();
    // Going through the bytes gives an equal message with storage of its own, so the hash has to
    // come from the contents and not from addresses.
    const PoKerJoinRoomResponseProto b = ParseBytes<PoKerJoinRoomResponseProto>(a.ToByteString());
    ASSERT_TRUE(a == b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(std::hash<PoKerJoinRoomResponseProto>{}(a), std::hash<PoKerJoinRoomResponseProto>{}(b));
    EXPECT_EQ(ParseBytes<DisconectBean>(Hex("28 01")).GetHashCode(),
              ParseBytes<DisconectBean>(Hex("28 01")).GetHashCode());

    // The oneof case takes part: an error code 0 and no member at all are different values.
    ProtoPackage none;
    ProtoPackage zero;
    // ErrorCode() reads 0 both here and on the untouched frame; the case is what tells them apart.
    zero.SetErrorCode(0);
    EXPECT_FALSE(none == zero);
    ProtoPackage emptyData;
    emptyData.SetData(std::string());
    EXPECT_FALSE(zero == emptyData);
    EXPECT_FALSE(none == emptyData);
}

// Changes are made at every depth: list entries, a field inside an existing list element, and
// submessages. The source's bytes are taken beforehand, so a copy that shared a nested part would
// show up as changed bytes.
TEST(MessageValueTest, ACloneIsIndependentOfItsSource) {
    const PoKerJoinRoomResponseProto source = SampleRoom();
    const std::string before = source.ToByteString();

    PoKerJoinRoomResponseProto clone = source.Clone();
    EXPECT_TRUE(clone == source);
    clone.Pots().Add(5);
    clone.Player()[0].SetChip(9);
    clone.Player().Add().SetPlayerId(8);
    clone.MutableInfo().SetSmallBlind(100);
    clone.MutableCommunityCards().CardId().Add(6);
    EXPECT_EQ(source.ToByteString(), before);

    PoKerJoinRoomResponseProto copy = source;
    copy.MutableInfo().SetMaxBuyIn(1);
    copy.Player()[0].SetNickName("zz");
    EXPECT_EQ(source.ToByteString(), before);

    PoKerJoinRoomResponseProto assigned;
    assigned = source;
    assigned.Player().Clear();
    EXPECT_EQ(source.Player().Count(), 1);

    // The unknown fields are copied too.
    const DisconectBean withUnknown = ParseBytes<DisconectBean>(Hex("28 01"));
    EXPECT_EQ(ToHex(withUnknown.Clone().ToByteString()), "28 01");

    // A oneof member is copied with its case.
    ProtoPackage frame;
    // Zero is chosen because its value looks the same as an unset member, so this passes only if
    // the case itself was copied.
    frame.SetErrorCode(0);
    EXPECT_EQ(frame.Clone().ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
}

// Values that differ from their default overwrite, submessages merge field by field, and lists
// grow at the end. A default in the source says nothing, so merging an empty message must leave
// the bytes as they were.
TEST(MessageValueTest, MergeCopiesSetValuesAppendsListsAndNeverClears) {
    PoKerJoinRoomResponseProto target = SampleRoom();
    const std::string before = target.ToByteString();
    target.MergeFrom(PoKerJoinRoomResponseProto{});
    EXPECT_EQ(target.ToByteString(), before);

    PoKerJoinRoomResponseProto other;
    other.SetRoomId(99);
    other.MutableInfo().SetSmallBlind(100);
    // Called for its side effect: it makes the submessage present though empty, and presence alone
    // must carry over to the target.
    other.MutableListCardResume();
    other.Pots().Add(2000);
    other.Player().Add().SetPlayerId(8);
    other.SetTimeout(-0.0f); // -0.0 is not merged
    target.MergeFrom(other);

    EXPECT_EQ(target.RoomId(), 99);
    ASSERT_TRUE(target.HasInfo());
    EXPECT_EQ(target.Info()->BigBlind(), 200); // kept
    EXPECT_EQ(target.Info()->SmallBlind(), 100);
    EXPECT_TRUE(target.HasListCardResume());
    EXPECT_EQ(Values(target.Pots()), (std::vector<int64_t>{1000, 2000}));
    ASSERT_EQ(target.Player().Count(), 2);
    EXPECT_EQ(target.Player()[0].PlayerId(), 7);
    EXPECT_EQ(target.Player()[1].PlayerId(), 8);
    EXPECT_EQ(target.Timeout(), 3.5f);
    EXPECT_EQ(Values(target.CommunityCards()->CardId()), std::vector<int32_t>{5});

    // Merging a message equals parsing the two encodings laid end to end.
    PoKerJoinRoomResponseProto merged = SampleRoom();
    // A second target is merged from the same source, so it can be held against the parsed bytes
    // and later show that nothing is shared with the source.
    merged.MergeFrom(other);
    EXPECT_TRUE(merged ==
                ParseBytes<PoKerJoinRoomResponseProto>(SampleRoom().ToByteString() + other.ToByteString()));

    // The merged-in message is not shared: changing it afterwards leaves the target alone.
    other.Player()[0].SetPlayerId(100);
    other.MutableInfo().SetSmallBlind(1);
    EXPECT_EQ(merged.Player()[1].PlayerId(), 8);
    EXPECT_EQ(merged.Info()->SmallBlind(), 100);

    // Unknown fields are merged in.
    DisconectBean notice = ParseBytes<DisconectBean>(Hex("28 01"));
    // 08 02 sets the declared field 1 to 2, and 30 03 is field 6, which is unknown. The result
    // writes the declared field first, then the target's own unknown 28 01, then the merged 30 03.
    notice.MergeFrom(ParseBytes<DisconectBean>(Hex("08 02 30 03")));
    EXPECT_EQ(ToHex(notice.ToByteString()), "08 02 28 01 30 03");

    // The oneof: a set case replaces, None leaves it.
    ProtoPackage frame;
    frame.SetData(Hex("AA"));
    ProtoPackage error;
    error.SetErrorCode(0);
    frame.MergeFrom(ProtoPackage{});
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::Data);
    // The error code is 0, yet it replaces the data, because the source's case decides and not its
    // value.
    frame.MergeFrom(error);
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
    EXPECT_EQ(frame.ErrorCode(), 0);
}

TEST(MessageValueTest, MergeFromAStreamReadsToTheEnd) {
    // Field 1 appears twice, 7 and then 9, and the last one wins over both 7 and the 3 set below.
    // Field 5 is unknown and is kept. The stream reads straight from this string, so the string
    // must outlive it.
    const std::string bytes = Hex("08 07 08 09 28 01");
    ::google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                   static_cast<int>(bytes.size()));
    DisconectBean notice;
    notice.SetErrorCode(3);
    notice.MergeFrom(input);
    EXPECT_EQ(notice.ErrorCode(), 9);
    EXPECT_EQ(ToHex(notice.ToByteString()), "08 09 28 01");
}

TEST(MessageValueTest, AnAbsentStringIsRefusedAndAnAbsentMessageClearsTheField) {
    UpdateUserInfoRequestBean edit;
    edit.SetNickName("abc");
    const char* absent = nullptr;
    // Written as try and catch because the text of the exception is checked too, which
    // EXPECT_THROW does not offer.
    try {
        edit.SetNickName(absent);
        FAIL() << "an absent string was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("value"));
    }
    // The setter must refuse before it touches the field, so the earlier value survives; the oneof
    // below also keeps its case.
    EXPECT_EQ(edit.NickName(), "abc");

    ProtoPackage frame;
    frame.SetData(Hex("01"));
    EXPECT_THROW(frame.SetData(absent), std::invalid_argument);
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::Data);
    EXPECT_EQ(frame.Data(), Hex("01"));

    ProcessPaymentAppleRequestBean apple;
    apple.SetContentData(Hex("00 01"));
    EXPECT_THROW(apple.SetContentData(absent), std::invalid_argument);
    EXPECT_EQ(apple.ContentData(), Hex("00 01"));

    PokerBetResponseProto bet;
    bet.MutableBetInfo().SetPlayerId(1);
    // Null removes the submessage, after which the getter returns a null pointer. Callers need
    // HasBetInfo() or a null check before they dereference it.
    bet.SetBetInfo(nullptr);
    EXPECT_FALSE(bet.HasBetInfo());
    EXPECT_EQ(bet.BetInfo(), nullptr);
    PokerBetInfoProto info;
    info.SetPlayerId(2);
    bet.SetBetInfo(info);
    EXPECT_EQ(bet.BetInfo()->PlayerId(), 2);
}

// Reading a member that is not the current one gives its default and does not throw, so ResCase()
// is the way to learn which member is set.
TEST(MessageValueTest, TheOneofHoldsOneMember) {
    ProtoPackage frame;
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::None);
    EXPECT_EQ(frame.Data(), "");
    EXPECT_EQ(frame.ErrorCode(), 0);

    frame.SetData(Hex("01 02"));
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::Data);
    EXPECT_EQ(frame.ErrorCode(), 0);

    frame.SetErrorCode(5);
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
    EXPECT_EQ(frame.Data(), "");
    EXPECT_EQ(frame.ErrorCode(), 5);

    frame.ClearRes();
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::None);
    EXPECT_EQ(frame.ErrorCode(), 0);
    EXPECT_EQ(frame.ToByteString(), "");

    // The case values equal the members' field numbers, 3 for the data and 4 for the error code.
    EXPECT_EQ(static_cast<int>(ProtoPackage::ResOneofCase::Data), 3);
    EXPECT_EQ(static_cast<int>(ProtoPackage::ResOneofCase::ErrorCode), 4);
    EXPECT_EQ(ProtoPackage::CommandFieldNumber, 1);
    EXPECT_EQ(ProtoPackage::ErrorCodeFieldNumber, 4);
    EXPECT_EQ(PokerPlayerPutBackInfo::PutBackPlayerChipFieldNumber, 16);
    EXPECT_EQ(PokerTableInfoResponseProto::DealerPlayerIdFieldNumber, 14);
}

// Names are in camel case, fields come in field number order and defaults are left out. A 64-bit
// number becomes a quoted string, as "1000" does, while a 32-bit one stays bare. An error code of
// 0 is still printed, because a oneof member has presence.
TEST(MessageValueTest, TheTextFormIsProto3Json) {
    struct Case {
        std::string text;
        const char* expected;
    };
    OtherPlayerJoinRoomResponseProto join;
    join.SetPlayerId(7);
    join.SetNickName("ab");
    join.SetAvatar("x");
    join.SetMoney(1000);
    join.SetIsViewer(true);

    ProtoPackage error;
    error.SetCommand(1);
    error.SetAction(20);
    error.SetErrorCode(0);

    ProtoPackage data;
    // Bytes print as base64: 10 E8 07 splits into the six-bit groups 4, 14, 32 and 7, which are
    // the letters E, O, g and H.
    data.SetData(Hex("10 E8 07"));

    PokerTableInfoResponseProto info;
    info.SetDealerPlayerId(9);
    info.SetDealerPosition(2);
    info.SetTotalTimeOut(12.5f);

    const Case cases[] = {
        {join.ToString(), R"({"playerId":7,"avatar":"x","money":"1000","nickName":"ab","isViewer":true})"},
        {error.ToString(), R"({"command":1,"action":20,"errorCode":0})"},
        {data.ToString(), R"({"data":"EOgH"})"},
        {info.ToString(), R"({"dealerPosition":2,"totalTimeOut":12.5,"dealerPlayerId":9})"},
        {LoginRequestBean{}.ToString(), "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);

    // Invalid UTF-8 never makes the text form fail.
    ChatRequestBean chat;
    // The literal is split because a hex escape takes as many hex digits as follow it: without the
    // break, the b would become part of \xFE.
    chat.SetMessage("a\xFF\xFE"
                    "b");
    std::string text;
    EXPECT_NO_THROW(text = chat.ToString());
    // Just the start is compared, so the test does not fix how the invalid bytes are shown.
    EXPECT_THAT(text, testing::StartsWith(R"({"message":"a)"));
}

} // namespace
} // namespace Core::Proto
