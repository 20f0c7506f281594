/** @file AppInstallQuery.h Whether another application is installed (a companion app, a launcher). */
#pragma once

#include <string_view>

namespace engine {

class AppInstallQuery {
public:
    virtual ~AppInstallQuery();
    // `appId` is a desktop file id without ".desktop", e.g. "org.example.Timetable".
    virtual bool IsInstalled(std::string_view appId) const = 0;

    // Refused ids (never installed, whatever is on disk): empty, or holding '/', "..", or a NUL, any of
    // which could point the lookup outside the application folders.
    static bool IsValidAppId(std::string_view appId);
};

} // namespace engine
