#pragma once

// The table bots: a pool of at most N bot players shared by all tables, the
// engine's BotStrategy for their decisions, and a short random think time so
// they do not answer instantly. Bots play through the same Table::Act as
// people and hold no gold: their chips come from the pool.

#include "server/poker/BotStrategy.h"
#include "server/poker/Rng.h"
#include "server/table/TableMessages.h"
#include "server/table/TableTimers.h"

#include <cstdint>
#include <vector>

namespace Zorvex::Server::Table {

class BotDriver {
public:
    // Bot player ids lie above every account id the server hands out.
    static constexpr PlayerId kFirstBotId = 2'000'000'000;
    static constexpr int kMaxPerTable = 4;

    BotDriver(int maxBots, std::uint64_t seed, Millis thinkMin = Millis{600}, Millis thinkMax = Millis{2200},
              Poker::BotStrategy::Settings strategy = {});

    [[nodiscard]] static bool IsBot(PlayerId player) { return player >= kFirstBotId; }
    [[nodiscard]] int MaxBots() const { return maxBots_; }
    [[nodiscard]] int InUse() const { return inUse_; }

    // A free bot's id, or 0 when all N play already.
    [[nodiscard]] PlayerId Acquire();
    void Release(PlayerId bot);

    [[nodiscard]] PlayerProfile ProfileOf(PlayerId bot) const;
    [[nodiscard]] Chips Decide(const Poker::Decision& decision);
    [[nodiscard]] Millis ThinkTime();
    // A buy-in between the table's limits, rounded to the small blind.
    [[nodiscard]] Chips BuyIn(Chips minBuyIn, Chips maxBuyIn, Chips step);

private:
    int maxBots_;
    int inUse_ = 0;
    std::vector<bool> busy_;
    Poker::Rng rng_;
    Millis thinkMin_;
    Millis thinkMax_;
    Poker::BotStrategy strategy_;
};

} // namespace Zorvex::Server::Table
