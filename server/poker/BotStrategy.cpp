/*
 * Chooses a bot's bet by turning its cards into a number and comparing that with fixed thresholds
 * and the price of a call. Before the flop the number comes from a formula on the two hole cards;
 * afterwards it comes from simulated deals scored by HandEvaluator. One Rng feeds the decision
 * roll, the deals and the bet size, so adding, removing or reordering draws changes the play that
 * a given seed produces.
 */
#include "server/poker/BotStrategy.h"

#include "server/poker/HandEvaluator.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Zorvex::Server::Poker {

double BotStrategy::PreflopStrength(Card a, Card b) {
    const int hi = std::max(a.Strength(), b.Strength());
    const int lo = std::min(a.Strength(), b.Strength());
    if (hi == lo) {
        return 0.55 + 0.45 * hi / 12.0; // deuces 0.55, aces 1.0
    }
    double s = (2.0 * hi + lo) / 34.0 * 0.75; // ace-king offsuit about 0.64
    if (a.Suit() == b.Suit()) {
        s += 0.06;
    }
    // Counts the ranks missing between the two cards. Nine-seven suited has strengths 7 and 5, so
    // gap 1: 19 / 34 * 0.75 + 0.06 + 0.03 is about 0.51. An ace counts only as high here, so
    // ace-deuce gets no bonus.
    const int gap = hi - lo - 1;
    if (gap == 0) {
        s += 0.05;
    } else if (gap == 1) {
        s += 0.03;
    } else if (gap == 2) {
        s += 0.01;
    }
    return std::clamp(s, 0.0, 1.0);
}

double BotStrategy::Equity(std::span<const Card, 2> hole, std::span<const Card> board, int opponents,
                           int samples, Rng& rng) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    opponents = std::clamp(opponents, 1, kSeatCount - 1);
    std::uint64_t known = 0;
    for (const Card c : hole) {
        known |= 1ull << c.Id();
    }
    for (const Card c : board) {
        known |= 1ull << c.Id();
    }
    std::array<Card, Card::kCount> rest{};
    std::uint32_t restCount = 0;
    for (int id = 0; id < Card::kCount; ++id) {
        if ((known >> id & 1u) == 0) {
            rest[restCount++] = Card::FromId(id);
        }
    }
    HandAccumulator boardKnown;
    for (const Card c : board) {
        boardKnown = ev.Add(boardKnown, c);
    }
    // The board may hold at most five cards, or this unsigned count would wrap. On the flop
    // against two opponents, 2 board cards and 4 hole cards are drawn.
    const auto missing = static_cast<std::uint32_t>(5 - board.size());
    const std::uint32_t draws = missing + 2u * static_cast<std::uint32_t>(opponents);

    double share = 0;
    for (int i = 0; i < samples; ++i) {
        // A partial shuffle draws the missing board cards and the opponents' hands.
        for (std::uint32_t k = 0; k < draws; ++k) {
            // Drawing only from position k onwards keeps cards already dealt in this sample from
            // coming up again. The order left by the previous sample needs no reset, as rest still
            // holds the same unseen cards.
            const std::uint32_t j = k + rng.Below(restCount - k);
            std::swap(rest[k], rest[j]);
        }
        HandAccumulator full = boardKnown;
        for (std::uint32_t k = 0; k < missing; ++k) {
            full = ev.Add(full, rest[k]);
        }
        const HandValue mine = ev.Evaluate(ev.Add(ev.Add(full, hole[0]), hole[1]));
        // Counts the players sharing the best hand, this one included: a tie with one opponent
        // earns 1/2, a loss earns nothing.
        int tied = 1;
        bool lost = false;
        for (int o = 0; o < opponents && !lost; ++o) {
            const std::uint32_t at = missing + 2u * static_cast<std::uint32_t>(o);
            const HandValue theirs = ev.Evaluate(ev.Add(ev.Add(full, rest[at]), rest[at + 1]));
            if (theirs > mine) {
                lost = true;
            } else if (theirs == mine) {
                ++tied;
            }
        }
        if (!lost) {
            share += 1.0 / tied;
        }
    }
    return samples > 0 ? share / samples : 0.0;
}

Chips BotStrategy::Decide(const Decision& d, Rng& rng) const {
    const Chips toCall = d.limits.minBet;
    const bool canRaise = d.limits.maxRaise > 0;
    // One roll serves all the random choices below. Where raising is possible, a roll under 0.02
    // has already raised, so the lucky call matters only when it is not.
    const double roll = rng.Unit();
    // The share of the final pot that the call pays: 100 to call into 300 gives 0.25.
    const double potOdds = static_cast<double>(toCall) / static_cast<double>(d.pot + toCall);

    // The fraction applies to the pot after the call: pot 300, call 100 and fraction 0.5 give 100
    // + 200 = 300. std::clamp requires minRaise to be no greater than maxRaise.
    auto raiseBy = [&](double potFraction) {
        const auto wanted = toCall + static_cast<Chips>(static_cast<double>(d.pot + toCall) * potFraction);
        return std::clamp(wanted, d.limits.minRaise, d.limits.maxRaise);
    };
    auto call = [&] { return std::min(toCall, d.stack); };
    auto checkOrFold = [&] { return toCall == 0 ? Chips{0} : Chips{-1}; };

    if (d.street == Street::Preflop) {
        // Fewer opponents make a middling hand worth more.
        const double s = PreflopStrength(d.hole[0], d.hole[1]) - 0.03 * (d.opponents - 1);
        const bool raised = toCall > d.bigBlind;
        if (canRaise && (s > 0.76 || (s > 0.66 && roll < 0.4) || roll < 0.03)) {
            return raiseBy(0.6 + 0.6 * rng.Unit());
        }
        if (toCall == 0) {
            return 0;
        }
        // A call of 60 into 90 with a big blind of 20 counts as raised, so the bar is 0.55 + 0.15
        // * 0.4 = 0.61.
        if (s > (raised ? 0.55 : 0.4) + 0.15 * potOdds || roll < 0.02) {
            return call();
        }
        return -1;
    }

    // After the flop: the chance to win against the players still in, where
    // 1 / (opponents + 1) is an average hand.
    const double equity = Equity(d.hole, d.board, d.opponents, settings_.samples, rng);
    const double relative = equity * (d.opponents + 1);
    if (canRaise && (relative > 1.6 || (relative > 1.25 && roll < 0.6) || roll < 0.07)) {
        return raiseBy(0.4 + 0.6 * rng.Unit());
    }
    if (toCall == 0) {
        return 0;
    }
    // With pot odds of 0.25, equity must exceed 0.35, but against one opponent the second test
    // lifts that to 0.425.
    if ((equity > potOdds + 0.1 && relative > 0.85) || roll < 0.02) {
        return call();
    }
    return checkOrFold();
}

} // namespace Zorvex::Server::Poker
