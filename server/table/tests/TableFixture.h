/*
 * Drives the table service in process, without a socket: requests go straight to its handler, and
 * its replies land in the recording sink, where tests take them out by user and action. A test
 * enters users into the one room, sends requests, then reads frames, gold or the engine's state.
 * Timers and unix time are separate, and a test moves each by itself. MakeService can be called
 * again for a fresh service on the same database, room and recorded frames.
 */
#pragma once

// A table service on a temporary database with a manual clock and a sink
// that records every frame per user, for the table tests.

#include "server/account/AccountStore.h"
#include "server/config/ServerConfig.h"
#include "server/money/Wallet.h"
#include "server/rooms/RoomManager.h"
#include "server/storage/Database.h"
#include "server/storage/Schema.h"
#include "server/table/PokerTableService.h"
#include "server/table/TableMessages.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace Zorvex::Server::Table::Testing {

class RecordingSink : public ClientSink {
public:
    void SendTo(UserId user, const Core::Proto::ProtoPackage& frame) override {
        frames[user].push_back(frame);
    }

    // Frames of `user` on `action`, taken out of the record.
    std::vector<Core::Proto::ProtoPackage> Take(UserId user, std::int32_t action) {
        // Matching frames keep the order they were sent in and the rest stay recorded, so a second
        // Take of the same action returns only what came since.
        std::vector<Core::Proto::ProtoPackage> out;
        auto& list = frames[user];
        for (auto it = list.begin(); it != list.end();) {
            if (it->Action() == action) {
                out.push_back(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }
    template <typename M> std::vector<M> TakeAs(UserId user, std::int32_t action) {
        std::vector<M> out;
        for (const auto& frame : Take(user, action)) {
            // An error frame marks the test as failed here, but the loop still goes on to parse
            // its data.
            EXPECT_EQ(frame.ResCase(), Core::Proto::ProtoPackage::ResOneofCase::Data);
            out.push_back(M::Parser().ParseFrom(frame.Data()));
        }
        return out;
    }
    std::vector<std::int32_t> Actions(UserId user) const {
        std::vector<std::int32_t> out;
        if (auto it = frames.find(user); it != frames.end()) {
            for (const auto& f : it->second)
                out.push_back(f.Action());
        }
        return out;
    }
    void Clear() { frames.clear(); }

    std::map<UserId, std::vector<Core::Proto::ProtoPackage>> frames;
};

inline Core::Proto::ProtoPackage Request(std::int32_t action) {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(Zorvex::Contract::Command::kPoker);
    frame.SetAction(action);
    return frame;
}

template <typename M> Core::Proto::ProtoPackage Request(std::int32_t action, const M& body) {
    auto frame = Request(action);
    frame.SetData(body.ToByteString());
    return frame;
}

inline TableSettings TestSettings() {
    TableSettings s;
    s.seed = 12345;
    return s;
}

// Stake 100: blinds 100/200, buy-in 4,000 to 20,000; accounts start with 100,000 gold.
class TableFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartGold = 100000;

    // Members are built in the order they are declared, so dir must stay before db, and db before
    // the store and the wallet that use it.
    explicit TableFixture(int bots = 0) : db(dir.Path() / "t.db"), accounts(db, kStartGold), wallet(db) {
        CreateSchema(db);
        lobby.lobbyId = 1;
        lobby.groupId = 1;
        lobby.stakeMoney = 100;
        lobby.minBuyIn = 4000;
        room.id = 7;
        room.lobby = &lobby;
        room.maxPlayers = 5;
        bots_ = bots;
        MakeService();
    }

    void MakeService() {
        // The old service goes first: plain assignment would build the second while the first
        // still held the same timers and database. To change settings or bots_, set the member and
        // call this again, since the constructor has already built a service.
        service.reset();
        service = std::make_unique<PokerTableService>(
            timers, db,
            [](PlayerId p) {
                return PlayerProfile{"nick" + std::to_string(p), "av" + std::to_string(p)};
            },
            settings, bots_, [this] { return unixNow; });
        service->SetPresence([this](UserId u) { return !offline.contains(u); });
        service->SetRoomExit([this](UserId u) { exited.push_back(u); });
        service->Attach(sink);
    }

    UserId NewUser(const std::string& device) {
        return static_cast<UserId>(accounts.FindOrCreateGuest(device, 0));
    }
    // A user without a wallet value gives -1, which cannot be mistaken for a balance of 0.
    std::int64_t Gold(UserId u) { return wallet.Gold(u).value_or(-1); }

    void Enter(UserId u) {
        // The room lists the user before the service hears of him, so the service can already find
        // him there.
        room.players.push_back(u);
        service->OnPlayerEntered(room, u);
    }
    bool Send(UserId u, const Core::Proto::ProtoPackage& frame) {
        return service->HandleTableRequest(u, frame);
    }
    void Join(UserId u) {
        Enter(u);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(Send(u, Request(TableAction::kRoomInfo)));
    }
    void Sit(UserId u, int slot, std::int64_t chips) {
        Core::Proto::PokerJoinViewerToPlayerRequestProto r;
        r.SetSlotId(slot);
        r.SetMoneyBuyIn(chips);
        ASSERT_TRUE(Send(u, Request(TableAction::kSitDown, r)));
    }
    // The amount is what the player adds now, not his total for the round: a small blind of 100
    // sends 100 to reach 200.
    void Bet(UserId u, std::int64_t amount) {
        Core::Proto::PokerRequestBetProto r;
        r.SetNewBetMoney(amount);
        ASSERT_TRUE(Send(u, Request(TableAction::kBet, r)));
    }
    // The service must already know the room, as the pointer is used unchecked. The reference
    // points into the service, so take it anew after MakeService.
    const Poker::Table& Engine() { return service->FindRoom(room.id)->Engine(); }

    ::Zorvex::Server::Testing::TempDir dir;
    Database db;
    AccountStore accounts;
    Wallet wallet;
    LobbyConfig lobby;
    Room room;
    ManualTimers timers;
    RecordingSink sink;
    std::set<UserId> offline;
    std::vector<UserId> exited;
    std::int64_t unixNow = 1'700'000'000;
    int bots_ = 0;
    // The settings MakeService gives the service.
    TableSettings settings = TestSettings();
    // Declared last and so destroyed first, while the timers, database and sink it was given still
    // exist.
    std::unique_ptr<PokerTableService> service;
};

} // namespace Zorvex::Server::Table::Testing
