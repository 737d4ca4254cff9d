/*
 * Checks how engine results are turned into the bet and finish messages for the client, with no
 * server or socket involved. Most tests fill in the engine's structs by hand to reach a case
 * directly; one plays a real hand, so that its betting figures come from the engine's own rules.
 * Player ids differ from seat numbers throughout, so a mix-up of the two shows. The finish message
 * is built for one viewer, with 0 for a watcher, and that decides whose cards it carries.
 */
#include "server/table/TableMessages.h"

#include <gtest/gtest.h>

namespace Zorvex::Server::Table {
namespace {

using Poker::PKBetType;

TEST(TableMessagesTest, RoundClosingBetCarriesPotsPutbacksAndOnlyTheNewCards) {
    Poker::BetApplied bet;
    bet.seat = 2;
    bet.player = 22;
    bet.type = PKBetType::CALL;
    bet.added = 300;
    bet.nextSeat = 4;
    bet.limits = Poker::DecisionLimits{0, 200, 5000, 400};
    bet.roundClosed = true;
    // The second pot is beyond 32 bits, so any narrowing on its way into the message would change
    // it.
    bet.pots = {Poker::Pot{900, {2, 4}}, Poker::Pot{3000000000LL, {4}}};
    bet.newCards = {Poker::Card::FromId(51)};
    bet.putbacks = {Poker::Putback{4, 44, 700}};
    // Indexed by seat number; an entry left at 0 is a seat without a player.
    SeatPlayers seats{};
    seats[2] = 22;
    seats[4] = 44;
    const auto out = BetMessage(bet, seats, 15.0f);
    EXPECT_EQ(out.NextPlayerId(), 44);
    EXPECT_TRUE(out.NewCircle());
    EXPECT_FALSE(out.IsFinish());
    ASSERT_EQ(out.Pots().Count(), 2);
    EXPECT_EQ(out.Pots()[1], 3000000000LL);
    ASSERT_EQ(out.NewCards()->CardId().Count(), 1);
    EXPECT_EQ(out.NewCards()->CardId()[0], 51);
    ASSERT_EQ(out.PutbackMoney().Count(), 1);
    EXPECT_EQ(out.PutbackMoney()[0].PlayerId(), 44);
    EXPECT_EQ(out.PutbackMoney()[0].PutBackPlayerChip(), 700);
    EXPECT_EQ(out.MinRaise(), 200);
    EXPECT_EQ(out.MaxRaise(), 5400); // his round bet plus his stack: the most he can bring his bet to

    // The last bet of the hand: isFinish, no new round, no cards.
    bet.handFinished = true;
    bet.nextSeat = Poker::kNoSeat;
    // roundClosed and newCards are still set from above, so the message itself has to drop the new
    // round and the cards once the hand is finished. The missing next seat becomes player 0.
    const auto last = BetMessage(bet, seats, 15.0f);
    EXPECT_TRUE(last.IsFinish());
    EXPECT_FALSE(last.NewCircle());
    EXPECT_FALSE(last.HasNewCards());
    EXPECT_EQ(last.NextPlayerId(), 0);
}

// The bet messages of a real hand at three seats of 100/200 (seat 3 the big blind, 10,000 each): each one's
// figures are those of the player it names to act next.
TEST(TableMessagesTest, BetFiguresNameTheNextPlayersCallMinimumRaiseAndTheMostHeCanReach) {
    Poker::Table table(100);
    for (SeatNo seat = 1; seat <= 3; ++seat)
        ASSERT_EQ(table.SitDown(seat, 10 * seat, 20000).error, Poker::EngineError::None);
    Poker::Rng rng(7);
    const Poker::Outcome start = table.StartHand(rng);
    ASSERT_EQ(start.error, Poker::EngineError::None);
    // std::get throws on another type, so this also requires the hand's start to be the first
    // event.
    const auto& started = std::get<Poker::HandStarted>(start.events.front());
    // The steps below are written for these positions and would mean nothing with the blinds
    // elsewhere.
    ASSERT_EQ(started.bigBlindSeat, 3);
    SeatPlayers seats{};
    for (SeatNo seat = 1; seat <= 3; ++seat)
        seats[static_cast<std::size_t>(seat)] = 10 * seat;
    // Plays one action and returns the message of its bet. A lambda with a result cannot use
    // ASSERT, so without a bet event it returns an empty message, whose next player 0 matches no
    // step.
    const auto act = [&](SeatNo seat, Chips money) {
        const Poker::Outcome out = table.Act(seat, money);
        EXPECT_EQ(out.error, Poker::EngineError::None) << seat << " " << money;
        for (const auto& event : out.events) {
            if (const auto* bet = std::get_if<Poker::BetApplied>(&event))
                return BetMessage(*bet, seats, 15.0f);
        }
        return Core::Proto::PokerBetResponseProto{};
    };
    // minBet and minRaise count the chips to add now, maxRaise the total bet of the round. After
    // the first step the small blind has 100 in and 19,900 behind: 100 calls, 300 raises to 400,
    // and 19,900 + 100 = 20,000 is his reach. From the flop on the round starts at 0, which leaves
    // the 19,800 behind.
    struct Step {
        const char* name;
        SeatNo seat;
        Chips money;
        std::int32_t next;
        Chips minBet, minRaise, maxRaise;
    };
    // Seat 1 (the dealer) opens; seat 2 posted 100, seat 3 200.
    const std::vector<Step> steps = {
        {"preflop: the dealer calls, the small blind to act", 1, 200, 20, 100, 300, 20000},
        {"the small blind completes: the big blind's option, nothing to call", 2, 100, 30, 0, 200, 20000},
        {"the big blind checks: the flop, a new round before anyone bet", 3, 0, 20, 0, 200, 19800},
        {"flop after a check: still nothing in", 2, 0, 30, 0, 200, 19800},
        {"the big blind checks", 3, 0, 10, 0, 200, 19800},
        {"the dealer checks: the turn", 1, 0, 20, 0, 200, 19800},
        {"turn after a bet of 600: the next player faces it", 2, 600, 30, 600, 1200, 19800},
        {"a call: the dealer faces the bet too", 3, 600, 10, 600, 1200, 19800},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto out = act(step.seat, step.money);
        EXPECT_EQ(out.NextPlayerId(), step.next);
        EXPECT_EQ(out.MinBet(), step.minBet);
        EXPECT_EQ(out.MinRaise(), step.minRaise);
        EXPECT_EQ(out.MaxRaise(), step.maxRaise);
    }
}

// A decision whose raising is closed: the most he can reach is the bet itself.
TEST(TableMessagesTest, WithRaisingClosedTheMostReachableIsTheBet) {
    // The figures are the chips to call, the minimum raise, the chips he can put in and the bet of
    // the round. With raising open the reach is his own bet plus his chips: in the last case 1000
    // - 300 = 700 already in, and 700 + 4000 = 4700. With 0 to raise with, that sum would give 700
    // here, so the bet itself is returned.
    EXPECT_EQ(MostReachable(Poker::DecisionLimits{300, 0, 0, 1000}), 1000);
    EXPECT_EQ(MostReachable(Poker::DecisionLimits{}), 0);
    EXPECT_EQ(MostReachable(Poker::DecisionLimits{300, 600, 4000, 1000}), 4700);
}

TEST(TableMessagesTest, FinishListsEveryPlayerAndOnlyPotsWithWinners) {
    Poker::HandFinished finish;
    finish.board = {Poker::Card::FromId(0), Poker::Card::FromId(1), Poker::Card::FromId(2)};
    // Each winner is a seat, a player and his share. The second pot has no winner entries and must
    // be left out of the message.
    finish.pots = {Poker::PotResult{500, {1, 3}, {{1, 11, 250}, {3, 33, 250}}},
                   Poker::PotResult{100, {1}, {}}};
    Poker::PlayerResult folded;
    folded.seat = 2;
    folded.player = 22;
    folded.chipsAfter = 900;
    folded.folded = true;
    folded.hole = {Poker::Card::FromId(8), Poker::Card::FromId(9)};
    // The winners 11 and 33 are not listed here, so the count of 1 below shows that the message
    // takes its players from this list and not from the pots.
    finish.players = {folded};
    finish.normalFinish = false;
    const auto out = FinishMessage(finish, 0);
    ASSERT_EQ(out.Pots().Count(), 1);
    EXPECT_EQ(out.Pots()[0].Chip(), 500);
    ASSERT_EQ(out.Pots()[0].WinPlayers().Count(), 2);
    EXPECT_EQ(out.Pots()[0].WinPlayers()[1], 33);
    ASSERT_EQ(out.Players().Count(), 1);
    EXPECT_EQ(out.Players()[0].PlayerId(), 22);
    EXPECT_EQ(out.Players()[0].Chip(), 900);
    EXPECT_EQ(out.CommunityCards()->CardId().Count(), 3);
    EXPECT_FALSE(out.NormalFinish());
}

TEST(TableMessagesTest, FinishShowsOnlyShowdownHandsToOthersAndEachPlayerHisOwn) {
    const auto hole = [](int first) {
        return std::array<Poker::Card, 2>{Poker::Card::FromId(first), Poker::Card::FromId(first + 1)};
    };
    // Every result carries a hand type and five best cards, even for a folded player, so a message
    // that forgot to hide them would fail. The ids 11, 22 and 33 give seats 1, 2 and 3, and the
    // hole cards start at ids 0, 4 and 8, so no two players share one.
    const auto result = [&](Poker::PlayerId id, bool folded, bool showdown, int firstCard) {
        Poker::PlayerResult r;
        r.player = id;
        r.seat = static_cast<Poker::SeatNo>(id / 11);
        r.folded = folded;
        r.showdown = showdown;
        r.hole = hole(firstCard);
        r.category = Poker::PKHandType::TWO_PAIR;
        r.best = {Poker::Card::FromId(firstCard), Poker::Card::FromId(firstCard + 1), Poker::Card::FromId(40),
                  Poker::Card::FromId(41), Poker::Card::FromId(42)};
        return r;
    };
    Poker::HandFinished showdown;
    showdown.normalFinish = true;
    showdown.players = {result(11, false, true, 0), result(22, true, false, 4), result(33, false, true, 8)};
    // Nobody is marked as being at a showdown, so even the winner's hand stays hidden from the
    // others.
    Poker::HandFinished uncontested;
    uncontested.players = {result(11, false, false, 0), result(22, true, false, 4)};

    struct Case {
        const char* what;
        const Poker::HandFinished* finish;
        Poker::PlayerId viewer;
        // The players whose cards this viewer must see; for the rest the message must carry empty
        // lists.
        std::vector<Poker::PlayerId> shown;
    };
    const std::vector<Case> cases = {
        {"a watcher at a showdown", &showdown, 0, {11, 33}},
        {"a showdown player", &showdown, 11, {11, 33}},
        {"the folded player sees his own", &showdown, 22, {11, 22, 33}},
        {"a watcher after everybody else folded", &uncontested, 0, {}},
        {"the folded player after everybody else folded", &uncontested, 22, {22}},
        {"the uncontested winner", &uncontested, 11, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = FinishMessage(*c.finish, c.viewer);
        // Checked first, because the loop reads the entries by index and expects them in the order
        // of the result.
        ASSERT_EQ(out.Players().Count(), static_cast<int>(c.finish->players.size()));
        for (std::size_t i = 0; i < c.finish->players.size(); ++i) {
            const Poker::PlayerResult& r = c.finish->players[i];
            const auto& entry = out.Players()[static_cast<int>(i)];
            EXPECT_EQ(entry.PlayerId(), r.player);
            // Hidden or not, both lists are there: the client logs a missing one as an error.
            ASSERT_TRUE(entry.HasCards());
            ASSERT_TRUE(entry.HasBestCards());
            if (std::find(c.shown.begin(), c.shown.end(), r.player) != c.shown.end()) {
                EXPECT_EQ(std::vector<std::int32_t>(entry.Cards()->CardId().begin(), entry.Cards()->CardId().end()),
                          (std::vector<std::int32_t>{r.hole[0].Id(), r.hole[1].Id()}));
                EXPECT_EQ(entry.BestCards()->CardId().Count(), 5);
                EXPECT_EQ(entry.CardType(), static_cast<std::int32_t>(Poker::PKHandType::TWO_PAIR));
            } else {
                // A hidden hand must also give away no best cards and no hand type, as either
                // would tell something about the hole cards.
                EXPECT_EQ(entry.Cards()->CardId().Count(), 0) << "cards of " << r.player;
                EXPECT_EQ(entry.BestCards()->CardId().Count(), 0);
                EXPECT_EQ(entry.CardType(), static_cast<std::int32_t>(Poker::PKHandType::ERROR));
            }
        }
    }
}

} // namespace
} // namespace Zorvex::Server::Table
