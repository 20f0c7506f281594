/** @file HttpAnalyticsClient.cpp */
#include "services/HttpAnalyticsClient.h"

#include <algorithm>

#include "engine/net/JsonReader.h"
#include "engine/runtime/Log.h"
#include "engine/services/PlatformServices.h"
#include "engine/store/PreferencesStore.h"

// Keeps analytics hits in a queue mirrored to the preferences store and delivers them in batches
// from the front. The constructor restores the player's choice and, if allowed, the saved queue,
// then registers for the per-frame Poll. SendEvent appends at the back while Poll sends copies of
// the first batchCount_ hits, which leave the queue only after a success answer. Whatever removes
// hits from the front must therefore correct batchCount_ too. Refusal by the player empties the
// queue, the stored copy and the batch together.
HttpAnalyticsClient::HttpAnalyticsClient(engine::Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {
    // With a batch size of 0 Poll would send empty bodies, and each success would remove nothing
    // from the queue.
    options_.maxBatch = std::max<std::size_t>(options_.maxBatch, 1);
    clientId_ = engine_.Services().deviceIdentifier->Identifier();
    // An absent key counts as allowed; a stored number other than 1 counts as refused.
    allowed_ = !engine_.Preferences().HasKey(kPlayerAllowsKey) ||
               engine_.Preferences().GetInt(kPlayerAllowsKey) == 1;
    if (allowed_) {
        Load();
    } else {
        engine_.Preferences().DeleteKey(kQueueKey);
    }
    engine_.AddFrameService(this);
}

void HttpAnalyticsClient::SetPlayerAllows(bool allows) {
    allowed_ = allows;
    engine_.Preferences().SetInt(kPlayerAllowsKey, allows ? 1 : 0);
    if (!allows) {
        // What was kept for sending goes at once, and a batch still on its way is stopped.
        queue_.clear();
        if (batch_ != nullptr) {
            engine_.Http().Cancel(*batch_);
        }
        // Dropping the request here keeps Poll from handling the cancelled batch as a failed one
        // and starting a retry pause.
        batch_.reset();
        batchCount_ = 0;
        engine_.Preferences().DeleteKey(kQueueKey);
    }
}

HttpAnalyticsClient::~HttpAnalyticsClient() {
    // Another client that has since become the current one is left in place.
    if (&Current() == this) {
        Use(nullptr);
    }
    engine_.RemoveFrameService(this);
}

void HttpAnalyticsClient::Load() {
    const std::string text = engine_.Preferences().GetString(kQueueKey);
    if (text.empty()) {
        return;
    }
    std::string error;
    std::optional<nlohmann::json> saved = engine::JsonReader::Read(text, error, 16u * 1024u * 1024u);
    // Text that parses but is no array leaves the error empty, hence the "not a list" wording in
    // the warning.
    if (!saved || !saved->is_array()) {
        engine::Log::Warning("The queued analytics hits could not be read and are dropped: " +
                             (error.empty() ? std::string("not a list") : error));
        engine_.Preferences().DeleteKey(kQueueKey);
        return;
    }
    for (const nlohmann::json& item : *saved) {
        if (!item.is_object()) {
            continue;
        }
        Hit hit;
        hit.category = item.value("category", "");
        hit.action = item.value("action", "");
        hit.label = item.value("label", "");
        // The 0LL makes the read type long long; a plain 0 would read an int, which cannot hold
        // times past 2147483647.
        hit.value = item.value("value", 0LL);
        hit.time = item.value("time", 0LL);
        queue_.push_back(std::move(hit));
    }
    if (queue_.size() > options_.maxQueued) {
        // The newest hits survive a lowered limit: with 620 saved and a limit of 500, the first
        // 120 go.
        queue_.erase(queue_.begin(), queue_.end() - static_cast<long>(options_.maxQueued));
    }
}

void HttpAnalyticsClient::Save() {
    nlohmann::json saved = nlohmann::json::array();
    for (const Hit& hit : queue_) {
        saved.push_back({{"category", hit.category},
                         {"action", hit.action},
                         {"label", hit.label},
                         {"value", hit.value},
                         {"time", hit.time}});
    }
    // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
    // would throw on such a label.
    engine_.Preferences().SetString(kQueueKey,
                                    saved.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void HttpAnalyticsClient::SendEvent(std::string_view category, std::string_view action,
                                    std::string_view label, long long value) {
    if (!allowed_) {
        return;
    }
    if (queue_.size() >= options_.maxQueued) {
        // A batch in flight holds the oldest hits; they go too, and its answer then drops nothing more.
        const std::size_t dropped = queue_.size() - options_.maxQueued + 1;
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(dropped));
        // With 500 hits queued, the limit at 500 and 50 in flight, one hit is dropped and the
        // count becomes 49, so a success removes just the 49 sent hits still queued.
        batchCount_ = batchCount_ > dropped ? batchCount_ - dropped : 0;
        engine::Log::Warning("The analytics queue is full (" + std::to_string(options_.maxQueued) +
                             " hits): the oldest hit was dropped");
    }
    queue_.push_back(Hit{std::string(category), std::string(action), std::string(label), value,
                         engine_.Services().clock->UnixSeconds()});
    // Saving on each event means a hit is already in the preferences store before a batch carries
    // it.
    Save();
}

// The count must not exceed the queue's size, since the indexing is unchecked; Poll passes a count
// already capped to it.
std::string HttpAnalyticsClient::BatchBody(std::size_t count) const {
    nlohmann::json hits = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const Hit& hit = queue_[i];
        hits.push_back({{"category", hit.category},
                        {"action", hit.action},
                        {"label", hit.label},
                        {"value", hit.value},
                        {"time", hit.time}});
    }
    const nlohmann::json body = {{"tid", options_.trackingId}, {"cid", clientId_}, {"hits", std::move(hits)}};
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HttpAnalyticsClient::Poll() {
    if (!allowed_) {
        return;
    }
    if (batch_ != nullptr) {
        if (!batch_->IsDone()) {
            return;
        }
        if (batch_->Answered() && batch_->StatusIsSuccess()) {
            // New hits join at the back, so the front still holds the sent ones.
            queue_.erase(queue_.begin(),
                         queue_.begin() + static_cast<long>(std::min(batchCount_, queue_.size())));
            Save();
        } else {
            engine::Log::Warning(
                "Analytics hits could not be delivered (" +
                (batch_->Failed() ? batch_->Error() : "HTTP status " + std::to_string(batch_->Status())) +
                "); they wait for a later try");
            // The steady clock keeps the pause independent of changes to the device's date. The
            // cast is needed because fractional seconds do not convert implicitly to the clock's
            // whole ticks.
            nextTry_ = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(options_.retrySeconds));
        }
        batch_.reset();
        batchCount_ = 0;
    }
    // After a success this test runs in the same call, so a backlog of 120 goes as 50, 50 and 20
    // without a pause between; after a failure the new nextTry_ ends the call here.
    if (queue_.empty() || std::chrono::steady_clock::now() < nextTry_ ||
        !engine_.Services().reachability->IsInternetReachable()) {
        return;
    }
    batchCount_ = std::min(queue_.size(), options_.maxBatch);
    batch_ = engine_.Http().PostBody(options_.collectorUrl, BatchBody(batchCount_), "application/json",
                                     engine_.Http().Defaults());
}
