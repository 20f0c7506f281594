/** @file XdgFolders.cpp */
#include "engine/services/XdgFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace engine {

namespace {

// Works out the XDG base folders from the environment, ignoring values that are not absolute
// paths. The single-folder getters share BaseFolder, which falls back to a path under the home
// folder, while DataDirs splits a list and has fixed defaults. Nothing is cached, so a changed
// variable takes effect on the next call.
bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) {
        return home;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::string buffer(16384, '\0');
    // getpwuid_r also returns 0 when the user has no entry, so found is checked too. Its strings
    // live in buffer, which must outlast their use.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        IsAbsolute(found->pw_dir)) {
        return found->pw_dir;
    }
    return {};
}

// The variable when it holds an absolute path, else the home folder with `fallback` appended.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (IsAbsolute(value)) {
        return value;
    }
    std::string home = HomeFolder();
    // Without a home folder the result is empty, not "/.local/share" at the root, so callers must
    // check for that.
    return home.empty() ? std::string() : home + fallback;
}

} // namespace

std::string XdgFolders::DataHome() {
    return BaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string XdgFolders::ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string XdgFolders::StateHome() {
    return BaseFolder("XDG_STATE_HOME", "/.local/state");
}

std::string XdgFolders::CacheHome() {
    return BaseFolder("XDG_CACHE_HOME", "/.cache");
}

std::vector<std::string> XdgFolders::DataDirs() {
    std::vector<std::string> folders;
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view rest = dirs != nullptr ? dirs : "";
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string_view entry = rest.substr(0, colon);
        // Empty and relative entries are dropped: "/a::b:/c" gives /a and /c.
        if (!entry.empty() && entry.front() == '/') {
            folders.emplace_back(entry);
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    // The defaults also apply when the variable is set but holds no absolute path.
    if (folders.empty()) {
        folders = {"/usr/local/share", "/usr/share"};
    }
    return folders;
}

} // namespace engine
