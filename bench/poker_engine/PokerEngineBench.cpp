// Speed of the seven-card evaluator and of the table with bots.
//
//   build/release/bench/poker_engine/zorvex_poker_engine_bench
//
// Every run also checks the category counts over all 133,784,560 hands.

#include "server/poker/BotStrategy.h"
#include "server/poker/HandEnumeration.h"
#include "server/poker/HandEvaluator.h"
#include "server/poker/Rng.h"
#include "server/poker/Table.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Zorvex::Server::Poker;

constexpr std::size_t kRandomHands = 10'000'000;

// The static local is filled by the lambda on the first call and then shared, so the three
// benchmarks that use it work on the same hands. Each of them fetches it before its timed loop,
// which keeps the cost of building it out of the figures.
const std::vector<std::array<Card, 7>>& RandomHands() {
    static const std::vector<std::array<Card, 7>> hands = [] {
        std::vector<std::array<Card, 7>> all(kRandomHands);
        Rng rng(0x5EED);
        std::array<Card, Card::kCount> deck{};
        for (int id = 0; id < Card::kCount; ++id) {
            deck[static_cast<std::size_t>(id)] = Card::FromId(id);
        }
        for (auto& hand : all) {
            for (std::uint32_t k = 0; k < 7; ++k) {
                // A partial Fisher-Yates shuffle: only the first seven places are drawn, each from
                // the cards not yet taken for this hand. With 52 cards and k = 6, Below(46) picks
                // among places 6 to 51. The deck is not put back in order between hands, because
                // it stays a permutation of all the cards and any starting order will do.
                std::swap(deck[k], deck[k + rng.Below(Card::kCount - k)]);
                hand[k] = deck[k];
            }
        }
        return all;
    }();
    return hands;
}

void BM_AllSevenCardHandsInOrder(benchmark::State& state) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    for ([[maybe_unused]] auto _ : state) {
        std::uint64_t sum = 0;
        // The sum is handed to DoNotOptimize below, so the compiler cannot drop the evaluations as
        // unused.
        ForEverySevenCardHand(ev, [&](HandValue v) { sum += v; });
        benchmark::DoNotOptimize(sum);
    }
    // 52 choose 7 is 133,784,560, so the item rate reads as hands per second.
    state.SetItemsProcessed(state.iterations() * 133'784'560);
    state.counters["table_bytes"] = static_cast<double>(ev.TableBytes());
}
BENCHMARK(BM_AllSevenCardHandsInOrder)->Unit(benchmark::kMillisecond);

// The same walk counting categories; fails unless the counts are the
// published ones.
void BM_AllSevenCardHandsCategoryCounts(benchmark::State& state) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    std::array<std::int64_t, 10> counts{};
    for ([[maybe_unused]] auto _ : state) {
        // Values start at 1, so the extra slot makes the highest value a legal index. A 32-bit
        // count is wide enough even if every hand fell into one slot.
        std::vector<std::uint32_t> perValue(kHandClassCount + 1, 0);
        ForEverySevenCardHand(ev, [&](HandValue v) { ++perValue[v]; });
        // The array outlives the loop for the check further down, so without this reset a second
        // iteration would double the counts.
        counts.fill(0);
        // Tallying by value during the walk and folding into categories here takes one CategoryOf
        // call per value instead of one per hand.
        for (int v = 1; v <= kHandClassCount; ++v) {
            counts[static_cast<std::size_t>(HandEvaluator::CategoryOf(static_cast<HandValue>(v)))] +=
                perValue[static_cast<std::size_t>(v)];
        }
        benchmark::DoNotOptimize(counts);
    }
    // Indexed by CategoryOf, from high card up to royal flush; the ten figures add up to
    // 133,784,560. A hand valued 0 would be passed over by the folding loop, leave the total short
    // and so fail the comparison.
    const std::array<std::int64_t, 10> published = {23294460, 58627800, 31433400, 6461620, 6180020,
                                                    4047644,  3473184,  224848,   37260,   4324};
    if (counts != published) {
        state.SkipWithError("category counts differ from the published figures");
    }
    state.counters["royal_flushes"] = static_cast<double>(counts[9]);
    state.SetItemsProcessed(state.iterations() * 133'784'560);
}
BENCHMARK(BM_AllSevenCardHandsCategoryCounts)->Unit(benchmark::kMillisecond);

void BM_RandomHands(benchmark::State& state) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    const auto& hands = RandomHands();
    for ([[maybe_unused]] auto _ : state) {
        std::uint64_t sum = 0;
        for (const auto& hand : hands) {
            sum += ev.Evaluate(hand.data());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hands.size()));
}
BENCHMARK(BM_RandomHands)->Unit(benchmark::kMillisecond);

void BM_RandomHandsWithCategory(benchmark::State& state) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    const auto& hands = RandomHands();
    for ([[maybe_unused]] auto _ : state) {
        std::uint64_t sum = 0;
        for (const auto& hand : hands) {
            // The same loop as BM_RandomHands plus one CategoryOf call per hand, so the gap
            // between the two times is the price of the category.
            sum += static_cast<std::uint64_t>(HandEvaluator::CategoryOf(ev.Evaluate(hand.data())));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hands.size()));
}
BENCHMARK(BM_RandomHandsWithCategory)->Unit(benchmark::kMillisecond);

// The second call that names the category and the five best cards.
void BM_DescribeRandomHands(benchmark::State& state) {
    const auto& hands = RandomHands();
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(DescribeHand(hands[i]));
        // One hand per iteration, going back to index 0 after index 9,999,999, so any number of
        // iterations stays in range.
        i = i + 1 == hands.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DescribeRandomHands);

// Whole hands at a five-seat table of bots, no delays; busted bots rebuy.
void BM_BotHands(benchmark::State& state) {
    const BotStrategy bot(BotStrategy::Settings{static_cast<int>(state.range(0))});
    Rng rng(99);
    Table table(10);
    for (SeatNo s = 1; s <= kSeatCount; ++s) {
        (void)table.SitDown(s, s, 1000);
    }
    // Counted apart from the iterations because the loop can break early; only hands that pass the
    // chip check are reported.
    std::int64_t hands = 0;
    for ([[maybe_unused]] auto _ : state) {
        for (SeatNo s = 1; s <= kSeatCount; ++s) {
            // Seats are numbered from 1 and the snapshot array from 0. The top-up comes before
            // StartHand so that the bots do not run out of chips over a long run.
            if (table.Snapshot().seats[static_cast<std::size_t>(s - 1)].chips < table.BigBlind() * 3) {
                (void)table.BuyIn(s, 1000);
            }
        }
        if (!table.StartHand(rng).Ok()) {
            state.SkipWithError("hand did not start");
            break;
        }
        // Runs until the table has no decision left to ask for, which ends the hand. The same
        // generator deals and feeds the bot, so its state carries on from one hand to the next.
        while (const auto d = table.PendingDecision()) {
            (void)table.Act(d->seat, bot.Decide(*d, rng));
        }
        if (!table.CheckChipInvariant().empty()) {
            state.SkipWithError("chips not conserved");
            break;
        }
        ++hands;
    }
    state.SetItemsProcessed(hands);
}
BENCHMARK(BM_BotHands)->Arg(100)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
