/** @file RecordingAnalyticsClient.h An analytics client that keeps every hit, for tests. */
#pragma once

#include <string>
#include <vector>

#include "services/AnalyticsClient.h"

class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    struct Hit {
        std::string category;
        std::string action;
        std::string label;
        long long value = 0;

        bool operator==(const Hit&) const = default;
    };

    // Installs itself for its lifetime.
    RecordingAnalyticsClient() { Use(this); }
    ~RecordingAnalyticsClient() override;
    RecordingAnalyticsClient(const RecordingAnalyticsClient&) = delete;
    RecordingAnalyticsClient& operator=(const RecordingAnalyticsClient&) = delete;

    void SendEvent(std::string_view category, std::string_view action, std::string_view label,
                   long long value) override;

    std::vector<Hit> hits;
};
