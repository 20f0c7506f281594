/** @file ApplicationTest.cpp The executable's checks of the content before anything runs, and a game that
 * refuses to start on bad content without touching the save. */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/Application.h"
#include "engine/store/SqlitePreferencesStore.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Checks content validation on its own and as the gate the game passes before it starts. A test
// copies the shipped folder to a temporary one, changes one piece of text there, and hands the
// copy to Validate or Run, then compares the result code and the printed lines. The shipped files
// themselves are only read.
fs::path ShippedContent() {
    return app_testing::ContentDirectory();
}

// A copy of the shipped content with one file's text replaced.
class BrokenContent {
public:
    // Replaces the first match only, which is why the expected places are first entries such as
    // /packs/0/levels/0.
    BrokenContent(const std::string& file, const std::string& from, const std::string& to) {
        fs::copy(ShippedContent(), folder.Path() + "/content", fs::copy_options::recursive);
        const std::string path = folder.Path() + "/content/" + file;
        std::string text = *engine::test::TempFolder::Read(path);
        const std::size_t at = text.find(from);
        // An EXPECT, because GoogleTest's fatal assertions cannot be used in a constructor. When
        // the text is missing, the failure is recorded and the file is written back unchanged.
        EXPECT_NE(at, std::string::npos) << from << " is not in " << file;
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
        engine::test::TempFolder::Write(path, text);
    }
    std::string Content() const { return folder.Path() + "/content"; }
    std::string Data() const { return folder.Path() + "/data"; }

    engine::test::TempFolder folder;
};

TEST(ValidateTest, ShippedContentIsSound) {
    std::ostringstream out;
    EXPECT_EQ(kestrova::Application::Validate(ShippedContent().string(), out), 0) << out.str();
    EXPECT_NE(out.str().find("is sound"), std::string::npos) << out.str();
}

TEST(ValidateTest, EachProblemIsPrintedWithItsFileAndPlace) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected; // a part of the printed line
    };
    // The first and last edits keep the file valid JSON: the bad value goes under the real key,
    // and the old value slides to a spare key. For example, "seats": 40 would become "seats": 0,
    // "was": 40. The middle edit breaks the syntax itself, so its problem is reported at the root,
    // "/".
    const Case cases[] = {
        {"packs.json", "\"difficulty\"", "\"difficulty\": \"nightmare\", \"x\"",
         "packs.json /packs/0/levels/0"},
        {"city.json", "{", "{,", "city.json /: not JSON"},
        {"buses.json", "\"seats\"", "\"seats\": 0, \"was\"", "buses.json /buses/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BrokenContent broken(c.file, c.from, c.to);
        std::ostringstream out;
        EXPECT_NE(kestrova::Application::Validate(broken.Content(), out), 0);
        EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
    }
}

TEST(ValidateTest, GameDoesNotStartOnBadContentAndLeavesTheSaveAlone) {
    BrokenContent broken("packs.json", "\"difficulty\"", "\"difficulty\": \"nightmare\", \"x\"");
    fs::create_directories(broken.Data());
    {
        // The inner scope closes this store before the game runs on the same data folder. The file
        // is opened again afterwards to read the amount back.
        auto store = engine::SqlitePreferencesStore::Open(broken.Data() + "/preferences.db");
        ASSERT_NE(store, nullptr);
        store->SetInt("Money", 1234);
    }
    kestrova::ApplicationOptions options;
    options.contentFolder = broken.Content();
    options.dataFolder = broken.Data();
    // Bounds the run, so a game that did start would end after ten frames and fail on the result
    // code instead of hanging the test.
    options.frames = 10;
    std::ostringstream out;
    EXPECT_EQ(kestrova::Application(options).Run(out), 2);
    auto store = engine::SqlitePreferencesStore::Open(broken.Data() + "/preferences.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Money"), 1234);
}

} // namespace
