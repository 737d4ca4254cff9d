#pragma once

// The game server's answers, by (command, action): session (init, login,
// pings), user (money, profile), lobbies and rooms, purchases and rewards.
// Requests of the poker command that the lobby does not answer go to the
// table service. Runs on the game server's I/O thread; every request that
// reads or writes the database does that work on the database worker while
// its session waits, so each answer is sent after its work has committed and
// a session's answers keep the order of its requests.

#include "messages/CardGame.h"
#include "messages/base.h"
#include "messages/contract/Commands.h"
#include "messages/contract/ErrorCodes.h"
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

// The contract's command and action numbers, by the names used here.
namespace Cmd = Contract::Command;
namespace UserAction = Contract::UserAction;
namespace PaymentAction = Contract::PaymentAction;
namespace GameAction = Contract::GameAction;
using Contract::kGamePoker;
using Contract::kNoGame;

// The error codes answered here, as the int32 the replies carry.
inline constexpr int32_t kCommonNotDefined = Contract::Value(Contract::CommonErrorCode::COMMON_NOT_DEFINE);
inline constexpr int32_t kCommonUserNotFound =
    Contract::Value(Contract::CommonErrorCode::COMMON_USER_NOT_FOUND);
inline constexpr int32_t kCommonRewardAlreadyReceived =
    Contract::Value(Contract::CommonErrorCode::COMMON_DR_YOU_RECIEVE_REWARD_TODAY);
inline constexpr int32_t kCommonLoginWrongToken =
    Contract::Value(Contract::CommonErrorCode::COMMON_LOGIN_WRONG_TOKEN);
inline constexpr int32_t kCommonUserNotAuth =
    Contract::Value(Contract::CommonErrorCode::COMMON_USER_NOT_AUTH);
inline constexpr int32_t kPaymentMaxVideoOnceDay =
    Contract::Value(Contract::PaymentErrorCode::PAYMENT_MAX_VIDEO_ONCEDAY);
// Codes of ProcessPaymentErrorBean: the payment range's codes relative to its base, except "not defined".
inline constexpr int32_t kPurchaseUserNotFound =
    Contract::Value(Contract::PaymentErrorCode::PAYMENT_USER_NOT_FOUND) - Contract::kPaymentCodeBase;
inline constexpr int32_t kPurchaseVerifyError =
    Contract::Value(Contract::PaymentErrorCode::PAYMENT_VERIFY_ERROR) - Contract::kPaymentCodeBase;
inline constexpr int32_t kPurchaseProductIdError =
    Contract::Value(Contract::PaymentErrorCode::PAYMENT_PRODUCT_ID_ERROR) - Contract::kPaymentCodeBase;
inline constexpr int32_t kPurchaseNotDefined =
    Contract::Value(Contract::PaymentErrorCode::PAYMENT_NOT_DEFINE);

class SessionProtocol {
public:
    using Clock = std::function<int64_t()>; // Unix seconds

    SessionProtocol(const ServerConfig& config, AccountStore& accounts, Wallet& wallet, RoomManager& rooms,
                    Clock clock);

    // The database work of the requests then runs on `worker`, through its own connection's `accounts`
    // and `wallet`; the session waits, and its answer is sent once that work has committed. Without a
    // worker it runs on the I/O thread.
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
    // The failure answer of a request whose database work failed: the common "not defined" code.
    static std::function<void(GameSession&)> NotDefined(int32_t command, int32_t action);
    void Money(GameSession& session);
    void UpdateProfile(GameSession& session, const std::string& payload);
    void OtherProfile(GameSession& session, const std::string& payload);
    void Purchase(GameSession& session, const std::string& payload);
    void WatchAds(GameSession& session);
    void ClaimSocial(GameSession& session);
    void LobbyList(GameSession& session, int32_t command);
    void RoomList(GameSession& session, int32_t command, const std::string& payload);
    [[nodiscard]] Core::Proto::CardGameInfoResponseProto Lobbies(std::optional<int32_t> group) const;
    // Reads the player's gold on the worker, then runs `join` with it on the I/O thread and answers.
    void WithGold(GameSession& session, int32_t command, int32_t action,
                  std::function<JoinOutcome(GameSession&, int64_t)> join);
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
