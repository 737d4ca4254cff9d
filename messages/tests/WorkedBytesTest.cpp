// The exact bytes of the schema's messages, file by file.

#include "messages/tests/AllMessages.h"
#include "messages/tests/WireCases.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Core::Proto {
namespace {

using namespace Testing;

// A negative number is sign-extended to 64 bits before it is written as a varint. With seven bits
// to a byte, 64 one-bits fill nine bytes of FF and leave a single bit for the tenth, 01. This
// holds for 32-bit fields too, so -1 takes ten bytes in either width.
constexpr const char* kMinusOne = "FF FF FF FF FF FF FF FF FF 01";

// Joins a tag and a value into one hex text. It returns an owning string, while a wire case stores
// just the pointer it is given, so callers keep the result in a local that lives until
// RunWireCases has returned.
std::string Tagged(const char* tag, const char* value) {
    return std::string(tag) + " " + value;
}

// To read the bytes here and below: a tag is the field number times 8 plus the wire type, where 0
// is a varint, 2 is a length followed by that many bytes, and 5 is four raw bytes. So 08 is field
// 1 as a varint, 1A is field 3 with a length. Encodes starts from setters, Rewrites from input
// bytes, and both also check the size and parse the result back.
TEST(WorkedBytesTest, Base) {
    // The tag 20 is field 4 as a varint. The case for a negative error code points into this
    // string, so it has to stay alive for the whole call below.
    const std::string errorMinusOne = Tagged("20", kMinusOne);
    RunWireCases({
        Encodes<ProtoPackage>("request without a body", "08 01 10 15",
                              [](auto& m) {
                                  // 08 01 is field 1 holding 1, and 10 15 is field 2 holding 21,
                                  // which is 0x15. No oneof member is set, so nothing follows.
                                  m.SetCommand(1);
                                  m.SetAction(21);
                              }),
        Encodes<ProtoPackage>("bet request", "08 3D 10 6F 1A 03 10 E8 07",
                              [](auto& m) {
                                  // The body is serialised first and then carried as plain bytes.
                                  // 1000 needs two varint bytes: its low seven bits are 0x68,
                                  // written as E8 with the continuation bit, and the remaining 7
                                  // follows as 07. With the tag 10 the body is three bytes long,
                                  // hence 1A 03 in front of it.
                                  PokerRequestBetProto bet;
                                  bet.SetNewBetMoney(1000);
                                  m.SetCommand(61);
                                  m.SetAction(111);
                                  m.SetData(bet.ToByteString());
                              }),
        Encodes<ProtoPackage>("body of zero bytes", "08 3D 10 0D 1A 00",
                              [](auto& m) {
                                  m.SetCommand(61);
                                  m.SetAction(13);
                                  // This body serialises to nothing, but setting it still selects
                                  // the data case, so the frame ends with 1A 00. A frame with an
                                  // empty body thus stays distinct from one without a body.
                                  m.SetData(LeaveRoomRequestProto{}.ToByteString());
                              }),
        Encodes<ProtoPackage>("error code 5", "08 01 10 14 20 05",
                              [](auto& m) {
                                  // Field 4 takes the place of field 3 here: the frame carries
                                  // either a body or an error code, never both.
                                  m.SetCommand(1);
                                  m.SetAction(20);
                                  m.SetErrorCode(5);
                              }),
        Encodes<ProtoPackage>("error code 0 set", "08 01 10 14 20 00",
                              [](auto& m) {
                                  m.SetCommand(1);
                                  m.SetAction(20);
                                  // Unlike the command and action, which vanish when they are 0, a
                                  // oneof member is written once it is set. That is why 20 00
                                  // appears, and why a reader can tell success code 0 from no
                                  // code.
                                  m.SetErrorCode(0);
                              }),
        Encodes<ProtoPackage>("negative error code", errorMinusOne.c_str(),
                              [](auto& m) { m.SetErrorCode(-1); }),
        Encodes<ProtoPackage>("command and action 0 are left out", "1A 01 AA",
                              [](auto& m) { m.SetData(std::string("\xAA", 1)); }),
        Rewrites<ProtoPackage>("data then error code: the last wins", "1A 01 AA 20 07", "20 07",
                               [](const auto& m) {
                                   // The input holds both members, and the later one on the wire
                                   // takes over. The data reads as empty again and is not written
                                   // back, so the output is shorter than the input.
                                   EXPECT_EQ(m.ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
                                   EXPECT_EQ(m.ErrorCode(), 7);
                                   EXPECT_EQ(m.Data(), "");
                               }),
        Rewrites<ProtoPackage>("error code then data: the last wins", "20 07 1A 01 AA", "1A 01 AA",
                               [](const auto& m) {
                                   // The same rule with the order turned round, which shows that
                                   // position on the wire decides and not the field number.
                                   EXPECT_EQ(m.ResCase(), ProtoPackage::ResOneofCase::Data);
                                   EXPECT_EQ(m.Data(), "\xAA");
                                   EXPECT_EQ(m.ErrorCode(), 0);
                               }),
        Rewrites<ProtoPackage>(
            "error code 0 parses with its case", "08 01 10 14 20 00", "08 01 10 14 20 00",
            [](const auto& m) { EXPECT_EQ(m.ResCase(), ProtoPackage::ResOneofCase::ErrorCode); }),
        Rewrites<ProtoPackage>(
            "empty data parses with its case", "1A 00", "1A 00",
            [](const auto& m) { EXPECT_EQ(m.ResCase(), ProtoPackage::ResOneofCase::Data); }),
        Rewrites<ProtoPackage>("an undefined field 5 is kept", "28 01 08 01 10 02", "08 01 10 02 28 01",
                               [](const auto& m) {
                                   // Field 5 arrives first but is written last, since unknown
                                   // fields follow the declared ones. It does not disturb the
                                   // fields after it, and it leaves the oneof unset.
                                   EXPECT_EQ(m.Command(), 1);
                                   EXPECT_EQ(m.Action(), 2);
                                   EXPECT_EQ(m.ResCase(), ProtoPackage::ResOneofCase::None);
                               }),
        Encodes<RequestInitClientBean>("the client's initialisation body",
                                       "0A 07 70 72 6F 64 75 63 74 12 07 76 65 72 73 69 6F 6E 18 01 22 07 4E "
                                       "45 54 57 4F 52 4B 2A 02 56 4E "
                                       "32 02 56 4E 38 80 0A 40 D0 05 48 02 52 03 64 65 76",
                                       [](auto& m) {
                                           // A text is written as its length and then its
                                           // characters, so "product" becomes 07 and seven bytes.
                                           // The fields come out in the order 1 to 10.
                                           m.SetProductName("product");
                                           m.SetOsVersion("version");
                                           m.SetClientVersion(1);
                                           m.SetMacAddress("NETWORK");
                                           // This and the next field hold the same text, so in the
                                           // bytes they differ by their tags alone, 2A and 32.
                                           m.SetMobileCountryCode("VN");
                                           m.SetMobileNetworkCode("VN");
                                           // 1280 is 10 * 128 + 0, written low group first as 80
                                           // 0A. The height of 720 is 5 * 128 + 80, written as D0
                                           // 05.
                                           m.SetWidth(1280);
                                           m.SetHeight(720);
                                           m.SetPlatform(2);
                                           m.SetDeviceId("dev");
                                       }),
        Encodes<RequestInitClientBean>("imie", "5A 01 69", [](auto& m) { m.SetImie("i"); }),
        Encodes<InitClientResponseBean>(
            "every field", "08 01 12 01 61 1A 01 62 22 01 63 28 02 30 01 38 03 42 01 64 48 04 50 05",
            [](auto& m) {
                // Fields 1 to 10 in one message. The flag is an ordinary varint of 01, and the tag
                // 42 is 8 * 8 + 2, the last of the four texts.
                m.SetErrorCode(1);
                m.SetDescription("a");
                m.SetUrlDownload("b");
                m.SetLinkFanpage("c");
                m.SetServerTime(2);
                m.SetIsEnableIap(true);
                m.SetNewVersion(3);
                m.SetLinkStore("d");
                m.SetMoneyRewardAds(4);
                m.SetMoneyRewardLoginFB(5);
            }),
        Rewrites<InitClientResponseBean>("only moneyRewardAds", "48 88 27", "48 88 27",
                                         [](const auto& m) {
                                             // 88 27 is 8 + 39 * 128 = 5000. The fields that were
                                             // not on the wire read as their defaults: an empty
                                             // text, false and 0.
                                             EXPECT_EQ(m.MoneyRewardAds(), 5000);
                                             EXPECT_EQ(m.UrlDownload(), "");
                                             EXPECT_FALSE(m.IsEnableIap());
                                             EXPECT_EQ(m.NewVersion(), 0);
                                         }),
        Rewrites<DisconectBean>("disconnect notice", "08 03", "08 03",
                                [](const auto& m) { EXPECT_EQ(m.ErrorCode(), 3); }),
    });
}

// LoginResponseBean has field numbers above 15, whose tags no longer fit in one byte. A0 01 is
// 0x20 + 128 = 160 = 20 * 8, so field 20 as a varint; 9A 01 is 0x1A + 128 = 154 = 19 * 8 + 2, so
// field 19 with a length. An empty list message that is present still writes its tag and a length
// of 0.
TEST(WorkedBytesTest, UserMessage) {
    // The tag 78 is 15 * 8 + 0, the highest field number whose tag still fits in a single byte.
    const std::string notPlaying = Tagged("78", kMinusOne);
    RunWireCases({
        Encodes<LoginResponseBean>("game_id_playing -1", notPlaying.c_str(),
                                   [](auto& m) { m.SetGameIdPlaying(-1); }),
        Encodes<LoginResponseBean>("game_id_playing 61", "78 3D", [](auto& m) { m.SetGameIdPlaying(61); }),
        Encodes<LoginResponseBean>("isNewUser takes a two-byte tag", "A0 01 01",
                                   [](auto& m) { m.SetIsNewUser(true); }),
        Encodes<LoginResponseBean>("empty list_game_active", "9A 01 00",
                                   [](auto& m) { m.MutableListGameActive(); }),
        Encodes<LoginResponseBean>("list_game_active with one game", "9A 01 06 0A 04 08 3D 10 01",
                                   [](auto& m) {
                                       // Three levels deep: field 19 has length 06, inside it one
                                       // list element has length 04, and that element holds 08 3D
                                       // 10 01, game 61 and active. Add() returns the new element
                                       // itself, so it is filled in place.
                                       GameActiveInfoProto& game = m.MutableListGameActive().ListGame().Add();
                                       game.SetGameId(61);
                                       game.SetIsActive(true);
                                   }),
        Encodes<LoginResponseBean>("fields around the missing 7", "30 05 40 06",
                                   [](auto& m) {
                                       // Gold is field 6 and silver is field 8; the gap between
                                       // the tags 30 and 40 is field 7, which the message does not
                                       // declare.
                                       m.SetGold(5);
                                       m.SetSilver(6);
                                   }),
        Encodes<ListGameActiveProto>("one active game", "0A 04 08 3D 10 01",
                                     [](auto& m) {
                                         // These are the same six bytes that the login response
                                         // above wraps in its field 19, which shows that a
                                         // submessage is encoded exactly as it would be alone.
                                         GameActiveInfoProto& game = m.ListGame().Add();
                                         game.SetGameId(61);
                                         game.SetIsActive(true);
                                     }),
        Rewrites<LoginResponseBean>("field 7 is kept and written after field 21", "38 05 A8 01 02 08 01",
                                    "08 01 A8 01 02 38 05",
                                    [](const auto& m) {
                                        // The input is out of order: unknown field 7, then field
                                        // 21 under the tag A8 01, then field 1. The output has the
                                        // declared fields by number and the unknown one at the
                                        // end, even though 7 is lower than 21.
                                        EXPECT_EQ(m.ErrorCode(), 1);
                                        EXPECT_EQ(m.MoneyRewardLoginFB(), 2);
                                        EXPECT_EQ(m.GameIdPlaying(), 0);
                                    }),
        Rewrites<LoginResponseBean>("two list_game_active merge", "9A 01 04 0A 02 08 01 9A 01 04 0A 02 08 02",
                                    "9A 01 08 0A 02 08 01 0A 02 08 02",
                                    [](const auto& m) {
                                        // A submessage that occurs twice is merged, not replaced,
                                        // so its list receives the elements of both. Two bodies of
                                        // length 04 become one of length 08. The assertions stop
                                        // this check before a null pointer or an absent element
                                        // could be used.
                                        ASSERT_TRUE(m.HasListGameActive());
                                        ASSERT_EQ(m.ListGameActive()->ListGame().Count(), 2);
                                        EXPECT_EQ(m.ListGameActive()->ListGame()[0].GameId(), 1);
                                        EXPECT_EQ(m.ListGameActive()->ListGame()[1].GameId(), 2);
                                    }),
        Rewrites<UpdateGoldAndSilverResponseBean>("gold and silver", "08 05 18 07", "08 05 18 07",
                                                  [](const auto& m) {
                                                      // Gold is field 1 and silver is field 3. Field 2 is
                                                      // not declared, so when it is sent it is kept and
                                                      // written after field 3, and it does not affect
                                                      // either value. The two request messages that follow
                                                      // keep what they are sent in the same way.
                                                      EXPECT_EQ(m.Gold(), 5);
                                                      EXPECT_EQ(m.Silver(), 7);
                                                  }),
        Rewrites<UpdateGoldAndSilverResponseBean>("field 2 is kept", "08 05 10 05 18 07", "08 05 18 07 10 05",
                                                  [](const auto& m) { EXPECT_EQ(m.Silver(), 7); }),
        Rewrites<UpdateGoldAndSilverResponseBean>("no gold reads 0", "18 07", "18 07",
                                                  [](const auto& m) { EXPECT_EQ(m.Gold(), 0); }),
        Rewrites<LogoutRequestBean>("logout keeps what it is sent", "08 01 12 01 61", "08 01 12 01 61"),
        Rewrites<UpdateGoldAndSilverRequestBean>("money request keeps what it is sent", "10 02", "10 02"),
        Encodes<UpdateUserInfoRequestBean>("nickname only", "0A 03 61 62 63",
                                           [](auto& m) { m.SetNickName("abc"); }),
        Encodes<GetInfoOtherUserResponseBean>("is_friend", "58 01", [](auto& m) { m.SetIsFriend(true); }),
    });
}

// Number lists are written packed, under one tag with a byte length, but are read in either form.
// An empty list writes nothing at all, not even a tag. A false flag or a status of 0 is left out
// as well, so leaving a room is a message of zero bytes.
TEST(WorkedBytesTest, CardGame) {
    RunWireCases({
        Encodes<CreateRoomRequestProto>("room creation", "08 05 10 04",
                                        [](auto& m) {
                                            // Both values are below 128, so each takes one byte. A
                                            // room id of 300 further down needs two: 300 = 2 * 128
                                            // + 44, written as AC 02.
                                            m.SetLobbyId(5);
                                            m.SetCountPlayer(4);
                                        }),
        Encodes<UpdateListRoomRequestProto>("room list", "20 03", [](auto& m) { m.SetLobbyId(3); }),
        Encodes<UpdateListRoomRequestProto>("room ids", "0A 02 01 02",
                                            [](auto& m) {
                                                // 0A 02 is the tag and the byte length of the packed
                                                // list, and 01 02 are its two entries without tags
                                                // of their own.
                                                m.RoomIds().Add(1);
                                                m.RoomIds().Add(2);
                                            }),
        Encodes<JoinRoomRequestProto>("join room 300", "08 AC 02", [](auto& m) { m.SetRoomId(300); }),
        Encodes<LeaveRoomRequestProto>("stand up", "08 01", [](auto& m) { m.SetIsToViewer(true); }),
        Encodes<LeaveRoomRequestProto>("leave", "", [](auto& m) { m.SetIsToViewer(false); }),
        Encodes<LeaveRoomResponseProto>("left: status 0", "", [](auto& m) { m.SetStatus(0); }),
        Encodes<ListCardResponseProto>("three cards", "0A 03 00 33 0C",
                                       [](auto& m) {
                                           // Card 0 must be written: a lone number of 0 is left
                                           // out, but dropping a list entry would shorten the hand
                                           // and shift the others. 51 is 33 in hex and 12 is 0C.
                                           m.CardId().Add(0);
                                           m.CardId().Add(51);
                                           m.CardId().Add(12);
                                       }),
        Encodes<ListCardResponseProto>("no cards", "", [](auto&) {}),
        Rewrites<ListCardResponseProto>("cards unpacked", "08 00 08 33 08 0C", "0A 03 00 33 0C",
                                        [](const auto& m) {
                                            // Here each card has its own tag 08, and the order of
                                            // arrival is the order in the list. The case after
                                            // this mixes both forms in one input: the pieces are
                                            // joined and written back as one packed run.
                                            EXPECT_EQ(Values(m.CardId()), (std::vector<int32_t>{0, 51, 12}));
                                        }),
        Rewrites<ListCardResponseProto>("cards packed and unpacked", "0A 01 00 08 33 0A 01 0C",
                                        "0A 03 00 33 0C"),
        Rewrites<TurnCardSuitRequestProto>("turn with cards", "10 02 08 05 0A 01 06", "0A 02 05 06 10 02"),
        Encodes<OtherPlayerJoinRoomResponseProto>("player joins: avatar before nickName",
                                                  "08 07 12 01 78 18 02 20 E8 07 2A 02 61 62 30 01",
                                                  [](auto& m) {
                                                      // The setters run in another order than the fields
                                                      // are numbered, since the nickname is field 5 and
                                                      // the avatar field 2. The bytes must follow the
                                                      // numbers and not the calls.
                                                      m.SetPlayerId(7);
                                                      m.SetNickName("ab");
                                                      m.SetAvatar("x");
                                                      m.SetSlot(2);
                                                      m.SetMoney(1000);
                                                      m.SetIsViewer(true);
                                                      // Setting false is the same as not setting it, so no
                                                      // tag follows the 30 01 of the viewer flag.
                                                      m.SetIsVieweToPlayer(false);
                                                  }),
        Rewrites<OtherPlayerJoinRoomResponseProto>("nickName first on the wire",
                                                   "2A 02 61 62 08 07 12 01 78 18 02 20 E8 07 30 01",
                                                   "08 07 12 01 78 18 02 20 E8 07 2A 02 61 62 30 01",
                                                   [](const auto& m) {
                                                       // Reading does not depend on order: the nickname
                                                       // comes first in the input, and the rewritten bytes
                                                       // are back in field order.
                                                       EXPECT_EQ(m.NickName(), "ab");
                                                       EXPECT_EQ(m.Avatar(), "x");
                                                   }),
        Encodes<CardRoomInfoWhenJoinResponseProto>("empty lastCardSuit", "12 00",
                                                   [](auto& m) { m.MutableLastCardSuit(); }),
        Encodes<CardRoomInfoWhenJoinResponseProto>("empty listCardResume", "42 00",
                                                   [](auto& m) { m.MutableListCardResume(); }),
        Encodes<CardRoomInfoWhenJoinResponseProto>("players", "1A 02 08 01 1A 00",
                                                   [](auto& m) {
                                                       // Two elements, each with its own tag 1A. The second
                                                       // has nothing set and is written as 1A 00, because
                                                       // leaving it out would change the number of players.
                                                       // The two cases before this show the same for a
                                                       // submessage that is present but empty.
                                                       m.Player().Add().SetPlayerId(1);
                                                       m.Player().Add();
                                                   }),
        Encodes<CardRoomStartGameResponseProto>("start with cards", "08 01 12 03 0A 01 00",
                                                [](auto& m) {
                                                    m.SetPlayerIdFirstTurn(1);
                                                    // The submessage is created on first use, so it can
                                                    // be filled in one chain. 12 03 wraps the packed
                                                    // list 0A 01 00, whose single entry is card 0.
                                                    m.MutableLastCardSuit().CardId().Add(0);
                                                }),
        Encodes<PlayerRecordDetailResponseProto>("empty cards", "2A 00", [](auto& m) { m.MutableCards(); }),
        Encodes<CardLobbyInfoResponseProto>("rooms", "2A 02 08 01 30 02",
                                            [](auto& m) {
                                                // Rooms are field 5 and the group is field 6, so a
                                                // room's bytes 08 01 sit behind 2A 02, and the group
                                                // follows as 30 02.
                                                m.Rooms().Add().SetRoomId(1);
                                                m.SetGroupId(2);
                                            }),
        Encodes<CardGameInfoResponseProto>("lobbies", "0A 02 08 01 10 05",
                                           [](auto& m) {
                                               // The lobby list is field 1 and the total is field
                                               // 2. The lobby's own field 1 is also tagged 08, but
                                               // it lies inside the length of 0A 02 and so cannot
                                               // be mistaken for an outer field.
                                               m.Lobby().Add().SetLobbyId(1);
                                               m.SetTotalPlayer(5);
                                           }),
        Encodes<GameRecordDetailResponseProto>("records", "1A 03 0A 01 61",
                                               [](auto& m) { m.Players().Add().SetPlayerId("a"); }),
    });
}

TEST(WorkedBytesTest, PokerGame) {
    // The fold is sent as a bet of -1 in field 2, which costs eleven bytes with the tag. A check
    // is a bet of 0 and therefore an empty message. The case below points into this string.
    const std::string fold = Tagged("10", kMinusOne);
    RunWireCases({
        Encodes<PokerPlayerPutBackInfo>("put back", "08 07 80 01 F4 03",
                                        [](auto& m) {
                                            // The chip amount is field 16, the first number to
                                            // need a two-byte tag: 16 * 8 = 128, written as 80 01.
                                            // 500 is 3 * 128 + 116, written as F4 03.
                                            m.SetPlayerId(7);
                                            m.SetPutBackPlayerChip(500);
                                        }),
        Encodes<PokerTableInfoResponseProto>("dealer id is written last", "08 02 70 09",
                                             [](auto& m) {
                                                 // The dealer's id is field 14, with tag 70, so it
                                                 // comes after everything else this test sets on the
                                                 // table.
                                                 m.SetDealerPosition(2);
                                                 m.SetDealerPlayerId(9);
                                             }),
        Encodes<PokerTableInfoResponseProto>("with the small blind player", "08 02 10 04 70 09",
                                             [](auto& m) {
                                                 m.SetDealerPosition(2);
                                                 m.SetDealerPlayerId(9);
                                                 // Set last but written in the middle, since this is
                                                 // field 2, between the position in field 1 and the
                                                 // dealer's id in field 14.
                                                 m.SetSbPlayerId(4);
                                             }),
        Encodes<PokerTableInfoResponseProto>("totalTimeOut", "65 00 00 70 41",
                                             [](auto& m) { m.SetTotalTimeOut(15.0f); }),
        Encodes<PoKerJoinRoomResponseProto>("isResume", "80 01 01", [](auto& m) { m.SetIsResume(1); }),
        Encodes<PoKerJoinRoomResponseProto>("listCardResume", "8A 01 03 0A 01 00",
                                            [](auto& m) { m.MutableListCardResume().CardId().Add(0); }),
        Encodes<PoKerJoinRoomResponseProto>("timeout", "45 00 00 80 3F", [](auto& m) { m.SetTimeout(1.0f); }),
        Encodes<PoKerJoinRoomResponseProto>("pots and players", "62 02 01 02 6A 02 08 03",
                                            [](auto& m) {
                                                // The pots are a packed number list in field 12,
                                                // under one tag 62. The players are messages, which
                                                // cannot be packed, so each one gets its own tag 6A,
                                                // field 13.
                                                m.Pots().Add(1);
                                                m.Pots().Add(2);
                                                m.Player().Add().SetPlayerId(3);
                                            }),
        Encodes<PoKerJoinRoomResponseProto>("info and community cards", "1A 00 52 00",
                                            [](auto& m) {
                                                // Both calls are made for their effect alone: asking
                                                // for the mutable submessage makes it present. 1A 00
                                                // is field 3 and 52 00 is field 10, each with a
                                                // length of 0.
                                                m.MutableInfo();
                                                m.MutableCommunityCards();
                                            }),
        Rewrites<PoKerJoinRoomResponseProto>("pots unpacked", "60 01 60 02", "62 02 01 02"),
        Encodes<PokerBetResponseProto>("pots", "32 03 64 C8 01",
                                       [](auto& m) {
                                           // The length counts bytes and not entries: 100 takes
                                           // one byte, 64, while 200 takes two, C8 01, so two pots
                                           // give a length of 3.
                                           m.Pots().Add(100);
                                           m.Pots().Add(200);
                                       }),
        Rewrites<PokerBetResponseProto>("pots unpacked", "30 64 30 C8 01", "32 03 64 C8 01",
                                        [](const auto& m) {
                                            // The unpacked input repeats the tag 30, field 6 as a
                                            // varint. The output uses 32, the same field with a
                                            // length, so the two forms differ in wire type but not
                                            // in field number.
                                            EXPECT_EQ(Values(m.Pots()), (std::vector<int64_t>{100, 200}));
                                        }),
        Encodes<PokerBetResponseProto>("timeOut 15", "15 00 00 70 41", [](auto& m) { m.SetTimeOut(15.0f); }),
        Encodes<PokerBetResponseProto>("bet info, new cards and a put-back",
                                       "22 02 08 01 6A 03 0A 01 00 72 02 08 02",
                                       [](auto& m) {
                                           // Bet info is field 4, the new cards field 13 and the
                                           // put-back list field 14. The card bytes 6A 03 0A 01 00
                                           // hold a submessage around a packed list with card 0.
                                           m.MutableBetInfo().SetPlayerId(1);
                                           m.MutableNewCards().CardId().Add(0);
                                           m.PutbackMoney().Add().SetPlayerId(2);
                                       }),
        Encodes<PokerFinishGamePotProto>("pot with two winners", "08 E8 07 12 02 03 05",
                                         [](auto& m) {
                                             // 08 E8 07 is the chip amount of 1000, and 12 02 03
                                             // 05 is the packed list of winners, players 3 and 5
                                             // in the order they were added.
                                             m.SetChip(1000);
                                             m.WinPlayers().Add(3);
                                             m.WinPlayers().Add(5);
                                         }),
        Rewrites<PokerFinishGamePotProto>("winners unpacked", "10 03 10 05", "12 02 03 05"),
        Encodes<PokerFinishGameResponseProto>("finish", "12 00 1A 00 22 01 04 2A 00 30 01",
                                              [](auto& m) {
                                                  // Shows the kinds of field that can be empty side by
                                                  // side: a present submessage gives 12 00, a default
                                                  // pot 1A 00 and a default player 2A 00. The ids of
                                                  // the standing players are numbers, so they are
                                                  // packed as 22 01 04.
                                                  m.MutableCommunityCards();
                                                  m.Pots().Add();
                                                  m.StandPlayerIds().Add(4);
                                                  m.Players().Add();
                                                  m.SetNormalFinish(true);
                                              }),
        Rewrites<PokerFinishGameResponseProto>("stand ids unpacked", "20 04", "22 01 04"),
        Encodes<PokerLitePlayerInfoProto>("cards and best cards", "1A 00 2A 00",
                                          [](auto& m) {
                                              // Two submessages of this player, field 3 and field
                                              // 5. Each is present and empty, and each keeps its
                                              // own tag, so a reader can tell which of them was
                                              // there.
                                              m.MutableCards();
                                              m.MutableBestCards();
                                          }),
        Encodes<PokerRequestBetProto>("fold", fold.c_str(), [](auto& m) { m.SetNewBetMoney(-1); }),
        Encodes<PokerRequestBetProto>("check", "", [](auto& m) { m.SetNewBetMoney(0); }),
        Encodes<PokerRequestBetProto>("bet 1000", "10 E8 07", [](auto& m) { m.SetNewBetMoney(1000); }),
        Encodes<PokerStartGameResponseProto>("turnTimeOut 10", "3D 00 00 20 41",
                                             [](auto& m) { m.SetTurnTimeOut(10.0f); }),
        Encodes<PokerStartGameResponseProto>("hole cards", "12 03 0A 01 00",
                                             [](auto& m) { m.MutableListCard().CardId().Add(0); }),
        Rewrites<PokerRequestBetProto>("field 1 is kept and written after", "08 05 10 01", "10 01 08 05",
                                       [](const auto& m) { EXPECT_EQ(m.NewBetMoney(), 1); }),
        Rewrites<PokerPlayerPutBackInfo>("fields 2 to 15 are kept", "10 05 78 06 08 07 80 01 F4 03",
                                         "08 07 80 01 F4 03 10 05 78 06",
                                         [](const auto& m) {
                                             // Fields 2 and 15 lie between the two declared
                                             // numbers, 1 and 16, yet they are written after both,
                                             // in the order in which they arrived. Without that
                                             // rule the message could not pass through unchanged
                                             // in content.
                                             EXPECT_EQ(m.PlayerId(), 7);
                                             EXPECT_EQ(m.PutBackPlayerChip(), 500);
                                         }),
        Encodes<PokerBuyInResponseProto>("buy-in", "08 01 10 02 18 03 20 04",
                                         [](auto& m) {
                                             // Four numbers in fields 1 to 4, with a different
                                             // value in each, so that two swapped fields would
                                             // show up in the bytes.
                                             m.SetPlayerId(1);
                                             m.SetMoneyBuyIn(2);
                                             m.SetChip(3);
                                             m.SetErrorCode(4);
                                         }),
        Encodes<PokerJoinViewerToPlayerRequestProto>("sit down", "08 03 10 E8 07",
                                                     [](auto& m) {
                                                         // The slot is field 1 and the buy-in field 2; 1000
                                                         // again appears as E8 07.
                                                         m.SetSlotId(3);
                                                         m.SetMoneyBuyIn(1000);
                                                     }),
    });
}

// Payment texts and raw content. The content data starts with a zero byte, so it is built with an
// explicit length of 2; as a plain C string it would end before its first byte. A reward of 0 is
// left out, while 5000 is written as 88 27.
TEST(WorkedBytesTest, Shop) {
    // Long enough that the length itself needs two bytes: 300 is 2 * 128 + 44, which gives AC 02
    // after the tag 1A.
    const std::string longText(300, 'x');
    // The expected hex is put together from the fixed head and the printed text, so that 300 bytes
    // need not be spelled out. The string must outlive the call below, because the case stores a
    // pointer to its characters.
    const std::string longReport = "0A 03 69 61 70 1A AC 02 " + ToHex(longText);
    RunWireCases({
        Encodes<ProcessPaymentGoogleRequestBean>("purchase report", "0A 03 69 61 70 12 01 73 1A 01 6A",
                                                 [](auto& m) {
                                                     // Set in reverse on purpose of the field numbers:
                                                     // the item type is field 1, the signature field 2
                                                     // and the JSON text field 3, and that is how they
                                                     // are written.
                                                     m.SetJsondata("j");
                                                     m.SetSignature("s");
                                                     m.SetItemtype("iap");
                                                 }),
        Encodes<ProcessPaymentGoogleRequestBean>("no signature", "0A 03 69 61 70 1A 01 6A",
                                                 [](auto& m) {
                                                     // With no signature set, the tag 12 does not appear,
                                                     // and field 3 follows field 1 directly.
                                                     m.SetItemtype("iap");
                                                     m.SetJsondata("j");
                                                 }),
        Encodes<ProcessPaymentGoogleRequestBean>("a 300-byte text", longReport.c_str(),
                                                 [longText](auto& m) {
                                                     // The lambda captures its own copy of the long text,
                                                     // while the expected bytes are still read through
                                                     // the pointer into longReport.
                                                     m.SetItemtype("iap");
                                                     m.SetJsondata(longText);
                                                 }),
        Encodes<ProcessPaymentAppleRequestBean>(
            "content data", "22 02 00 FF", [](auto& m) { m.SetContentData(std::string("\x00\xFF", 2)); }),
        Encodes<WatchAdsResponseBean>("video reward", "08 88 27", [](auto& m) { m.SetMoneyReward(5000); }),
        Encodes<ClaimLoginFBResponseBean>("facebook reward 0", "", [](auto& m) { m.SetMoneyReward(0); }),
        Rewrites<ProcessPaymentErrorBean>("failure", "08 03 10 01", "08 03 10 01",
                                          [](const auto& m) { EXPECT_EQ(m.ErrorCode(), 3); }),
        Rewrites<ProcessPaymentIAPResponseBean>("success", "08 02 12 02 6F 6B", "08 02 12 02 6F 6B",
                                                [](const auto& m) { EXPECT_EQ(m.Message(), "ok"); }),
    });
}

// Pots are 64-bit numbers, and 2^32 checks that nothing is cut to 32 bits. Four bytes of 80 stand
// for 28 zero bits, and the final 10 adds 16 * 2^28 = 2^32. The shift starts from an int64_t,
// since shifting a 32-bit int by 32 is undefined.
TEST(WorkedBytesTest, Common) {
    RunWireCases({
        Encodes<ChatRequestBean>("chat", "0A 02 68 69", [](auto& m) { m.SetMessage("hi"); }),
        Encodes<ChatRequestBean>("empty chat", "", [](auto& m) { m.SetMessage(""); }),
        Encodes<ChatResponseBean>("chat line", "08 07 12 02 68 69 22 03 61 62 63",
                                  [](auto& m) {
                                      // The nickname is field 4, with tag 22. The error code in
                                      // field 3 is not set, so nothing stands between the message
                                      // and the nickname.
                                      m.SetUserId(7);
                                      m.SetMessage("hi");
                                      m.SetNickname("abc");
                                  }),
        Encodes<ChatResponseBean>("time and avatar", "18 01 30 E8 07 38 02",
                                  [](auto& m) {
                                      // The remaining fields of the same message: the error code
                                      // in field 3, the time in field 6 and the avatar in field 7.
                                      m.SetErrorCode(1);
                                      m.SetTime(1000);
                                      m.SetAvatarId(2);
                                  }),
        Rewrites<ChatResponseBean>("field 5 is kept and written after field 7", "08 07 28 09 38 02",
                                   "08 07 38 02 28 09",
                                   [](const auto& m) {
                                       // Field 5 is the gap between the nickname and the time. It
                                       // is kept but moves behind field 7, and the values around
                                       // it are read as usual.
                                       EXPECT_EQ(m.UserId(), 7);
                                       EXPECT_EQ(m.AvatarId(), 2);
                                   }),
        Encodes<JackpotInfoByStakeResponse>("two lobbies, the second empty",
                                            "0A 07 08 3D 10 88 27 18 64 0A 00",
                                            [](auto& m) {
                                                // The first lobby is seven bytes long: two for game
                                                // 61, three for the pot of 5000 and two for the
                                                // stake of 100. The reference is last used before
                                                // the second Add(), so it does not matter whether
                                                // the list moves its elements.
                                                JackpotLobbyStakeInfoResponse& first = m.Lobbies().Add();
                                                first.SetGameId(61);
                                                first.SetPot(5000);
                                                first.SetStake(100);
                                                // An element with nothing set still counts, as 0A
                                                // 00.
                                                m.Lobbies().Add();
                                            }),
        Encodes<JackpotLobbyStakeInfoResponse>("pot above 32 bits", "10 80 80 80 80 10",
                                               [](auto& m) { m.SetPot(int64_t{1} << 32); }),
        Encodes<CCUResponse>("online counts", "08 01 10 02",
                             [](auto& m) {
                                 // Two plain counters in fields 1 and 2.
                                 m.SetCcu(1);
                                 m.SetCcuIngame(2);
                             }),
    });
}

// Zero is left out even where it is a real choice: game 0 and offset 0 write nothing, and the
// reader gets 0 back as the default.
TEST(WorkedBytesTest, BaseGame) {
    RunWireCases({
        Encodes<JoinGameRequest>("poker", "08 3D", [](auto& m) { m.SetGameId(61); }),
        Encodes<JoinGameRequest>("game 0", "", [](auto& m) { m.SetGameId(0); }),
        Encodes<ListGameRecordRequestProto>("offset 0", "10 14", [](auto& m) { m.SetLimit(20); }),
        Encodes<ListGameRecordRequestProto>("offset 20", "08 14 10 14",
                                            [](auto& m) {
                                                // Offset and limit are both 20, 14 in hex, so the
                                                // tags 08 and 10 are what tells them apart. In the
                                                // case before this, the offset of 0 leaves the limit
                                                // alone on the wire.
                                                m.SetOffset(20);
                                                m.SetLimit(20);
                                            }),
        Encodes<ListGameRecordResponseProto>("a lost game", "0A 0D 08 64 10 8C FC FF FF FF FF FF FF FF 01",
                                             [](auto& m) {
                                                 // -500 is written as a 64-bit two's complement
                                                 // number. Its low seven bits are 0x0C, giving 8C,
                                                 // the next seven are 0x7C, giving FC, and the rest
                                                 // is ones, ten bytes in total. With its tag and the
                                                 // two bytes of the stake, the record is 13 bytes
                                                 // long, 0D.
                                                 GameRecordResponseProto& record = m.ListRecords().Add();
                                                 record.SetStakeMoney(100);
                                                 record.SetMoneyWin(-500);
                                             }),
        Encodes<ListGameRecordResponseProto>("no records", "", [](auto&) {}),
        Encodes<GameRecordResponseProto>("room session", "18 01 22 01 73",
                                         [](auto& m) {
                                             // The end time is field 3 and the session id is a
                                             // text in field 4; the stake and the winnings are 0
                                             // and leave no bytes.
                                             m.SetTimeEnd(1);
                                             m.SetRoomSessionId("s");
                                         }),
    });
}

// Unknown fields of both kinds are covered here. For 10 01 the parser keeps a varint, and for 1A
// 01 61 it keeps the length and the text, so both can be written back byte for byte after the
// declared field.
TEST(WorkedBytesTest, FeatureRankingNewsAndInbox) {
    // The tag 38 is field 7, and the local must outlive the call because its case points into it.
    const std::string timestamp = Tagged("38", kMinusOne);
    RunWireCases({
        Encodes<SendInboxMessageRequestBean>("send", "08 07 22 01 61",
                                             [](auto& m) {
                                                 // The id is field 1 and the title field 4. The empty
                                                 // content is set but writes nothing, since a text
                                                 // without presence is left out when it is empty.
                                                 m.SetToId(7);
                                                 m.SetTitle("a");
                                                 m.SetContent("");
                                             }),
        Encodes<RankingResponse>("two ranks, the second empty", "0A 04 08 01 38 02 0A 00",
                                 [](auto& m) {
                                     // The first entry is four bytes long, user 1 in field 1 and
                                     // rank 2 in field 7. The second has nothing set and is still
                                     // written as 0A 00, so the number of ranks survives.
                                     RankUserInfo& first = m.ListUser().Add();
                                     first.SetUserId(1);
                                     first.SetRank(2);
                                     m.ListUser().Add();
                                 }),
        Encodes<InboxMessageBean>("read", "40 01", [](auto& m) { m.SetIsRead(true); }),
        Encodes<InboxMessageBean>("timestamp -1", timestamp.c_str(), [](auto& m) { m.SetTimestamp(-1); }),
        Encodes<InboxMessageBean>("every field",
                                  "08 01 12 01 61 1A 01 62 22 01 63 2A 01 64 30 02 38 03 40 01",
                                  [](auto& m) {
                                      // Fields 1 to 8 in one message, with a different letter in
                                      // each text, so that a swap of sender, receiver, title or
                                      // content would change the bytes.
                                      m.SetInboxId(1);
                                      m.SetFrom("a");
                                      m.SetTo("b");
                                      m.SetTitle("c");
                                      m.SetContent("d");
                                      m.SetActionCode(2);
                                      m.SetTimestamp(3);
                                      m.SetIsRead(true);
                                  }),
        Rewrites<RankUserInfo>("field 5 is kept", "28 09 08 01", "08 01 28 09",
                               [](const auto& m) { EXPECT_EQ(m.UserId(), 1); }),
        Rewrites<SendInboxMessageRequestBean>("fields 2 and 3 are kept", "10 01 1A 01 61 08 07",
                                              "08 07 10 01 1A 01 61"),
        Rewrites<SendInboxMessageResponseBean>("inbox_message twice merges", "1A 02 08 05 1A 02 40 01",
                                               "1A 04 08 05 40 01",
                                               [](const auto& m) {
                                                   // Each occurrence carries one field, the id in the
                                                   // first and the read flag in the second. After the
                                                   // merge both are there, in a single submessage whose
                                                   // length is 2 + 2 = 4. Replacing instead of merging
                                                   // would lose the id.
                                                   ASSERT_TRUE(m.HasInboxMessage());
                                                   EXPECT_EQ(m.InboxMessage()->InboxId(), 5);
                                                   EXPECT_TRUE(m.InboxMessage()->IsRead());
                                               }),
        Encodes<SendInboxMessageResponseBean>("empty inbox_message", "1A 00",
                                              [](auto& m) { m.MutableInboxMessage(); }),
        Encodes<SendInboxMessageResponseBean>("no inbox_message", "", [](auto&) {}),
        Encodes<NewsInfoBean>("news", "08 01 30 01",
                              [](auto& m) {
                                  // The id is field 1 and the read flag field 6; the fields in
                                  // between are not set and leave no gap in the bytes.
                                  m.SetNewsId(1);
                                  m.SetIsRead(true);
                              }),
        Encodes<ListNewsResponseBean>("news list", "0A 00 0A 02 08 02",
                                      [](auto& m) {
                                          // The empty item comes first here, so the test also
                                          // shows that a default element keeps its position and is
                                          // not moved or skipped.
                                          m.ListNews().Add();
                                          m.ListNews().Add().SetNewsId(2);
                                      }),
        Encodes<ListInboxMessageResponseBean>("inbox list", "0A 00",
                                              [](auto& m) { m.ListInboxMessage().Add(); }),
        Encodes<RemoveInboxMessageResponseBean>("removed", "08 01 12 01 61 18 02",
                                                [](auto& m) {
                                                    // A full reply: a number, a text and another number
                                                    // in fields 1 to 3.
                                                    m.SetErrorCode(1);
                                                    m.SetDescription("a");
                                                    m.SetInboxId(2);
                                                }),
    });
}

// Also covers a field that arrives with the wrong wire type: 10 01 is field 2 as a varint, while
// the friend list in field 2 needs a length. The parser treats it as unknown, so the list stays
// empty and the bytes are written back unchanged.
TEST(WorkedBytesTest, FeaturePushAndFriends) {
    // The tag 30 is field 6. The priority is a number that may be negative, and -1 again takes the
    // ten-byte form.
    const std::string priority = Tagged("30", kMinusOne);
    RunWireCases({
        Encodes<PushTextRunBean>("empty push", "", [](auto& m) { m.SetForceShow(false); }),
        Encodes<PushTextRunBean>("items before forceShow", "0A 00 10 01",
                                 [](auto& m) {
                                     // The flag is set first but is field 2, so the item from
                                     // field 1 stands in front of it. Without the item, a false
                                     // flag gives an empty message.
                                     m.SetForceShow(true);
                                     m.PushMessage().Add();
                                 }),
        Encodes<FindFriendRequestBean>("friend 0", "", [](auto& m) { m.SetFriendId(0); }),
        Encodes<AcceptFriendResponseBean>("accepted", "10 07",
                                          [](auto& m) {
                                              // An error code of 0 is the default and is left out,
                                              // so a successful reply holds just the friend's id
                                              // in field 2.
                                              m.SetErrorCode(0);
                                              m.SetFriendId(7);
                                          }),
        Encodes<FriendInfoBean>("gold and facebook", "30 01 38 01",
                                [](auto& m) {
                                    // Gold is field 6 and the Facebook flag field 7. Field 4 is
                                    // not declared in this message, and a case below shows it
                                    // being kept behind field 1.
                                    m.SetGold(1);
                                    m.SetIsFacebookFriend(true);
                                }),
        Encodes<ListFriendBean>("one default friend", "12 00", [](auto& m) { m.ListFriends().Add(); }),
        Rewrites<FriendInfoBean>("field 4 is kept", "20 05 08 01", "08 01 20 05",
                                 [](const auto& m) { EXPECT_EQ(m.FriendId(), 1); }),
        Rewrites<OtherAcceptFriendBean>("field 1 is kept", "08 03 10 09", "10 09 08 03",
                                        [](const auto& m) { EXPECT_EQ(m.FriendId(), 9); }),
        Rewrites<ListFriendBean>("field 2 as a varint is kept", "10 01", "10 01",
                                 [](const auto& m) { EXPECT_EQ(m.ListFriends().Count(), 0); }),
        Rewrites<ListFriendBean>("two lists end to end", "08 01 12 02 08 01 08 02 12 02 08 02",
                                 "08 02 12 02 08 01 12 02 08 02",
                                 [](const auto& m) {
                                     // Two encoded lists laid end to end read as one message: the
                                     // later error code 2 replaces 1, and the friends of both are
                                     // kept in order. In the case after this the second part has
                                     // no error code, because 0 is not written, so the first
                                     // part's 1 stays.
                                     EXPECT_EQ(m.ErrorCode(), 2);
                                     ASSERT_EQ(m.ListFriends().Count(), 2);
                                     EXPECT_EQ(m.ListFriends()[1].FriendId(), 2);
                                 }),
        Rewrites<ListFriendBean>("a zero error code does not clear the first", "08 01 12 00 12 00",
                                 "08 01 12 00 12 00", [](const auto& m) { EXPECT_EQ(m.ErrorCode(), 1); }),
        Encodes<PushDialogItemBean>("showTime above 32 bits", "28 80 80 80 80 10",
                                    [](auto& m) { m.SetShowTime(int64_t{1} << 32); }),
        Encodes<PushDialogItemBean>("priority -1", priority.c_str(), [](auto& m) { m.SetPriority(-1); }),
        Encodes<OtherRequestAddFriendBean>("request", "08 01 12 01 61",
                                           [](auto& m) {
                                               // The friend's id is field 1 and the nickname field
                                               // 2.
                                               m.SetFriendId(1);
                                               m.SetNickName("a");
                                           }),
    });

    // The one-field requests and the two-field replies read each other's bytes.
    AddFriendRequestBean add;
    // The bytes are 08 07 and name no message type, so another message that has its id in field 1
    // reads the same value. Moving that field in one of these requests would break this.
    add.SetFriendId(7);
    const std::string request = add.ToByteString();
    EXPECT_EQ(ParseBytes<FindFriendRequestBean>(request).FriendId(), 7);
    EXPECT_EQ(ParseBytes<AcceptFriendRequestBean>(request).FriendId(), 7);
    EXPECT_EQ(ParseBytes<DeclineFriendRequestBean>(request).FriendId(), 7);
    EXPECT_EQ(ParseBytes<RemoveFriendRequestBean>(request).FriendId(), 7);
    AddFriendResponseBean added;
    // The replies agree on two numbers, the error code in field 1 and the id in field 2, and the
    // bytes are 08 01 10 07.
    added.SetErrorCode(1);
    added.SetFriendId(7);
    const std::string reply = added.ToByteString();
    EXPECT_EQ(ParseBytes<AcceptFriendResponseBean>(reply).FriendId(), 7);
    EXPECT_EQ(ParseBytes<DeclineFriendResponseBean>(reply).ErrorCode(), 1);
    EXPECT_EQ(ParseBytes<RemoveFriendResponseBean>(reply).FriendId(), 7);

    // Merging a false forceShow keeps true; items are appended.
    PushDialogBean target;
    target.SetForceShow(true);
    target.PushMessage().Add().SetLevel(1);
    // Its flag is left false, which counts as not set, so merging can turn the flag on but never
    // off.
    PushDialogBean other;
    other.PushMessage().Add().SetLevel(2);
    target.MergeFrom(other);
    EXPECT_TRUE(target.ForceShow());
    // An assertion that ends the test, because the next line reads the second item and needs it to
    // exist.
    ASSERT_EQ(target.PushMessage().Count(), 2);
    EXPECT_EQ(target.PushMessage()[1].Level(), 2);
}

// Several of these messages have nothing set, or just a default, and must come out as zero bytes.
// WheelRequestSpin is also given a field it does not declare: the field is kept, and it makes the
// message unequal to an empty one.
TEST(WorkedBytesTest, MiniGame) {
    // The tag 08 is field 1. The string stays alive here because the case for error -1 points into
    // it.
    const std::string errorMinusOne = Tagged("08", kMinusOne);
    RunWireCases({
        Encodes<WheelRequestInfo>("empty request", "", [](auto&) {}),
        Encodes<WheelRequestSpin>("empty spin", "", [](auto&) {}),
        Rewrites<WheelRequestSpin>("spin keeps a field it does not declare", "08 01", "08 01",
                                   [](const auto& m) { EXPECT_FALSE(m == WheelRequestSpin{}); }),
        Encodes<PromoteCodeResponseBean>("error 0", "", [](auto& m) { m.SetErrorCode(0); }),
        Encodes<GiftCodeRequestUse>("empty code", "", [](auto& m) { m.SetCode(""); }),
        Encodes<WheelResponseInfo>("nothing set", "", [](auto&) {}),
        Encodes<WheelItemInfoBean>("item", "08 03 10 01 28 88 27 38 19 40 02",
                                   [](auto& m) {
                                       // The bytes hold fields 1, 2, 5, 7 and 8: item 3, wheel 1,
                                       // reward 5000 as 88 27, rate 25 as 19 and index 2.
                                       m.SetItemId(3);
                                       m.SetWheelId(1);
                                       m.SetItemReward(5000);
                                       m.SetRate(25);
                                       m.SetIndex(2);
                                       // The two empty texts and the currency of 0 are set to show
                                       // that setting a default is the same as leaving it alone;
                                       // none of the three appears in the bytes.
                                       m.SetName("");
                                       m.SetItemProductId("");
                                       m.SetCurrency(0);
                                   }),
        Encodes<WheelResponseInfo>("one item in the second list", "08 02 22 02 08 01",
                                   [](auto& m) {
                                       // The ticket count is field 1 and the second list field 4,
                                       // so its item stands behind 22 02. The first list is empty
                                       // and writes nothing.
                                       m.SetTicketWheel(2);
                                       m.ListItem2().Add().SetItemId(1);
                                   }),
        Rewrites<WheelResponseInfo>("lists in any order", "1A 00 22 00 1A 00", "1A 00 1A 00 22 00",
                                    [](const auto& m) {
                                        // The elements of two lists arrive mixed, fields 3, 4 and
                                        // 3. Each goes to the list of its own field, and the
                                        // output groups them: both from field 3, then the one from
                                        // field 4. The order within a list is kept, the order
                                        // between lists is not.
                                        EXPECT_EQ(m.ListItem1().Count(), 2);
                                        EXPECT_EQ(m.ListItem2().Count(), 1);
                                        EXPECT_EQ(m.ListItem3().Count(), 0);
                                    }),
        Rewrites<WheelResponseInfo>("field 3 as a varint is kept", "18 05", "18 05",
                                    [](const auto& m) { EXPECT_EQ(m.ListItem1().Count(), 0); }),
        Encodes<GiftCodeRequestUse>("code", "0A 03 61 62 63", [](auto& m) { m.SetCode("abc"); }),
        Encodes<GiftCodeResponseUse>("gift rewards", "18 E8 07 28 01",
                                     [](auto& m) {
                                         // The gold reward is field 3 and the ticket count field
                                         // 5, under the tags 18 and 28.
                                         m.SetGoldReward(1000);
                                         m.SetTicketWheel(1);
                                     }),
        Encodes<RewardPromoteCodeFromOtherFriend>("promotion rewards", "18 E8 07 28 01",
                                                  [](auto& m) {
                                                      // The same values give the same bytes as the gift
                                                      // code above, because both messages use the same
                                                      // numbers for these fields. The check after the
                                                      // table relies on this.
                                                      m.SetGoldReward(1000);
                                                      m.SetTicketWheel(1);
                                                  }),
        Encodes<PromoteCodeResponseBean>("error -1", errorMinusOne.c_str(),
                                         [](auto& m) { m.SetErrorCode(-1); }),
        Encodes<WheelUserHistoryData>("session above 32 bits", "08 80 80 80 80 10",
                                      [](auto& m) { m.SetSessionId(int64_t{1} << 32); }),
        Encodes<WheelResponseResultSpin>("session above 32 bits", "10 80 80 80 80 10",
                                         [](auto& m) { m.SetSessionId(int64_t{1} << 32); }),
        Rewrites<WheelUserHistoryResponse>("two histories end to end", "0A 02 08 01 0A 02 08 02",
                                           "0A 02 08 01 0A 02 08 02",
                                           [](const auto& m) {
                                               // A repeated message grows by one for each
                                               // occurrence, unlike a single submessage, which
                                               // would be merged into one. That is why the output
                                               // still has two tags.
                                               ASSERT_EQ(m.ListWheelHistory().Count(), 2);
                                               EXPECT_EQ(m.ListWheelHistory()[1].SessionId(), 2);
                                           }),
        Encodes<PromoteCodeRequestBean>("promotion code", "0A 01 61", [](auto& m) { m.SetPromoteCode("a"); }),
    });

    // Passes the bytes of one reward message to the other. This works as long as both keep gold in
    // field 3 and the ticket in field 5, so a renumbering in either one shows up here.
    const GiftCodeResponseUse gift = ParseBytes<GiftCodeResponseUse>(Hex("18 E8 07 28 01"));
    const RewardPromoteCodeFromOtherFriend reward =
        ParseBytes<RewardPromoteCodeFromOtherFriend>(gift.ToByteString());
    EXPECT_EQ(reward.GoldReward(), 1000);
    EXPECT_EQ(reward.TicketWheel(), 1);
}

// The declared fields used in LobbyStakeInfo and LobbyPotResponse start at 2. A stake with nothing
// set is an empty message, and a field set alone writes its own tag and value and no filler for
// the others.
TEST(WorkedBytesTest, JackpotGame) {
    RunWireCases({
        Encodes<JoinLobbyRequest>("join", "08 07", [](auto& m) { m.SetLobbyId(7); }),
        Encodes<LobbyStakeInfo>("steps", "10 64 18 E8 07 20 88 27 28 64",
                                [](auto& m) {
                                    // Fields 2 to 5 in order: step 100 as 64, default 1000 as E8
                                    // 07, maximum 5000 as 88 27 and minimum 100 as 64. The maximum
                                    // is field 4 and comes before the minimum in field 5.
                                    m.SetStepMoney(100);
                                    m.SetDefaultStep(1000);
                                    m.SetMaxStep(5000);
                                    m.SetMinStep(100);
                                }),
        Encodes<LobbyStakeInfo>("step money only", "10 64", [](auto& m) { m.SetStepMoney(100); }),
        Encodes<LobbyStakeInfo>("all zero", "", [](auto&) {}),
        Encodes<LobbyPotResponse>("pot above 32 bits", "10 03 18 80 80 80 80 10",
                                  [](auto& m) {
                                      // The lobby is field 2 and the pot field 3. The pot of 2^32
                                      // takes five bytes and would read as 0 if it were cut to 32
                                      // bits.
                                      m.SetLobbyId(3);
                                      m.SetPot(int64_t{1} << 32);
                                  }),
        Rewrites<LobbyPotResponse>("field 1 is kept", "08 09 10 03 18 07", "10 03 18 07 08 09",
                                   [](const auto& m) {
                                       // Field 1 is unknown here and is written last, although its
                                       // number is the lowest and it came first. Its 9 must not
                                       // end up in the lobby id or the pot.
                                       EXPECT_EQ(m.LobbyId(), 3);
                                       EXPECT_EQ(m.Pot(), 7);
                                   }),
    });
}

} // namespace
} // namespace Core::Proto
