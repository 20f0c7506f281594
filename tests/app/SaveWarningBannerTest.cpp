/** @file SaveWarningBannerTest.cpp The player is told on screen, above everything, when progress is not being
 * saved and why, and told at exit what was lost. */
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/SaveWarningBanner.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SqlitePreferencesStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TempFolder.h"

namespace {

// Makes a real preferences store fail by filling a simulated disk, then checks what the banner
// shows, what the log says and which exit status comes back. The fixture hands the engine its own
// store, so the banner, the frames and the tests all see the same unsaved state. Each test first
// checks the quiet case, then fills the disk before changing a value, because the failure only
// shows once something has to be written.
class SaveWarning : public testing_support::EngineTest {
protected:
    SaveWarning() {
        store = engine::SqlitePreferencesStore::Open(folder.File("preferences.db"));
        store->SetInt("Money", 100);
        GetEngine().SetPreferences(store.get());
    }
    // Runs before the members are destroyed, so the engine is pointed back at the shared
    // preferences before this store goes.
    ~SaveWarning() override { GetEngine().SetPreferences(&Preferences()); }

    engine::test::TempFolder folder;
    engine::test::FaultyDisk disk;
    // Declared last and so destroyed first: the store closes while its folder and the simulated
    // disk still exist.
    std::unique_ptr<engine::SqlitePreferencesStore> store;
};

TEST_F(SaveWarning, TheBannerShowsWhyWhileNothingIsSavedAndGoesWhenSavingResumes) {
    kestrova::SaveWarningBanner* banner = kestrova::SaveWarningBanner::Create();
    ASSERT_NE(banner, nullptr);
    const engine::Canvas* canvas = banner->GetGameObject().GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), kestrova::SaveWarningBanner::kSortingOrder)
        << "above the loading screen";
    RunFrames(2);
    EXPECT_FALSE(banner->Showing());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Your progress"), 0);

    disk.SetFull(true);
    store->SetInt("Money", 250); // gold earned in a level
    // One frame is enough for the banner to pick up the failed write.
    RunFrames(1);
    const std::string expected = "Your progress cannot be saved: the disk is full.";
    EXPECT_TRUE(banner->Showing());
    ASSERT_NE(banner->text.Get(), nullptr);
    EXPECT_EQ(banner->text.Get()->GetText(), expected);
    EXPECT_TRUE(banner->text.Get()->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, expected), 1) << "a headless run says it too";
    EXPECT_EQ(store->GetInt("Money"), 250) << "what is shown as earned stays";

    // Still there after a scene change, and said once, not every frame.
    Scenes().Register(5, "Another", [](engine::Scene&) { engine::GameObject::Create("Another screen"); });
    Scenes().Load(5);
    RunFrames(3);
    EXPECT_TRUE(banner->Showing());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, expected), 1);

    disk.SetFull(false);
    // Room on the disk alone stores nothing here; this call retries the held change, and the next
    // frame takes the banner down.
    EXPECT_TRUE(store->StoreUnstoredNow());
    RunFrames(1);
    EXPECT_FALSE(banner->Showing());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Your progress is being saved again."), 1);
}

TEST_F(SaveWarning, AtExitWhatCouldNotBeStoredIsToldAndTheStatusSaysSo) {
    std::ostringstream out;
    EXPECT_EQ(kestrova::SaveWarningBanner::ReportAtExit(*store, out), 0);
    EXPECT_EQ(out.str(), "");

    disk.SetFull(true);
    store->SetInt("Money", 300);
    EXPECT_EQ(kestrova::SaveWarningBanner::ReportAtExit(*store, out), 3);
    EXPECT_NE(
        out.str().find("Your progress cannot be saved: the disk is full. What changed in this run is lost"),
        std::string::npos)
        << out.str();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Your progress cannot be saved"), 1);
    // The disk is still full, so closing the store loses the change. It counts 1: the 100 from the
    // fixture was stored earlier, and only the 300 is outstanding.
    store.reset();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Could not store, and so lost, 1 change"), 1)
        << "the store names what it lost";
}

} // namespace
