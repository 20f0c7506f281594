/** @file ConfigurationAnswer.h Reads the configuration server's answer into the values it sets, by the game's
 * rules: used only with "status" 200 as a number, the first entry with this game's token, ads off only for
 * "start_ad" false as a boolean. */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ConfigurationAnswer {
    enum class Field {
        GameName,
        TokenNum,
        DisplayNetIntId,
        DisplayNetVideoId,
        VideoNetAppID,
        VideoNetIntID,
        VideoNetVideoID
    };

    // What to store, in the order it is stored. A key missing from the entry ends the reading there, and
    // what was read before it is still stored.
    std::vector<std::pair<Field, std::string>> values;
    // The ads flag, read last (so the identifiers are in place first); none when it could not be read.
    std::optional<int> isads;

    // Reads `data`; nothing to store when it is not JSON, not within the size limit, has no "status" of 200
    // or no entry for `tokenNum`. Logs as the game does: the answer (tokens masked), the number of entries,
    // the entry's name, the ads flag's line.
    static ConfigurationAnswer Read(std::string_view data, std::string_view tokenNum);

    // A value's JSON text with every leading and trailing double quote removed.
    static std::string Text(std::string_view jsonText);
};
