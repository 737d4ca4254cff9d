/*
 * Checks the wallet against a database in a temporary directory. Each test makes guest accounts
 * that start with 1000 gold, changes their balance through the wallet and compares the returned
 * results and the balance; the first two tests also compare the ledger.
 */
#include "server/money/Wallet.h"

#include "server/account/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Schema.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>

namespace Zorvex::Server {
namespace {

class WalletTest : public ::testing::Test {
protected:
    // The tables are made last, so the accounts and the wallet must not need them while being
    // constructed.
    WalletTest() : db(dir.Path() / "w.db"), accounts(db, 1000), wallet(db) { CreateSchema(db); }

    // Sum of the ledger rows of `account` and its latest balance_after.
    std::pair<int64_t, int64_t> Ledger(AccountId account) {
        auto lock = db.Lock();
        // The IFNULL turns the sum of an account without rows into 0; the highest id marks the
        // latest balance.
        auto q = db.Prepare(
            "SELECT IFNULL(SUM(amount), 0), (SELECT balance_after FROM ledger WHERE account_id = ?1 "
            "ORDER BY id DESC LIMIT 1) FROM ledger WHERE account_id = ?1");
        q.Bind(1, account);
        EXPECT_TRUE(q.Step());
        return {q.Int(0), q.Int(1)};
    }

    // The order matters: the directory must exist before the database opens in it, and it is
    // removed after the database is destroyed.
    Testing::TempDir dir;
    Database db;
    AccountStore accounts;
    Wallet wallet;
};

TEST_F(WalletTest, EveryChangeHasALedgerRowThatAddsUpToTheBalance) {
    const AccountId a = accounts.FindOrCreateGuest("dev-1", 0);
    EXPECT_EQ(wallet.Gold(a), 1000);
    EXPECT_EQ(wallet.Change(a, 250, "test", "", 1), 1250);
    EXPECT_EQ(wallet.Change(a, -1250, "test", "", 2), 0);
    EXPECT_FALSE(wallet.Change(a, -1, "test", "", 3)); // never below zero
    EXPECT_EQ(wallet.Change(a, 5, "test", "", 3), 5);
    EXPECT_FALSE(wallet.Change(a, INT64_MAX, "test", "", 4)); // never overflows
    EXPECT_FALSE(wallet.Change(9999, 5, "test", "", 4));
    // 1000 + 250 - 1250 + 5 = 5, so the starting gold has a row of its own and the refused changes
    // left none.
    const auto [sum, last] = Ledger(a);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(last, 5);
}

TEST_F(WalletTest, PurchaseIsCreditedOncePerOrder) {
    const AccountId a = accounts.FindOrCreateGuest("dev-1", 0);
    const AccountId b = accounts.FindOrCreateGuest("dev-2", 0);
    EXPECT_EQ(wallet.CreditPurchase(a, "order-1", "p", 500, 1), PurchaseCredit::Credited);
    EXPECT_EQ(wallet.CreditPurchase(a, "order-1", "p", 500, 2), PurchaseCredit::AlreadyCredited);
    EXPECT_EQ(wallet.CreditPurchase(b, "order-1", "p", 500, 2), PurchaseCredit::OtherAccount);
    EXPECT_EQ(wallet.Gold(a), 1500);
    EXPECT_EQ(wallet.Gold(b), 1000);
    EXPECT_EQ(Ledger(a).first, 1500);
}

TEST_F(WalletTest, VideoRewardCapIsPerDay) {
    const AccountId a = accounts.FindOrCreateGuest("dev-1", 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wallet.CreditVideo(a, "2026-12-27", 3, 100, 1).granted);
    EXPECT_FALSE(wallet.CreditVideo(a, "2026-12-27", 3, 100, 1).granted);
    EXPECT_TRUE(wallet.CreditVideo(a, "2026-12-28", 3, 100, 1).granted);
    // 1000 plus four granted rewards of 100; the refused fourth claim of the first day adds
    // nothing.
    EXPECT_EQ(wallet.Gold(a), 1400);
    EXPECT_EQ(UtcDay(0), "1970-01-01");
}

TEST_F(WalletTest, SocialRewardNeedsALinkAndIsClaimedOnce) {
    const AccountId a = accounts.FindOrCreateGuest("dev-1", 0);
    // A claim refused for want of a link must not use up the reward, as the same claim succeeds
    // after linking.
    EXPECT_FALSE(wallet.ClaimSocialReward(a, 300, 1));
    ASSERT_EQ(accounts.LinkSocial(a, "fb1", "Ann", ""), LinkResult::Linked);
    EXPECT_EQ(wallet.ClaimSocialReward(a, 300, 1), 1300);
    EXPECT_FALSE(wallet.ClaimSocialReward(a, 300, 1));
    EXPECT_EQ(wallet.Gold(a), 1300);
}

} // namespace
} // namespace Zorvex::Server
