/** @file SqliteDeleter.h Lets std::unique_ptr own SQLite connections and prepared statements. */
#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct SqliteDeleter {
    void operator()(sqlite3* connection) const;
    void operator()(sqlite3_stmt* statement) const;
};

using SqliteConnection = std::unique_ptr<sqlite3, SqliteDeleter>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteDeleter>;

} // namespace engine
