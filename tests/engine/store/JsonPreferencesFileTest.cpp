/** @file JsonPreferencesFileTest.cpp The settings file: what is set is in the file at once, a damaged file is
 * kept aside, and a file that cannot be written costs the run's changes only. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/store/JsonPreferencesFile.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two stores share one path here, so the second can know only what the first has already put on
// disk. The folders in the path do not exist beforehand, so the first write has to create them.
TEST(JsonPreferencesFile, EveryChangeIsInTheFileWhenTheCallReturns) {
    test::TempFolder folder;
    const std::string path = folder.Path() + "/config/kestrova/settings.json";
    {
        auto file = JsonPreferencesFile::Open(path);
        // Existed tells whether a file was there when the store was opened, which is why this
        // store says false and the second one true.
        EXPECT_FALSE(file->Existed());
        file->SetString("Binding.Gas", "key:W, pad:RightTrigger");
        file->SetInt("DisplayFullscreen", 1);
        file->SetInt("DisplayRenderScale", 75);
        file->SetString("Binding.Horn", ""); // unbound by the player: kept as an empty record
        // The key was written with 75 just above, so the file must lose a record it already held.
        file->DeleteKey("DisplayRenderScale");
        // The quotes and the line break must be escaped in JSON and come back unchanged in the
        // key. The value is a two-byte UTF-8 character after plain letters.
        file->SetString("Odd \"key\"\n", "caf\xc3\xa9");
        // Read by a second store while the first is still open: nothing waits for a close.
        auto again = JsonPreferencesFile::Open(path);
        EXPECT_TRUE(again->Existed());
        EXPECT_EQ(again->GetString("Binding.Gas"), "key:W, pad:RightTrigger");
        EXPECT_EQ(again->GetInt("DisplayFullscreen"), 1);
        EXPECT_TRUE(again->HasKey("Binding.Horn"));
        // The default differs from the stored empty text, so a lost record would show up as
        // "default".
        EXPECT_EQ(again->GetString("Binding.Horn", "default"), "");
        EXPECT_FALSE(again->HasKey("DisplayRenderScale"));
        EXPECT_EQ(again->GetString("Odd \"key\"\n"), "caf\xc3\xa9");
        // A value read as the other kind gives the default, as the save does.
        EXPECT_EQ(again->GetInt("Binding.Gas", -7), -7);
        EXPECT_EQ(again->GetString("DisplayFullscreen", "none"), "none");
    }
    // Checked after both stores are closed. A leftover here would mean a write stopped before its
    // finished file took the place of the old one.
    EXPECT_FALSE(fs::exists(path + ".new")) << "the file written beside was left behind";
}

// Each case gets its own folder, so a file set aside by an earlier case cannot be counted in a
// later one.
TEST(JsonPreferencesFile, AnUnusableFileIsKeptAsideAndTheStoreStartsEmpty) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"not JSON", "{\"settings\": {\"DisplayFullscreen\": 1"},
        {"no settings object", "{\"DisplayFullscreen\": 1}"},
        {"settings not an object", "{\"settings\": [1, 2]}"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const std::string path = folder.File("settings.json");
        test::TempFolder::Write(path, c.text);
        CaptureLogSink log;
        Log::AddSink(&log);
        auto file = JsonPreferencesFile::Open(path);
        Log::RemoveSink(&log);
        // True although nothing could be used: it reports that a file was found, not that its
        // settings were read.
        EXPECT_TRUE(file->Existed());
        // Two of the texts do contain this name, one cut short and one outside the settings
        // object. Neither value may be picked out.
        EXPECT_FALSE(file->HasKey("DisplayFullscreen"));
        // Asserted rather than expected, because the next line indexes the first entry.
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].text.find("moved it to"), std::string::npos) << log.Entries()[0].text;
        // The end of the name varies, so files are matched by prefix and then by content. Exactly
        // one must hold the original bytes, even when those are empty.
        int asideWithTheBytes = 0;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with("settings.json.corrupt-") &&
                test::TempFolder::Read(entry.path().string()) == std::string(c.text)) {
                ++asideWithTheBytes;
            }
        }
        EXPECT_EQ(asideWithTheBytes, 1);
    }
}

TEST(JsonPreferencesFile, ValuesOfAnotherKindAreSkippedAndTheRestKept) {
    test::TempFolder folder;
    const std::string path = folder.File("settings.json");
    // F is above 2147483647, the largest 32-bit int, so it is skipped like a wrong kind, while H
    // is exactly the smallest int and is kept.
    test::TempFolder::Write(path, R"({"settings": {"A": 3, "B": "text", "C": 1.5, "D": [1], "E": null,
                                     "F": 99999999999, "G": true, "H": -2147483648}})");
    CaptureLogSink log;
    Log::AddSink(&log);
    auto file = JsonPreferencesFile::Open(path);
    Log::RemoveSink(&log);
    EXPECT_EQ(file->GetInt("A"), 3);
    EXPECT_EQ(file->GetString("B"), "text");
    EXPECT_EQ(file->GetInt("H"), -2147483648);
    for (const char* skipped : {"C", "D", "E", "F", "G"}) {
        EXPECT_FALSE(file->HasKey(skipped)) << skipped;
    }
    // One entry for each skipped value: eight in the file, less A, B and H.
    EXPECT_EQ(log.Entries().size(), 5u);
}

TEST(JsonPreferencesFile, AFolderThatCannotBeWrittenKeepsTheChangesForTheRunWithOneError) {
    // A file in place of the folder stops root too, where permissions would not.
    test::TempFolder folder;
    test::TempFolder::Write(folder.File("config"), "a file where the folder should be");
    const std::string path = folder.Path() + "/config/kestrova/settings.json";
    CaptureLogSink log;
    Log::AddSink(&log);
    auto file = JsonPreferencesFile::Open(path);
    // The folder cannot be created, so both changes fail to reach the disk, yet the reads below
    // must still find them in memory.
    file->SetInt("DisplayFullscreen", 1);
    file->SetString("Binding.Gas", "key:W");
    Log::RemoveSink(&log);
    EXPECT_EQ(file->GetInt("DisplayFullscreen"), 1);
    EXPECT_EQ(file->GetString("Binding.Gas"), "key:W");
    // The sink is already removed, so the single entry counted below comes from opening and the
    // two changes, not from this call.
    EXPECT_FALSE(file->Write());
    ASSERT_EQ(log.Entries().size(), 1u) << "one error for the run, not one per change";
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find("changed settings last for this run only"), std::string::npos);
}

} // namespace
} // namespace engine
