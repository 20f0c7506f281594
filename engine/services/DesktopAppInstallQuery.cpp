/** @file DesktopAppInstallQuery.cpp */
#include "engine/services/DesktopAppInstallQuery.h"

#include <filesystem>

#include "engine/services/XdgFolders.h"

namespace engine {

// Finds an application by probing for its desktop entry file, folder by folder, with the user's
// own data folder ahead of the system ones. When no data home can be determined, only the system
// folders are searched.
std::vector<std::string> DesktopAppInstallQuery::SearchFolders() {
    std::vector<std::string> folders;
    if (std::string dataHome = XdgFolders::DataHome(); !dataHome.empty()) {
        folders.push_back(dataHome + "/applications");
    }
    for (const std::string& dir : XdgFolders::DataDirs()) {
        folders.push_back(dir + "/applications");
    }
    return folders;
}

bool DesktopAppInstallQuery::IsInstalled(std::string_view appId) const {
    if (!IsValidAppId(appId)) {
        return false;
    }
    std::string fileName(appId);
    fileName += ".desktop";
    for (const std::string& folder : SearchFolders()) {
        std::error_code error;
        // With the error_code overload, a missing or unreadable folder counts as no match and the
        // search goes on, where the other overload would throw.
        if (std::filesystem::is_regular_file(folder + "/" + fileName, error)) {
            return true;
        }
    }
    return false;
}

} // namespace engine
