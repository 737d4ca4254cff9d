#pragma once

// The command and action numbers of the game-server protocol, shared by the client and the server. The
// numbers are the contract; which message travels on a pair is fixed by the pair. An action number means
// the same in both directions unless a reply namespace below gives it a meaning of its own.

#include <cstdint>

namespace Zorvex::Contract {

namespace Command {
inline constexpr std::int32_t kUser = 1;
inline constexpr std::int32_t kRank = 2;
inline constexpr std::int32_t kInbox = 3;
inline constexpr std::int32_t kCommon = 4;
inline constexpr std::int32_t kPayment = 6;
inline constexpr std::int32_t kTlmn = 60;
inline constexpr std::int32_t kPoker = 61;
} // namespace Command

// Actions of the user command.
namespace UserAction {
inline constexpr std::int32_t kInit = 1;
inline constexpr std::int32_t kPing = 2;
inline constexpr std::int32_t kServerPing = 3;
inline constexpr std::int32_t kChat = 4;
inline constexpr std::int32_t kCcu = 5;
inline constexpr std::int32_t kDisconnect = 8;
inline constexpr std::int32_t kLogin = 20;
inline constexpr std::int32_t kMoney = 21;
inline constexpr std::int32_t kUpdateProfile = 22;
inline constexpr std::int32_t kOtherProfile = 25;
// Requests only; the replies on these numbers are in UserReply.
inline constexpr std::int32_t kEnterRefCode = 26;
inline constexpr std::int32_t kRewardRefCode = 27;
} // namespace UserAction

// Replies of the user command whose number means something else as a request.
namespace UserReply {
inline constexpr std::int32_t kRewardMoneyFree = UserAction::kEnterRefCode;
inline constexpr std::int32_t kActionHistory = UserAction::kRewardRefCode;
} // namespace UserReply

// Actions of the ranking, inbox and news features.
namespace FeatureAction {
inline constexpr std::int32_t kRankingTopGold = 1;
inline constexpr std::int32_t kRankingTopWinGold = 2;
inline constexpr std::int32_t kInboxList = 10;
inline constexpr std::int32_t kInboxSend = 11;
inline constexpr std::int32_t kInboxOpen = 12;
inline constexpr std::int32_t kInboxRemove = 13;
inline constexpr std::int32_t kNewsList = 20;
inline constexpr std::int32_t kNewsRead = 21;
} // namespace FeatureAction

// Actions of the payment command.
namespace PaymentAction {
inline constexpr std::int32_t kApplePurchase = 1;
inline constexpr std::int32_t kGooglePurchase = 2;
inline constexpr std::int32_t kWatchAds = 3;
inline constexpr std::int32_t kClaimSocial = 4;
// Replies of a purchase.
inline constexpr std::int32_t kPaymentSuccess = 10;
inline constexpr std::int32_t kPaymentError = 11;
} // namespace PaymentAction

// Actions of a card game's command (the poker command among them): lobbies, rooms and the table.
namespace GameAction {
// The lobby list (the client's "join game").
inline constexpr std::int32_t kLobbyList = 1;
inline constexpr std::int32_t kLeaveGame = 2;
inline constexpr std::int32_t kGameRecord = 3;
inline constexpr std::int32_t kGameRecordDetail = 4;
inline constexpr std::int32_t kChat = 5;
inline constexpr std::int32_t kJoinLobby = 11;
inline constexpr std::int32_t kJoinRoom = 12;
inline constexpr std::int32_t kLeaveRoom = 13;
inline constexpr std::int32_t kStartGame = 14;
inline constexpr std::int32_t kHostStartGame = 15;
inline constexpr std::int32_t kTurnCardSuit = 16;
inline constexpr std::int32_t kOtherTurnCardSuit = 18;
inline constexpr std::int32_t kOtherNextTurn = 19;
inline constexpr std::int32_t kPlayerJoined = 20;
inline constexpr std::int32_t kPlayerLeft = 21;
inline constexpr std::int32_t kAutoStartGame = 22;
inline constexpr std::int32_t kResume = 25;
// A watcher takes a seat.
inline constexpr std::int32_t kSitDown = 26;
inline constexpr std::int32_t kQuickJoin = 27;
inline constexpr std::int32_t kCreateRoom = 31;
inline constexpr std::int32_t kRoomList = 32;
inline constexpr std::int32_t kRoomInfo = 33;
// Poker only.
inline constexpr std::int32_t kBet = 111;
inline constexpr std::int32_t kFinish = 112;
inline constexpr std::int32_t kBuyIn = 113;
} // namespace GameAction

// The game id of poker in the login reply is its command number; -1 when no game is in progress.
inline constexpr std::int32_t kGamePoker = Command::kPoker;
inline constexpr std::int32_t kNoGame = -1;

// Status of the leave-room reply.
inline constexpr std::int32_t kLeaveStatusLeft = 0;
inline constexpr std::int32_t kLeaveStatusWatching = 3;

} // namespace Zorvex::Contract
