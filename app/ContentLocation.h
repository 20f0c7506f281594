/** @file ContentLocation.h Where the game's content is when nobody says: beside the installed executable, in
 * the build folder it was built in, or in the system's shared data folders. */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrova {

// No path is compiled in: an installed game moves with its prefix (a package in /usr, a copy in /opt or a
// home folder), and a build tree finds its content through the link the build makes (`share/kestrova` in the
// build folder points at the source tree's content).
class ContentLocation {
public:
    ContentLocation() = delete;

    struct Found {
        // The content folder, empty when none of the places holds one.
        std::filesystem::path folder;
        // Every place looked at, in order, for the message when nothing is found.
        std::vector<std::filesystem::path> tried;
    };

    // The first of these that holds a content folder (one with packs.json):
    //   1. <the executable's folder>/../share/kestrova   (bin/kestrova of an install; app/kestrova of a
    //   build)
    //   2. <each of `dataDirs`>/kestrova                  (XDG_DATA_DIRS: /usr/local/share, /usr/share)
    static Found Find(const std::filesystem::path& executable, const std::vector<std::string>& dataDirs);

    // The running program's own file, from /proc/self/exe; empty when the system does not say.
    static std::filesystem::path RunningExecutable();

    // A content folder that was not found, in words: the places tried and how to name one.
    static std::string NotFoundMessage(const Found& found);
};

} // namespace kestrova
