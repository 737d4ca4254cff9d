#pragma once

// The table protocol of zorvex-server: one PokerRoom (an engine Table with
// its people, timers and escrowed chips) per room, behind the rooms' seam.
// Runs on the game server's thread; the timers come from that thread's loop.

#include "server/poker/Rng.h"
#include "server/rooms/TableService.h"
#include "server/table/BotDriver.h"
#include "server/table/ChipEscrow.h"
#include "server/table/PokerRoom.h"
#include "server/table/TableTimers.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

namespace asio {
class io_context;
}

namespace Zorvex::Server {
class AccountStore;
class Database;
struct ServerConfig;
} // namespace Zorvex::Server

namespace Zorvex::Server::Table {

class PokerTableService final : public TableService {
public:
    // Pays back every chip left at the tables by an earlier run (the chips of the last committed hands).
    // `bots` may be 0.
    PokerTableService(TableTimers& timers, Database& db, ProfileOf profiles, TableSettings settings, int bots,
                      std::function<std::int64_t()> unixNow);
    ~PokerTableService() override;

    // The service as zorvex-server runs it: timers on `io`, profiles from `accounts`, the bots of `config`.
    static std::unique_ptr<PokerTableService> ForServer(asio::io_context& io, Database& db,
                                                        AccountStore& accounts, const ServerConfig& config);

    // Who is connected; without it (and without a GameServer as the sink) everybody counts as connected.
    void SetPresence(std::function<bool(UserId)> isOnline);
    // How a player is taken out of his room's bookkeeping (RoomManager::Leave).
    void SetRoomExit(std::function<void(UserId)> exitRoom);

    void Attach(ClientSink& sink) override;
    void OnPlayerEntered(const Room& room, UserId user) override;
    void OnPlayerLeft(const Room& room, UserId user) override;
    void OnPlayerSignedIn(UserId user) override;
    [[nodiscard]] bool IsInRunningHand(UserId user) const override;
    [[nodiscard]] bool IsRoomPlaying(RoomId room) const override;
    [[nodiscard]] std::optional<int32_t> SeatsTaken(RoomId room) const override;
    [[nodiscard]] int32_t PeopleSeated(RoomId room) const override;
    [[nodiscard]] int64_t MinBuyIn(int64_t stake) const override;
    [[nodiscard]] bool HandleTableRequest(UserId user, const Core::Proto::ProtoPackage& frame) override;

    [[nodiscard]] const PokerRoom* FindRoom(RoomId room) const;
    [[nodiscard]] int RefundedAtStart() const { return refundedAtStart_; }
    [[nodiscard]] ChipEscrow& Escrow() { return escrow_; }

private:
    PokerRoom* RoomOf(UserId user) const;
    void CollectLater(RoomId room);

    std::unique_ptr<TableTimers> ownedTimers_;
    TableTimers& timers_;
    ChipEscrow escrow_;
    TableSettings settings_;
    Poker::Rng rng_;
    std::unique_ptr<BotDriver> bots_;
    TableContext context_;
    int refundedAtStart_ = 0;
    std::map<RoomId, std::unique_ptr<PokerRoom>> rooms_;
    std::unordered_map<UserId, RoomId> roomOfUser_;
};

} // namespace Zorvex::Server::Table
