/** @file DesktopAnalyticsClient.h The analytics client of the desktop build: every hit becomes a log line. */
#pragma once

#include "services/AnalyticsClient.h"

class DesktopAnalyticsClient final : public AnalyticsClient {
public:
    // One information line: Analytics event: category "<c>", action "<a>", label "<l>", value <v>
    void SendEvent(std::string_view category, std::string_view action, std::string_view label,
                   long long value) override;
};
