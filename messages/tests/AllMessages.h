/*
 * Turns class names into repeated code with the X-macro pattern: a caller hands a one-parameter
 * macro to a list, and the preprocessor expands that macro once per name, in list order. Ten group
 * lists hold the names, and a final macro chains them so that one call reaches every group.
 * Nothing here holds state, so the same list can be expanded many times with different macros. The
 * message headers come along because expanded code that creates an object or calls its members
 * needs the complete class.
 */
#pragma once

// Every message class of the schema, by file, for tests that hold for all of them.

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

// The calls stand side by side with no comma or semicolon between them, so whatever X produces has
// to end itself. With X(T) defined as "Check(T{});" this list becomes four complete statements;
// leave out the semicolon and the four calls run together and do not compile. The same holds for
// each list below.
#define ZORVEX_BASE_MESSAGES(X)                                                                              \
    X(ProtoPackage) X(RequestInitClientBean) X(InitClientResponseBean) X(DisconectBean)

// Keep this list in step with the classes by hand, because the two kinds of mistake show up
// differently. A name left here after its class is gone stops the build wherever X uses it as a
// type. A new class that is not added breaks nothing: the tests simply pass without covering it.
#define ZORVEX_USER_MESSAGES(X)                                                                              \
    X(LoginRequestBean)                                                                                      \
    X(LoginResponseBean)                                                                                     \
    X(ListDailyRewardResponseBean)                                                                           \
    X(InfoDailyRewardResponseBean)                                                                           \
    X(DailyRewardRequestBean)                                                                                \
    X(DailyRewardResponseBean)                                                                               \
    X(LogoutRequestBean)                                                                                     \
    X(DisconnectResponseBean)                                                                                \
    X(AvatarRequestBean)                                                                                     \
    X(AvatarResponseBean)                                                                                    \
    X(UpdateUserInfoRequestBean)                                                                             \
    X(UpdateUserInfoResponseBean)                                                                            \
    X(UpdateGoldAndSilverRequestBean)                                                                        \
    X(UpdateGoldAndSilverResponseBean)                                                                       \
    X(GetInfoOtherUserRequestBean)                                                                           \
    X(GetInfoOtherUserResponseBean)                                                                          \
    X(EnterRefCodeRequest)                                                                                   \
    X(RewardRefCodeResponse)                                                                                 \
    X(ListGameActiveProto)                                                                                   \
    X(GameActiveInfoProto)

// The backslashes join the whole list into one logical line before comments are removed. A line
// comment after a name would therefore swallow all the names that follow it, and a space after a
// backslash can break the join on some compilers. To add a name at the end, first give the present
// last line a backslash; the new last line goes without one.
#define ZORVEX_CARD_GAME_MESSAGES(X)                                                                         \
    X(CardLobbyInfoResponseProto)                                                                            \
    X(CardGameInfoResponseProto)                                                                             \
    X(ChangeLobbyRequestProto)                                                                               \
    X(UpdateListRoomRequestProto)                                                                            \
    X(CardRoomInfoResponseProto)                                                                             \
    X(CreateRoomRequestProto)                                                                                \
    X(CreateRoomResponseProto)                                                                               \
    X(ListCardResponseProto)                                                                                 \
    X(TurnCardSuitRequestProto)                                                                              \
    X(JoinLobbyRequestProto)                                                                                 \
    X(JoinRoomRequestProto)                                                                                  \
    X(JoinViewerToPlayerRequestProto)                                                                        \
    X(LeaveRoomRequestProto)                                                                                 \
    X(LeaveRoomResponseProto)                                                                                \
    X(OtherPlayerJoinRoomResponseProto)                                                                      \
    X(OtherPlayerLeaveRoomResponseProto)                                                                     \
    X(CardRoomInfoWhenJoinResponseProto)                                                                     \
    X(CardRoomStartGameResponseProto)                                                                        \
    X(AutoStartGameResponseProto)                                                                            \
    X(GameRecordDetailReqProto)                                                                              \
    X(PlayerRecordDetailResponseProto)                                                                       \
    X(GameRecordDetailResponseProto)

// Each entry is a single plain identifier, so X may turn it into text with # or join it to other
// tokens with ##. The preprocessor passes the letters on unchanged and case counts:
// PoKerJoinRoomResponseProto, with its capital K, is a different token from one spelled like its
// neighbours. A misspelt name goes unnoticed until some X is expanded over the list and uses it as
// a type.
#define ZORVEX_POKER_GAME_MESSAGES(X)                                                                        \
    X(PokerStartGameResponseProto)                                                                           \
    X(PokerTableInfoResponseProto)                                                                           \
    X(PoKerJoinRoomResponseProto)                                                                            \
    X(PokerPlayerInfoProto)                                                                                  \
    X(PokerRequestBetProto)                                                                                  \
    X(PokerBetInfoProto)                                                                                     \
    X(PokerBetResponseProto)                                                                                 \
    X(PokerPlayerPutBackInfo)                                                                                \
    X(PokerFinishGameResponseProto)                                                                          \
    X(PokerLitePlayerInfoProto)                                                                              \
    X(PokerFinishGamePotProto)                                                                               \
    X(PokerBuyInRequestProto)                                                                                \
    X(PokerBuyInResponseProto)                                                                               \
    X(PokerJoinViewerToPlayerRequestProto)

// A group can be expanded on its own, which helps when a test concerns one group or when
// template-heavy tests are split over several source files to keep each compilation small. Names
// carry no namespace, so the expansion has to sit where they can be found unqualified, or X has to
// add the qualification itself.
#define ZORVEX_SHOP_MESSAGES(X)                                                                              \
    X(ProcessPaymentAppleRequestBean)                                                                        \
    X(ProcessPaymentGoogleRequestBean)                                                                       \
    X(ProcessPaymentIAPResponseBean)                                                                         \
    X(ProcessPaymentErrorBean)                                                                               \
    X(WatchAdsResponseBean)                                                                                  \
    X(ClaimLoginFBResponseBean)

// X receives the class name and nothing else. Anything more that a test needs, such as a counter
// or an input buffer, has to be a variable in scope at the place of expansion, which the body of X
// then refers to by name. An X that requires a second argument fails on the first entry.
#define ZORVEX_COMMON_MESSAGES(X)                                                                            \
    X(ChatRequestBean)                                                                                       \
    X(ChatResponseBean)                                                                                      \
    X(CCUResponse)                                                                                           \
    X(JackpotInfoByStakeRequest)                                                                             \
    X(JackpotLobbyStakeInfoResponse)                                                                         \
    X(JackpotInfoByStakeResponse)                                                                            \
    X(JackpotHistoryRequest)

// Several calls share a line here; spacing and line breaks between them have no effect on the
// result, only their order does. GameRecordResponseProto in this list and
// GameRecordDetailResponseProto in the card list are separate entries, so test names built from
// the full class name stay distinct when both groups are expanded together.
#define ZORVEX_BASE_GAME_MESSAGES(X)                                                                         \
    X(JoinGameRequest) X(GameRecordResponseProto) X(ListGameRecordResponseProto) X(ListGameRecordRequestProto)

// All entries expand at the source line of the one macro call, so __LINE__ gives the same number
// for each of them. An X that defines functions or variables in a shared scope must build their
// names from the class name instead, for example with Test_##T. For the same reason a compiler
// error in one entry may point at the call, with the class to be found in the expansion notes.
#define ZORVEX_FEATURE_MESSAGES(X)                                                                           \
    X(RankUserInfo)                                                                                          \
    X(RankingResponse)                                                                                       \
    X(ListNewsResponseBean)                                                                                  \
    X(NewsInfoBean)                                                                                          \
    X(ReadNewsRequestBean)                                                                                   \
    X(ReadNewsResponseBean)                                                                                  \
    X(ListInboxMessageResponseBean)                                                                          \
    X(InboxMessageBean)                                                                                      \
    X(SendInboxMessageResponseBean)                                                                          \
    X(OpenInboxMessageResponseBean)                                                                          \
    X(OpenInboxMessageRequestBean)                                                                           \
    X(SendInboxMessageRequestBean)                                                                           \
    X(RemoveInboxMessageResponseBean)                                                                        \
    X(RemoveInboxMessageRequestBean)                                                                         \
    X(PushTextRunBean)                                                                                       \
    X(PushTextRunItemBean)                                                                                   \
    X(PushDialogBean)                                                                                        \
    X(PushDialogItemBean)                                                                                    \
    X(FriendInfoBean)                                                                                        \
    X(ListFriendBean)                                                                                        \
    X(FindFriendRequestBean)                                                                                 \
    X(AddFriendRequestBean)                                                                                  \
    X(AddFriendResponseBean)                                                                                 \
    X(OtherRequestAddFriendBean)                                                                             \
    X(AcceptFriendRequestBean)                                                                               \
    X(AcceptFriendResponseBean)                                                                              \
    X(OtherAcceptFriendBean)                                                                                 \
    X(DeclineFriendRequestBean)                                                                              \
    X(DeclineFriendResponseBean)                                                                             \
    X(RemoveFriendRequestBean)                                                                               \
    X(RemoveFriendResponseBean)

// What X does with a name decides what the class must offer. Passing an object to Wire::Serialize
// needs CalculateSize and InternalWrite, Wire::MergeWhole needs InternalMerge, and
// Wire::HashOfMessages needs GetHashCode on the elements. These are templates, so a class without
// the member is reported at compile time, when the expansion instantiates them, and not when the
// test runs.
#define ZORVEX_MINI_GAME_MESSAGES(X)                                                                         \
    X(WheelRequestInfo)                                                                                      \
    X(WheelItemInfoBean)                                                                                     \
    X(WheelResponseInfo)                                                                                     \
    X(WheelRequestSpin)                                                                                      \
    X(WheelResponseResultSpin)                                                                               \
    X(WheelUserHistoryResponse)                                                                              \
    X(WheelUserHistoryData)                                                                                  \
    X(GiftCodeRequestUse)                                                                                    \
    X(GiftCodeResponseUse)                                                                                   \
    X(PromoteCodeRequestBean)                                                                                \
    X(PromoteCodeResponseBean)                                                                               \
    X(RewardPromoteCodeFromOtherFriend)

// A short list to trace: with X(T) defined as "#T," it yields "JoinLobbyRequest",
// "LobbyStakeInfo", "LobbyPotResponse", each followed by a comma. The last comma is accepted
// inside the braces of an array, which then has three elements, but not in a function call or a
// template argument list, where X needs another form.
#define ZORVEX_JACKPOT_GAME_MESSAGES(X) X(JoinLobbyRequest) X(LobbyStakeInfo) X(LobbyPotResponse)

// Passes the same X down to each group, so a new group list takes effect in tests over all
// messages only once it is added here. With X(T) defined as "+1", writing 0 before the call gives
// 4+20+22+14+6+7+4+31+12+3 = 123, one for each class. X cannot expand this macro again in its own
// body, because the preprocessor does not re-expand a macro inside itself; a test over pairs of
// classes needs a template or a run-time table for the inner loop.
#define ZORVEX_ALL_MESSAGES(X)                                                                               \
    ZORVEX_BASE_MESSAGES(X)                                                                                  \
    ZORVEX_USER_MESSAGES(X)                                                                                  \
    ZORVEX_CARD_GAME_MESSAGES(X)                                                                             \
    ZORVEX_POKER_GAME_MESSAGES(X)                                                                            \
    ZORVEX_SHOP_MESSAGES(X)                                                                                  \
    ZORVEX_COMMON_MESSAGES(X)                                                                                \
    ZORVEX_BASE_GAME_MESSAGES(X)                                                                             \
    ZORVEX_FEATURE_MESSAGES(X)                                                                               \
    ZORVEX_MINI_GAME_MESSAGES(X)                                                                             \
    ZORVEX_JACKPOT_GAME_MESSAGES(X)
