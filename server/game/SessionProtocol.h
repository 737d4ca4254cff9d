#pragma once

// The game server's answers, by (command, action): session (init, login,
// pings), user (money, profile), lobbies and rooms, purchases and rewards.
// Requests of the poker command that the lobby does not answer go to the
// table service. Runs on the game server's I/O thread.

#include "messages/CardGame.h"
#include "messages/base.h"
#include "server/account/AccountStore.h"
#include "server/config/ServerConfig.h"
#include "server/money/Wallet.h"
#include "server/rooms/RoomManager.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Zorvex::Server {

class DatabaseWorker;
class GameServer;
class GameSession;

// Command numbers and the actions answered here.
namespace Cmd {
inline constexpr int32_t kUser = 1;
inline constexpr int32_t kPayment = 6;
inline constexpr int32_t kPoker = 61;
} // namespace Cmd

namespace UserAction {
inline constexpr int32_t kInit = 1;
inline constexpr int32_t kPing = 2;
inline constexpr int32_t kServerPing = 3;
inline constexpr int32_t kDisconnect = 8;
inline constexpr int32_t kLogin = 20;
inline constexpr int32_t kMoney = 21;
inline constexpr int32_t kUpdateProfile = 22;
inline constexpr int32_t kOtherProfile = 25;
} // namespace UserAction

namespace PaymentAction {
inline constexpr int32_t kGooglePurchase = 2;
inline constexpr int32_t kWatchAds = 3;
inline constexpr int32_t kClaimSocial = 4;
inline constexpr int32_t kPaymentSuccess = 10;
inline constexpr int32_t kPaymentError = 11;
} // namespace PaymentAction

namespace GameAction {
inline constexpr int32_t kLobbyList = 1;
inline constexpr int32_t kLeaveGame = 2;
inline constexpr int32_t kJoinLobby = 11;
inline constexpr int32_t kJoinRoom = 12;
inline constexpr int32_t kQuickJoin = 27;
inline constexpr int32_t kCreateRoom = 31;
inline constexpr int32_t kRoomList = 32;
} // namespace GameAction

// Common error codes (the client's CommonErrorCode) and payment codes.
inline constexpr int32_t kCommonNotDefined = 99;
inline constexpr int32_t kCommonUserNotFound = 102;
inline constexpr int32_t kCommonRewardAlreadyReceived = 104;
inline constexpr int32_t kCommonLoginWrongToken = 110;
inline constexpr int32_t kCommonUserNotAuth = 150;
inline constexpr int32_t kPaymentMaxVideoOnceDay = 410;
// Codes of ProcessPaymentErrorBean, relative to 400.
inline constexpr int32_t kPurchaseUserNotFound = 2;
inline constexpr int32_t kPurchaseVerifyError = 3;
inline constexpr int32_t kPurchaseProductIdError = 4;
inline constexpr int32_t kPurchaseNotDefined = 99;
// Game id of poker in the login reply; -1 when no game is in progress.
inline constexpr int32_t kGamePoker = 61;
inline constexpr int32_t kNoGame = -1;

class SessionProtocol {
public:
    using Clock = std::function<int64_t()>; // Unix seconds

    SessionProtocol(const ServerConfig& config, AccountStore& accounts, Wallet& wallet, RoomManager& rooms,
                    Clock clock);

    // The database work of logins and purchases then runs on `worker`, through its own connection's
    // `accounts` and `wallet`; the session waits, and its answer is sent once that work has committed.
    // Without a worker it runs on the I/O thread.
    void UseDatabaseWorker(DatabaseWorker& worker, AccountStore& accounts, Wallet& wallet);

    void Handle(GameServer& server, GameSession& session, const Core::Proto::ProtoPackage& frame);
    void SendDisconnectNotice(GameSession& session, int32_t code);
    // The user's last connection is gone.
    void OnSignedOut(UserId user);

private:
    void HandleUser(GameServer& server, GameSession& session, const Core::Proto::ProtoPackage& frame);
    void HandlePayment(GameSession& session, const Core::Proto::ProtoPackage& frame);
    void HandleGame(GameSession& session, const Core::Proto::ProtoPackage& frame);

    void Init(GameSession& session);
    void Login(GameServer& server, GameSession& session, const std::string& payload);
    void FinishLogin(GameServer& server, GameSession& session, const std::optional<UserRecord>& user);
    // Runs `work` (database work, given the accounts and the wallet to use) on the worker while `session`
    // waits, then `done` on the I/O thread if the session is still open; `failed` instead when `work` threw.
    void OffThread(GameSession& session, std::function<void(AccountStore&, Wallet&)> work,
                   std::function<void(GameSession&)> done, std::function<void(GameSession&)> failed);
    void Money(GameSession& session);
    void UpdateProfile(GameSession& session, const std::string& payload);
    void OtherProfile(GameSession& session, const std::string& payload);
    void Purchase(GameSession& session, const std::string& payload);
    void WatchAds(GameSession& session);
    void ClaimSocial(GameSession& session);
    void LobbyList(GameSession& session, int32_t command);
    void RoomList(GameSession& session, int32_t command, const std::string& payload);
    [[nodiscard]] Core::Proto::CardGameInfoResponseProto Lobbies(std::optional<int32_t> group) const;
    void Joined(GameSession& session, int32_t command, int32_t action, const JoinOutcome& outcome);

    const ServerConfig& config_;
    AccountStore& accounts_;
    Wallet& wallet_;
    RoomManager& rooms_;
    Clock clock_;
    DatabaseWorker* worker_ = nullptr;
    AccountStore* workerAccounts_ = nullptr;
    Wallet* workerWallet_ = nullptr;
};

} // namespace Zorvex::Server
