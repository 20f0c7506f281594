/** @file DesktopAnalyticsClient.cpp */
#include "services/DesktopAnalyticsClient.h"

#include <string>

#include "engine/runtime/Log.h"

// Builds one log line by appending the parts of the hit in order. The texts go in as they are, so
// a quote inside a label is not escaped.
void DesktopAnalyticsClient::SendEvent(std::string_view category, std::string_view action,
                                       std::string_view label, long long value) {
    std::string line = "Analytics event: category \"";
    line.append(category).append("\", action \"").append(action).append("\", label \"").append(label);
    line.append("\", value ").append(std::to_string(value));
    engine::Log::Info(line);
}
