/*
 * Lends out bot ids from a fixed pool and supplies what a bot needs to play: a profile, a buy-in,
 * decisions and think times. An id from Acquire stays taken until Release. Think times and buy-ins
 * draw on one seeded generator.
 */
#include "server/table/BotDriver.h"

#include <algorithm>
#include <array>

namespace Zorvex::Server::Table {

// A negative pool size becomes 0, and a maximum think time below the minimum is raised to it, so
// the span in ThinkTime cannot be negative.
BotDriver::BotDriver(int maxBots, std::uint64_t seed, Millis thinkMin, Millis thinkMax,
                     Poker::BotStrategy::Settings strategy)
    : maxBots_(std::max(0, maxBots)), busy_(static_cast<std::size_t>(std::max(0, maxBots)), false),
      rng_(seed), thinkMin_(thinkMin), thinkMax_(std::max(thinkMin, thinkMax)), strategy_(strategy) {}

PlayerId BotDriver::Acquire() {
    for (std::size_t i = 0; i < busy_.size(); ++i) {
        if (!busy_[i]) {
            busy_[i] = true;
            ++inUse_;
            // The lowest free slot gives the id: slot 3 is 2000000003.
            return kFirstBotId + static_cast<PlayerId>(i);
        }
    }
    return 0;
}

void BotDriver::Release(PlayerId bot) {
    if (!IsBot(bot))
        return;
    const auto i = static_cast<std::size_t>(bot - kFirstBotId);
    // Unknown slots and repeated releases change nothing, which keeps the count equal to the busy
    // slots.
    if (i < busy_.size() && busy_[i]) {
        busy_[i] = false;
        --inUse_;
    }
}

PlayerProfile BotDriver::ProfileOf(PlayerId bot) const {
    static constexpr std::array<const char*, 12> kNames = {"Ava",   "Bruno", "Chen", "Dara", "Emil", "Fiona",
                                                           "Goran", "Hana",  "Ivo",  "Jun",  "Kira", "Lev"};
    // Expects a bot id. Slot 13 gives "Bruno (bot 14)" and avatar "4".
    const auto i = static_cast<std::size_t>(bot - kFirstBotId);
    PlayerProfile profile;
    profile.nickName = std::string(kNames[i % kNames.size()]) + " (bot " + std::to_string(i + 1) + ")";
    profile.avatar = std::to_string(i % 10 + 1);
    return profile;
}

Chips BotDriver::Decide(const Poker::Decision& decision) {
    return strategy_.Decide(decision, rng_);
}

Millis BotDriver::ThinkTime() {
    // The 1 counts both ends: 600 to 2200 ms spans 1601 values, and equal limits give 1, not 0.
    const auto span = static_cast<std::uint32_t>((thinkMax_ - thinkMin_).count()) + 1;
    return thinkMin_ + Millis{rng_.Below(span)};
}

Chips BotDriver::BuyIn(Chips minBuyIn, Chips maxBuyIn, Chips step) {
    if (step <= 0 || maxBuyIn <= minBuyIn)
        return minBuyIn;
    // Whole steps only: limits 1000 and 2050 with step 100 give 10 steps, reaching 2000. The cap
    // keeps the count within 32 bits.
    const auto steps = static_cast<std::uint32_t>(std::min<Chips>((maxBuyIn - minBuyIn) / step, 1'000'000));
    return minBuyIn + step * static_cast<Chips>(rng_.Below(steps + 1));
}

} // namespace Zorvex::Server::Table
