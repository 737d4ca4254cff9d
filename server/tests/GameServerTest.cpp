// The game server's protocol over real loopback sockets with the client's
// frame codec: session, user, lobbies and rooms, purchases and rewards.

#include "common/SocialToken.h"
#include "common/StoreReceipt.h"
#include "messages/CardGame.h"
#include "messages/base.h"
#include "messages/shop.h"
#include "messages/userMessage.h"
#include "server/storage/Database.h"
#include "server/tests/TestServer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>

namespace Zorvex::Server {
namespace {

using namespace Core::Proto;
using Testing::FormEscape;
using Testing::GameClient;
using Testing::ParsePayload;
using Testing::TestConfig;
using Testing::TestServer;

// The development store's secret key; the server's default configuration holds its public half.
constexpr const char* kStoreSecret = "pNpbSjQZiJPKJYTXhB3TBlKCMeIDvx5OFnGB5302oh6=";

// The client must be signed in. A missing reply is recorded as a failure and gives -1, since a
// fatal assertion cannot be used in a function that returns a value.
int64_t GoldOf(GameClient& client) {
    client.Send(1, 21);
    auto reply = client.ReceiveOn(1, 21);
    EXPECT_TRUE(reply);
    return reply ? ParsePayload<UpdateGoldAndSilverResponseBean>(*reply).Gold() : -1;
}

// Builds a purchase request signed with the development key. State 0 means purchased; a test
// passes another state to get a receipt that is genuinely signed but not paid. The purchase token
// is derived from the order id, so different orders have different tokens.
ProcessPaymentGoogleRequestBean PurchaseRequest(const std::string& order, const std::string& product,
                                                int32_t state = 0) {
    const auto signedPurchase = Store::SignPurchase(
        {order, "zorvex.poker", product, 1700000000000, state, "token-" + order}, kStoreSecret);
    ProcessPaymentGoogleRequestBean request;
    request.SetItemtype("iap");
    request.SetJsondata(signedPurchase.jsondata);
    request.SetSignature(signedPurchase.signature);
    return request;
}

// Each test gets a fresh fixture and with it a new server, so accounts, gold and rooms do not
// carry over. The clients live in the test bodies and are therefore gone before the server is torn
// down.
class GameServerTest : public ::testing::Test {
protected:
    // A signed-in client of a fresh guest account.
    std::unique_ptr<GameClient> SignedIn(const std::string& device, LoginResponseBean* login = nullptr) {
        auto client = std::make_unique<GameClient>(server.GamePort());
        const auto reply = client->InitAndLogin(server.GuestToken(device));
        // Does not stop the test on a refused login, because a fatal assertion cannot be used in a
        // function that returns a client.
        EXPECT_EQ(reply.ResCase(), ProtoPackage::ResOneofCase::Data);
        if (login != nullptr)
            *login = ParsePayload<LoginResponseBean>(reply);
        return client;
    }

    TestServer server;
};

TEST_F(GameServerTest, InitRepliesWithTheClientConfiguration) {
    GameClient client(server.GamePort());
    RequestInitClientBean init;
    init.SetProductName("product");
    init.SetClientVersion(1);
    init.SetDeviceId("dev");
    client.Send(1, 1, init);
    const auto reply = client.ReceiveOn(1, 1);
    ASSERT_TRUE(reply);
    const auto config = ParsePayload<InitClientResponseBean>(*reply);
    EXPECT_EQ(config.ErrorCode(), 0);
    EXPECT_EQ(config.MoneyRewardAds(), server.Config().moneyRewardAds);
    EXPECT_EQ(config.MoneyRewardLoginFB(), server.Config().moneyRewardLoginFb);
    EXPECT_EQ(config.IsEnableIap(), server.Config().isEnableIap);
    EXPECT_GT(config.ServerTime(), 0);
}

TEST_F(GameServerTest, LoginWithTheAccountTokenGivesTheUserRecord) {
    const std::string token = server.SignUp("julia");
    GameClient client(server.GamePort());
    const auto reply = client.InitAndLogin(token);
    ASSERT_EQ(reply.ResCase(), ProtoPackage::ResOneofCase::Data);
    const auto login = ParsePayload<LoginResponseBean>(reply);
    EXPECT_GT(login.UserId(), 0);
    EXPECT_EQ(login.UserName(), "julia");
    EXPECT_EQ(login.NickName(), "julia");
    EXPECT_EQ(login.Gold(), server.Config().startingGold);
    // -1 means that the player is in no running hand; the last test in this file covers the other
    // case.
    EXPECT_EQ(login.GameIdPlaying(), -1);
    EXPECT_TRUE(login.IsNewUser());
    EXPECT_EQ(login.MoneyRewardLoginFB(), 0); // not linked to a social account

    // The same token signs in again on a new connection. The account is new at its first login
    // only, so the flag must be gone now.
    GameClient again(server.GamePort());
    EXPECT_FALSE(ParsePayload<LoginResponseBean>(again.InitAndLogin(token)).IsNewUser());
}

TEST_F(GameServerTest, BadTokenIsRefusedWithACommonCode) {
    GameClient client(server.GamePort());
    // All three tokens are tried on one connection: a refused login gets a reply and leaves the
    // connection open for another attempt.
    for (const std::string& token : {std::string(), std::string("deadbeef"), std::string(64, 'a')}) {
        const auto reply = client.InitAndLogin(token);
        ASSERT_EQ(reply.ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
        EXPECT_EQ(reply.ErrorCode(), 110);
    }
    // Still not signed in: user and game requests are refused.
    client.Send(1, 21);
    auto money = client.ReceiveOn(1, 21);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->ErrorCode(), 150);
    client.Send(61, 1);
    auto lobbies = client.ReceiveOn(61, 1);
    ASSERT_TRUE(lobbies);
    EXPECT_EQ(lobbies->ErrorCode(), 150);
}

TEST_F(GameServerTest, PingIsAnswered) {
    GameClient client(server.GamePort());
    client.Send(1, 2);
    const auto reply = client.ReceiveOn(1, 2);
    ASSERT_TRUE(reply);
    // A ping reply carries neither data nor an error code; its command and action are the whole
    // answer.
    EXPECT_EQ(reply->ResCase(), ProtoPackage::ResOneofCase::None);
}

TEST(GameServerPingTest, ServerPingsAndDropsAClientThatNeverAnswers) {
    // With a ping every 50 ms and a timeout of 1 s, the silent client misses many pings before it
    // is dropped, while the other has ample time for its answers.
    ServerConfig config = TestConfig({});
    config.pingIntervalMs = 50;
    config.pingTimeoutMs = 1000;
    TestServer server(config);
    GameClient answering(server.GamePort());
    GameClient silent(server.GamePort());
    // The silent client sees pings and never answers; the answering client (Receive answers pings) keeps up.
    bool pinged = false;
    bool silentClosed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!silentClosed && std::chrono::steady_clock::now() < deadline) {
        (void)answering.Receive(std::chrono::milliseconds(5));
        // Passing true makes Receive return the ping (1/3) without answering it, which is what
        // keeps this client silent.
        if (auto frame = silent.Receive(std::chrono::milliseconds(5), true))
            pinged = pinged || (frame->Command() == 1 && frame->Action() == 3);
        // Waits of a few milliseconds let both clients take turns in one thread, so the answering
        // one is served often enough to stay within its timeout.
        silentClosed = silent.WaitClosed(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(pinged);
    EXPECT_TRUE(silentClosed);
    // Shows that the timeout hit the silent client alone.
    answering.Send(1, 2);
    EXPECT_TRUE(answering.ReceiveOn(1, 2));
}

TEST_F(GameServerTest, SecondLoginKicksTheFirstWithCode12) {
    const std::string token = server.SignUp("kate");
    GameClient first(server.GamePort());
    ASSERT_EQ(first.InitAndLogin(token).ResCase(), ProtoPackage::ResOneofCase::Data);
    GameClient second(server.GamePort());
    ASSERT_EQ(second.InitAndLogin(server.SignUp("kate")).ResCase(), ProtoPackage::ResOneofCase::Data);

    // The notice has to arrive before the close, so that the client learns why its connection
    // ends.
    const auto notice = first.ReceiveOn(1, 8);
    ASSERT_TRUE(notice);
    EXPECT_EQ(ParsePayload<DisconectBean>(*notice).ErrorCode(), 12);
    EXPECT_TRUE(first.WaitClosed());
    // The kick must not touch the newer session, which goes on to use the account.
    EXPECT_EQ(GoldOf(second), server.Config().startingGold);
}

TEST_F(GameServerTest, ProfileChangeChecksTheNickname) {
    LoginResponseBean me;
    auto client = SignedIn("dev-profile", &me);
    // The verdict is inside the reply body, 0 for accepted and 3 for a refused nickname, so even a
    // refusal parses as an ordinary response.
    struct Case {
        std::string nick;
        int32_t expected;
    } cases[] = {{"New Name", 0}, {"x", 3}, {"bad\nname", 3}, {std::string(30, 'n'), 3}, {"Tên Mới", 0}};
    // The rows run in order on one account. The last one is accepted, so its nickname is the one
    // that the profile request below has to return.
    for (const auto& c : cases) {
        UpdateUserInfoRequestBean change;
        change.SetNickName(c.nick);
        change.SetAvatar("3");
        client->Send(1, 22, change);
        const auto reply = client->ReceiveOn(1, 22);
        ASSERT_TRUE(reply);
        EXPECT_EQ(ParsePayload<UpdateUserInfoResponseBean>(*reply).ErrorCode(), c.expected) << c.nick;
    }
    GetInfoOtherUserRequestBean ask;
    // Asks for the player's own id, so the request for other users' profiles also serves to read
    // the change back.
    ask.SetUserId(me.UserId());
    client->Send(1, 25, ask);
    const auto reply = client->ReceiveOn(1, 25);
    ASSERT_TRUE(reply);
    const auto profile = ParsePayload<GetInfoOtherUserResponseBean>(*reply);
    EXPECT_EQ(profile.NickName(), "Tên Mới");
    EXPECT_EQ(profile.AvatarUrl(), "3");
}

TEST_F(GameServerTest, AnotherPlayersProfile) {
    LoginResponseBean other;
    auto otherClient = SignedIn("dev-other", &other);
    UpdateUserInfoRequestBean change;
    change.SetNickName("Other");
    change.SetMail("other@example.invalid");
    otherClient->Send(1, 22, change);
    // Waiting for this reply makes sure that the change has been handled before the second client
    // asks for the profile.
    ASSERT_TRUE(otherClient->ReceiveOn(1, 22));

    auto client = SignedIn("dev-asker");
    GetInfoOtherUserRequestBean ask;
    ask.SetUserId(other.UserId());
    client->Send(1, 25, ask);
    auto reply = client->ReceiveOn(1, 25);
    ASSERT_TRUE(reply);
    const auto profile = ParsePayload<GetInfoOtherUserResponseBean>(*reply);
    EXPECT_EQ(profile.UserId(), other.UserId());
    EXPECT_EQ(profile.NickName(), "Other");
    EXPECT_EQ(profile.Gold(), server.Config().startingGold);
    EXPECT_EQ(profile.Mail(), ""); // contact details go to their owner only

    // No account has this id. The refusal is an error code on the frame itself and not a field of
    // the profile.
    ask.SetUserId(987654);
    client->Send(1, 25, ask);
    reply = client->ReceiveOn(1, 25);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ErrorCode(), 102);
}

TEST_F(GameServerTest, LobbyListAndRoomsOfAGroup) {
    auto client = SignedIn("dev-lobby");
    client->Send(61, 1);
    auto reply = client->ReceiveOn(61, 1);
    ASSERT_TRUE(reply);
    const auto all = ParsePayload<CardGameInfoResponseProto>(*reply);
    const auto& lobbies = server.Config().lobbies;
    // Equal counts are required first, because the loop below compares by index: the reply must
    // list the lobbies in the order of the configuration.
    ASSERT_EQ(all.Lobby().Count(), static_cast<int>(lobbies.size()));
    for (int i = 0; i < all.Lobby().Count(); ++i) {
        EXPECT_EQ(all.Lobby()[i].LobbyId(), lobbies[i].lobbyId);
        EXPECT_EQ(all.Lobby()[i].GroupId(), lobbies[i].groupId);
        EXPECT_EQ(all.Lobby()[i].StakeMoney(), lobbies[i].stakeMoney);
        ASSERT_EQ(all.Lobby()[i].Rooms().Count(), lobbies[i].rooms);
        // Five seats to a room, which is also why the full-room test below seats five players and
        // has the sixth refused.
        EXPECT_EQ(all.Lobby()[i].Rooms()[0].MaxPlayer(), 5);
    }

    UpdateListRoomRequestProto group;
    // The lobby id field of this request selects a group: the check below compares the GroupId of
    // the lobbies returned, not their LobbyId.
    group.SetLobbyId(2);
    client->Send(61, 32, group);
    reply = client->ReceiveOn(61, 32);
    ASSERT_TRUE(reply);
    const auto one = ParsePayload<CardGameInfoResponseProto>(*reply);
    // Without this an empty answer would pass, as the loop below would have nothing to check.
    ASSERT_GT(one.Lobby().Count(), 0);
    for (const auto& lobby : one.Lobby())
        EXPECT_EQ(lobby.GroupId(), 2);

    group.SetLobbyId(999);
    client->Send(61, 32, group);
    reply = client->ReceiveOn(61, 32);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ErrorCode(), 2005);
}

TEST_F(GameServerTest, JoinQuickJoinAndCreate) {
    auto a = SignedIn("dev-join-a");
    auto b = SignedIn("dev-join-b");
    const auto& cheap = server.Config().lobbies.front();

    a->Send(61, 1);
    const auto list = ParsePayload<CardGameInfoResponseProto>(*a->ReceiveOn(61, 1));
    const int32_t roomId = list.Lobby()[0].Rooms()[0].RoomId();

    JoinRoomRequestProto join;
    join.SetRoomId(roomId);
    a->Send(61, 12, join);
    auto reply = a->ReceiveOn(61, 12);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->ResCase(), ProtoPackage::ResOneofCase::Data) << reply->ErrorCode();
    EXPECT_EQ(ParsePayload<CardRoomInfoResponseProto>(*reply).RoomId(), roomId);

    // Quick join takes the fullest affordable room: the one a is in.
    b->Send(61, 27);
    reply = b->ReceiveOn(61, 27);
    ASSERT_TRUE(reply);
    const auto quick = ParsePayload<CardRoomInfoResponseProto>(*reply);
    EXPECT_EQ(quick.RoomId(), roomId);
    // a joined first and b followed by quick join, so the room now holds two.
    EXPECT_EQ(quick.CountPlayer(), 2);

    // a is still seated in the first room here. Creating a room moves the player into the new one,
    // which is why the reply counts one player.
    CreateRoomRequestProto create;
    create.SetLobbyId(cheap.lobbyId);
    create.SetCountPlayer(4);
    a->Send(61, 31, create);
    reply = a->ReceiveOn(61, 31);
    ASSERT_TRUE(reply);
    const auto made = ParsePayload<CardRoomInfoResponseProto>(*reply);
    EXPECT_NE(made.RoomId(), roomId);
    EXPECT_EQ(made.CountPlayer(), 1);

    // An unknown room gives 2018 and an unknown lobby 2005, so the client can tell the two apart.
    join.SetRoomId(123456);
    a->Send(61, 12, join);
    EXPECT_EQ(a->ReceiveOn(61, 12)->ErrorCode(), 2018);
    create.SetLobbyId(4242);
    a->Send(61, 31, create);
    EXPECT_EQ(a->ReceiveOn(61, 31)->ErrorCode(), 2005);

    JoinLobbyRequestProto lobby;
    lobby.SetLobbyId(cheap.lobbyId);
    a->Send(61, 11, lobby);
    reply = a->ReceiveOn(61, 11);
    ASSERT_TRUE(reply);
    // On this path success shows as error code 0 on the frame, with no response body parsed.
    EXPECT_EQ(reply->ErrorCode(), 0);
    a->Send(61, 2);
    reply = a->ReceiveOn(61, 2);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ErrorCode(), 0);
}

TEST(GameServerRoomsTest, FullRoomAndNotEnoughMoney) {
    ServerConfig config = TestConfig({});
    config.startingGold = 5000;
    // Two lobbies with one room each. The test relies on the rooms getting the ids 1 and 2 in this
    // order. Their buy-ins of 2000 and 20000 lie on either side of the starting gold of 5000, so
    // just the first is affordable.
    config.lobbies = {{1, 1, 100, 2000, 1}, {2, 2, 1000, 20000, 1}};
    TestServer server(config);
    std::vector<std::unique_ptr<GameClient>> players;
    // Six players for a room of five seats.
    for (int i = 0; i < 6; ++i) {
        players.push_back(std::make_unique<GameClient>(server.GamePort()));
        players.back()->InitAndLogin(server.GuestToken("dev-full-" + std::to_string(i)));
    }
    JoinRoomRequestProto join;
    join.SetRoomId(1);
    for (int i = 0; i < 5; ++i) {
        players[i]->Send(61, 12, join);
        EXPECT_EQ(players[i]->ReceiveOn(61, 12)->ResCase(), ProtoPackage::ResOneofCase::Data);
    }
    players[5]->Send(61, 12, join);
    // This player could pay the buy-in of 2000, so 2021 can stem from the full room alone.
    EXPECT_EQ(players[5]->ReceiveOn(61, 12)->ErrorCode(), 2021);

    join.SetRoomId(2); // buy-in 20000, the player has 5000
    players[5]->Send(61, 12, join);
    EXPECT_EQ(players[5]->ReceiveOn(61, 12)->ErrorCode(), 2003);
    // Creating a room needs the same buy-in as joining one and is refused with the same code, so
    // it gives no way around the check.
    CreateRoomRequestProto create;
    create.SetLobbyId(2);
    players[5]->Send(61, 31, create);
    EXPECT_EQ(players[5]->ReceiveOn(61, 31)->ErrorCode(), 2003);

    // With the only affordable room full, quick join opens a new room of that lobby.
    players[5]->Send(61, 27);
    const auto quick = players[5]->ReceiveOn(61, 27);
    ASSERT_EQ(quick->ResCase(), ProtoPackage::ResOneofCase::Data);
    EXPECT_NE(ParsePayload<CardRoomInfoResponseProto>(*quick).RoomId(), 1);

    // A player who leaves frees his seat.
    players[0].reset();
    GameClient late(server.GamePort());
    late.InitAndLogin(server.GuestToken("dev-full-late"));
    join.SetRoomId(1);
    // The close is noticed with some delay, so the join is retried 20 ms apart, up to 100 times.
    // The first success ends the test; running out of attempts reaches the failure below.
    for (int attempt = 0; attempt < 100; ++attempt) {
        late.Send(61, 12, join);
        if (late.ReceiveOn(61, 12)->ResCase() == ProtoPackage::ResOneofCase::Data)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the seat of the player who left was never freed";
}

TEST_F(GameServerTest, PurchaseValidTamperedAndReplayed) {
    auto client = SignedIn("dev-buyer");
    const int64_t before = GoldOf(*client);
    const int64_t productGold = server.Config().products.at("zorvex.gold.small");

    const auto valid = PurchaseRequest("GPA.0001", "zorvex.gold.small");
    client->Send(6, 2, valid);
    // Takes the next frame whatever its action is, because the action carries the result: 10 for a
    // credited purchase, 11 for a refused one. Waiting for one of them would hide the other.
    auto reply = client->Receive();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->Action(), 10);
    EXPECT_EQ(ParsePayload<ProcessPaymentIAPResponseBean>(*reply).ErrorCode(), 0);
    EXPECT_EQ(GoldOf(*client), before + productGold);

    // The same receipt again: success, no more gold.
    client->Send(6, 2, valid);
    reply = client->Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Action(), 10);
    EXPECT_EQ(GoldOf(*client), before + productGold);

    // Tampered purchase data under the original signature.
    auto tampered = PurchaseRequest("GPA.0002", "zorvex.gold.small");
    std::string data = tampered.Jsondata();
    // Both words have five letters, so the data stays well formed and names another product. The
    // signature was made over the old text and no longer matches.
    data.replace(data.find("small"), 5, "large");
    tampered.SetJsondata(data);
    struct Case {
        const char* what;
        ProcessPaymentGoogleRequestBean request;
        int32_t code;
    };
    auto unsignedRequest = PurchaseRequest("GPA.0003", "zorvex.gold.small");
    unsignedRequest.SetSignature("");
    // The rows separate the reasons: code 3 covers a bad signature, a missing one and a purchase
    // that was not completed, while 4 is for a product that is not on sale. The last two are
    // correctly signed, so they get past the signature check and are refused for their content.
    const Case refusals[] = {{"tampered", tampered, 3},
                             {"unsigned", unsignedRequest, 3},
                             {"unknown product", PurchaseRequest("GPA.0004", "zorvex.gold.none"), 4},
                             {"not purchased", PurchaseRequest("GPA.0005", "zorvex.gold.small", 1), 3}};
    for (const auto& c : refusals) {
        client->Send(6, 2, c.request);
        reply = client->Receive();
        ASSERT_TRUE(reply) << c.what;
        ASSERT_EQ(reply->Action(), 11) << c.what;
        EXPECT_EQ(ParsePayload<ProcessPaymentErrorBean>(*reply).ErrorCode(), c.code) << c.what;
    }
    // One check for all four refusals: the balance still holds just the first purchase.
    EXPECT_EQ(GoldOf(*client), before + productGold);

    // Another account cannot take an order that was credited already.
    auto thief = SignedIn("dev-thief");
    thief->Send(6, 2, valid);
    reply = thief->Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Action(), 11);
    // The receipt is genuine but the order belongs to the first account, so the second must keep
    // exactly its starting gold.
    EXPECT_EQ(GoldOf(*thief), server.Config().startingGold);
}

TEST_F(GameServerTest, PurchaseBeforeLoginIsRefused) {
    GameClient client(server.GamePort());
    client.Send(6, 2, PurchaseRequest("GPA.0100", "zorvex.gold.small"));
    const auto reply = client.Receive();
    ASSERT_TRUE(reply);
    // Unlike user and game requests, which answer 150 on the frame, a purchase without a login
    // gets the ordinary refusal message (6/11) with code 2 in its body.
    EXPECT_EQ(reply->Action(), 11);
    EXPECT_EQ(ParsePayload<ProcessPaymentErrorBean>(*reply).ErrorCode(), 2);
}

TEST_F(GameServerTest, RewardedVideoAtMostThreeADay) {
    auto client = SignedIn("dev-video");
    const int64_t before = GoldOf(*client);
    const int64_t reward = server.Config().moneyRewardAds;
    for (int i = 0; i < 3; ++i) {
        client->Send(6, 3);
        const auto reply = client->ReceiveOn(6, 3);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->ResCase(), ProtoPackage::ResOneofCase::Data);
        EXPECT_EQ(ParsePayload<WatchAdsResponseBean>(*reply).MoneyReward(), reward);
    }
    client->Send(6, 3);
    const auto over = client->ReceiveOn(6, 3);
    ASSERT_TRUE(over);
    // The fourth claim is refused with an error code on the frame, without a response body.
    EXPECT_EQ(over->ErrorCode(), 410);
    // The sum is checked as well as the replies, so a refused fourth claim that still paid would
    // be caught.
    EXPECT_EQ(GoldOf(*client), before + 3 * reward);
}

TEST_F(GameServerTest, SocialLinkRewardOncePerAccount) {
    // The guest token is used twice, for the link request and for the game login, so both act on
    // the same account.
    const std::string guest = server.GuestToken("dev-social-reward");
    const std::string social =
        Social::MintSocialToken({"fb-reward", "Lena", "", 4102444800}, server.Config().socialSecret);
    // The link request reports success as 1. The default of -1 makes a reply without the field
    // fail too. The social token is escaped because it travels in a form body, where some
    // characters have a meaning of their own.
    ASSERT_EQ(server.Post("/user/link-fb", "fb_token=" + FormEscape(social) + "&access_token=" + guest)
                  .value("error_code", -1),
              1);
    GameClient client(server.GamePort());
    const auto login = ParsePayload<LoginResponseBean>(client.InitAndLogin(guest));
    // The login offers the reward while the account is linked and has not claimed it; an account
    // without a link is told 0.
    EXPECT_EQ(login.MoneyRewardLoginFB(), server.Config().moneyRewardLoginFb);

    client.Send(6, 4);
    auto reply = client.ReceiveOn(6, 4);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ParsePayload<ClaimLoginFBResponseBean>(*reply).MoneyReward(),
              server.Config().moneyRewardLoginFb);
    client.Send(6, 4);
    reply = client.ReceiveOn(6, 4);
    ASSERT_TRUE(reply);
    // The second claim answers 104, and the balance below shows that the reward was paid once.
    EXPECT_EQ(reply->ErrorCode(), 104);
    EXPECT_EQ(GoldOf(client), server.Config().startingGold + server.Config().moneyRewardLoginFb);

    // A later login must show the offer as gone, so the claim is remembered with the account and
    // not with the connection.
    GameClient later(server.GamePort());
    EXPECT_EQ(ParsePayload<LoginResponseBean>(later.InitAndLogin(guest)).MoneyRewardLoginFB(), 0);
}

// While another connection holds the database's write lock, a reward cannot commit: its answer and the
// answers of that session's later requests wait, in order, while other sessions are answered at once.
TEST_F(GameServerTest, AnswersWaitForTheirCommitAndKeepTheSessionsOrder) {
    auto client = SignedIn("dev-ordered");
    auto bystander = SignedIn("dev-bystander");
    const int64_t before = GoldOf(*client);
    const int64_t reward = server.Config().moneyRewardAds;

    // A second connection to the server's own database file, opened by the test so that it can
    // stand in the way of the server's writes.
    Database db(server.Config().dataDir / "zorvex.db");
    auto lock = db.Lock();
    // Held by pointer so that the transaction can be ended in the middle of the test. If an
    // assertion returns early, writer is destroyed before lock and db, in reverse order of
    // declaration.
    auto writer = std::make_unique<Database::Transaction>(db);
    client->Send(6, 3); // waits for the write lock
    // Neither this gold request nor the ping after it depends on the reward's commit, yet their
    // answers must not overtake it.
    client->Send(1, 21);
    client->Send(1, 2);
    bystander->Send(1, 2);
    // An answer while the write lock is still held shows that one session's wait does not block
    // the others.
    EXPECT_TRUE(bystander->ReceiveOn(1, 2, std::chrono::seconds(2)));
    // Half a second without any frame: even the ping, which could be answered at once, stays
    // behind the reward.
    EXPECT_FALSE(client->Receive(std::chrono::milliseconds(500)));

    writer.reset(); // rolls back and frees the lock
    // Receive takes frames as they come, so these three reads check the order itself; ReceiveOn
    // looks for one given command and action.
    const auto first = client->Receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Command(), 6);
    EXPECT_EQ(first->Action(), 3);
    EXPECT_EQ(ParsePayload<WatchAdsResponseBean>(*first).MoneyReward(), reward);
    const auto second = client->Receive();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Action(), 21);
    // The balance already includes the reward, so this request was handled after it and not merely
    // answered after it.
    EXPECT_EQ(ParsePayload<UpdateGoldAndSilverResponseBean>(*second).Gold(), before + reward);
    const auto third = client->Receive();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Action(), 2);

    // What the answer told is on disk.
    auto q = db.Prepare("SELECT COUNT(*) FROM ledger WHERE reason = 'video'");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(0), 1);
}

// A table service that says every player is in a running hand.
class AlwaysPlaying : public TableService {
public:
    bool IsInRunningHand(UserId) const override { return true; }
};

TEST(GameServerTableSeamTest, LoginNamesPokerWhileThePlayerIsInARunningHand) {
    // The server takes over ownership of the table service passed to it.
    TestServer server(TestConfig({}), std::make_unique<AlwaysPlaying>());
    GameClient client(server.GamePort());
    const auto login = ParsePayload<LoginResponseBean>(client.InitAndLogin(server.GuestToken("dev-playing")));
    // 61 is also the command number of the card game requests in these tests. Without a running
    // hand the field is -1.
    EXPECT_EQ(login.GameIdPlaying(), 61);
}

} // namespace
} // namespace Zorvex::Server
