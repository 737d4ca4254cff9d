// Bet-to-broadcast latency with many bot tables on one game-server thread.
// Every table has four bots and one watching person; the tables' clock moves
// in 10 ms steps, and a bet's latency is the time from the start of the step
// in which it fell due to the moment its broadcast was handed to the sink
// (so it includes the queueing behind the other tables' work in that step).

#include "server/account/AccountStore.h"
#include "server/config/ServerConfig.h"
#include "server/rooms/RoomManager.h"
#include "server/storage/Database.h"
#include "server/storage/Schema.h"
#include "server/table/PokerTableService.h"
#include "server/table/TableMessages.h"
#include "server/tests/TestServer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using namespace Zorvex::Server;
using Clock = std::chrono::steady_clock;

class StampingSink : public ClientSink {
public:
    void SendTo(UserId, const Core::Proto::ProtoPackage& frame) override {
        if (frame.Action() == Table::TableAction::kBet)
            sent.push_back(Clock::now());
    }
    std::vector<Clock::time_point> sent;
};

void BM_BetToBroadcastLatency(benchmark::State& state) {
    const int tables = static_cast<int>(state.range(0));
    Testing::TempDir dir;
    Database db(dir.Path() / "bench.db");
    CreateSchema(db);
    AccountStore accounts(db, 1'000'000);
    Table::ManualTimers timers;
    StampingSink sink;
    Table::TableSettings settings;
    settings.seed = 7;
    Table::PokerTableService service(
        timers, db,
        [](Table::PlayerId) {
            return Table::PlayerProfile{"p", "1"};
        },
        settings, tables * 4, [] { return std::int64_t{0}; });
    service.Attach(sink);
    LobbyConfig lobby{1, 1, 100, 4000, 0};
    std::vector<Room> rooms(static_cast<std::size_t>(tables));
    for (int i = 0; i < tables; ++i) {
        Room& room = rooms[static_cast<std::size_t>(i)];
        room.id = i + 1;
        room.lobby = &lobby;
        room.maxPlayers = 5;
        const auto user = static_cast<UserId>(accounts.FindOrCreateGuest("bench-" + std::to_string(i), 0));
        service.OnPlayerEntered(room, user);
        Core::Proto::ProtoPackage info;
        info.SetCommand(Zorvex::Contract::Command::kPoker);
        info.SetAction(Table::TableAction::kRoomInfo);
        (void)service.HandleTableRequest(user, info);
    }
    timers.Advance(Table::Millis{5000}); // every table deals its first hand

    std::vector<double> latencies;
    for ([[maybe_unused]] auto _ : state) {
        sink.sent.clear();
        const auto stepStart = Clock::now();
        timers.Advance(Table::Millis{10});
        for (const auto& t : sink.sent)
            latencies.push_back(std::chrono::duration<double, std::micro>(t - stepStart).count());
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
    };
    state.counters["bets"] = static_cast<double>(latencies.size());
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = latencies.empty() ? 0.0 : latencies.back();
}
BENCHMARK(BM_BetToBroadcastLatency)->Arg(100)->Arg(1000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
