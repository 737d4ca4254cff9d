#pragma once

namespace Zorvex::Server {

class Database;

// Creates the tables of accounts, sessions, money and purchases when missing.
void CreateSchema(Database& db);

} // namespace Zorvex::Server
