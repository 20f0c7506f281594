/** @file HttpAnalyticsClient.h The online analytics client: event hits sent in batches to the configured
 * collector, queued in the preferences store while they cannot go, so they survive a restart. */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/runtime/Engine.h"
#include "services/AnalyticsClient.h"

// The body of one batch, POSTed as application/json to the collector's address:
//   {"tid": "<tracking id>", "cid": "<installation id>",
//    "hits": [{"category": "...", "action": "...", "label": "...", "value": 0, "time": <unix seconds>}, ...]}
// The collector answers 2xx once it has kept the batch; anything else keeps the hits for a later try.
// Delivery is at least once: a batch still in flight when the game closes is sent again by the next run.
//
// SendEvent only appends to the queue (one store write); Poll, once per frame, starts a batch when none is in
// flight, the internet is reachable and the retry pause is over, and drops the hits of an accepted batch.
// While the player does not allow it (the settings pop-up), nothing is queued and nothing is sent.
class HttpAnalyticsClient final : public AnalyticsClient, public engine::FrameService {
public:
    struct Options {
        std::string collectorUrl;
        std::string trackingId;
        // Hits kept while they cannot be sent; beyond it the oldest go, with a warning.
        std::size_t maxQueued = 500;
        std::size_t maxBatch = 50;
        // Seconds of real time before a failed batch is tried again.
        double retrySeconds = 30.0;
    };

    static constexpr const char* kQueueKey = "AnalyticsQueue";
    // The player's choice, integer 1 or 0; absent reads as allowed.
    static constexpr const char* kPlayerAllowsKey = "AnalyticsAllowed";

    // Reads the queue a previous run left. `engine` must have its store, services and web client.
    HttpAnalyticsClient(engine::Engine& engine, Options options);
    ~HttpAnalyticsClient() override;
    HttpAnalyticsClient(const HttpAnalyticsClient&) = delete;
    HttpAnalyticsClient& operator=(const HttpAnalyticsClient&) = delete;

    void SendEvent(std::string_view category, std::string_view action, std::string_view label,
                   long long value) override;
    void Poll() override;
    bool SendsOnline() const override { return true; }
    bool PlayerAllows() const override { return allowed_; }
    void SetPlayerAllows(bool allows) override;

    std::size_t Queued() const { return queue_.size(); }
    bool Sending() const { return batch_ != nullptr; }

private:
    struct Hit {
        std::string category;
        std::string action;
        std::string label;
        long long value = 0;
        long long time = 0;
    };

    void Load();
    void Save();
    std::string BatchBody(std::size_t count) const;

    engine::Engine& engine_;
    Options options_;
    std::vector<Hit> queue_;
    std::shared_ptr<engine::HttpRequest> batch_;
    std::size_t batchCount_ = 0;
    std::chrono::steady_clock::time_point nextTry_{};
    std::string clientId_;
    bool allowed_ = true;
};
