/** @file GameVersion.h The game's name and version and its content's version, as `--version`, the window's
 * title and the log say them. */
#pragma once

#include <filesystem>
#include <string>

namespace kestrova {

class GameVersion {
public:
    GameVersion() = delete;

    // The content's own version, from version.json in its folder ({"version": "1.0"}): content is shipped
    // and changed apart from the program. "unknown" when the file is missing, unreadable or holds anything
    // but a short line of printable text (it goes into a window title and the log as it is).
    static std::string ContentVersion(const std::filesystem::path& contentFolder);

    // "Kestrova 1.1 (content 1.0)".
    static std::string Line(const std::filesystem::path& contentFolder);
};

} // namespace kestrova
