// The wire rules every message class shares: what is written, in which order,
// and how input is read back.

#include "messages/tests/AllMessages.h"
#include "messages/tests/Bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace Core::Proto {
namespace {

using Testing::Hex;
using Testing::ParseBytes;
using Testing::ToHex;
using Testing::Values;

template <class M> void ExpectEmptyByDefault(const char* name) {
    SCOPED_TRACE(name);
    const M empty;
    EXPECT_EQ(empty.CalculateSize(), 0);
    EXPECT_EQ(empty.ToByteString(), "");
    const M parsed = ParseBytes<M>("");
    EXPECT_TRUE(parsed == empty);
    EXPECT_TRUE(parsed.Equals(empty));
    EXPECT_EQ(parsed.GetHashCode(), empty.GetHashCode());
}

TEST(EncodingTest, EveryMessageAtItsDefaultsIsZeroBytes) {
#define ZORVEX_CHECK(M) ExpectEmptyByDefault<M>(#M);
    ZORVEX_ALL_MESSAGES(ZORVEX_CHECK)
#undef ZORVEX_CHECK
}

TEST(EncodingTest, FloatsAreWrittenUnlessTheyCompareEqualToZero) {
    PokerBetResponseProto bet;
    bet.SetTimeOut(15.0f);
    EXPECT_EQ(ToHex(bet.ToByteString()), "15 00 00 70 41");
    EXPECT_EQ(bet.CalculateSize(), 5);

    bet.SetTimeOut(-0.0f);
    EXPECT_EQ(bet.ToByteString(), "");
    EXPECT_EQ(bet.CalculateSize(), 0);
    const PokerBetResponseProto back = ParseBytes<PokerBetResponseProto>(bet.ToByteString());
    EXPECT_FALSE(std::signbit(back.TimeOut()));

    bet.SetTimeOut(std::numeric_limits<float>::quiet_NaN());
    const std::string nan = bet.ToByteString();
    ASSERT_EQ(nan.size(), 5u);
    EXPECT_EQ(nan[0], '\x15');
    EXPECT_EQ(bet.CalculateSize(), 5);
    EXPECT_TRUE(std::isnan(ParseBytes<PokerBetResponseProto>(nan).TimeOut()));

    PokerStartGameResponseProto start;
    start.SetTurnTimeOut(10.0f);
    EXPECT_EQ(ToHex(start.ToByteString()), "3D 00 00 20 41");
}

TEST(EncodingTest, NegativeInt32TakesTenValueBytes) {
    DisconectBean notice;
    notice.SetErrorCode(-1);
    EXPECT_EQ(ToHex(notice.ToByteString()), "08 FF FF FF FF FF FF FF FF FF 01");
    EXPECT_EQ(notice.CalculateSize(), 11);
    EXPECT_EQ(ParseBytes<DisconectBean>(notice.ToByteString()).ErrorCode(), -1);

    DisconectBean lowest;
    lowest.SetErrorCode(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ParseBytes<DisconectBean>(lowest.ToByteString()).ErrorCode(),
              std::numeric_limits<int32_t>::min());
}

TEST(EncodingTest, FieldsAreWrittenInNumberOrderWhateverTheDeclarationOrder) {
    OtherPlayerJoinRoomResponseProto join;
    join.SetIsVieweToPlayer(true);
    join.SetIsViewer(true);
    join.SetMoney(4);
    join.SetSlot(3);
    join.SetAvatar("b");
    join.SetNickName("a");
    join.SetPlayerId(1);
    EXPECT_EQ(ToHex(join.ToByteString()), "08 01 12 01 62 18 03 20 04 2A 01 61 30 01 38 01");
    EXPECT_EQ(join.CalculateSize(), 16);

    PokerPlayerInfoProto player;
    player.SetAvatar("x");
    player.SetChipBeforeMatch(1);
    player.SetChipBetInMatch(2);
    EXPECT_EQ(ToHex(player.ToByteString()), "48 01 52 01 78 58 02");
}

TEST(EncodingTest, RepeatedNumbersAreWrittenPackedAndReadInEitherForm) {
    ListCardResponseProto cards;
    cards.CardId().Add(1);
    cards.CardId().Add(2);
    cards.CardId().Add(300);
    EXPECT_EQ(ToHex(cards.ToByteString()), "0A 04 01 02 AC 02");
    EXPECT_EQ(cards.CalculateSize(), 6);

    const std::vector<int32_t> expected = {1, 2, 300};
    EXPECT_EQ(Values(ParseBytes<ListCardResponseProto>(Hex("0A 04 01 02 AC 02")).CardId()), expected);
    EXPECT_EQ(Values(ParseBytes<ListCardResponseProto>(Hex("08 01 08 02 08 AC 02")).CardId()), expected);
    // Mixed forms append in input order.
    EXPECT_EQ(Values(ParseBytes<ListCardResponseProto>(Hex("08 07 0A 02 01 02 08 03 0A 00")).CardId()),
              (std::vector<int32_t>{7, 1, 2, 3}));

    cards.CardId().Clear();
    EXPECT_EQ(cards.ToByteString(), "");

    ListCardResponseProto negative;
    negative.CardId().Add(-1);
    EXPECT_EQ(ToHex(negative.ToByteString()), "0A 0A FF FF FF FF FF FF FF FF FF 01");
    EXPECT_EQ(Values(ParseBytes<ListCardResponseProto>(negative.ToByteString()).CardId()),
              std::vector<int32_t>{-1});
}

TEST(EncodingTest, UnknownFieldsSurviveAndAreWrittenAfterTheKnownOnes) {
    struct Case {
        const char* input;
        const char* written;
    };
    // DisconectBean has only the int32 field 1.
    const Case cases[] = {
        {"28 09 08 03", "08 03 28 09"},                   // unknown varint before the known field
        {"08 03 15 01 02 03 04", "08 03 15 01 02 03 04"}, // fixed32
        {"11 01 02 03 04 05 06 07 08 08 03", "08 03 11 01 02 03 04 05 06 07 08"}, // fixed64
        {"12 02 AA BB 08 03", "08 03 12 02 AA BB"},                               // length-delimited
        {"0A 01 05", "0A 01 05"},                   // field 1 with the wrong wire type
        {"0B 08 01 0C 08 03", "08 03 0B 08 01 0C"}, // a group
        {"F8 FF FF FF 0F 01", "F8 FF FF FF 0F 01"}, // the highest field number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const DisconectBean parsed = ParseBytes<DisconectBean>(Hex(c.input));
        EXPECT_EQ(ToHex(parsed.ToByteString()), c.written);
        EXPECT_EQ(parsed.CalculateSize(), static_cast<int>(Hex(c.written).size()));
        EXPECT_FALSE(parsed == DisconectBean{}) << "the unknown field takes part in equality";
    }
    // A field defined with another wire type leaves the defined field at its default.
    EXPECT_EQ(ParseBytes<DisconectBean>(Hex("0A 01 05")).ErrorCode(), 0);
    EXPECT_EQ(ParseBytes<DisconectBean>(Hex("08 02 0A 01 05")).ErrorCode(), 2);

    // Unknown fields are kept by a copy and written back after it.
    const DisconectBean source = ParseBytes<DisconectBean>(Hex("28 09"));
    DisconectBean copy = source;
    copy.SetErrorCode(1);
    EXPECT_EQ(ToHex(copy.ToByteString()), "08 01 28 09");
}

TEST(EncodingTest, TheLastScalarWinsAndRepeatedMessageFieldsMerge) {
    EXPECT_EQ(ParseBytes<DisconectBean>(Hex("08 01 08 02")).ErrorCode(), 2);

    const ChatResponseBean chat = ParseBytes<ChatResponseBean>(Hex("12 01 61 12 02 62 63"));
    EXPECT_EQ(chat.Message(), "bc");

    // Two occurrences of the same message field merge: scalars overwrite, lists append.
    const PokerBetResponseProto bet =
        ParseBytes<PokerBetResponseProto>(Hex("22 04 08 01 10 02 6A 02 08 05 22 02 10 03 6A 02 08 06"));
    ASSERT_TRUE(bet.HasBetInfo());
    EXPECT_EQ(bet.BetInfo()->PlayerId(), 1);
    EXPECT_EQ(bet.BetInfo()->TypeBet(), 3);
    ASSERT_TRUE(bet.HasNewCards());
    EXPECT_EQ(Values(bet.NewCards()->CardId()), (std::vector<int32_t>{5, 6}));
}

TEST(EncodingTest, AnEmptyMessageFieldIsWrittenAsItsTagAndZero) {
    CardRoomInfoWhenJoinResponseProto room;
    EXPECT_FALSE(room.HasLastCardSuit());
    EXPECT_EQ(room.LastCardSuit(), nullptr);
    room.MutableLastCardSuit();
    EXPECT_TRUE(room.HasLastCardSuit());
    EXPECT_EQ(ToHex(room.ToByteString()), "12 00");
    EXPECT_EQ(room.CalculateSize(), 2);

    const CardRoomInfoWhenJoinResponseProto back =
        ParseBytes<CardRoomInfoWhenJoinResponseProto>(Hex("12 00"));
    EXPECT_TRUE(back.HasLastCardSuit());
    EXPECT_TRUE(back == room);
    EXPECT_FALSE(back == CardRoomInfoWhenJoinResponseProto{}) << "absent differs from present but empty";

    room.SetLastCardSuit(nullptr);
    EXPECT_FALSE(room.HasLastCardSuit());
    EXPECT_EQ(room.ToByteString(), "");
}

TEST(EncodingTest, InvalidInputFailsToParse) {
    const char* inputs[] = {
        "08",                                  // value cut off
        "08 FF",                               // varint cut off
        "08 FF FF FF FF FF FF FF FF FF FF 01", // varint longer than ten bytes
        "12 05 61 62",                         // length past the end
        "12 FF FF FF FF 0F",                   // huge length, no bytes
        "00",                                  // field number 0
        "0E 01",                               // wire type 6
        "0F 01",                               // wire type 7
        "15 01 02",                            // fixed32 cut off
        "11 01 02 03",                         // fixed64 cut off
        "0B 08 01",                            // group not closed
        "0C",                                  // end of a group that was not opened
        "0B 14",                               // group closed by another field's end tag
        "80",                                  // tag cut off
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        EXPECT_THROW(ParseBytes<ChatResponseBean>(Hex(input)), InvalidProtocolBufferException);
    }

    // Sub-messages and packed records must end exactly where their length says.
    const char* nested[] = {
        "22 05 08 01",       // sub-message longer than the input
        "22 02 08",          // sub-message shorter than its length
        "22 01 80",          // tag cut off at the sub-message's end
        "22 01 00",          // field number 0 inside a sub-message
        "22 01 0C",          // end of a group inside a sub-message
        "22 FF FF FF FF 07", // huge sub-message length, no bytes
        "32 05 01",          // packed record longer than the input
        "32 01 80 01",       // packed element running past its record
        "32 FF FF FF FF 07", // huge packed length, no bytes
        "72 02 80 01",       // list element whose value is cut off after its two-byte tag
    };
    for (const char* input : nested) {
        SCOPED_TRACE(input);
        EXPECT_THROW(ParseBytes<PokerBetResponseProto>(Hex(input)), InvalidProtocolBufferException);
    }

    // A message cut anywhere inside a field fails; cut between fields it parses.
    OtherPlayerJoinRoomResponseProto join;
    join.SetPlayerId(7);
    join.SetNickName("ab");
    join.SetMoney(1000);
    const std::string whole = join.ToByteString(); // 08 07 20 E8 07 2A 02 61 62
    const std::vector<std::size_t> boundaries = {0, 2, 5, whole.size()};
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string prefix = whole.substr(0, cut);
        const bool atBoundary = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
        if (atBoundary)
            EXPECT_NO_THROW(ParseBytes<OtherPlayerJoinRoomResponseProto>(prefix));
        else
            EXPECT_THROW(ParseBytes<OtherPlayerJoinRoomResponseProto>(prefix),
                         InvalidProtocolBufferException);
    }
}

TEST(EncodingTest, DeeplyNestedInputFailsInsteadOfOverflowingTheStack) {
    // Unknown groups nested far deeper than any real message.
    const std::string deep = std::string(100000, '\x0B') + std::string(100000, '\x0C');
    EXPECT_THROW(ParseBytes<DisconectBean>(deep), InvalidProtocolBufferException);
    EXPECT_THROW(ParseBytes<PokerBetResponseProto>("\x22\xC0\x9A\x0C" + deep),
                 InvalidProtocolBufferException);

    // A shallow group is kept and written back.
    EXPECT_EQ(ToHex(ParseBytes<DisconectBean>(Hex("0B 0B 0C 0C")).ToByteString()), "0B 0B 0C 0C");
}

TEST(EncodingTest, ParsesFromABytesSpan) {
    const std::string bytes = Hex("08 07 80 01 F4 03");
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const PokerPlayerPutBackInfo putBack = PokerPlayerPutBackInfo::Parser().ParseFrom(span);
    EXPECT_EQ(putBack.PlayerId(), 7);
    EXPECT_EQ(putBack.PutBackPlayerChip(), 500);
}

TEST(EncodingTest, TwoByteTagsOfFieldsSixteenToTwentyOne) {
    LoginResponseBean login;
    login.SetRefCode("a");
    login.SetCountEnteredYourCode(1);
    login.SetCountRefRequest(2);
    login.MutableListGameActive();
    login.SetIsNewUser(true);
    login.SetMoneyRewardLoginFB(3);
    EXPECT_EQ(ToHex(login.ToByteString()), "82 01 01 61 88 01 01 90 01 02 9A 01 00 A0 01 01 A8 01 03");
    EXPECT_EQ(login.CalculateSize(), 19);
    EXPECT_TRUE(ParseBytes<LoginResponseBean>(login.ToByteString()) == login);

    LoginResponseBean viewer;
    viewer.SetIsNewUser(true);
    EXPECT_EQ(viewer.CalculateSize(), 3);
}

} // namespace
} // namespace Core::Proto
