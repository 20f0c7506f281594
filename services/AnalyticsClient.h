/** @file AnalyticsClient.h Where the game's analytics event hits go: category, action, label, value. */
#pragma once

#include <string_view>

// The game sends hits through Current(). Until an online client is installed with Use, hits go to the desktop
// client, which writes them to the log.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    virtual void SendEvent(std::string_view category, std::string_view action, std::string_view label,
                           long long value) = 0;

    // Whether hits leave the machine at all: the desktop client only writes them to the log.
    virtual bool SendsOnline() const { return false; }
    // The player's own choice for an online client, kept across runs: turned off, the hits not yet sent are
    // dropped and no more are kept or sent.
    virtual bool PlayerAllows() const { return true; }
    virtual void SetPlayerAllows(bool /*allows*/) {}

    // The installed client, else the desktop one.
    static AnalyticsClient& Current();
    // Borrowed: the caller keeps `client` alive while it is installed. Null goes back to the desktop client,
    // as does the end of the running engine, so that no test sees another test's client.
    static void Use(AnalyticsClient* client);

protected:
    AnalyticsClient() = default;
    AnalyticsClient(const AnalyticsClient&) = default;
    AnalyticsClient& operator=(const AnalyticsClient&) = default;
};
