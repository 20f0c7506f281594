/** @file ServiceSettings.cpp */
#include "services/ServiceSettings.h"

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/net/JsonReader.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/services/XdgFolders.h"

namespace {

// Maps setting names to texts and gives the game one current set of them. Definitions fixes which
// names exist: the constructor fills the map from it, and files, environment and Set only
// overwrite entries already there. Load applies its sources from weakest to strongest, so the last
// one to name a setting wins. Use keeps a borrowed pointer that Current reads, so an installed
// object must stay alive until it is replaced or the engine shuts down.
const ServiceSettings* installed = nullptr;
// True while a shutdown callback is waiting, so repeated calls of Use register just one. The
// callback clears it, which lets the next engine get its own.
bool resetRegistered = false;

// Reads the bytes unchanged. False means the file could not be opened, and text is then left as it
// was; an empty file counts as read and gives an empty text.
bool ReadFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

// Built on the first call and kept for the whole run; the views point at string literals, so they
// stay valid. A new row is all that files, environment and Get need to know a setting. Names must
// be unique, because the constructor's emplace keeps the first of two equal names.
const std::vector<ServiceSettings::Definition>& ServiceSettings::Definitions() {
    static const std::vector<Definition> definitions = {
        {"configServerUrl", "", false,
         "configuration server's base address: scheme, host, port 8080 and the path /game; empty: ads stay "
         "off"},
        {"gameName", "Kestrova", false, "the game's name at the configuration server"},
        {"packageName", "com.tarnwick.kestrova", false, "the game's store identifier"},
        {"tokenNumber", "", true, "the game's token at the configuration server"},
        {"displayNetAppId", "", false, "display network: application id"},
        {"displayNetIntId", "", false, "display network: interstitial unit, until the server sends one"},
        {"displayNetVideoId", "", false, "display network: rewarded unit, until the server sends one"},
        {"displayNetBnrId", "", false, "display network: banner unit"},
        {"displayNetNativeId", "", false, "display network: native unit"},
        {"displayNetOpenAppId", "", false, "display network: app-open unit"},
        {"videoNetAppId", "", false, "video network: application id, until the server sends one"},
        {"videoNetIntId", "", false, "video network: interstitial placement, until the server sends one"},
        {"videoNetVideoId", "", false, "video network: rewarded placement, until the server sends one"},
        {"storeAppPageUrl", "https://play.google.com/store/apps/details?id=", false,
         "store page of an application: its identifier is appended; empty: no rating button"},
        {"qurekaUrl", "", false, "the quiz site opened once ads are on; empty: nothing opens"},
        {"adNetwork", "", false,
         "the ad networks: empty for the desktop's (no fill), \"test\" for the local test network"},
        {"videoNetTestMode", "1", false, "1: the video network serves test ads"},
        {"houseAdsInterstitialUrl", "", false,
         "house-ad server: base address of the full-screen ads; empty: none"},
        {"houseAdsBannerUrl", "", false,
         "house-ad server: base address of the banners and tiles; empty: none"},
        {"houseAdsUrl", "", false, "house-ad banner request host (HOUSE_ADS_URL); empty: no banner"},
        {"houseAdsCode", "", true, "house-ad site key, 32 hexadecimal digits (HOUSE_ADS_CODE)"},
        {"houseAdsSecondKey", "", true, "the banner request's second key o, 16 hexadecimal digits"},
        {"storeSearchUrl", "market://search?q=pub:Tarnwick", false,
         "the store app's search for the maker's games, else the game's store page; both empty: no "
         "more-games buttons"},
        {"facebookPageUrl", "", false, "the maker's social page; empty: no social-page buttons"},
        {"analyticsCollectorUrl", "", false,
         "where analytics hits are sent (tools/analytics_collector); empty: off"},
        {"analyticsTrackingId", "", false, "the game's tracking identifier at the collector"},
        {"analyticsEnabled", "1", false,
         "0: no analytics hits leave this installation, whatever the player chooses in the settings"},
        {"adTestScreen", "0", false,
         "1: the ad test screen, reached from the menu's settings pop-up (kestrova --ad-test sets it)"},
    };
    return definitions;
}

ServiceSettings::ServiceSettings() {
    for (const Definition& definition : Definitions()) {
        values_.emplace(std::string(definition.name), std::string(definition.defaultValue));
    }
}

// The results of ApplyFile are dropped because it logs its own problems, and a rejected file
// leaves the values gathered so far. A missing shipped file is worth a warning, while the player's
// own file is optional and may be absent silently.
ServiceSettings ServiceSettings::Load(const std::string& contentFolder) {
    ServiceSettings settings;
    const std::filesystem::path shipped = std::filesystem::path(contentFolder) / "services.json";
    std::string text;
    if (ReadFile(shipped, text)) {
        (void)settings.ApplyFile(text, shipped.string());
    } else {
        engine::Log::Warning("No service settings at " + shipped.string() + ": every online service is off");
    }
    const std::string configHome = engine::XdgFolders::ConfigHome();
    // With an empty folder the path below would be relative and would look in the working
    // directory.
    if (!configHome.empty()) {
        const std::filesystem::path own = std::filesystem::path(configHome) / "kestrova" / "services.json";
        if (ReadFile(own, text)) {
            (void)settings.ApplyFile(text, own.string());
        }
    }
    settings.ApplyEnvironment();
    return settings;
}

// The shape is checked before anything is stored, so a rejected text changes nothing. After that
// each entry stands alone: {"settings": {"gameName": "A", "adTestScreen": 1}} sets gameName, skips
// adTestScreen because 1 is a number and not a text, and still returns true.
bool ServiceSettings::ApplyFile(std::string_view text, std::string_view source) {
    std::string error;
    std::optional<nlohmann::json> document = engine::JsonReader::Read(text, error);
    // The order of these tests matters: indexing an array or a text by name throws, and indexing
    // an object by a missing name would add the entry.
    if (!document || !document->is_object() || !document->contains("settings") ||
        !(*document)["settings"].is_object()) {
        engine::Log::Error(std::string(source) + ": not a settings file (" +
                           (error.empty() ? std::string("expected {\"settings\": {...}}") : error) +
                           "); ignored");
        return false;
    }
    for (const auto& [name, value] : (*document)["settings"].items()) {
        // The assignment at the end of the loop would create an entry for an unknown name, so this
        // check keeps the map to the defined ones.
        if (values_.find(name) == values_.end()) {
            engine::Log::Warning(std::string(source) + " /settings/" + name + ": no such setting; ignored");
            continue;
        }
        if (!value.is_string()) {
            engine::Log::Warning(std::string(source) + " /settings/" + name + ": expected a text; ignored");
            continue;
        }
        values_[name] = value.get<std::string>();
    }
    return true;
}

void ServiceSettings::ApplyEnvironment() {
    for (const Definition& definition : Definitions()) {
        const std::string variable = EnvironmentName(definition.name);
        // A variable set to an empty text still counts and clears what the files gave; only an
        // unset variable leaves the value alone.
        if (const char* value = std::getenv(variable.c_str()); value != nullptr) {
            values_[std::string(definition.name)] = value;
        }
    }
}

const std::string& ServiceSettings::Get(std::string_view name) const {
    // Static, so the reference returned for an unknown name outlives the call.
    static const std::string none;
    auto it = values_.find(name);
    assert(it != values_.end() && "No such service setting: add it to ServiceSettings::Definitions");
    return it != values_.end() ? it->second : none;
}

// Changes the text in place, so a reference obtained earlier from Get shows the new value.
void ServiceSettings::Set(std::string_view name, std::string value) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        engine::Log::Warning("No service setting is called \"" + std::string(name) + "\"");
        return;
    }
    it->second = std::move(value);
}

// An unknown name also gives false, so the answer does not prove that the setting exists.
bool ServiceSettings::IsSecret(std::string_view name) {
    for (const Definition& definition : Definitions()) {
        if (definition.name == name) {
            return definition.secret;
        }
    }
    return false;
}

// Puts an underscore before every capital, then raises the letter: displayNetIntId becomes
// KESTROVA_DISPLAY_NET_INT_ID. Adjacent capitals are split too, so a name ending in URL would end
// in _U_R_L.
std::string ServiceSettings::EnvironmentName(std::string_view name) {
    std::string variable = "KESTROVA_";
    for (const char c : name) {
        // The character functions are undefined for negative values, which a plain char can hold.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isupper(byte) != 0) {
            variable.push_back('_');
        }
        variable.push_back(static_cast<char>(std::toupper(byte)));
    }
    return variable;
}

const ServiceSettings& ServiceSettings::Current() {
    static const ServiceSettings defaults;
    return installed != nullptr ? *installed : defaults;
}

// Null returns to the defaults. When no engine is running, no reset is registered, so the caller
// must call Use(nullptr) before the settings object dies.
void ServiceSettings::Use(const ServiceSettings* settings) {
    installed = settings;
    if (settings == nullptr || resetRegistered || !engine::Engine::HasCurrent()) {
        return;
    }
    resetRegistered = true;
    // Drops the borrowed pointer at shutdown, so Current does not read settings that ended with
    // the game.
    engine::Engine::Current().AtShutdown([] {
        installed = nullptr;
        resetRegistered = false;
    });
}
