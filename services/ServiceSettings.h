/** @file ServiceSettings.h The addresses, identifiers and keys of the online services, read at start from the
 * shipped settings file, the player's own file and the environment. */
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Each setting is read, later sources winning, from:
//   1. <content>/services.json, shipped with the game: {"settings": {"<name>": "<text>", ...}}
//   2. <config home>/kestrova/services.json (XDG_CONFIG_HOME, else ~/.config), same shape, optional
//   3. the environment: KESTROVA_ and the name in upper case with '_' between words
//      (configServerUrl is KESTROVA_CONFIG_SERVER_URL)
// A name no setting has is reported and ignored. A service whose address is empty stays off and says so once
// in the log. Keys (Secret) are never written to the log, not even when a source is wrong about them.
class ServiceSettings {
public:
    struct Definition {
        std::string_view name;
        std::string_view defaultValue;
        bool secret = false;
        std::string_view meaning;
    };
    // Every setting, with its default.
    static const std::vector<Definition>& Definitions();

    // Every setting at its default.
    ServiceSettings();

    // The three sources in order; problems with a source are logged and that source's bad parts skipped.
    static ServiceSettings Load(const std::string& contentFolder);
    // Applies one file's text; `source` names it in the log. False when the text is not a settings file.
    bool ApplyFile(std::string_view text, std::string_view source);
    void ApplyEnvironment();

    // The setting's text; empty for a name no setting has (an assert in debug builds).
    const std::string& Get(std::string_view name) const;
    // Refused, with a warning, for a name no setting has.
    void Set(std::string_view name, std::string value);
    static bool IsSecret(std::string_view name);
    // KESTROVA_CONFIG_SERVER_URL for configServerUrl.
    static std::string EnvironmentName(std::string_view name);

    // The settings the running game reads. Until one is installed with Use, every setting is at its default.
    // Borrowed; the end of the running engine goes back to the defaults.
    static const ServiceSettings& Current();
    static void Use(const ServiceSettings* settings);

private:
    std::map<std::string, std::string, std::less<>> values_;
};
