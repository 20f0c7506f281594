/** @file AnalyticsClient.cpp */
#include "services/AnalyticsClient.h"

#include "engine/runtime/Engine.h"
#include "services/DesktopAnalyticsClient.h"

namespace {

// Holds one borrowed client pointer for the process. While it is null, hits go to a desktop client
// that lives as a static inside Current.
AnalyticsClient* installed = nullptr;
bool resetRegistered = false;

} // namespace

AnalyticsClient& AnalyticsClient::Current() {
    static DesktopAnalyticsClient desktop;
    return installed != nullptr ? *installed : desktop;
}

void AnalyticsClient::Use(AnalyticsClient* client) {
    installed = client;
    // Null needs no hook, since there is nothing to clear. The hook also resets the flag, so a
    // later engine gets its own.
    if (client == nullptr || resetRegistered || !engine::Engine::HasCurrent()) {
        return;
    }
    resetRegistered = true;
    engine::Engine::Current().AtShutdown([] {
        installed = nullptr;
        resetRegistered = false;
    });
}
