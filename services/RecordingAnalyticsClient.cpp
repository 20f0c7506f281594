/** @file RecordingAnalyticsClient.cpp */
#include "services/RecordingAnalyticsClient.h"

// Keeps analytics hits in call order, and on destruction uninstalls this client only if it is
// still the current one, so a later client stays installed.
RecordingAnalyticsClient::~RecordingAnalyticsClient() {
    if (&Current() == this) {
        Use(nullptr);
    }
}

void RecordingAnalyticsClient::SendEvent(std::string_view category, std::string_view action,
                                         std::string_view label, long long value) {
    hits.push_back(Hit{std::string(category), std::string(action), std::string(label), value});
}
