/** @file ContentLocation.cpp */
#include "app/ContentLocation.h"

#include <system_error>

namespace kestrova {

namespace {

namespace fs = std::filesystem;

bool HoldsContent(const fs::path& folder) {
    std::error_code ignored;
    // The error_code overload returns false for a missing or unreadable path instead of throwing,
    // so the search moves on to the next candidate.
    return fs::is_regular_file(folder / "packs.json", ignored);
}

} // namespace

ContentLocation::Found ContentLocation::Find(const fs::path& executable,
                                             const std::vector<std::string>& dataDirs) {
    Found found;
    std::vector<fs::path> candidates;
    if (!executable.empty()) {
        // /usr/bin/kestrova gives /usr/share/kestrova; the ".." is folded textually, without
        // following symlinks.
        candidates.push_back((executable.parent_path() / ".." / "share" / "kestrova").lexically_normal());
    }
    for (const std::string& dir : dataDirs) {
        // An empty entry would otherwise become the relative path "kestrova", looked up in the
        // working directory.
        if (!dir.empty()) {
            candidates.push_back((fs::path(dir) / "kestrova").lexically_normal());
        }
    }
    for (const fs::path& candidate : candidates) {
        // Recorded before the test, so on success the chosen folder is the last entry of `tried`.
        found.tried.push_back(candidate);
        if (HoldsContent(candidate)) {
            found.folder = candidate;
            return found;
        }
    }
    return found;
}

fs::path ContentLocation::RunningExecutable() {
    std::error_code failed;
    fs::path self = fs::read_symlink("/proc/self/exe", failed);
    // Find skips an empty executable path, leaving just the data folders to search.
    return failed ? fs::path() : self;
}

std::string ContentLocation::NotFoundMessage(const Found& found) {
    std::string message = "Kestrova cannot find its content (a folder with packs.json); looked in";
    for (std::size_t i = 0; i < found.tried.size(); ++i) {
        message += (i == 0 ? " " : ", ") + found.tried[i].string();
    }
    // Happens when the executable path and all data folders were empty.
    if (found.tried.empty()) {
        message += " no place at all";
    }
    return message + ". Name the folder with --content.";
}

} // namespace kestrova
