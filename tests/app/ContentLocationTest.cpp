/** @file ContentLocationTest.cpp Where the game finds its content when no --content names it, and the version
 * it reads there. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ContentLocation.h"
#include "app/GameVersion.h"
#include "tests/support/TempFolder.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using engine::test::TempFolder;

// Writes small content folders and version files under a temporary root and checks which folder
// the lookup picks and which version text comes back. A folder counts as content here once it
// holds a packs.json, which is what this helper puts there. The lookup tests hand in the program's
// path and the data folders themselves, so the machine's own installation plays no part, while one
// test asks for the real path of the running test program.
void Content(const fs::path& folder) {
    fs::create_directories(folder);
    TempFolder::Write((folder / "packs.json").string(), "{\"packs\": []}");
}

TEST(ContentLocation, TheInstallPrefixComesFirstThenTheDataFolders) {
    TempFolder root;
    const fs::path t = root.Path();
    Content(t / "usr/share/kestrova");
    Content(t / "opt/kestrova/share/kestrova");
    Content(t / "src/content");
    fs::create_directories(t / "build/share");
    // The expected answer is the link's own path, build/share/kestrova, and not src/content behind
    // it, so a lookup that resolved links would fail the build folder case.
    fs::create_directory_symlink(t / "src/content", t / "build/share/kestrova");
    fs::create_directories(t / "empty/share/kestrova"); // a folder without packs.json is no content
    Content(t / "sys/share/kestrova");

    // The first place looked at is share/kestrova beside the folder that holds the program:
    // usr/bin/kestrova leads to usr/share/kestrova, and build/app/kestrova to
    // build/share/kestrova. A data folder gets just kestrova appended, so sys/share gives
    // sys/share/kestrova.
    const struct {
        const char* what;
        std::string executable;
        std::vector<std::string> dataDirs;
        std::string expected; // under the root; empty for none found
    } cases[] = {
        {"installed in /usr", (t / "usr/bin/kestrova").string(), {}, "usr/share/kestrova"},
        {"installed under another prefix",
         (t / "opt/kestrova/bin/kestrova").string(),
         {(t / "sys/share").string()},
         "opt/kestrova/share/kestrova"},
        {"run from the build folder, through its link to the sources",
         (t / "build/app/kestrova").string(),
         {},
         "build/share/kestrova"},
        {"a prefix without content falls back to the data folders",
         (t / "lonely/bin/kestrova").string(),
         {(t / "nothing").string(), (t / "sys/share").string()},
         "sys/share/kestrova"},
        {"an empty content folder is passed over",
         (t / "empty/bin/kestrova").string(),
         {(t / "sys/share").string()},
         "sys/share/kestrova"},
        {"the data folders in their order",
         "",
         {(t / "usr/share").string(), (t / "sys/share").string()},
         "usr/share/kestrova"},
        {"nothing anywhere", (t / "lonely/bin/kestrova").string(), {(t / "nothing").string()}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ContentLocation::Found found = ContentLocation::Find(c.executable, c.dataDirs);
        EXPECT_EQ(found.folder, c.expected.empty() ? fs::path() : (t / c.expected).lexically_normal());
        // The message has to list the places that were tried. The two paths below belong to the
        // one case that finds nothing, so a second such case would need its own paths here.
        if (c.expected.empty()) {
            const std::string message = ContentLocation::NotFoundMessage(found);
            EXPECT_NE(message.find((t / "lonely/share/kestrova").string()), std::string::npos) << message;
            EXPECT_NE(message.find((t / "nothing/kestrova").string()), std::string::npos) << message;
            EXPECT_NE(message.find("--content"), std::string::npos) << message;
        }
    }
}

TEST(ContentLocation, TheRunningProgramIsKnown) {
    const fs::path self = ContentLocation::RunningExecutable();
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
    // This is the file name of the test program itself, so renaming that program means changing it
    // here too.
    EXPECT_EQ(self.filename(), "app_tests");
}

TEST(GameVersion, TheContentsVersionIsAShortPrintableTextOrUnknown) {
    // The text that is too long has 41 characters, four times ten digits and an X. The control
    // characters are JSON escapes, which the parser turns into a real line break and escape
    // character.
    const struct {
        const char* what;
        const char* file; // nullptr: no version.json at all
        const char* expected;
    } cases[] = {
        {"a version", R"({"version": "1.0"})", "1.0"},
        {"other keys beside it", R"({"version": "2024.3-beta", "notes": "x"})", "2024.3-beta"},
        {"no file", nullptr, "unknown"},
        {"not JSON", "{\"version\": ", "unknown"},
        {"a number", R"({"version": 3})", "unknown"},
        {"empty", R"({"version": ""})", "unknown"},
        {"control characters", "{\"version\": \"1.0\\n\\u001b[31m\"}", "unknown"},
        {"too long", R"({"version": "1234567890123456789012345678901234567890X"})", "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the version.json of one case from being read by the
        // next, which matters most for the case without a file.
        TempFolder folder;
        if (c.file != nullptr) {
            TempFolder::Write(folder.File("version.json"), c.file);
        }
        EXPECT_EQ(GameVersion::ContentVersion(folder.Path()), c.expected);
    }
    TempFolder folder;
    TempFolder::Write(folder.File("version.json"), R"({"version": "1.0"})");
    // The 1.0 in brackets is read from the file just written. The 1.1 is in neither the file nor
    // the call, so it comes from the program and this line has to follow it.
    EXPECT_EQ(GameVersion::Line(folder.Path()), "Kestrova 1.1 (content 1.0)");
}

} // namespace
} // namespace kestrova
