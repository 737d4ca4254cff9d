// The bet panel's rules against the server's own poker engine: for every decision of a few hundred bot hands,
// the figures the table message carries (amount to call, minimum raise, stack, blinds) go through the panel's
// rules, every amount the panel can send is tried on a copy of the engine's table, and every kind of action
// the engine accepts must be one the panel offers.
#include "poker/controls/PKBetRules.h"
#include "server/poker/BotStrategy.h"
#include "server/poker/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

namespace Engine = Zorvex::Server::Poker;
using Poker::BetFigures;

enum class Kind { Fold, Check, Call, Raise, AllIn };

const char* NameOf(Kind kind) {
    switch (kind) {
    case Kind::Fold:
        return "fold";
    case Kind::Check:
        return "check";
    case Kind::Call:
        return "call";
    case Kind::Raise:
        return "raise";
    case Kind::AllIn:
        return "all-in";
    }
    return "?";
}

// What an amount is, for the player of the decision.
Kind KindOf(std::int64_t money, const Engine::Decision& d) {
    if (money < 0)
        return Kind::Fold;
    if (money == d.stack)
        return Kind::AllIn;
    if (money == 0)
        return Kind::Check;
    return money == d.limits.minBet ? Kind::Call : Kind::Raise;
}

// The figures as the client holds them from the bet message: its minBet and minRaise, the blinds and the
// player's chips.
BetFigures FiguresOf(const Engine::Decision& d, const Engine::Table& table) {
    BetFigures f;
    f.toCall = d.limits.minBet;
    f.smallBlind = table.SmallBlind();
    f.bigBlind = table.BigBlind();
    f.minRaise = d.limits.minRaise;
    f.raiseOpen = d.limits.minRaise > 0;
    f.ownMoney = d.stack;
    return f;
}

struct Offer {
    std::string how;
    std::int64_t money;
};

// Every amount the turn panel lets the user send: fold, check, the call row, the low all-in and, when the
// raise panel opens, its floor, slider positions, presets and steps (all through the panel's amount rule).
std::vector<Offer> PanelOffers(const BetFigures& f, std::int64_t pot) {
    const Poker::TurnPanel panel = Poker::DecideTurnPanel(f);
    std::vector<Offer> offers = {{"fold button", Poker::kFoldBet}};
    if (panel.check)
        offers.push_back({"check button", Poker::kCheckBet});
    if (panel.call || panel.allIn)
        offers.push_back({panel.call ? "call button" : "all-in of the call row", Poker::CallAmount(f)});
    if (panel.lowAllIn)
        offers.push_back({"low all-in", f.ownMoney});
    if (panel.bet || panel.raise) {
        const std::int64_t floor = Poker::RaiseFloor(f);
        const std::int64_t top = f.ownMoney;
        const auto amount = [&](std::int64_t wanted) {
            return Poker::ClampRaise(wanted, floor, top, f.smallBlind);
        };
        offers.push_back({"raise panel at its floor", floor});
        for (const double v : {0.1, 0.3, 0.5, 0.7, 0.95, 1.0})
            offers.push_back({"slider at " + std::to_string(v), amount(Poker::SliderAmount(v, top))});
        offers.push_back({"half pot", amount(pot / 2)});
        offers.push_back({"pot", amount(pot)});
        offers.push_back({"max", amount(top)});
        offers.push_back({"plus", amount(floor + f.smallBlind)});
        offers.push_back({"minus", amount(floor - f.smallBlind)});
    }
    return offers;
}

// The kinds of action the engine accepts for the decision, tried on copies of the table.
std::set<Kind> EngineAccepts(const Engine::Table& table, const Engine::Decision& d) {
    std::set<Kind> kinds;
    std::vector<std::int64_t> tries = {-1, 0, d.limits.minBet, d.stack, d.limits.minRaise,
                                       d.limits.minBet + d.bigBlind, d.limits.minBet + 1};
    for (const std::int64_t money : tries) {
        Engine::Table copy = table;
        if (copy.Act(d.seat, money).Ok())
            kinds.insert(KindOf(money, d));
    }
    return kinds;
}

struct Coverage {
    int decisions = 0;
    int raiseClosed = 0;
    int callTakesAll = 0;
    int raiseOnlyAllIn = 0;
    int checks = 0;
};

class PKBetRulesEngineTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(PKBetRulesEngineTest, EveryOfferedActionIsAcceptedAndEveryAcceptedKindIsOffered) {
    constexpr int kHands = 300;
    Engine::Rng rng(GetParam());
    const Engine::BotStrategy bot(Engine::BotStrategy::Settings{12});
    Engine::Table table(100);
    Engine::PlayerId nextPlayer = 1;
    Coverage seen;
    for (int hand = 0; hand < kHands; ++hand) {
        const Engine::TableSnapshot between = table.Snapshot();
        for (Engine::SeatNo s = 1; s <= Engine::kSeatCount; ++s) {
            const Engine::SeatView& v = between.seats[static_cast<std::size_t>(s - 1)];
            // Buy-ins from the minimum up, so that short stacks and short all-ins come often.
            const Engine::Chips buyIn =
                table.MinBuyIn() + rng.Below(static_cast<std::uint32_t>(table.MaxBuyIn() - table.MinBuyIn()) / 4);
            if (!v.occupied) {
                ASSERT_TRUE(table.SitDown(s, nextPlayer++, buyIn).Ok());
            } else if (v.chips < table.BigBlind()) {
                ASSERT_TRUE(table.BuyIn(s, buyIn).Ok());
            }
        }
        ASSERT_TRUE(table.StartHand(rng).Ok()) << "hand " << hand;
        while (table.HandRunning()) {
            const Engine::Decision d = *table.PendingDecision();
            const BetFigures f = FiguresOf(d, table);
            ++seen.decisions;
            seen.raiseClosed += f.raiseOpen ? 0 : 1;
            seen.callTakesAll += d.limits.minBet >= d.stack ? 1 : 0;
            seen.raiseOnlyAllIn += f.raiseOpen && d.limits.minRaise == d.stack && d.stack > d.limits.minBet ? 1 : 0;
            seen.checks += d.limits.minBet == 0 ? 1 : 0;

            std::set<Kind> offered;
            for (const Offer& offer : PanelOffers(f, d.pot)) {
                Engine::Table copy = table;
                EXPECT_TRUE(copy.Act(d.seat, offer.money).Ok())
                    << "hand " << hand << ": the " << offer.how << " sends " << offer.money << " (to call "
                    << d.limits.minBet << ", minimum raise " << d.limits.minRaise << ", stack " << d.stack << ")";
                offered.insert(KindOf(offer.money, d));
            }
            for (const Kind kind : EngineAccepts(table, d)) {
                EXPECT_TRUE(offered.contains(kind))
                    << "hand " << hand << ": the engine takes a " << NameOf(kind) << " the panel does not offer (to call "
                    << d.limits.minBet << ", minimum raise " << d.limits.minRaise << ", stack " << d.stack << ")";
            }
            if (HasFailure())
                return;
            ASSERT_TRUE(table.Act(d.seat, bot.Decide(d, rng)).Ok());
        }
    }
    // The decisions that used to be refused came up: raising closed, a call of every chip, a raise that can
    // only be the whole stack.
    EXPECT_GT(seen.raiseClosed, 0);
    EXPECT_GT(seen.callTakesAll, 0);
    EXPECT_GT(seen.raiseOnlyAllIn, 0);
    EXPECT_GT(seen.checks, 0);
    EXPECT_GT(seen.decisions, kHands * 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PKBetRulesEngineTest, ::testing::Values(1u, 22u, 333u));

} // namespace
