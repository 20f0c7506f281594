/** @file FakeAppInstallQuery.cpp */
#include "engine/services/FakeAppInstallQuery.h"

namespace engine {

// Answers from a set the test fills; ids are checked here, on lookup, not when they are added.
bool FakeAppInstallQuery::IsInstalled(std::string_view appId) const {
    return IsValidAppId(appId) && installed_.find(appId) != installed_.end();
}

void FakeAppInstallQuery::SetInstalled(std::string_view appId, bool installed) {
    if (installed) {
        // Adding an id twice leaves one entry, so a single removal is enough.
        installed_.emplace(appId);
    } else if (auto it = installed_.find(appId); it != installed_.end()) {
        installed_.erase(it);
    }
}

} // namespace engine
