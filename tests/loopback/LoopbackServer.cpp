/** @file LoopbackServer.cpp */
#include "tests/loopback/LoopbackServer.h"

#include <chrono>

namespace testing_support {

// Runs an HTTP server on the loopback address in a thread of its own: the constructor hooks the
// request counter in front of the routing, Start binds before it listens, and Stop raises the flag
// that waiting handlers poll before it joins the thread.
LoopbackServer::LoopbackServer() {
    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        requests_.fetch_add(1);
        // Unhandled passes the request on to the normal routing, so requests that match no handler
        // are counted too.
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LoopbackServer::~LoopbackServer() {
    Stop();
}

bool LoopbackServer::Start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ < 0) {
        return false;
    }
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // A stop before the thread is listening would be lost, and the join after it would never return.
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LoopbackServer::Stop() {
    stopping_.store(true);
    // Not joinable when Start never ran or failed, or after an earlier Stop, so the destructor may
    // follow an explicit Stop.
    if (thread_.joinable()) {
        server.stop();
        thread_.join();
    }
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::HoldOpen(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping_.load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace testing_support
