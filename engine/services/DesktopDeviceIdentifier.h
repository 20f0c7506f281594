/** @file DesktopDeviceIdentifier.h The installation's identifier: 128 random bits kept in a file beside the preferences. */
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "engine/services/DeviceIdentifier.h"

namespace engine {

// Random, not derived from the hardware or the machine id: it says nothing about the player and is gone
// with the data folder. Made on first use, stored as 32 lower-case hex digits in "<folder>/device-id".
class DesktopDeviceIdentifier final : public DeviceIdentifier {
public:
    // `folder` is the game's data folder (SqlitePreferencesStore::DefaultFolder()); made when missing.
    explicit DesktopDeviceIdentifier(std::string folder);

    // Reads the file once. A damaged file (wrong length, not hex) is replaced with a warning. When the file
    // cannot be written the identifier still holds for this run (with a warning), not for the next.
    std::string Identifier() override;

    std::string FilePath() const { return folder_ + "/device-id"; }
    // 32 hex digits, either case.
    static bool IsValid(std::string_view text);

private:
    std::string folder_;
    std::mutex mutex_;
    std::string identifier_;
};

} // namespace engine
