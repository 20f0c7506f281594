/** @file ServiceSettingsTest.cpp The services' settings: the shipped file, the player's file and the
 * environment, in that order; bad sources skipped; keys never in the log. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "services/ServiceSettings.h"
#include "tests/support/TempFolder.h"

namespace {

// Feeds ServiceSettings from files in a temporary folder, from literal JSON and from the shipped
// content, and checks which value wins and what reaches the log. The fixture listens to the log
// throughout each test, because a skipped entry shows up there and not in ApplyFile's result. Load
// finds the player's file and the overrides through environment variables, which belong to the
// whole process and are therefore removed after each test. The last two tests find the content
// folder from this source's compiled path, so the source tree must still be there when they run.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class ServiceSettingsTest : public ::testing::Test {
protected:
    ServiceSettingsTest() { engine::Log::AddSink(&log); }
    // The sink is taken out while log still exists, as members are destroyed after this body.
    // Unsetting a variable that no test set does no harm.
    ~ServiceSettingsTest() override {
        engine::Log::RemoveSink(&log);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("KESTROVA_CONFIG_SERVER_URL");
        unsetenv("KESTROVA_TOKEN_NUMBER");
    }
    engine::CaptureLogSink log;
    engine::test::TempFolder folder;
};

TEST_F(ServiceSettingsTest, LaterSourcesWinOverEarlierOnes) {
    const std::filesystem::path content = std::filesystem::path(folder.Path()) / "content";
    const std::filesystem::path config = std::filesystem::path(folder.Path()) / "config";
    // Each setting stops at a different layer: configServerUrl is given only here, gameName also
    // in the player's file, and tokenNumber in both files and the environment.
    Write(content / "services.json",
          R"({"settings": {"configServerUrl": "https://shipped.example:8080/game", "gameName": "Shipped",
              "tokenNumber": "shipped-token"}})");
    Write(config / "kestrova" / "services.json",
          R"({"settings": {"gameName": "Player's", "tokenNumber": "player-token"}})");
    // Both variables must be set before Load, which takes the player's file from
    // kestrova/services.json under this folder.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("KESTROVA_TOKEN_NUMBER", "environment-token", 1);
    const ServiceSettings settings = ServiceSettings::Load(content.string());
    EXPECT_EQ(settings.Get("configServerUrl"), "https://shipped.example:8080/game");
    EXPECT_EQ(settings.Get("gameName"), "Player's");
    EXPECT_EQ(settings.Get("tokenNumber"), "environment-token");
    EXPECT_EQ(settings.Get("qurekaUrl"), "") << "left at its default";
}

TEST_F(ServiceSettingsTest, BadSourcesAreReportedAndSkippedWithoutTheirValues) {
    ServiceSettings settings;
    EXPECT_FALSE(settings.ApplyFile("{not json", "broken.json"));
    // Bad entries are skipped one by one: the unknown name and the number 5 each cost a warning
    // with their JSON path, while gameName is still applied and the result is true.
    EXPECT_TRUE(settings.ApplyFile(
        R"({"settings": {"noSuchThing": "x", "tokenNumber": 5, "gameName": "Good"}})", "mixed.json"));
    EXPECT_EQ(settings.Get("gameName"), "Good");
    EXPECT_EQ(settings.Get("tokenNumber"), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "broken.json"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "mixed.json /settings/noSuchThing"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "mixed.json /settings/tokenNumber"), 1);

    settings.ApplyFile(R"({"settings": {"tokenNumber": "s3cr3t-value", "houseAds": "s3cr3t-value"}})",
                       "keys.json");
    // Goes through everything logged since the test began. Searching for the start of the value
    // also catches one that was cut short.
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.text.find("s3cr3t"), std::string::npos) << entry.text;
    }
}

TEST_F(ServiceSettingsTest, EveryShippedSettingIsKnownAndTheShippedFileLeavesTheServicesOff) {
    ServiceSettings settings;
    ASSERT_TRUE(settings.ApplyFile(
        [] {
            // Three parent_path steps lead from tests/services/ServiceSettingsTest.cpp to the
            // folder that holds tests and content.
            std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                             "content" / "services.json");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }(),
        "services.json"));
    // An unknown name or a wrong type would have logged a warning, so zero warnings means that
    // every shipped entry was accepted.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(settings.Get("configServerUrl"), "");
    EXPECT_TRUE(ServiceSettings::IsSecret("tokenNumber"));
    EXPECT_EQ(ServiceSettings::EnvironmentName("configServerUrl"), "KESTROVA_CONFIG_SERVER_URL");
}

// The content's notes are where a deployment reads which settings there are: each one, with its default and
// its variable, as the game knows it; and the shipped file gives each its default.
TEST_F(ServiceSettingsTest, TheNotesAndTheShippedFileListEverySettingWithItsDefault) {
    const std::filesystem::path content =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
    // A file that cannot be opened yields an empty string, and then every search in the loop
    // fails.
    std::ifstream in(content / "README.md");
    const std::string notes(std::istreambuf_iterator<char>(in), {});
    ServiceSettings shipped;
    std::ifstream file(content / "services.json");
    ASSERT_TRUE(shipped.ApplyFile(std::string(std::istreambuf_iterator<char>(file), {}), "services.json"));
    // The raw text is needed as well, since Get returns the default both for a setting the file
    // leaves out and for one it lists with that default.
    const std::string shippedText = [&] {
        std::ifstream again(content / "services.json");
        return std::string(std::istreambuf_iterator<char>(again), {});
    }();
    for (const ServiceSettings::Definition& definition : ServiceSettings::Definitions()) {
        const std::string name(definition.name);
        SCOPED_TRACE(name);
        const std::string shownDefault =
            definition.defaultValue.empty() ? "(empty)" : "`" + std::string(definition.defaultValue) + "`";
        // The table row must match to the character, spaces included: for configServerUrl the
        // cells are its name, (empty) and KESTROVA_CONFIG_SERVER_URL.
        EXPECT_NE(notes.find("| `" + name + "` | " + shownDefault + " | `" +
                             ServiceSettings::EnvironmentName(name) + "` |"),
                  std::string::npos);
        EXPECT_NE(shippedText.find("\"" + name + "\""), std::string::npos) << "missing from services.json";
        EXPECT_EQ(shipped.Get(name), definition.defaultValue);
    }
}

} // namespace
