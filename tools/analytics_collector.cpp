/** @file analytics_collector.cpp A small collector of the game's analytics hits: takes the batches the game
 * POSTs (see services/HttpAnalyticsClient.h) and writes every hit to an SQLite file.
 *
 *   kestrova_analytics_collector --db hits.db [--host 127.0.0.1] [--port 8090] [--path /collect]
 *   then run the game with KESTROVA_ANALYTICS_COLLECTOR_URL=http://127.0.0.1:8090/collect
 *   and look:  sqlite3 hits.db 'select * from hits'
 */
#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <csignal>
#include <iostream>
#include <mutex>
#include <string>

namespace {

// Receives batches of analytics hits over HTTP and stores them as rows of one SQLite table. The
// POST handler parses a body and passes it to the store, which writes the batch in one
// transaction; success answers 204, a refused batch 400 with the reason as plain text. The
// handlers share one connection and one prepared insert, guarded by a mutex. The pointer here lets
// the signal handler reach the server that main owns, so that a stop request ends the blocking
// listen.
httplib::Server* running = nullptr;

void Stop(int) {
    if (running != nullptr) {
        running->stop();
    }
}

class HitStore {
public:
    // Reports failure through Error() instead of throwing, so the caller has to check that before
    // the first Keep.
    explicit HitStore(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return;
        }
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS hits (received_at INTEGER NOT NULL, tid TEXT, cid TEXT,"
            " category TEXT, action TEXT, label TEXT, value INTEGER, time INTEGER);";
        // The order matters: preparing the insert fails unless the table exists already. The seven
        // parameters follow the columns after received_at, which SQLite fills itself; its text
        // result is stored as an integer through the column's type.
        if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_,
                               "INSERT INTO hits VALUES (strftime('%s','now'), ?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                               -1, &insert_, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
        }
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one. Both
    // calls accept null, so this also works after a failed open.
    ~HitStore() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    HitStore(const HitStore&) = delete;
    HitStore& operator=(const HitStore&) = delete;

    const std::string& Error() const { return error_; }

    // The whole batch or none of it; the texts are bound as parameters, never spliced into the SQL.
    bool Keep(const nlohmann::json& batch, std::string& problem) {
        // httplib runs handlers on several threads. The lock spans the whole transaction, because
        // a second BEGIN on the same connection would fail and the bound values would mix.
        std::lock_guard lock(mutex_);
        if (!batch.is_object() || !batch.contains("hits") || !batch["hits"].is_array()) {
            problem = "expected {\"tid\": ..., \"cid\": ..., \"hits\": [...]}";
            return false;
        }
        // A missing tid or cid becomes an empty text, not NULL.
        const std::string tid = batch.value("tid", "");
        const std::string cid = batch.value("cid", "");
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        for (const nlohmann::json& hit : batch["hits"]) {
            if (!hit.is_object()) {
                problem = "a hit is not an object";
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
            const std::string texts[] = {tid, cid, hit.value("category", ""), hit.value("action", ""),
                                         hit.value("label", "")};
            // SQLite counts parameters from 1: i = 0 binds tid to ?1 and i = 4 binds label to ?5,
            // leaving ?6 and ?7 for the numbers.
            for (int i = 0; i < 5; ++i) {
                sqlite3_bind_text(insert_, i + 1, texts[i].c_str(), static_cast<int>(texts[i].size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_bind_int64(insert_, 6, hit.value("value", 0LL));
            sqlite3_bind_int64(insert_, 7, hit.value("time", 0LL));
            const int step = sqlite3_step(insert_);
            // A statement must be reset before it can be bound again for the next hit. The step's
            // result is kept beforehand, so the check below still sees it.
            sqlite3_reset(insert_);
            if (step != SQLITE_DONE) {
                problem = sqlite3_errmsg(db_);
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::string error_;
    std::mutex mutex_;
};

} // namespace

int main(int argc, char** argv) {
    std::string database = "analytics-hits.db";
    std::string host = "127.0.0.1";
    std::string path = "/collect";
    int port = 8090;
    CLI::App cli{"Collects Kestrova's analytics hits into an SQLite file"};
    cli.add_option("--db", database, "The SQLite file the hits go to")->capture_default_str();
    cli.add_option("--host", host, "Address to listen on")->capture_default_str();
    cli.add_option("--port", port, "Port to listen on")->capture_default_str();
    cli.add_option("--path", path, "Path the game posts to")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    HitStore store(database);
    if (!store.Error().empty()) {
        std::cerr << "cannot use " << database << ": " << store.Error() << "\n";
        return 1;
    }
    httplib::Server server;
    // A batch is a few kilobytes.
    server.set_payload_max_length(1u << 20);
    server.Post(path, [&store](const httplib::Request& request, httplib::Response& response) {
        // With exceptions turned off, a malformed body yields a discarded value; the test below
        // then skips Keep and the answer stays "not JSON".
        const nlohmann::json batch = nlohmann::json::parse(request.body, nullptr, false);
        std::string problem = "not JSON";
        if (batch.is_discarded() || !store.Keep(batch, problem)) {
            response.status = 400;
            response.set_content(problem + "\n", "text/plain");
            return;
        }
        response.status = 204;
    });
    // Set before the handlers are installed, so a signal arriving straight afterwards finds the
    // server.
    running = &server;
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::cout << "collecting on http://" << host << ":" << port << path << " into " << database << std::endl;
    // Blocks while serving and returns false when the address cannot be bound; after a stop by
    // signal the program exits with 0.
    if (!server.listen(host, port)) {
        std::cerr << "cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    return 0;
}
