/** @file PlayerSettingsTest.cpp The player's settings move out of the save into the settings file once, the
 * save keeping its copy, and from then on each key goes to its own store. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/PlayerSettings.h"
#include "engine/runtime/InputBindings.h"
#include "engine/store/JsonPreferencesFile.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "engine/store/SplitPreferencesStore.h"
#include "tests/support/TempFolder.h"

namespace kestrova {
namespace {

using engine::test::TempFolder;

TEST(PlayerSettings, ControlsAndTheWindowAreSettingsAndProgressIsNot) {
    const struct {
        const char* key;
        bool setting;
    } cases[] = {{"Binding.Gas", true},        {"Binding.MenuUp", true},     {"DisplayFullscreen", true},
                 {"DisplayRenderScale", true}, {"DisplayWindowWidth", true}, {"Money", false},
                 {"LevelSaveData", false},     {"MusicVolume", false},       {"binding.Gas", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerSettings::IsSetting(c.key), c.setting) << c.key;
    }
    for (const std::string& key : PlayerSettings::Keys()) {
        EXPECT_TRUE(PlayerSettings::IsSetting(key)) << key;
    }
    EXPECT_GT(PlayerSettings::Keys().size(), 10u);
}

TEST(PlayerSettings, TheMoveCopiesTheSettingsOnceAndTheSaveKeepsItsOwn) {
    TempFolder folder;
    const std::string path = folder.Path() + "/config/kestrova/settings.json";
    engine::MemoryPreferencesStore save;
    const std::string gas = engine::InputBindings::PreferenceKey("Gas");
    const std::string horn = engine::InputBindings::PreferenceKey("Horn");
    save.SetString(gas, "key:G");
    save.SetString(horn, ""); // unbound by the player
    save.SetInt("DisplayFullscreen", 1);
    save.SetInt("DisplayRenderScale", 50);
    save.SetInt("Money", 500);
    {
        auto settings = engine::JsonPreferencesFile::Open(path);
        EXPECT_TRUE(PlayerSettings::MoveOutOfSaveOnce(save, *settings));
    }
    auto settings = engine::JsonPreferencesFile::Open(path);
    EXPECT_EQ(settings->GetString(gas), "key:G");
    EXPECT_TRUE(settings->HasKey(horn));
    EXPECT_EQ(settings->GetString(horn, "x"), "");
    EXPECT_EQ(settings->GetInt("DisplayFullscreen"), 1);
    EXPECT_EQ(settings->GetInt("DisplayRenderScale"), 50);
    EXPECT_FALSE(settings->HasKey("Money"));
    // The original stays as it was, for a release that still reads it there.
    EXPECT_EQ(save.GetString(gas), "key:G");
    EXPECT_EQ(save.GetInt("DisplayFullscreen"), 1);
    EXPECT_EQ(save.Size(), 5u);

    // Once: the save's later values (an older release run on it) do not overwrite the player's file.
    save.SetString(gas, "key:Q");
    EXPECT_FALSE(PlayerSettings::MoveOutOfSaveOnce(save, *settings));
    EXPECT_EQ(engine::JsonPreferencesFile::Open(path)->GetString(gas), "key:G");
}

TEST(PlayerSettings, AFreshSaveStillLeavesTheFileSoTheMoveIsDone) {
    TempFolder folder;
    engine::MemoryPreferencesStore save;
    auto settings = engine::JsonPreferencesFile::Open(folder.File("settings.json"));
    EXPECT_TRUE(PlayerSettings::MoveOutOfSaveOnce(save, *settings));
    // A setting that reaches the save later (through a data folder of its own) is not moved any more.
    save.SetInt("DisplayFullscreen", 1);
    auto reopened = engine::JsonPreferencesFile::Open(folder.File("settings.json"));
    EXPECT_TRUE(reopened->Existed());
    EXPECT_FALSE(PlayerSettings::MoveOutOfSaveOnce(save, *reopened));
    EXPECT_FALSE(reopened->HasKey("DisplayFullscreen"));
}

TEST(PlayerSettings, EachKeyGoesToItsOwnStoreAndANewSaveKeepsTheSettings) {
    TempFolder folder;
    engine::MemoryPreferencesStore save;
    auto settings = engine::JsonPreferencesFile::Open(folder.File("settings.json"));
    engine::SplitPreferencesStore store(save, *settings, &PlayerSettings::IsSetting);
    store.SetString("Binding.Horn", "key:J");
    store.SetInt("DisplayFullscreen", 1);
    store.SetInt("Money", 120);
    EXPECT_FALSE(save.HasKey("Binding.Horn"));
    EXPECT_FALSE(save.HasKey("DisplayFullscreen"));
    EXPECT_EQ(save.GetInt("Money"), 120);
    EXPECT_FALSE(settings->HasKey("Money"));
    EXPECT_EQ(store.GetString("Binding.Horn"), "key:J");
    EXPECT_EQ(store.GetInt("Money"), 120);

    store.DeleteKey("Binding.Horn");
    EXPECT_FALSE(engine::JsonPreferencesFile::Open(folder.File("settings.json"))->HasKey("Binding.Horn"));
    // A new game wipes the save, not the player's controls and window.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_EQ(store.GetInt("DisplayFullscreen"), 1);
    EXPECT_EQ(engine::JsonPreferencesFile::Open(folder.File("settings.json"))->GetInt("DisplayFullscreen"),
              1);
}

} // namespace
} // namespace kestrova
