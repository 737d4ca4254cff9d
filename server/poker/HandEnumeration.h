#pragma once

// Walks of every hand, for the exhaustive evaluator test and the benchmark.

#include "server/poker/HandEvaluator.h"

namespace Zorvex::Server::Poker {

// Calls `visit` with the value of every one of the 133,784,560 seven-card
// hands, cards added one at a time so that each depth reuses the sum of the
// depths above it.
template <class Visit> void ForEverySevenCardHand(const HandEvaluator& ev, Visit&& visit) {
    const HandAccumulator a0;
    for (int c0 = 0; c0 < 46; ++c0) {
        const auto a1 = ev.Add(a0, Card::FromId(c0));
        for (int c1 = c0 + 1; c1 < 47; ++c1) {
            const auto a2 = ev.Add(a1, Card::FromId(c1));
            for (int c2 = c1 + 1; c2 < 48; ++c2) {
                const auto a3 = ev.Add(a2, Card::FromId(c2));
                for (int c3 = c2 + 1; c3 < 49; ++c3) {
                    const auto a4 = ev.Add(a3, Card::FromId(c3));
                    for (int c4 = c3 + 1; c4 < 50; ++c4) {
                        const auto a5 = ev.Add(a4, Card::FromId(c4));
                        for (int c5 = c4 + 1; c5 < 51; ++c5) {
                            const auto a6 = ev.Add(a5, Card::FromId(c5));
                            for (int c6 = c5 + 1; c6 < 52; ++c6) {
                                visit(ev.Evaluate(ev.Add(a6, Card::FromId(c6))));
                            }
                        }
                    }
                }
            }
        }
    }
}

} // namespace Zorvex::Server::Poker
