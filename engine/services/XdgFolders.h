/** @file XdgFolders.h Where per-user and system-wide data live on a freedesktop system. */
#pragma once

#include <string>
#include <vector>

namespace engine {

// Read from the environment on every call, so a test (or a launcher) that changes it is seen at once.
// Relative entries are ignored, as the XDG base directory rules require.
class XdgFolders {
public:
    // $XDG_DATA_HOME, else $HOME/.local/share, else the password database's home folder + /.local/share.
    // Empty only when no home folder can be found at all.
    static std::string DataHome();
    // $XDG_CONFIG_HOME, else $HOME/.config, else the password database's home folder + /.config. Empty only
    // when no home folder can be found at all.
    static std::string ConfigHome();
    // $XDG_STATE_HOME, else $HOME/.local/state (logs, and other things worth keeping that are not the save).
    static std::string StateHome();
    // $XDG_CACHE_HOME, else $HOME/.cache (what can be made again when it is deleted).
    static std::string CacheHome();
    // $XDG_DATA_DIRS split at ':', or /usr/local/share and /usr/share when unset or empty.
    static std::vector<std::string> DataDirs();
};

} // namespace engine
