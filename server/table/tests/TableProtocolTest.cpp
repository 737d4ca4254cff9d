/*
 * Plays the table through real client connections to a running test server, from sign-in over
 * joining and sitting down to the finish of a hand. A test sends a request on one client and reads
 * the broadcast on the clients concerned, which also makes sure the server has handled it before
 * the next step. Time moves only through the server's Advance, so hands start when a test says so.
 * The second fixture builds on the first: it plays whole hands by a policy, reads each frame in
 * turn, and checks whose hole cards each receiver gets.
 */
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"
#include "server/rooms/RoomManager.h"
#include "server/table/TableMessages.h"
#include "server/table/tests/TableTestServer.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

namespace Zorvex::Server::Table::Testing {
namespace {

using namespace Core::Proto;
using Server::Testing::GameClient;
using Server::Testing::ParsePayload;
using Server::Testing::TempDir;

constexpr std::int32_t kCmd = Zorvex::Contract::Command::kPoker;

class TableProtocolTest : public ::testing::Test {
protected:
    TableProtocolTest() : server(dir.Path()) {}

    struct Player {
        AccountId id = 0;
        std::unique_ptr<GameClient> client;
    };

    // The token call fills in the account id. The same device name leads back to the same account,
    // which the resume test relies on to return as the same player.
    Player SignIn(const std::string& device) {
        Player p;
        const std::string token = server.Token(device, &p.id);
        p.client = std::make_unique<GameClient>(server.Port());
        const auto login = ParsePayload<LoginResponseBean>(p.client->InitAndLogin(token));
        // A fresh account is in no game, which the login reports as -1.
        EXPECT_EQ(login.GameIdPlaying(), -1);
        return p;
    }
    // Joining only makes the player a watcher; he takes a seat with SitDown. The room info is
    // asked for and read here, so that its reply is not left waiting in the stream.
    void JoinAndLook(Player& p) {
        JoinRoomRequestProto join;
        join.SetRoomId(1); // the first room of the first lobby: stake 100
        p.client->Send(kCmd, 12, join);
        const auto joined = p.client->ReceiveOn(kCmd, 12);
        ASSERT_TRUE(joined);
        ASSERT_NE(joined->ResCase(), ProtoPackage::ResOneofCase::ErrorCode) << joined->ErrorCode();
        p.client->Send(kCmd, TableAction::kRoomInfo);
        const auto info = p.client->ReceiveOn(kCmd, TableAction::kRoomInfo);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->ResCase(), ProtoPackage::ResOneofCase::Data);
    }
    void SitDown(Player& p, int slot) {
        PokerJoinViewerToPlayerRequestProto sit;
        sit.SetSlotId(slot);
        sit.SetMoneyBuyIn(10000);
        p.client->Send(kCmd, TableAction::kSitDown, sit);
    }
    // A function with a result cannot use ASSERT, so a missing frame fails the test and gives an
    // empty message, on which the caller's own checks then run.
    template <typename M> M Next(Player& p, std::int32_t action) {
        const auto frame = p.client->ReceiveOn(kCmd, action);
        EXPECT_TRUE(frame) << "no frame on action " << action;
        if (!frame)
            return {};
        EXPECT_EQ(frame->ResCase(), ProtoPackage::ResOneofCase::Data) << frame->ErrorCode();
        return ParsePayload<M>(*frame);
    }
    void Bet(Player& p, std::int64_t amount) {
        PokerRequestBetProto bet;
        bet.SetNewBetMoney(amount);
        p.client->Send(kCmd, TableAction::kBet, bet);
    }
    // Any id other than a's gives b, so this is meant for hands between these two only.
    Player& ById(std::int32_t id) { return a.id == id ? a : b; }
    // The bet broadcast as both players see it (the same message).
    PokerBetResponseProto BothSee() {
        // This takes one bet frame from each client, so it has to follow every bet, even when the
        // result is not needed; otherwise the next call would read the older bet.
        auto seenA = Next<PokerBetResponseProto>(a, TableAction::kBet);
        const auto seenB = Next<PokerBetResponseProto>(b, TableAction::kBet);
        EXPECT_EQ(seenA, seenB);
        return seenA;
    }
    void SeatBothAndDeal() {
        a = SignIn("proto-a");
        b = SignIn("proto-b");
        JoinAndLook(a);
        JoinAndLook(b);
        SitDown(a, 1);
        // Both clients read a's broadcast before b sits down. The two requests travel on separate
        // connections, and this wait fixes their order.
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(a, TableAction::kPlayerJoined).PlayerId(), a.id);
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(b, TableAction::kPlayerJoined).PlayerId(), a.id);
        SitDown(b, 2);
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(a, TableAction::kPlayerJoined).Slot(), 2);
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(b, TableAction::kPlayerJoined).Money(), 10000);
        // The first hand starts within these two seconds of server time once two players are
        // seated.
        server.Advance(Millis{2000});
        startA = Next<PokerStartGameResponseProto>(a, TableAction::kStartGame);
        startB = Next<PokerStartGameResponseProto>(b, TableAction::kStartGame);
    }

    TempDir dir;
    TableTestServer server;
    Player a, b;
    PokerStartGameResponseProto startA, startB;
};

TEST_F(TableProtocolTest, TwoClientsPlayToShowdownAndAWatcherSitsDown) {
    SeatBothAndDeal();
    ASSERT_TRUE(startA.HasListCard());
    ASSERT_TRUE(startB.HasListCard());
    EXPECT_EQ(startA.ListCard()->CardId().Count(), 2);
    EXPECT_NE(startA.ListCard()->CardId()[0], startB.ListCard()->CardId()[0]);
    EXPECT_EQ(startA.SbPlayerId(), startB.SbPlayerId());
    // With two players the dealer has the big blind here, and the small blind acts first on each
    // street.
    EXPECT_EQ(startA.DealerPlayerId(), startA.BbPlayerId());
    EXPECT_EQ(startA.TurnPlayerId(), startA.SbPlayerId());
    EXPECT_FLOAT_EQ(startA.TurnTimeOut(), 15.0f);
    Player& sb = ById(startA.SbPlayerId());
    Player& bb = ById(startA.BbPlayerId());

    // The small blind adds 100 to his 100 and so matches the 200; the big blind then has nothing
    // to call and may check.
    Bet(sb, 100);
    auto bet = BothSee();
    EXPECT_EQ(bet.BetInfo()->PlayerId(), sb.id);
    EXPECT_EQ(bet.BetInfo()->AdditionalMoney(), 100);
    EXPECT_EQ(bet.NextPlayerId(), bb.id);
    EXPECT_EQ(bet.MinBet(), 0);
    // Adds up the board cards the bet messages bring: three when the flop opens, one for the turn
    // and one for the river, five in all.
    int cards = 0;
    Bet(bb, 0);
    bet = BothSee();
    EXPECT_TRUE(bet.NewCircle());
    cards += bet.NewCards()->CardId().Count();
    // Two bets of 200 before the flop.
    EXPECT_EQ(bet.Pots()[0], 400);
    Bet(sb, 400); // a bet on the flop, called
    bet = BothSee();
    EXPECT_EQ(bet.BetInfo()->TypeBet(), static_cast<std::int32_t>(Poker::PKBetType::RAISE));
    EXPECT_EQ(bet.MinBet(), 400);
    // The big blind has nothing in on this street: 400 calls, and a raise to 800 costs him the
    // full 800. His reach is the 10,000 he bought in for less the 200 from before the flop.
    EXPECT_EQ(bet.MinRaise(), 800);
    EXPECT_EQ(bet.MaxRaise(), 9800); // the most the big blind can bring his bet to
    Bet(bb, 400);
    bet = BothSee();
    EXPECT_TRUE(bet.NewCircle());
    // The 400 from before the flop plus 400 from each player.
    EXPECT_EQ(bet.Pots()[0], 1200);
    cards += bet.NewCards()->CardId().Count();
    // The first pass checks the turn and brings the river card. The second checks the river and
    // ends the hand, and that last bet has no new cards to count.
    for (int i = 0; i < 2; ++i) {
        Bet(sb, 0);
        (void)BothSee();
        Bet(bb, 0);
        bet = BothSee();
        if (!bet.IsFinish())
            cards += bet.NewCards()->CardId().Count();
    }
    EXPECT_TRUE(bet.IsFinish());
    EXPECT_EQ(cards, 5);
    const auto finishA = Next<PokerFinishGameResponseProto>(a, TableAction::kFinish);
    const auto finishB = Next<PokerFinishGameResponseProto>(b, TableAction::kFinish);
    // At a showdown both hands are open, so both clients get the same message.
    EXPECT_EQ(finishA, finishB);
    EXPECT_TRUE(finishA.NormalFinish());
    EXPECT_EQ(finishA.CommunityCards()->CardId().Count(), 5);
    ASSERT_EQ(finishA.Players().Count(), 2);
    std::int64_t chips = 0;
    for (const auto& p : finishA.Players()) {
        chips += p.Chip();
        EXPECT_EQ(p.Cards()->CardId().Count(), 2);
        EXPECT_EQ(p.BestCards()->CardId().Count(), 5);
    }
    // The two buy-ins of 10,000 come back in full, whoever wins.
    EXPECT_EQ(chips, 20000);

    // A third player joins as a watcher, sees both seats, and sits down.
    Player c = SignIn("proto-c");
    // Joins by hand instead of through JoinAndLook, because the room info that helper discards is
    // what is checked here.
    JoinRoomRequestProto join;
    join.SetRoomId(1);
    c.client->Send(kCmd, 12, join);
    ASSERT_TRUE(c.client->ReceiveOn(kCmd, 12));
    c.client->Send(kCmd, TableAction::kRoomInfo);
    const auto info = Next<PoKerJoinRoomResponseProto>(c, TableAction::kRoomInfo);
    EXPECT_TRUE(info.IsViwer());
    // The two seated players and the watcher himself, who comes last and has position -1 for want
    // of a seat.
    ASSERT_EQ(info.Player().Count(), 3);
    EXPECT_EQ(info.Player()[2].PlayerId(), c.id);
    EXPECT_EQ(info.Player()[2].Position(), -1);
    SitDown(c, 4);
    for (Player* p : {&a, &b, &c}) {
        const auto seated = Next<OtherPlayerJoinRoomResponseProto>(*p, TableAction::kPlayerJoined);
        EXPECT_EQ(seated.PlayerId(), c.id);
        EXPECT_EQ(seated.Slot(), 4);
    }
    // The buy-in has left the account by the time the seat is announced.
    EXPECT_EQ(server.Gold(c.id), 100000 - 10000);
    // The next hand deals all three in.
    server.Advance(Millis{6000});
    const auto start = Next<PokerStartGameResponseProto>(c, TableAction::kStartGame);
    EXPECT_FALSE(start.IsViewer());
    EXPECT_TRUE(start.HasListCard());
}

// The room list counts the seats taken at the table, not the people in the room: a watcher takes none.
TEST_F(TableProtocolTest, TheRoomListCountsTheSeatsTakenAtTheTable) {
    a = SignIn("seats-a");
    b = SignIn("seats-b");
    JoinAndLook(a);
    JoinAndLook(b);
    // Asks for the room list as b and returns the count for room 1. A missing reply or a missing
    // room gives -1, which no expected count matches.
    const auto seatsOfRoomOne = [&] {
        Core::Proto::UpdateListRoomRequestProto group;
        group.SetLobbyId(1); // the group of the first lobby
        b.client->Send(kCmd, 32, group);
        const auto reply = b.client->ReceiveOn(kCmd, 32);
        EXPECT_TRUE(reply);
        if (!reply)
            return -1;
        const auto list = ParsePayload<CardGameInfoResponseProto>(*reply);
        for (const auto& lobby : list.Lobby())
            for (const auto& room : lobby.Rooms())
                if (room.RoomId() == 1)
                    return room.CountPlayer();
        return -1;
    };
    // Both players are in the room by now, but neither has sat down.
    EXPECT_EQ(seatsOfRoomOne(), 0);
    // The wait on b for a's seat matters because b asks for the list on his own connection;
    // without it the list could be answered before a is seated.
    SitDown(a, 1);
    (void)Next<OtherPlayerJoinRoomResponseProto>(b, TableAction::kPlayerJoined);
    EXPECT_EQ(seatsOfRoomOne(), 1);
    SitDown(b, 3);
    (void)Next<OtherPlayerJoinRoomResponseProto>(b, TableAction::kPlayerJoined);
    EXPECT_EQ(seatsOfRoomOne(), 2);
}

TEST_F(TableProtocolTest, ClientThatDisconnectsMidHandResumesAfterSigningInAgain) {
    SeatBothAndDeal();
    Player& sb = ById(startA.SbPlayerId());
    Player& bb = ById(startA.BbPlayerId());
    // Picks the start message of whichever player is the small blind. The cards are copied to
    // compare with those he gets after coming back.
    const auto& hole = (&sb == &a ? startA : startB).ListCard()->CardId();
    const std::vector<std::int32_t> cards(hole.begin(), hole.end());
    Bet(sb, 100);
    (void)BothSee();
    // The check closes the first round, so the flop is on the board and the small blind is to act
    // when his connection drops.
    Bet(bb, 0);
    (void)BothSee();

    const AccountId id = sb.id;
    sb.client.reset(); // the connection drops in the middle of the hand
    // Part of his turn of 15 seconds passes, but not all of it, so the turn must still be his when
    // he returns.
    server.Advance(Millis{4000});
    auto again = std::make_unique<GameClient>(server.Port());
    const auto login = ParsePayload<LoginResponseBean>(
        again->InitAndLogin(server.Token(id == a.id ? "proto-a" : "proto-b")));
    // In contrast to the -1 of a fresh sign-in, the login now names a game he is still in.
    EXPECT_EQ(login.GameIdPlaying(), 61);
    again->Send(kCmd, TableAction::kResume);
    // The answer to a resume comes as room info, not on the action of the request.
    const auto frame = again->ReceiveOn(kCmd, TableAction::kRoomInfo);
    ASSERT_TRUE(frame);
    const auto info = ParsePayload<PoKerJoinRoomResponseProto>(*frame);
    EXPECT_EQ(info.IsResume(), 1);
    // The figure is the time already used: 4 seconds have passed, where the time left would be 11.
    EXPECT_NEAR(info.Timeout(), 4.0f, 1e-3);
    EXPECT_EQ(info.TurnPlayerId(), id);
    ASSERT_TRUE(info.HasListCardResume());
    EXPECT_EQ(std::vector<std::int32_t>(info.ListCardResume()->CardId().begin(),
                                        info.ListCardResume()->CardId().end()),
              cards);
    EXPECT_EQ(info.CommunityCards()->CardId().Count(), 3);
    // He plays on from the new connection.
    sb.client = std::move(again);
    Bet(sb, 0);
    EXPECT_EQ(BothSee().BetInfo()->PlayerId(), id);
}

TEST_F(TableProtocolTest, WatchersTakeNoSeatsOfTheRoom) {
    // More people than seats come to watch a table where nobody sits: every one of them gets in.
    std::vector<Player> watchers;
    for (int i = 0; i < 7; ++i) {
        watchers.push_back(SignIn("watcher-" + std::to_string(i)));
        JoinAndLook(watchers.back());
    }
    // They sit down in the five seats; the room is full now for one more.
    for (int seat = 1; seat <= 5; ++seat)
        SitDown(watchers[static_cast<std::size_t>(seat - 1)], seat);
    // The last watcher stays standing and reads one broadcast for each seat. After the fifth all
    // the seats are surely taken, whatever order the server handled the requests in.
    for (int seat = 1; seat <= 5; ++seat)
        ASSERT_TRUE(watchers[6].client->ReceiveOn(kCmd, TableAction::kPlayerJoined));
    Player late = SignIn("watcher-late");
    JoinRoomRequestProto join;
    join.SetRoomId(1);
    late.client->Send(kCmd, 12, join);
    const auto refused = late.client->ReceiveOn(kCmd, 12);
    ASSERT_TRUE(refused);
    // With all five seats taken even a join that would begin as watching is refused.
    EXPECT_EQ(refused->ErrorCode(), Server::kJoinRoomFull);
}

// ---- Who sees which hole cards ----

// Every frame of a hand as each client at the table receives it, checked for cards he may not see.
class HoleCardPrivacyTest : public TableProtocolTest {
protected:
    using Cards = std::vector<std::int32_t>;
    // A message without the list and one with an empty list both give no cards.
    static Cards IdsOf(const ListCardResponseProto* list) {
        return list == nullptr ? Cards{} : Cards(list->CardId().begin(), list->CardId().end());
    }

    struct Hand {
        // Each receiver's copy of the start and of the finish.
        std::map<AccountId, PokerStartGameResponseProto> starts;
        std::map<AccountId, PokerFinishGameResponseProto> finishes;
        // Hole cards by player, from each player's own start.
        std::map<AccountId, Cards> hole;
        std::set<AccountId> folded;
    };
    // What a player does when his turn comes: the street (0 preflop), the chips to call, his stack behind.
    using Policy = std::function<std::int64_t(AccountId player, int street, std::int64_t toCall,
                                              std::int64_t stack)>;

    // The next frame of `p`, which must be of the table's command.
    ProtoPackage Frame(Player& p) {
        // Takes the next frame whatever its action, unlike Next, so that no frame goes unchecked:
        // an extra or misplaced one fails the caller's check of the action.
        auto frame = p.client->Receive();
        EXPECT_TRUE(frame) << "player " << p.id << " got nothing";
        if (!frame)
            return {};
        EXPECT_EQ(frame->Command(), kCmd);
        return *frame;
    }

    // Starts the next hand after `delay` and plays it out with `policy`; `seated` play, everybody in `room`
    // receives every frame.
    Hand Play(Millis delay, std::vector<Player*> seated, std::vector<Player*> room, const Policy& policy) {
        // Keeps its own account of the hand, with the bets of the round, the highest bet and the
        // stacks, so that the policy can be told what there is to call. No receiver may have
        // unread frames when it starts, since the first one read has to be the start of the hand.
        Hand hand;
        server.Advance(delay);
        for (Player* p : room) {
            const ProtoPackage frame = Frame(*p);
            EXPECT_EQ(frame.Action(), TableAction::kStartGame);
            hand.starts[p->id] = ParsePayload<PokerStartGameResponseProto>(frame);
        }
        for (Player* p : room) {
            const auto& start = hand.starts[p->id];
            const bool plays = std::find(seated.begin(), seated.end(), p) != seated.end();
            EXPECT_EQ(start.IsViewer(), !plays);
            // Only those who play are dealt cards; a watcher's start must come without a card list
            // at all.
            EXPECT_EQ(start.HasListCard(), plays) << "start of " << p->id;
            if (plays) {
                hand.hole[p->id] = IdsOf(start.ListCard());
                EXPECT_EQ(hand.hole[p->id].size(), 2u);
            }
        }
        const auto& first = hand.starts[room.front()->id];
        std::map<AccountId, std::int64_t> roundBet;
        // The blinds are already in when the first player acts: with 100 in, the small blind has
        // 200 - 100 = 100 to call. The stacks are reduced by the same amounts below.
        std::int64_t currentBet = 200;
        roundBet[first.SbPlayerId()] = 100;
        roundBet[first.BbPlayerId()] = 200;
        for (Player* p : seated)
            stacks[p->id] -= roundBet[p->id];
        AccountId next = first.TurnPlayerId();
        int street = 0;
        // The limit ends the loop if a hand never finishes; the check for the finish frame below
        // then fails instead of the test hanging.
        for (int actions = 0; actions < 40; ++actions) {
            Player* actor = nullptr;
            for (Player* p : seated)
                actor = p->id == next ? p : actor;
            if (actor == nullptr) {
                ADD_FAILURE() << "turn of an unknown player " << next;
                return hand;
            }
            const std::int64_t choice =
                policy(actor->id, street, currentBet - roundBet[actor->id], stacks[actor->id]);
            Bet(*actor, choice);
            // Every receiver gets the same bet, without a card of anybody's hand.
            std::optional<PokerBetResponseProto> bet;
            for (Player* p : room) {
                const ProtoPackage frame = Frame(*p);
                EXPECT_EQ(frame.Action(), TableAction::kBet);
                const auto seen = ParsePayload<PokerBetResponseProto>(frame);
                if (bet) {
                    // Comparing each copy with the one before makes all of them equal.
                    EXPECT_EQ(seen, *bet);
                }
                bet = seen;
            }
            const auto* info = bet->BetInfo();
            EXPECT_EQ(info->PlayerId(), actor->id);
            if (info->TypeBet() == static_cast<std::int32_t>(Poker::PKBetType::FOLD))
                hand.folded.insert(actor->id);
            // The sums follow the amount the server reports, not the one requested, so the -1 of a
            // fold is never counted as chips.
            roundBet[actor->id] += info->AdditionalMoney();
            stacks[actor->id] -= info->AdditionalMoney();
            // An all-in below the bet must not lower it: with a bet of 400, a player whose total
            // is 300 leaves the next one still facing 400.
            currentBet = std::max(currentBet, roundBet[actor->id]);
            // Chips that nobody matched return to their owner; without this the policy would be
            // told too small a stack on later streets.
            for (const auto& back : bet->PutbackMoney())
                stacks[back.PlayerId()] += back.PutBackPlayerChip();
            for (const std::int32_t card : IdsOf(bet->NewCards())) {
                for (const auto& [owner, cards] : hand.hole)
                    EXPECT_EQ(std::count(cards.begin(), cards.end(), card), 0) << "hole card on the board";
            }
            if (bet->IsFinish())
                break;
            // Bets count from zero on each street, so both the sums and the highest bet start
            // over. The finish is tested first, because a finished hand has no next street or
            // player.
            if (bet->NewCircle()) {
                ++street;
                roundBet.clear();
                currentBet = 0;
            }
            next = bet->NextPlayerId();
        }
        for (Player* p : room) {
            const ProtoPackage frame = Frame(*p);
            EXPECT_EQ(frame.Action(), TableAction::kFinish);
            hand.finishes[p->id] = ParsePayload<PokerFinishGameResponseProto>(frame);
        }
        // The chips after the pots are paid replace the running sums and carry over into the next
        // call of Play.
        for (const auto& entry : hand.finishes[room.front()->id].Players())
            stacks[entry.PlayerId()] = entry.Chip();
        return hand;
    }

    // At the finish each receiver sees the hands of the players in `shown` and his own, and no other card of a
    // hand anywhere in the message.
    static void ExpectFinishShows(const Hand& hand, const std::set<AccountId>& shown) {
        for (const auto& [receiver, finish] : hand.finishes) {
            SCOPED_TRACE("finish as player " + std::to_string(receiver) + " gets it");
            Cards board = IdsOf(finish.CommunityCards());
            // Everyone who was dealt in has an entry, the folded ones too, so a hidden hand shows
            // as empty lists and not as a missing player.
            ASSERT_EQ(finish.Players().Count(), static_cast<int>(hand.hole.size()));
            for (const auto& entry : finish.Players()) {
                const AccountId owner = entry.PlayerId();
                const Cards& hole = hand.hole.at(owner);
                ASSERT_TRUE(entry.HasCards());
                ASSERT_TRUE(entry.HasBestCards());
                if (shown.contains(owner) || owner == receiver) {
                    EXPECT_EQ(IdsOf(entry.Cards()), hole) << "cards of " << owner;
                } else {
                    EXPECT_TRUE(IdsOf(entry.Cards()).empty()) << "cards of " << owner;
                    EXPECT_TRUE(IdsOf(entry.BestCards()).empty()) << "best cards of " << owner;
                    EXPECT_EQ(entry.CardType(), static_cast<std::int32_t>(Poker::PKHandType::ERROR));
                }
            }
            // No hidden hole card in any list of the message.
            std::vector<Cards> lists{board};
            for (const auto& entry : finish.Players()) {
                lists.push_back(IdsOf(entry.Cards()));
                lists.push_back(IdsOf(entry.BestCards()));
            }
            for (const auto& [owner, hole] : hand.hole) {
                if (shown.contains(owner) || owner == receiver)
                    continue;
                for (const Cards& list : lists) {
                    for (const std::int32_t card : hole)
                        EXPECT_EQ(std::count(list.begin(), list.end(), card), 0) << "a card of " << owner;
                }
            }
        }
    }

    // The room given here must include the player himself, as he gets the broadcast as well. Each
    // receiver reads it now, because Play expects the start of the hand as the next frame.
    void Seat(Player& p, int slot, std::int64_t chips, std::vector<Player*> room) {
        PokerJoinViewerToPlayerRequestProto sit;
        sit.SetSlotId(slot);
        sit.SetMoneyBuyIn(chips);
        p.client->Send(kCmd, TableAction::kSitDown, sit);
        for (Player* other : room)
            EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(*other, TableAction::kPlayerJoined).PlayerId(), p.id);
        stacks[p.id] = chips;
    }

    // Chips behind each player, set when he sits down and kept up to date across the hands of a
    // test.
    std::map<AccountId, std::int64_t> stacks;
};

TEST_F(HoleCardPrivacyTest, HoleCardsReachOthersOnlyAtAShowdownAndWatchersSeeWhatOthersSee) {
    a = SignIn("privacy-a");
    b = SignIn("privacy-b");
    Player w = SignIn("privacy-watcher");
    JoinAndLook(a);
    JoinAndLook(b);
    JoinAndLook(w);
    Seat(a, 1, 10000, {&a, &b, &w});
    Seat(b, 2, 10000, {&a, &b, &w});
    // Past the longest finish two players can have (a showdown with two pots and three cards still to turn),
    // and within the next hand's first turn.
    const Millis nextHand = Millis{4500 + 1000 + 3000} + TableSettings{}.finishMargin;
    const auto call = [](std::int64_t toCall) { return toCall; };

    {
        SCOPED_TRACE("the first to act folds before the flop");
        // The small blind acts first and folds, so this hand is over after a single bet message.
        const Hand hand = Play(Millis{2000}, {&a, &b}, {&a, &b, &w},
                               [](AccountId, int, std::int64_t, std::int64_t) { return -1; });
        ASSERT_EQ(hand.folded.size(), 1u);
        EXPECT_FALSE(hand.finishes.at(w.id).NormalFinish());
        // Neither the folded player's cards nor the winner's go to anybody else.
        ExpectFinishShows(hand, {});
    }
    {
        SCOPED_TRACE("checked down to a showdown");
        const Hand hand = Play(nextHand, {&a, &b}, {&a, &b, &w},
                               [&](AccountId, int, std::int64_t toCall, std::int64_t) { return call(toCall); });
        EXPECT_TRUE(hand.folded.empty());
        EXPECT_TRUE(hand.finishes.at(w.id).NormalFinish());
        ExpectFinishShows(hand, {a.id, b.id});
        // With both hands open, seeing his own cards adds nothing for a player, so the messages of
        // players and watcher are equal.
        EXPECT_EQ(hand.finishes.at(a.id), hand.finishes.at(w.id));
        EXPECT_EQ(hand.finishes.at(b.id), hand.finishes.at(w.id));
    }
    {
        SCOPED_TRACE("a bet on the flop is folded to");
        const Hand hand = Play(nextHand, {&a, &b}, {&a, &b, &w},
                               [&](AccountId, int street, std::int64_t toCall, std::int64_t) -> std::int64_t {
                                   // Both call before the flop. The first to act then finds
                                   // nothing to call and bets 400, and the other folds to it.
                                   if (street == 0)
                                       return toCall;
                                   return toCall == 0 ? 400 : -1;
                               });
        ASSERT_EQ(hand.folded.size(), 1u);
        ExpectFinishShows(hand, {});
    }

    // A short stack sits down: he goes all-in, the two others bet on beside him, and one of them folds on
    // the turn. The side pot goes to the bettor uncontested; the main pot to a showdown of the bettor and the
    // short stack, where the folded player's cards stay his own.
    Player c = SignIn("privacy-short");
    JoinAndLook(c);
    Seat(c, 3, 4000, {&a, &b, &w, &c});
    AccountId bettor = 0;
    const Hand hand =
        Play(nextHand, {&a, &b, &c}, {&a, &b, &w, &c},
             [&](AccountId player, int street, std::int64_t toCall, std::int64_t stack) -> std::int64_t {
                 // His whole stack goes in at his first turn, so he makes no further decisions in
                 // this hand.
                 if (player == c.id)
                     return stack;
                 if (street == 0)
                     return toCall;
                 if (toCall == 0) {
                     // Set again on the turn, so it ends as the player whose last bet was not
                     // called. The other one calls 400 on the flop and folds on the turn.
                     bettor = player;
                     return 400;
                 }
                 return street == 1 ? toCall : -1;
             });
    // Without a bet beside the short stack there would be no side pot, and the checks below would
    // have nothing to test.
    ASSERT_NE(bettor, 0);
    ASSERT_EQ(hand.folded.size(), 1u);
    const AccountId folder = *hand.folded.begin();
    EXPECT_NE(folder, c.id);
    const auto& seen = hand.finishes.at(w.id);
    EXPECT_TRUE(seen.NormalFinish());
    ASSERT_EQ(seen.Pots().Count(), 2);
    // The flop bet and its call, 400 each. The 400 bet on the turn is not matched and goes back to
    // the bettor, so it is not part of the pot.
    EXPECT_EQ(seen.Pots()[1].Chip(), 800);
    ASSERT_EQ(seen.Pots()[1].WinPlayers().Count(), 1);
    EXPECT_EQ(seen.Pots()[1].WinPlayers()[0], bettor);
    ExpectFinishShows(hand, {bettor, c.id});
    for (Player* p : {&a, &b, &c}) {
        // The folder's message differs from the watcher's because it also holds his own cards; the
        // other two already have theirs open.
        if (p->id != folder) {
            EXPECT_EQ(hand.finishes.at(p->id), seen);
        }
    }
    std::int64_t chips = 0;
    for (const auto& entry : seen.Players())
        chips += entry.Chip();
    // The first two began with 10,000 each and have only won from each other, so with the 4,000 of
    // the short stack the total is 24,000.
    EXPECT_EQ(chips, 24000);
}

} // namespace
} // namespace Zorvex::Server::Table::Testing
