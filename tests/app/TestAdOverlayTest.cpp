/** @file TestAdOverlayTest.cpp The test network's full-screen ad: shown over everything, closed by its
 * button, which reports the reward and the close. */
#include <gtest/gtest.h>

#include "app/TestAdOverlay.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "services/TestAdNetwork.h"
#include "tests/support/EngineTest.h"

namespace {

// Loads and shows a rewarded ad on the test network, presses the overlay's close button and checks
// what the listener heard. The network runs as a frame service of the engine, so the test has to
// pass engine time before showing the ad and take the service out again before the network goes
// out of scope. Recorder adds up its calls, so a missing or a repeated one shows in the numbers.
class Recorder : public AdListener {
public:
    void OnAdOpened(AdFormat) override { ++opened; }
    void OnUserEarnedReward(double amount, const std::string&) override { rewarded += amount; }
    void OnAdClosed(AdFormat) override { ++closed; }
    int opened = 0;
    double rewarded = 0.0;
    int closed = 0;
};

class TestAdOverlayTest : public testing_support::EngineTest {};

TEST_F(TestAdOverlayTest, TheCloseButtonEndsTheAdWithItsRewardAndRemovesTheOverlay) {
    TestAdNetwork network(0.5f, &kestrova::MakeTestAdOverlay);
    network.InstallInto(GetEngine());
    Recorder recorder;
    network.Load(AdFormat::Rewarded, "unit", &recorder);
    // Slightly longer than the 0.5 given to the network, so the ad has loaded by the time it is
    // shown.
    RunFor(0.6f);
    network.Show(AdFormat::Rewarded, "unit", &recorder);
    ASSERT_TRUE(network.IsShowing());
    engine::GameObject* overlay = network.Overlay();
    ASSERT_NE(overlay, nullptr);
    engine::Transform* close = overlay->GetTransform().Find("Close");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->GetGameObject().GetComponent<engine::Button>()->Click());
    RunFrames(1);
    EXPECT_FALSE(network.IsShowing());
    EXPECT_EQ(network.Overlay(), nullptr);
    EXPECT_EQ(recorder.opened, 1);
    EXPECT_EQ(recorder.rewarded, TestAdNetwork::kRewardAmount);
    EXPECT_EQ(recorder.closed, 1);
    GetEngine().RemoveFrameService(&network);
}

} // namespace
