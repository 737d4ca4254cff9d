/*
 * Plays seeded bot hands through the table and compares each finished hand with an independent
 * reference evaluator. One generator per run drives buy-ins, shuffles, mishaps and bot decisions,
 * so a failing seed replays exactly. The main loop refills seats, starts a hand, then feeds the
 * pending decision back as an intent until the hand ends; the events it returns go to a checker
 * that also counts which situations occurred. Smaller tests cover the bot's determinism, its
 * preflop ranking and its equity estimate.
 */
#include "server/poker/BotStrategy.h"
#include "server/poker/Table.h"
#include "server/poker/tests/ReferenceEvaluator.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Zorvex::Server::Poker {
namespace {

// Hands per seed; four seeds run as four tests side by side.
#ifdef ZORVEX_SLOW_TESTS
constexpr int kHands = 250'000;
#else
constexpr int kHands = 5'000;
#endif

using Testing::RefEvaluate5;
using Testing::RefEvaluateBest;
using Testing::RefValue;

// Tallies of the situations met in a run. The test ends by requiring them to be above a floor, so
// it cannot pass without having reached showdowns, side pots, splits and fold-outs.
struct Coverage {
    int showdowns = 0;
    int sidePots = 0;
    int splitPots = 0;
    int foldedOut = 0;
};

// Everything a finished hand must satisfy, checked against the plain evaluator.
void CheckFinish(const HandFinished& f, Coverage& coverage) {
    // The ASSERT macros below return from the enclosing function, which is why this checker
    // returns void and takes the tallies by reference.
    Chips inPots = 0;
    Chips contributed = 0;
    Chips won = 0;
    for (const auto& pot : f.pots) {
        inPots += pot.amount;
        ASSERT_FALSE(pot.winners.empty());
        Chips paid = 0;
        for (const auto& w : pot.winners) {
            paid += w.amount;
        }
        ASSERT_EQ(paid, pot.amount);
        coverage.splitPots += pot.winners.size() > 1 ? 1 : 0;
    }
    coverage.sidePots += f.pots.size() > 1 ? 1 : 0;
    // Indexed by seat number, so slot 0 stays unused. Folded players get a value here too, so the
    // winner check must go through each pot's eligible seats, not through this whole vector.
    std::vector<RefValue> refs(kSeatCount + 1);
    int live = 0;
    for (const auto& p : f.players) {
        contributed += p.contributed;
        won += p.won;
        ASSERT_EQ(p.chipsAfter, p.chipsBefore - p.contributed + p.won);
        live += p.folded ? 0 : 1;
        std::vector<Card> cards{p.hole[0], p.hole[1]};
        cards.insert(cards.end(), f.board.begin(), f.board.end());
        // A hand that ends before the flop leaves only the two hole cards. From the flop on there
        // are at least 2 + 3 = 5 and the evaluator applies.
        if (cards.size() < 5) {
            ASSERT_EQ(p.category, PKHandType::ERROR);
            continue;
        }
        const RefValue ref = RefEvaluateBest(cards);
        refs[static_cast<std::size_t>(p.seat)] = ref;
        ASSERT_EQ(static_cast<int>(p.category), ref.category);
        ASSERT_EQ(p.best.size(), 5u);
        for (const Card b : p.best) {
            ASSERT_NE(std::find(cards.begin(), cards.end(), b), cards.end());
        }
        // The five reported cards must be worth as much as the best hand found among all the
        // cards, not merely belong to them.
        ASSERT_EQ(RefEvaluate5(p.best), ref);
    }
    ASSERT_EQ(inPots, contributed);
    ASSERT_EQ(won, inPots);
    ASSERT_EQ(f.tableChipsAfter, f.tableChipsBefore);

    if (!f.normalFinish) {
        ASSERT_EQ(live, 1);
        ++coverage.foldedOut;
        return;
    }
    ++coverage.showdowns;
    ASSERT_EQ(f.board.size(), 5u);
    for (const auto& pot : f.pots) {
        RefValue best;
        for (const SeatNo s : pot.eligible) {
            best = std::max(best, refs[static_cast<std::size_t>(s)]);
        }
        std::vector<SeatNo> expected;
        for (const SeatNo s : pot.eligible) {
            if (refs[static_cast<std::size_t>(s)] == best) {
                expected.push_back(s);
            }
        }
        std::vector<SeatNo> actual;
        for (const auto& w : pot.winners) {
            actual.push_back(w.seat);
        }
        // Winners are listed from the left of the dealer: with the button on seat 3, seats 1 and 4
        // come as 4, 1. Sorting gives 1, 4, which matches the order of the eligible seats.
        std::sort(actual.begin(), actual.end());
        ASSERT_EQ(actual, expected);
    }
}

// Seeded bot hands with people's mishaps mixed in: turn timers running out,
// players standing up mid-hand, refused bets. After every hand the chips are
// conserved and every showdown agrees with the plain evaluator.
class SeededBotPlay : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(SeededBotPlay, ConservesChipsAndShowsDownCorrectly) {
    Rng rng(GetParam());
    const BotStrategy bot(BotStrategy::Settings{16});
    Table table(10);
    PlayerId nextPlayer = 1;
    Coverage coverage;

    auto collect = [&](const Outcome& o) {
        for (const auto& e : o.events) {
            if (const auto* f = std::get_if<HandFinished>(&e)) {
                CheckFinish(*f, coverage);
            }
        }
    };

    for (int hand = 0; hand < kHands; ++hand) {
        const TableSnapshot between = table.Snapshot();
        for (SeatNo s = 1; s <= kSeatCount; ++s) {
            const SeatView& v = between.seats[static_cast<std::size_t>(s - 1)];
            // Drawn for every seat, even when it goes unused; moving the draw into the branches
            // would change the random sequence of each seed. The + 1 makes the maximum buy-in
            // reachable.
            const Chips buyIn =
                table.MinBuyIn() +
                rng.Below(static_cast<std::uint32_t>(table.MaxBuyIn() - table.MinBuyIn() + 1));
            if (!v.occupied) {
                ASSERT_TRUE(table.SitDown(s, nextPlayer++, buyIn).Ok());
            } else if (v.chips < table.BigBlind() * 3) {
                // Topping up is possible here because no hand is running; it keeps short stacks
                // from dropping out of later hands.
                ASSERT_TRUE(table.BuyIn(s, buyIn).Ok());
            }
        }
        const Outcome start = table.StartHand(rng);
        ASSERT_TRUE(start.Ok()) << "hand " << hand;

        while (table.HandRunning()) {
            const Decision d = *table.PendingDecision();
            const std::uint32_t roll = rng.Below(1000);
            Outcome o;
            // Out of 1000 rolls, 20 are timeouts, 4 stand up the player to act, 3 stand up a
            // random seat, 8 try a refused bet, and the remaining 965 let the bot decide.
            if (roll < 20) {
                o = table.TimeOut(d.seat);
            } else if (roll < 24) {
                o = table.StandUp(d.seat);
            } else if (roll < 27) {
                o = table.StandUp(static_cast<SeatNo>(1 + rng.Below(kSeatCount)));
                // A seat can have emptied since the hand began. The refusal changes nothing, so
                // the same decision is taken up again with a new roll.
                if (o.error == EngineError::SeatEmpty) {
                    continue;
                }
            } else if (roll < 35) {
                const TableSnapshot before = table.Snapshot();
                // Rolls 27 to 30 try -2, just below the fold value -1; rolls 31 to 34 try one chip
                // more than the stack.
                const Chips wrong = roll < 31 ? -2 : d.stack + 1;
                ASSERT_EQ(table.Act(d.seat, wrong).error, EngineError::InvalidBet);
                ASSERT_EQ(table.Snapshot(), before);
                continue;
            } else {
                o = table.Act(d.seat, bot.Decide(d, rng));
            }
            ASSERT_TRUE(o.Ok()) << "hand " << hand;
            collect(o);
        }
        ASSERT_EQ(table.CheckChipInvariant(), "") << "hand " << hand;
    }
    // With 5,000 hands this asks for more than 250 showdowns; the rarer cases need to occur just
    // once.
    EXPECT_GT(coverage.showdowns, kHands / 20);
    EXPECT_GT(coverage.sidePots, 0);
    EXPECT_GT(coverage.splitPots, 0);
    EXPECT_GT(coverage.foldedOut, 0);
}

INSTANTIATE_TEST_SUITE_P(BotPlayTest, SeededBotPlay, ::testing::Values(0xB07'2026u, 11u, 222u, 3333u));

TEST(BotPlayTest, TheBotIsDeterministicForASeed) {
    auto play = [](std::uint64_t seed) {
        Rng rng(seed);
        const BotStrategy bot;
        Table table(5);
        for (SeatNo s = 1; s <= 3; ++s) {
            // EXPECT rather than ASSERT, because the lambda returns a value and ASSERT's bare
            // return would not compile in it.
            EXPECT_TRUE(table.SitDown(s, s, 1000).Ok());
        }
        std::vector<Chips> decisions;
        // A refused start, such as when too few players can still post, ends the run before 50
        // hands.
        for (int hand = 0; hand < 50 && table.StartHand(rng).Ok(); ++hand) {
            while (table.HandRunning()) {
                const Decision d = *table.PendingDecision();
                decisions.push_back(bot.Decide(d, rng));
                EXPECT_TRUE(table.Act(d.seat, decisions.back()).Ok());
            }
        }
        return decisions;
    };
    EXPECT_EQ(play(42), play(42));
    EXPECT_NE(play(42), play(43));
}

TEST(BotPlayTest, PreflopStrengthOrdersObviousHands) {
    auto strength = [](const char* a, const char* b) {
        return BotStrategy::PreflopStrength(*ParseCard(a), *ParseCard(b));
    };
    EXPECT_DOUBLE_EQ(strength("As", "Ah"), 1.0);
    EXPECT_GT(strength("As", "Ah"), strength("Ks", "Kh"));
    EXPECT_GT(strength("Ks", "Kh"), strength("As", "Ks"));
    // Even the lowest pair must rank above unpaired, offsuit low cards.
    EXPECT_GT(strength("2s", "2h"), strength("7s", "2d"));
    EXPECT_GT(strength("As", "Ks"), strength("As", "Kd"));
    EXPECT_LT(strength("7s", "2d"), 0.35);
}

TEST(BotPlayTest, EquityOfTheNutsIsOneAndOfAHandThatPlaysTheBoardAboutAHalf) {
    Rng rng(3);
    // Ace and king complete the royal flush in spades. No opponent can tie it, so the result is
    // exactly 1 whatever cards are sampled.
    const auto nuts = Testing::ParseCards("As Ks");
    const auto board = Testing::ParseCards("Qs Js Ts 2c 3d");
    EXPECT_DOUBLE_EQ(BotStrategy::Equity(std::span<const Card, 2>(nuts.data(), 2), board, 3, 200, rng), 1.0);
    const auto weak = Testing::ParseCards("7h 8d");
    // The board is already aces full of kings, which 7 and 8 cannot improve. Another king does not
    // beat it either; only the fourth ace does. The expected equity is 0.5 * (1 - 2/45), about
    // 0.478.
    const auto paired = Testing::ParseCards("Ac Ad Ah Kc Kd");
    const double e = BotStrategy::Equity(std::span<const Card, 2>(weak.data(), 2), paired, 1, 200, rng);
    // A split unless the opponent holds the last ace (2 of 45 cards).
    EXPECT_NEAR(e, 0.5 * (1.0 - 2.0 / 45.0), 0.05);
}

} // namespace
} // namespace Zorvex::Server::Poker
