// The real zorvex-server killed with SIGKILL in the middle of hands, again and again, on one database. Three
// players sit at room 1 and play at random (fold, check, call, bets and raises, all-ins, some refused). Each
// round kills the server at a random moment of a hand: the odd rounds while this probe holds the database's
// write lock, so that the gold and table chips read just before the kill are exactly what the server had
// committed; the even rounds blind, wherever the server is, a commit included. After each restart:
// - no table chips are left in escrow, and the three players' gold adds up to what they started with;
// - after a locked kill, each player's gold is his gold plus his table chips read before the kill;
// - each account's ledger is a chain (every row's balance is the one before plus its amount) ending at its
//   gold, and the database passes SQLite's integrity check.
// Not run by the tests.
//   zorvex_server_kill_probe PROGRAM [KILLS=10]

#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "server/account/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Schema.h"
#include "server/table/ChipEscrow.h"
#include "server/table/TableMessages.h"
#include "server/tests/TestServer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Zorvex::Server;
using Core::Proto::ProtoPackage;
namespace TableAction = Table::TableAction;

constexpr std::int32_t kCmd = 61;
constexpr std::int64_t kStartingGold = 100000;

struct Holding {
    std::int64_t gold = 0;
    std::int64_t chips = 0;
};

std::map<AccountId, Holding> Read(Database& db, const std::vector<AccountId>& ids) {
    std::map<AccountId, Holding> out;
    for (const AccountId id : ids) {
        auto gold = db.Prepare("SELECT gold FROM accounts WHERE id = ?");
        gold.Bind(1, id);
        auto chips = db.Prepare("SELECT IFNULL(SUM(chips), 0) FROM table_chips WHERE account_id = ?");
        chips.Bind(1, id);
        out[id] = {gold.Step() ? gold.Int(0) : -1, chips.Step() ? chips.Int(0) : -1};
    }
    return out;
}

// Empty when every account's ledger chains to its gold; otherwise what is wrong.
std::string LedgerFaults(Database& db, const std::vector<AccountId>& ids,
                         const std::map<AccountId, Holding>& now) {
    std::string faults;
    for (const AccountId id : ids) {
        auto rows = db.Prepare("SELECT amount, balance_after FROM ledger WHERE account_id = ? ORDER BY id");
        rows.Bind(1, id);
        std::int64_t balance = kStartingGold;
        bool first = true;
        int count = 0;
        while (rows.Step()) {
            const std::int64_t amount = rows.Int(0);
            const std::int64_t after = rows.Int(1);
            // The first row may be the starting gold itself.
            if (!(first && after == amount) && after != balance + amount)
                faults += " account " + std::to_string(id) + " row " + std::to_string(count) + ": " +
                          std::to_string(balance) + " + " + std::to_string(amount) +
                          " != " + std::to_string(after);
            balance = after;
            first = false;
            ++count;
        }
        if (balance != now.at(id).gold)
            faults += " account " + std::to_string(id) + ": ledger ends at " + std::to_string(balance) +
                      ", gold is " + std::to_string(now.at(id).gold);
    }
    auto check = db.Prepare("PRAGMA integrity_check");
    if (!check.Step() || check.Text(0) != "ok")
        faults += " integrity_check failed";
    return faults;
}

// One player: joins room 1, sits at `slot` and bets at random on his turns until told to stop or the
// connection ends. Counts the bets broadcast to him that put chips in.
class Player {
public:
    Player(std::uint16_t port, const std::string& token, AccountId id, int slot, std::int64_t gold,
           std::uint32_t seed)
        : id_(id), random_(seed), client_(port) {
        client_.InitAndLogin(token);
        Core::Proto::JoinRoomRequestProto join;
        join.SetRoomId(1);
        client_.Send(kCmd, 12, join);
        (void)client_.ReceiveOn(kCmd, 12);
        client_.Send(kCmd, TableAction::kRoomInfo);
        (void)client_.ReceiveOn(kCmd, TableAction::kRoomInfo);
        Core::Proto::PokerJoinViewerToPlayerRequestProto sit;
        sit.SetSlotId(slot);
        sit.SetMoneyBuyIn(std::min<std::int64_t>(gold, 10000));
        client_.Send(kCmd, TableAction::kSitDown, sit);
        thread_ = std::thread([this] { Play(); });
    }
    ~Player() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<int> chipBets{0};
    std::atomic<int> finishes{0};
    std::atomic<bool> inHand{false}; // between a hand's start and its finish

private:
    void Bet() {
        static constexpr std::int64_t kChoices[] = {-1, 0, 0, 1000, 2000, 3000, 5000, 12000, 100000};
        // A moment's thought, so that a hand lasts long enough to be killed inside.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random_() % 400));
        Core::Proto::PokerRequestBetProto bet;
        bet.SetNewBetMoney(kChoices[random_() % std::size(kChoices)]);
        client_.Send(kCmd, TableAction::kBet, bet);
    }
    void Play() {
        try {
            while (!stop_.load()) {
                const auto frame = client_.Receive(std::chrono::milliseconds(200));
                if (!frame) {
                    if (client_.WaitClosed(std::chrono::milliseconds(1)))
                        return;
                    continue;
                }
                if (frame->Command() != kCmd)
                    continue;
                if (frame->Action() == TableAction::kStartGame) {
                    inHand = true;
                    const auto start =
                        Testing::ParsePayload<Core::Proto::PokerStartGameResponseProto>(*frame);
                    if (start.TurnPlayerId() == static_cast<std::int32_t>(id_))
                        Bet();
                } else if (frame->Action() == TableAction::kBet) {
                    const auto bet = Testing::ParsePayload<Core::Proto::PokerBetResponseProto>(*frame);
                    if (bet.ErrorCode() != 0) {
                        // Refused: fold, which is always allowed on his turn.
                        Core::Proto::PokerRequestBetProto fold;
                        fold.SetNewBetMoney(-1);
                        client_.Send(kCmd, TableAction::kBet, fold);
                        continue;
                    }
                    if (bet.BetInfo() && bet.BetInfo()->AdditionalMoney() > 0 && !bet.IsFinish())
                        ++chipBets;
                    if (bet.NextPlayerId() == static_cast<std::int32_t>(id_) && !bet.IsFinish())
                        Bet();
                } else if (frame->Action() == TableAction::kFinish) {
                    inHand = false;
                    ++finishes;
                }
            }
        } catch (const std::exception&) {
            // The server died under him.
        }
    }

    AccountId id_;
    std::mt19937 random_;
    Testing::GameClient client_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " PROGRAM [KILLS]\n";
        return 2;
    }
    const std::string program = argv[1];
    const int kills = argc > 2 ? std::atoi(argv[2]) : 10;
    Testing::TempDir dir;
    Database db(dir.Path() / "zorvex.db");
    CreateSchema(db);
    AccountStore accounts(db, kStartingGold);
    Table::ChipEscrow escrow(db); // the table the server keeps the chips at its tables in
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::vector<AccountId> ids;
    std::vector<std::string> tokens;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(accounts.FindOrCreateGuest("kill-probe-" + std::to_string(i), 0));
        tokens.push_back(accounts.IssueSession(ids.back(), 36000, now));
    }
    const std::int64_t total = kStartingGold * 3;
    const std::vector<std::string> args = {
        "--data-dir", dir.Path().string(), "--http-port", "0", "--game-port", "0", "--address", "127.0.0.1"};
    std::mt19937 random(2027);
    std::map<AccountId, Holding> expected = Read(db, ids);
    int failures = 0;
    for (int round = 1; round <= kills + 1; ++round) {
        Testing::ServerProcess server(program, args,
                                      dir.Path() / ("server-" + std::to_string(round) + ".log"));
        // At start-up the chips of the last committed state went back to their owners.
        const auto after = Read(db, ids);
        std::int64_t sum = 0;
        std::string faults;
        for (const AccountId id : ids) {
            sum += after.at(id).gold;
            if (after.at(id).chips != 0)
                faults += " chips left in escrow for " + std::to_string(id);
            if (!expected.empty() && after.at(id).gold != expected.at(id).gold + expected.at(id).chips)
                faults += " account " + std::to_string(id) + " has " + std::to_string(after.at(id).gold) +
                          ", expected " + std::to_string(expected.at(id).gold + expected.at(id).chips);
        }
        if (sum != total)
            faults += " gold adds up to " + std::to_string(sum) + ", not " + std::to_string(total);
        faults += LedgerFaults(db, ids, after);
        std::printf("start %2d: gold %lld/%lld/%lld sum %lld %s\n", round,
                    static_cast<long long>(after.at(ids[0]).gold),
                    static_cast<long long>(after.at(ids[1]).gold),
                    static_cast<long long>(after.at(ids[2]).gold), static_cast<long long>(sum),
                    faults.empty() ? "ok" : ("FAULT:" + faults).c_str());
        std::fflush(stdout);
        if (!faults.empty())
            ++failures;
        if (round == kills + 1) {
            const int status = server.Terminate();
            std::printf("final stop: exit status %d\n", status);
            return failures == 0 && status == 0 ? 0 : 1;
        }

        std::vector<std::unique_ptr<Player>> players;
        for (std::size_t i = 0; i < ids.size(); ++i)
            players.push_back(std::make_unique<Player>(server.gamePort, tokens[i], ids[i],
                                                       static_cast<int>(i + 1), after.at(ids[i]).gold,
                                                       random()));
        // Kill after a random number of chip bets, a random moment later, inside a hand: when the hand has
        // ended meanwhile, a moment after the next chip bet.
        const int bets = 1 + static_cast<int>(random() % 8);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (players[0]->chipBets.load() < bets && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
            if (players[0]->inHand.load() || std::chrono::steady_clock::now() >= deadline)
                break;
            const int seen = players[0]->chipBets.load();
            while (players[0]->chipBets.load() == seen && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const bool locked = round % 2 == 1;
        const int finishes = players[0]->finishes.load();
        const bool inHand = players[0]->inHand.load();
        if (locked) {
            Database::Transaction hold(db); // the server's next commit waits behind this
            expected = Read(db, ids);
            server.KillHard();
        } else {
            server.KillHard();
            expected.clear();
        }
        std::printf("kill  %2d: %s, %s, after %d chip bets and %d finished hands\n", round,
                    locked ? "holding the write lock" : "blind", inHand ? "mid-hand" : "between hands",
                    players[0]->chipBets.load(), finishes);
        players.clear();
    }
    return 1;
}
