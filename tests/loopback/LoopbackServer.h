/** @file LoopbackServer.h An HTTP server on 127.0.0.1 for the tests of the web clients, on a port of its own.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace testing_support {

// Add handlers to `server` first, then Start. Handlers that hold a connection open (an answer that never
// comes, an endless body) poll Stopping(), which turns true before the server stops, so tearing down never
// waits for them.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds to a free port and serves on a thread of its own; false when no port could be bound.
    [[nodiscard]] bool Start();
    void Stop();
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;
    bool Stopping() const { return stopping_.load(); }
    // Sleeps in short steps for up to `seconds`, until the server stops.
    void HoldOpen(double seconds) const;
    // Requests served so far.
    int Requests() const { return requests_.load(); }

    httplib::Server server;

private:
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    int port_ = -1;
};

} // namespace testing_support
