/** @file DesktopAppInstallQuery.h Finds installed applications by their freedesktop desktop entries. */
#pragma once

#include <string>
#include <vector>

#include "engine/services/AppInstallQuery.h"

namespace engine {

class DesktopAppInstallQuery final : public AppInstallQuery {
public:
    // True when "<appId>.desktop" is a file in one of SearchFolders().
    bool IsInstalled(std::string_view appId) const override;

    // "applications" under the user's data home ($XDG_DATA_HOME, else ~/.local/share), then under each
    // $XDG_DATA_DIRS entry (/usr/local/share:/usr/share when unset). Read from the environment per call.
    static std::vector<std::string> SearchFolders();
};

} // namespace engine
