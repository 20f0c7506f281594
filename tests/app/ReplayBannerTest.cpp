/** @file ReplayBannerTest.cpp The player is told on screen when a run could not be kept for a replay, and
 * why, for a while and then no longer; a kept run shows nothing; the replay's own lines name the level and
 * the way out. */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/ReplayBanner.h"
#include "app/ReplayRecorder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

using kestrova::ReplayBanner;

class ReplayBannerTest : public testing_support::EngineTest {
protected:
    // Gives the banner a real recorder on a scene object of its own. The folder passed in decides
    // whether Keep can succeed: each test picks a writable or a blocked one.
    kestrova::ReplayRecorder* Recorder(const std::string& dataFolder) {
        engine::GameObject* object = engine::GameObject::Create("Replay");
        auto* recorder = object->AddComponent<kestrova::ReplayRecorder>();
        recorder->Configure(dataFolder, "test content");
        return recorder;
    }

    engine::test::TempFolder folder;
};

TEST_F(ReplayBannerTest, ARunThatCannotBeKeptIsToldOnScreenWithWhyForAWhile) {
    // The data folder is a file: nothing can be written under it.
    const std::string blocked = folder.File("not a folder");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // recorder is pointed at it.
    std::ofstream(blocked) << "x";
    kestrova::ReplayRecorder* recorder = Recorder(blocked);
    ReplayBanner* banner = ReplayBanner::Create(recorder, nullptr);
    const engine::Canvas* canvas = banner->GetGameObject().GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->SortingOrder(), 100) << "above the screens";
    // Frames without a failure come first, to show that the notice below is caused by Keep and not
    // by the banner's creation.
    RunFrames(2);
    EXPECT_FALSE(banner->Showing());

    kestrova::ReplayRecord record;
    record.pack = 0;
    record.level = 1;
    EXPECT_FALSE(recorder->Keep(record));
    // Keep does not touch the banner here; a frame has to run before the notice is expected.
    RunFrames(1);
    ASSERT_TRUE(banner->Showing());
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    EXPECT_EQ(banner->Message().rfind("This run could not be kept for a replay: ", 0), 0u)
        << banner->Message();
    // The compared text is the fixed wording with its full stop and no reason, so a longer message
    // must have something between the two.
    EXPECT_GT(banner->Message().size(), std::string("This run could not be kept for a replay: .").size())
        << "the reason is said";
    EXPECT_EQ(banner->Message(), ReplayBanner::NotKeptMessage(recorder->LastSaveError()));
    // The two runs bracket the end of the notice: half a second before kNoticeSeconds it still
    // shows, and half a second after it is gone. The margin absorbs the frame already run and the
    // rounding to whole frames.
    RunFor(ReplayBanner::kNoticeSeconds - 0.5f);
    EXPECT_TRUE(banner->Showing());
    RunFor(1.0f);
    EXPECT_FALSE(banner->Showing());

    // A second failure is told again.
    EXPECT_FALSE(recorder->Keep(record));
    // The same record fails for a second time, so the notice must come back for a repeat and not
    // just for the first failure.
    RunFrames(1);
    EXPECT_TRUE(banner->Showing());
}

TEST_F(ReplayBannerTest, AKeptRunShowsNothing) {
    kestrova::ReplayRecorder* recorder = Recorder(folder.File("save"));
    ReplayBanner* banner = ReplayBanner::Create(recorder, nullptr);
    kestrova::ReplayRecord record;
    EXPECT_TRUE(recorder->Keep(record));
    RunFrames(2);
    EXPECT_FALSE(banner->Showing());
    EXPECT_EQ(recorder->SaveFailures(), 0);
}

TEST_F(ReplayBannerTest, TheReplaysLinesNameTheLevelTheLineAndTheWayOut) {
    struct Row {
        int pack, level, fromLine;
        const char* start;
    };
    // Pack and level count from zero in code and from one on screen: pack 0, level 1 reads "1.2".
    // The receipt line is shown as given, and 0 stands for the whole run.
    for (const Row& row : {Row{0, 1, 3, "Replay \u2014 level 1.2, from receipt line 3."},
                           Row{1, 0, 0, "Replay \u2014 level 2.1, the whole run."}}) {
        const std::string message = ReplayBanner::PlayingMessage(row.pack, row.level, row.fromLine);
        EXPECT_EQ(message.rfind(row.start, 0), 0u) << message;
        EXPECT_NE(message.find("close the window to leave"), std::string::npos) << message;
    }
    EXPECT_NE(ReplayBanner::EndedMessage(true), ReplayBanner::EndedMessage(false));
    // Even an empty reason must leave the player with an explanation.
    EXPECT_NE(ReplayBanner::NotKeptMessage("").find("cannot be written"), std::string::npos);
}

} // namespace
