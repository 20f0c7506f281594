/** @file SqliteDeleter.cpp */
#include "engine/store/SqliteDeleter.h"

#include <sqlite3.h>

namespace engine {

// close_v2 rather than close: a statement still alive elsewhere delays the close instead of leaking the
// connection with SQLITE_BUSY.
void SqliteDeleter::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

void SqliteDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

} // namespace engine
