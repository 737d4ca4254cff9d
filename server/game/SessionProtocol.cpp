/*
 * Answers the client's requests about accounts, payments, lobbies and rooms, and passes other game
 * actions to the tables. Handle sorts a frame by command and holds back what needs a login.
 * Handlers parse the payload, then give database work to OffThread, which runs it on the worker if
 * there is one, suspends the session meanwhile and sends the answer afterwards. Results pass from
 * the work to the answer in a shared pointer. Rooms and tables are used outside the database work.
 * A malformed payload is thrown up to Handle, which replies with an error.
 */
#include "server/game/SessionProtocol.h"

#include "common/StoreReceipt.h"
#include "messages/CardGame.h"
#include "messages/shop.h"
#include "messages/userMessage.h"
#include "server/account/CredentialRules.h"
#include "server/game/GameServer.h"
#include "server/game/GameSession.h"
#include "server/log/LogValue.h"
#include "server/storage/Database.h"
#include "server/storage/DatabaseWorker.h"

#include <chrono>
#include <memory>
#include <spdlog/spdlog.h>

namespace Zorvex::Server {

namespace {

using Core::Proto::ProtoPackage;

ProtoPackage Frame(int32_t command, int32_t action) {
    ProtoPackage frame;
    frame.SetCommand(command);
    frame.SetAction(action);
    return frame;
}

template <typename M> ProtoPackage Reply(int32_t command, int32_t action, const M& message) {
    ProtoPackage frame = Frame(command, action);
    frame.SetData(message.ToByteString());
    return frame;
}

// The code is not necessarily a failure: kJoinOk goes out this way too, as the answer to joining a
// lobby and to leaving a game.
ProtoPackage ErrorReply(int32_t command, int32_t action, int32_t code) {
    ProtoPackage frame = Frame(command, action);
    frame.SetErrorCode(code);
    return frame;
}

// The reference lives no longer than the frame, so nothing may keep it for the worker. A frame
// without data yields zero bytes, which protobuf parses as a message with default fields:
// OtherProfile then sees user id 0 and answers kCommonUserNotFound.
const std::string& Payload(const ProtoPackage& frame) {
    static const std::string empty;
    return frame.ResCase() == ProtoPackage::ResOneofCase::Data ? frame.Data() : empty;
}

// Wall-clock time for messages to the client; times handed to the stores come from clock_ instead.
int64_t UnixMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void FillRoom(Core::Proto::CardRoomInfoResponseProto& out, const Room& room, const TableService& tables) {
    out.SetRoomId(room.id);
    // The seats taken at its table (bots play there too); the members when no table is kept for it.
    out.SetCountPlayer(tables.SeatsTaken(room.id).value_or(static_cast<int32_t>(room.players.size())));
    out.SetMaxPlayer(room.maxPlayers);
    out.SetIsPlaying(tables.IsRoomPlaying(room.id));
}

} // namespace

SessionProtocol::SessionProtocol(const ServerConfig& config, AccountStore& accounts, Wallet& wallet,
                                 RoomManager& rooms, Clock clock)
    : config_(config), accounts_(accounts), wallet_(wallet), rooms_(rooms), clock_(std::move(clock)) {}

// User commands pass before the login check, as init, ping and the login itself need no account;
// HandleUser makes its own check for the others. The try covers what is thrown during this call:
// parse errors, and database errors when no worker is set.
void SessionProtocol::Handle(GameServer& server, GameSession& session, const ProtoPackage& frame) {
    const int32_t command = frame.Command();
    const int32_t action = frame.Action();
    try {
        if (command == Cmd::kUser) {
            HandleUser(server, session, frame);
            return;
        }
        if (session.user == 0) {
            // A failed purchase is answered under kPaymentError with a message of its own, here as
            // in Purchase. Other payment requests and poker requests get an error frame under
            // their own action, and remaining commands get no answer before the login.
            if (command == Cmd::kPayment && action == PaymentAction::kGooglePurchase) {
                Core::Proto::ProcessPaymentErrorBean refusal;
                refusal.SetErrorCode(kPurchaseUserNotFound);
                session.Send(Reply(Cmd::kPayment, PaymentAction::kPaymentError, refusal));
            } else if (command == Cmd::kPayment || command == Cmd::kPoker) {
                session.Send(ErrorReply(command, action, kCommonUserNotAuth));
            }
            return;
        }
        if (command == Cmd::kPayment)
            HandlePayment(session, frame);
        else if (command == Cmd::kPoker)
            HandleGame(session, frame);
        else
            spdlog::debug("event=unanswered_request command={} action={}", command, action);
    } catch (const Core::Proto::InvalidProtocolBufferException&) {
        // A client sending garbage gets one line per interval within its share, with the count of the others.
        if (uint64_t unlogged = 0; const auto skipped = session.NoteBadRequest(unlogged))
            spdlog::info("event=bad_request command={} action={} user={} bad_requests_unlogged={} unlogged_before={}",
                         command, action, session.user, *skipped, unlogged);
        if (command == Cmd::kPayment && action == PaymentAction::kGooglePurchase) {
            Core::Proto::ProcessPaymentErrorBean refusal;
            refusal.SetErrorCode(kPurchaseNotDefined);
            session.Send(Reply(Cmd::kPayment, PaymentAction::kPaymentError, refusal));
        } else {
            session.Send(ErrorReply(command, action, kCommonNotDefined));
        }
    } catch (const DatabaseError& e) {
        // With a worker set, a DatabaseError in OffThread's work is logged and answered there and
        // does not come here.
        spdlog::error("event=database_error command={} action={} error={}", command, action, LogValue(e.what()));
        session.Send(ErrorReply(command, action, kCommonNotDefined));
    }
}

// Two switches with the login check between them: actions in the first work for anyone, those in
// the second need an account. An unknown action is therefore answered with kCommonUserNotAuth
// before the login and merely logged after it.
void SessionProtocol::HandleUser(GameServer& server, GameSession& session, const ProtoPackage& frame) {
    switch (frame.Action()) {
    case UserAction::kInit:
        return Init(session);
    case UserAction::kPing:
        return session.Send(Frame(Cmd::kUser, UserAction::kPing));
    case UserAction::kServerPing:
        session.pingOutstanding = false;
        return;
    case UserAction::kLogin:
        return Login(server, session, Payload(frame));
    default:
        break;
    }
    if (session.user == 0) {
        session.Send(ErrorReply(Cmd::kUser, frame.Action(), kCommonUserNotAuth));
        return;
    }
    switch (frame.Action()) {
    case UserAction::kMoney:
        return Money(session);
    case UserAction::kUpdateProfile:
        return UpdateProfile(session, Payload(frame));
    case UserAction::kOtherProfile:
        return OtherProfile(session, Payload(frame));
    default:
        spdlog::debug("event=unanswered_request command=1 action={}", frame.Action());
    }
}

// Answered from the configuration and the clock alone, so it works before the login and without
// the database.
void SessionProtocol::Init(GameSession& session) {
    Core::Proto::InitClientResponseBean reply;
    reply.SetErrorCode(0);
    reply.SetUrlDownload(config_.urlDownload);
    reply.SetLinkFanpage(config_.linkFanpage);
    reply.SetServerTime(UnixMillis());
    reply.SetIsEnableIap(config_.isEnableIap);
    reply.SetNewVersion(config_.newVersion);
    reply.SetLinkStore(config_.linkStore);
    reply.SetMoneyRewardAds(config_.moneyRewardAds);
    reply.SetMoneyRewardLoginFB(config_.moneyRewardLoginFb);
    session.Send(Reply(Cmd::kUser, UserAction::kInit, reply));
}

// Work on the worker uses the stores given here; work done in place uses accounts_ and wallet_.
// Only pointers are kept, so all three objects must stay alive while work can still run. Until
// this is called, OffThread does its work in place.
void SessionProtocol::UseDatabaseWorker(DatabaseWorker& worker, AccountStore& accounts, Wallet& wallet) {
    worker_ = &worker;
    workerAccounts_ = &accounts;
    workerWallet_ = &wallet;
}

// Splits a request into database work and its answer. `work` may run on another thread, so it must
// hold copies and touch neither the session nor the rooms; `done` and `failed` are given the
// session. Without a worker it all happens before the return, and `failed` goes unused, as a
// DatabaseError rises to Handle. With one, the handler may return first, so none of the three may
// refer to its locals.
void SessionProtocol::OffThread(GameSession& session, std::function<void(AccountStore&, Wallet&)> work,
                                std::function<void(GameSession&)> done, std::function<void(GameSession&)> failed) {
    if (worker_ == nullptr) {
        work(accounts_, wallet_); // a DatabaseError reaches Handle
        done(session);
        return;
    }
    // Stays false unless `work` runs to its end, so a DatabaseError leads to `failed`.
    auto ok = std::make_shared<bool>(false);
    // Before Submit, so that no later frame of this client is handled until the answer is out;
    // requests of one connection keep their order.
    session.Suspend();
    worker_->Submit(
        [work = std::move(work), ok, accounts = workerAccounts_, wallet = workerWallet_] {
            try {
                work(*accounts, *wallet);
                *ok = true;
            } catch (const DatabaseError& e) {
                spdlog::error("event=database_error error={}", LogValue(e.what()));
            }
        },
        [weak = session.weak_from_this(), ok, done = std::move(done), failed = std::move(failed)] {
            // The weak pointer does not keep a dropped connection alive. When the session is gone
            // or closed nobody is answered, yet the work stands: a purchase credited meanwhile
            // remains credited.
            const auto s = weak.lock();
            if (!s || !s->IsOpen())
                return;
            if (*ok)
                done(*s);
            else
                failed(*s);
            // After the answer, as Resume may handle the next frames at once, and those may
            // suspend the session again. It does nothing if sending the answer closed the session.
            s->Resume();
        });
}

// The token and the time are copied into the work, since the request ends with this call. The
// record comes back through `user`; it is empty when the token yields no account or the account
// has no record, and FinishLogin refuses both alike.
void SessionProtocol::Login(GameServer& server, GameSession& session, const std::string& payload) {
    const auto request = Core::Proto::LoginRequestBean::Parser().ParseFrom(payload);
    auto user = std::make_shared<std::optional<UserRecord>>();
    OffThread(
        session,
        [token = request.Token(), now = clock_(), user](AccountStore& accounts, Wallet&) {
            const auto account = accounts.AccountForToken(token, now);
            *user = account ? accounts.GetUser(*account) : std::nullopt;
            if (*user && (*user)->isNew)
                accounts.ClearNewFlag((*user)->id); // the reply still says new
        },
        [this, &server, user](GameSession& s) { FinishLogin(server, s, *user); },
        [](GameSession& s) { s.Send(ErrorReply(Cmd::kUser, UserAction::kLogin, kCommonNotDefined)); });
}

// The order matters: the connection is bound to the user first, so that it is already his when the
// tables hear of the sign-in. The reply is built last and reports the state after both.
void SessionProtocol::FinishLogin(GameServer& server, GameSession& session, const std::optional<UserRecord>& user) {
    // An id above INT32_MAX is refused like an unknown token: 3000000000, for example, does not
    // fit a signed 32-bit id, whose largest value is 2147483647.
    if (!user || user->id <= 0 || user->id > INT32_MAX) {
        if (uint64_t unlogged = 0; session.MayLog(unlogged))
            spdlog::info("event=login_refused reason=\"token unknown or expired\" peer={} unlogged_before={}",
                         LogValue(session.PeerAddress()), unlogged);
        session.Send(ErrorReply(Cmd::kUser, UserAction::kLogin, kCommonLoginWrongToken));
        return;
    }
    const auto userId = static_cast<UserId>(user->id);
    server.BindUser(session, userId);
    rooms_.Tables().OnPlayerSignedIn(userId);
    // Calls to the wallet and the account store take this id; rooms and tables take the user id.
    session.account = user->id;
    if (uint64_t unlogged = 0; session.MayLog(unlogged))
        spdlog::info("event=login user={} unlogged_before={}", userId, unlogged);

    Core::Proto::LoginResponseBean reply;
    reply.SetErrorCode(0);
    reply.SetUserId(userId);
    reply.SetUserName(user->userName);
    reply.SetNickName(user->nickName);
    reply.SetAvatarUrl(user->avatar);
    reply.SetGold(user->gold);
    reply.SetSilver(user->silver);
    reply.SetTimeStampAtLogin(UnixMillis());
    reply.SetGender(user->gender);
    reply.SetMail(user->mail);
    reply.SetPhone(user->phone);
    reply.SetGameIdPlaying(rooms_.Tables().IsInRunningHand(userId) ? kGamePoker : kNoGame);
    reply.SetIsNewUser(user->isNew);
    // Offered while it can still be claimed: a linked account that has not claimed it sees the
    // configured amount, any other account 0.
    reply.SetMoneyRewardLoginFB(user->socialLinked && !user->socialRewardClaimed ? config_.moneyRewardLoginFb
                                                                                 : 0);
    session.Send(Reply(Cmd::kUser, UserAction::kLogin, reply));
}

// Sends the notice and leaves closing the connection to the caller.
void SessionProtocol::SendDisconnectNotice(GameSession& session, int32_t code) {
    Core::Proto::DisconectBean notice;
    notice.SetErrorCode(code);
    session.Send(Reply(Cmd::kUser, UserAction::kDisconnect, notice));
}

void SessionProtocol::OnSignedOut(UserId user) {
    spdlog::debug("event=signed_out user={}", user);
    rooms_.OnDisconnected(user);
}

// Makes the `failed` step for handlers whose failures go out as a plain error frame. The numbers
// are captured by value, as the function may run after the handler has returned.
std::function<void(GameSession&)> SessionProtocol::NotDefined(int32_t command, int32_t action) {
    return [command, action](GameSession& s) { s.Send(ErrorReply(command, action, kCommonNotDefined)); };
}

// Reads the balances from the store at each request, as the session holds none. A missing record
// gives kCommonUserNotFound, a failed read kCommonNotDefined.
void SessionProtocol::Money(GameSession& session) {
    auto user = std::make_shared<std::optional<UserRecord>>();
    OffThread(
        session,
        [user, account = session.account](AccountStore& accounts, Wallet&) {
            *user = accounts.GetUser(account);
        },
        [user](GameSession& s) {
            if (!*user) {
                s.Send(ErrorReply(Cmd::kUser, UserAction::kMoney, kCommonUserNotFound));
                return;
            }
            Core::Proto::UpdateGoldAndSilverResponseBean reply;
            reply.SetGold((*user)->gold);
            reply.SetSilver((*user)->silver);
            s.Send(Reply(Cmd::kUser, UserAction::kMoney, reply));
        },
        NotDefined(Cmd::kUser, UserAction::kMoney));
}

void SessionProtocol::UpdateProfile(GameSession& session, const std::string& payload) {
    const auto request = Core::Proto::UpdateUserInfoRequestBean::Parser().ParseFrom(payload);
    // Every field has to pass before the store is asked; one bad field refuses the whole update,
    // so a profile is not changed in part. Gender may be 0, 1 or 2.
    const bool valid = IsValidNickname(request.NickName()) && IsValidAvatar(request.Avatar()) &&
                       IsValidContact(request.Mail()) && IsValidContact(request.Phone()) &&
                       request.Gender() >= 0 && request.Gender() <= 2;
    if (!valid) {
        Core::Proto::UpdateUserInfoResponseBean reply;
        reply.SetErrorCode(3);
        reply.SetErrorDescription("nickname or profile not valid");
        session.Send(Reply(Cmd::kUser, UserAction::kUpdateProfile, reply));
        return;
    }
    // Each field is copied into the work, because `request` may be gone by the time the worker
    // runs.
    OffThread(
        session,
        [account = session.account, nick = request.NickName(), gender = request.Gender(),
         mail = request.Mail(), phone = request.Phone(),
         avatar = request.Avatar()](AccountStore& accounts, Wallet&) {
            accounts.UpdateProfile(account, nick, gender, mail, phone, avatar);
        },
        [](GameSession& s) {
            Core::Proto::UpdateUserInfoResponseBean reply;
            reply.SetErrorCode(0);
            s.Send(Reply(Cmd::kUser, UserAction::kUpdateProfile, reply));
        },
        NotDefined(Cmd::kUser, UserAction::kUpdateProfile));
}

void SessionProtocol::OtherProfile(GameSession& session, const std::string& payload) {
    const auto request = Core::Proto::GetInfoOtherUserRequestBean::Parser().ParseFrom(payload);
    // The login refuses ids of 0 and below too, so such a request is answered without asking the
    // store.
    if (request.UserId() <= 0) {
        session.Send(ErrorReply(Cmd::kUser, UserAction::kOtherProfile, kCommonUserNotFound));
        return;
    }
    auto found = std::make_shared<std::optional<UserRecord>>();
    OffThread(
        session,
        [found, id = AccountId{request.UserId()}](AccountStore& accounts, Wallet&) {
            *found = accounts.GetUser(id);
        },
        [found](GameSession& s) {
            const auto& user = *found;
            if (!user) {
                s.Send(ErrorReply(Cmd::kUser, UserAction::kOtherProfile, kCommonUserNotFound));
                return;
            }
            // Compared with the account signed in on this session, not with anything in the
            // request. For another account the private fields stay unset.
            const bool own = user->id == s.account;
            Core::Proto::GetInfoOtherUserResponseBean reply;
            reply.SetErrorCode(0);
            reply.SetUserId(static_cast<int32_t>(user->id));
            reply.SetNickName(user->nickName);
            reply.SetAvatarUrl(user->avatar);
            reply.SetGold(user->gold);
            reply.SetSilver(user->silver);
            reply.SetGender(user->gender);
            if (own) {
                // Sign-in name and contact details are shown to their owner only.
                reply.SetUserName(user->userName);
                reply.SetMail(user->mail);
                reply.SetPhone(user->phone);
            }
            s.Send(Reply(Cmd::kUser, UserAction::kOtherProfile, reply));
        },
        NotDefined(Cmd::kUser, UserAction::kOtherProfile));
}

void SessionProtocol::HandlePayment(GameSession& session, const ProtoPackage& frame) {
    switch (frame.Action()) {
    case PaymentAction::kGooglePurchase:
        return Purchase(session, Payload(frame));
    case PaymentAction::kWatchAds:
        return WatchAds(session);
    case PaymentAction::kClaimSocial:
        return ClaimSocial(session);
    default:
        spdlog::debug("event=unanswered_request command=6 action={}", frame.Action());
    }
}

// Checks the receipt here, then credits it as database work. The signature comes first, so no
// field is parsed from data it does not cover. The order id must hold 1 to 128 bytes; the wallet
// is given it to recognise an order it has already credited. A refusal ends the handler before the
// wallet is asked.
void SessionProtocol::Purchase(GameSession& session, const std::string& payload) {
    const auto request = Core::Proto::ProcessPaymentGoogleRequestBean::Parser().ParseFrom(payload);
    auto refuse = [&](int32_t code, const char* reason) {
        if (uint64_t unlogged = 0; session.MayLog(unlogged))
            spdlog::warn("event=purchase_refused user={} reason={} unlogged_before={}", session.user, LogValue(reason),
                         unlogged);
        Core::Proto::ProcessPaymentErrorBean refusal;
        refusal.SetErrorCode(code);
        refusal.SetPaymentType(2);
        session.Send(Reply(Cmd::kPayment, PaymentAction::kPaymentError, refusal));
    };
    if (!Store::VerifyPurchaseSignature(request.Jsondata(), request.Signature(), config_.storePublicKey))
        return refuse(kPurchaseVerifyError, "signature does not verify");
    const auto purchase = Store::ParsePurchaseData(request.Jsondata());
    if (!purchase || purchase->orderId.empty() || purchase->orderId.size() > 128)
        return refuse(kPurchaseVerifyError, "purchase data malformed");
    if (purchase->purchaseState != 0)
        return refuse(kPurchaseVerifyError, "purchase not completed");
    const auto product = config_.products.find(purchase->productId);
    if (product == config_.products.end())
        return refuse(kPurchaseProductIdError, "unknown product");

    auto credit = std::make_shared<PurchaseCredit>(PurchaseCredit::NoAccount);
    // The amount comes from the server's own product table, looked up by product id; the client
    // does not send it.
    const int64_t gold = product->second;
    OffThread(
        session,
        [credit, account = session.account, order = purchase->orderId, productId = purchase->productId, gold,
         now = clock_()](AccountStore&, Wallet& wallet) {
            *credit = wallet.CreditPurchase(account, order, productId, gold, now);
        },
        [credit, order = purchase->orderId, productId = purchase->productId, gold](GameSession& s) {
            // The outer `refuse` refers to locals of Purchase, which may have returned by now, so
            // this step has its own, bound to the session it is given.
            const auto refuse = [&s](int32_t code, const char* reason) {
                if (uint64_t unlogged = 0; s.MayLog(unlogged))
                    spdlog::warn("event=purchase_refused user={} reason={} unlogged_before={}", s.user,
                                 LogValue(reason), unlogged);
                Core::Proto::ProcessPaymentErrorBean refusal;
                refusal.SetErrorCode(code);
                refusal.SetPaymentType(2);
                s.Send(Reply(Cmd::kPayment, PaymentAction::kPaymentError, refusal));
            };
            switch (*credit) {
            case PurchaseCredit::Credited:
                spdlog::info("event=purchase_credited user={} order={} product={} gold={}", s.user, LogValue(order),
                             LogValue(productId), gold);
                break;
            // The order has been credited before. It gets the same success reply without a new
            // credit, so a client whose first answer was lost can still finish its purchase.
            case PurchaseCredit::AlreadyCredited:
                spdlog::info("event=purchase_replayed user={} order={}", s.user, LogValue(order));
                break;
            case PurchaseCredit::OtherAccount:
                return refuse(kPurchaseVerifyError, "order credited to another account");
            case PurchaseCredit::NoAccount:
                return refuse(kPurchaseUserNotFound, "account missing");
            }
            Core::Proto::ProcessPaymentIAPResponseBean reply;
            reply.SetErrorCode(0);
            s.Send(Reply(Cmd::kPayment, PaymentAction::kPaymentSuccess, reply));
        },
        [](GameSession& s) {
            // NotDefined would answer under the request's own action; a purchase reports its
            // failures under kPaymentError.
            Core::Proto::ProcessPaymentErrorBean refusal;
            refusal.SetErrorCode(kPurchaseNotDefined);
            s.Send(Reply(Cmd::kPayment, PaymentAction::kPaymentError, refusal));
        });
}

// The time is read once, so the day counted against the cap and the time of the credit belong
// together even around midnight. Cap and amount are copied for the worker; the second copy of the
// amount serves the log line and the reply.
void SessionProtocol::WatchAds(GameSession& session) {
    auto reward = std::make_shared<VideoReward>();
    OffThread(
        session,
        [reward, account = session.account, now = clock_(), cap = config_.videoDailyCap,
         gold = config_.moneyRewardAds](AccountStore&, Wallet& wallet) {
            *reward = wallet.CreditVideo(account, UtcDay(now), cap, gold, now);
        },
        [reward, user = session.user, gold = config_.moneyRewardAds](GameSession& s) {
            if (!reward->granted) {
                if (uint64_t unlogged = 0; s.MayLog(unlogged))
                    spdlog::info("event=video_refused user={} reason=\"daily cap\" unlogged_before={}", user, unlogged);
                s.Send(ErrorReply(Cmd::kPayment, PaymentAction::kWatchAds, kPaymentMaxVideoOnceDay));
                return;
            }
            spdlog::info("event=video_credited user={} gold={} balance={}", user, gold, reward->balance);
            Core::Proto::WatchAdsResponseBean reply;
            reply.SetMoneyReward(gold);
            s.Send(Reply(Cmd::kPayment, PaymentAction::kWatchAds, reply));
        },
        NotDefined(Cmd::kPayment, PaymentAction::kWatchAds));
}

// An empty result from the wallet is reported as a reward already received. A returned balance
// just marks success: the reply carries the amount of the reward, not the balance.
void SessionProtocol::ClaimSocial(GameSession& session) {
    auto balance = std::make_shared<std::optional<int64_t>>();
    OffThread(
        session,
        [balance, account = session.account, now = clock_(), gold = config_.moneyRewardLoginFb](
            AccountStore&, Wallet& wallet) { *balance = wallet.ClaimSocialReward(account, gold, now); },
        [balance, gold = config_.moneyRewardLoginFb](GameSession& s) {
            if (!*balance) {
                s.Send(ErrorReply(Cmd::kPayment, PaymentAction::kClaimSocial, kCommonRewardAlreadyReceived));
                return;
            }
            Core::Proto::ClaimLoginFBResponseBean reply;
            reply.SetMoneyReward(gold);
            s.Send(Reply(Cmd::kPayment, PaymentAction::kClaimSocial, reply));
        },
        NotDefined(Cmd::kPayment, PaymentAction::kClaimSocial));
}

// Requests that enter a room go through WithGold, since the room manager is given the player's
// gold and reading it is database work. Their payloads are parsed before that, so a malformed one
// is reported by Handle with nothing started.
void SessionProtocol::HandleGame(GameSession& session, const ProtoPackage& frame) {
    const int32_t command = frame.Command();
    const int32_t action = frame.Action();
    switch (action) {
    case GameAction::kLobbyList:
        return LobbyList(session, command);
    case GameAction::kRoomList:
        return RoomList(session, command, Payload(frame));
    case GameAction::kJoinRoom: {
        const auto request = Core::Proto::JoinRoomRequestProto::Parser().ParseFrom(Payload(frame));
        return WithGold(session, command, action,
                        [this, room = request.RoomId()](GameSession& s, int64_t gold) {
                            return rooms_.Join(s.user, gold, room);
                        });
    }
    case GameAction::kQuickJoin:
        return WithGold(session, command, action,
                        [this](GameSession& s, int64_t gold) { return rooms_.QuickJoin(s.user, gold); });
    case GameAction::kCreateRoom: {
        const auto request = Core::Proto::CreateRoomRequestProto::Parser().ParseFrom(Payload(frame));
        return WithGold(session, command, action,
                        [this, lobby = request.LobbyId()](GameSession& s, int64_t gold) {
                            return rooms_.Create(s.user, gold, lobby);
                        });
    }
    case GameAction::kJoinLobby: {
        const auto request = Core::Proto::JoinLobbyRequestProto::Parser().ParseFrom(Payload(frame));
        // Checks that the lobby exists and changes nothing, so a client holds no place in a room
        // after it.
        const int32_t code = rooms_.FindLobby(request.LobbyId()) != nullptr ? kJoinOk : kJoinLobbyNotExist;
        return session.Send(ErrorReply(command, action, code));
    }
    case GameAction::kLeaveGame: {
        const bool left = rooms_.Leave(session.user);
        return session.Send(ErrorReply(command, action, left ? kJoinOk : kJoinPlayerInOtherRoom));
    }
    default:
        // Any other action is offered to the tables and logged when they do not take it.
        if (!rooms_.Tables().HandleTableRequest(session.user, frame))
            spdlog::debug("event=unanswered_request command={} action={}", command, action);
    }
}

// The lobbies (of one stake group, or all of them) with their rooms and counts.
Core::Proto::CardGameInfoResponseProto SessionProtocol::Lobbies(std::optional<int32_t> group) const {
    Core::Proto::CardGameInfoResponseProto reply;
    int32_t totalPlayers = 0;
    int32_t totalRooms = 0;
    for (const LobbyConfig& lobby : rooms_.Lobbies()) {
        // Lobbies outside the group are left out of the totals as well, so the totals describe the
        // list that is sent. Without a group nothing is skipped.
        if (group && lobby.groupId != *group)
            continue;
        auto& out = reply.Lobby().Add();
        out.SetLobbyId(lobby.lobbyId);
        out.SetStakeMoney(lobby.stakeMoney);
        out.SetGroupId(lobby.groupId);
        int32_t players = 0;
        const auto rooms = rooms_.RoomsOf(lobby.lobbyId);
        for (const Room* room : rooms) {
            FillRoom(out.Rooms().Add(), *room, rooms_.Tables());
            // Counts the members of the room, while FillRoom reports the seats taken where there
            // is a table. With 2 seated members and 3 bots the room shows 5 players but adds 2 to
            // the lobby.
            players += static_cast<int32_t>(room->players.size());
        }
        out.SetCountPlayer(players);
        out.SetCountRoom(static_cast<int32_t>(rooms.size()));
        totalPlayers += players;
        totalRooms += static_cast<int32_t>(rooms.size());
    }
    reply.SetTotalPlayer(totalPlayers);
    reply.SetTotalRoom(totalRooms);
    return reply;
}

void SessionProtocol::LobbyList(GameSession& session, int32_t command) {
    session.Send(Reply(command, GameAction::kLobbyList, Lobbies(std::nullopt)));
}

void SessionProtocol::RoomList(GameSession& session, int32_t command, const std::string& payload) {
    const auto request = Core::Proto::UpdateListRoomRequestProto::Parser().ParseFrom(payload);
    // The request's lobbyId names a stake group.
    const int32_t group = request.LobbyId();
    // Checked first, since an unknown group would otherwise give an empty list that looks like a
    // group without lobbies.
    if (!rooms_.HasGroup(group)) {
        session.Send(ErrorReply(command, GameAction::kRoomList, kJoinLobbyNotExist));
        return;
    }
    session.Send(Reply(command, GameAction::kRoomList, Lobbies(group)));
}

// Reads the balance as database work, then runs `join` outside it, because rooms and tables belong
// to the I/O thread. With a worker the session stays suspended from the reading to the answer, so
// the client's next request cannot slip in between.
void SessionProtocol::WithGold(GameSession& session, int32_t command, int32_t action,
                               std::function<JoinOutcome(GameSession&, int64_t)> join) {
    // An account for which the wallet has no gold value counts as having 0, so the join is decided
    // on that and not reported as a missing account.
    auto gold = std::make_shared<int64_t>(0);
    OffThread(
        session,
        [gold, account = session.account](AccountStore&, Wallet& wallet) {
            *gold = wallet.Gold(account).value_or(0);
        },
        [this, gold, command, action, join = std::move(join)](GameSession& s) {
            Joined(s, command, action, join(s, *gold));
        },
        NotDefined(command, action));
}

// Success needs both the code and a room, since the log line and the reply read the room. The
// reply shows the room as it is after the join and goes out under the action the client used, so
// joining, quick joining and creating answer alike.
void SessionProtocol::Joined(GameSession& session, int32_t command, int32_t action,
                             const JoinOutcome& outcome) {
    if (outcome.code != kJoinOk || outcome.room == nullptr) {
        if (uint64_t unlogged = 0; session.MayLog(unlogged))
            spdlog::info("event=join_refused user={} action={} code={} unlogged_before={}", session.user, action,
                         outcome.code, unlogged);
        session.Send(ErrorReply(command, action, outcome.code));
        return;
    }
    if (uint64_t unlogged = 0; session.MayLog(unlogged))
        spdlog::info("event=joined user={} room={} lobby={} unlogged_before={}", session.user, outcome.room->id,
                     outcome.room->lobby->lobbyId, unlogged);
    Core::Proto::CardRoomInfoResponseProto reply;
    FillRoom(reply, *outcome.room, rooms_.Tables());
    session.Send(Reply(command, action, reply));
}

} // namespace Zorvex::Server
