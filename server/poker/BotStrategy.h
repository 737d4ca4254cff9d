#pragma once

// A simple, plausible bot: hand strength from the hole cards before the flop,
// a Monte-Carlo estimate of the chance to win afterwards, weighed against the
// pot odds, with a little randomness (the odd bluff, varied bet sizes). Its
// answer is a `newBetMoney` that the table accepts, so bots play through
// Table::Act like people. Deterministic for a given Rng.

#include "server/poker/Card.h"
#include "server/poker/Rng.h"
#include "server/poker/Table.h"

#include <span>

namespace Zorvex::Server::Poker {

class BotStrategy {
public:
    struct Settings {
        // Random deals per Monte-Carlo estimate after the flop.
        int samples = 100;
    };

    BotStrategy() = default;
    explicit BotStrategy(Settings settings) : settings_(settings) {}

    // The chips to add now: -1 fold, 0 check, a call, a raise or the stack.
    Chips Decide(const Decision& decision, Rng& rng) const;

    // 0 (seven-deuce offsuit) .. 1 (two aces), from the hole cards alone.
    static double PreflopStrength(Card a, Card b);
    // The share of the pot the hand wins on average against `opponents`
    // random hands, with the rest of the board dealt at random.
    static double Equity(std::span<const Card, 2> hole, std::span<const Card> board, int opponents,
                         int samples, Rng& rng);

private:
    Settings settings_;
};

} // namespace Zorvex::Server::Poker
