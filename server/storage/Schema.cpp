/*
 * Sets up the tables for accounts and what hangs on them: sessions, a money ledger, purchases and
 * daily video rewards. Each of the others refers to an account by id.
 */
#include "server/storage/Schema.h"

#include "server/storage/Database.h"

namespace Zorvex::Server {

// Can run at every start: existing tables are left as they are, so a column added to this text
// does not reach a database that already has the table. The unique login columns may be NULL, and
// SQLite lets many rows share NULL there. User names differing only in ASCII case collide, an
// update taking gold below 0 fails, and a repeated order id is rejected.
void CreateSchema(Database& db) {
    // The mutex is not recursive, so the caller must not already hold this lock.
    auto lock = db.Lock();
    // Secrets are kept only as hashes: passwords as argon2id strings, session tokens and device ids as
    // SHA-256.
    db.ExecScript(R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_name TEXT UNIQUE COLLATE NOCASE,
    pass_hash TEXT,
    device_hash BLOB UNIQUE,
    social_id TEXT UNIQUE,
    nick_name TEXT NOT NULL DEFAULT '',
    avatar TEXT NOT NULL DEFAULT '',
    gender INTEGER NOT NULL DEFAULT 0,
    mail TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    gold INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
    silver INTEGER NOT NULL DEFAULT 0,
    social_reward_claimed INTEGER NOT NULL DEFAULT 0,
    is_new INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS ledger (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    reason TEXT NOT NULL,
    amount INTEGER NOT NULL,
    balance_after INTEGER NOT NULL,
    reference TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_by_account ON ledger(account_id);
CREATE TABLE IF NOT EXISTS purchases (
    order_id TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    product_id TEXT NOT NULL,
    gold INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS video_rewards (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    day TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
)sql");
}

} // namespace Zorvex::Server
