/** @file GaragePanelTest.cpp The garage: browsing, falling back from what is not owned, buying, the social
 * unlock, the rating request and the display copies. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/customization/GarageFixture.h"

namespace {

using garage_testing::GarageTest;
using Lines = std::vector<std::string>;

// One scenario of the table: the gold to start with, the step words handed to Steps, and what must
// hold once the last step has run. The state is compared only at the end, so a row that cares
// about a moment in between has to stop there.
struct Row {
    const char* name;
    int gold;
    // Step words run in order. Some take an argument after a space, such as "show 2", "tab paint"
    // or "next stop".
    std::vector<std::string> steps;
    // The exact text of State(). For each kind it gives the current choice and, after "shown", the
    // copy on display, which becomes "-" once the garage is left. The tab with its browsed index
    // and the offer follow.
    std::string state;
    // Pins the price as well as the refusal: starting from 501 and ending at 1 means that exactly
    // 500 was taken.
    int goldAfter;
    // The whole list of requests in order, so an empty list asserts that none was made and a
    // repeated one fails the row.
    Lines popups;
};

class GarageSequences : public GarageTest {
protected:
    // Uses EXPECT rather than ASSERT, so a row that goes wrong reports state, gold and popups
    // together and the rows after it still run.
    void Check(const Row& row) {
        SCOPED_TRACE(row.name);
        // Has to come before the steps, since a "buy" among them compares its price with this
        // amount.
        SaveScore::Instance().SetMoney(row.gold);
        Steps(row.steps);
        EXPECT_EQ(State(), row.state);
        EXPECT_EQ(SaveScore::Instance().Money(), row.goldAfter);
        EXPECT_EQ(requests->seen, row.popups);
    }
};

// The rows together fix the catalogue they run on: three buses, with bus 1 at 500 and bus 2 at
// 800, paint 1 at 100 (150 leaves 50), paint 2 at 200 and driver 2 at 50 (51 leaves 1). Changing a
// price or the number of items in the fixture changes the expected strings here.
TEST_F(GarageSequences, BrowsingBuyingAndFallingBackFromWhatIsNotOwned) {
    // The index after the tab name is the item last browsed, not the choice. In "bus 1 shown -,
    // ...; Car tab 2; owned" the player looked at bus 2 and left: the choice fell back to bus 1,
    // which was bought, while the tab index stayed at 2. Buying needs more gold than the price,
    // hence the rows with 500 and 501.
    const std::vector<Row> rows = {
        {"entering shows the manager's bus and driver on the bus tab",
         0,
         {"enter"},
         "bus 0 shown 0, paint 0 shown 0, driver 0 shown 0; Car tab 0; owned",
         0,
         {}},
        {"500 gold does not buy a bus of 500",
         500,
         {"enter", "next", "buy"},
         "bus 1 shown 1, paint 0 shown 0, driver 0 shown 0; Car tab 1; buy for 500",
         500,
         {"NOT_ENOUGH_GOLD"}},
        {"501 gold does, leaving 1",
         501,
         {"enter", "next", "buy"},
         "bus 1 shown 1, paint 0 shown 0, driver 0 shown 0; Car tab 1; owned",
         1,
         {}},
        {"a step right past the last bus wraps to bus 0",
         0,
         {"enter", "next", "next", "next"},
         "bus 0 shown 0, paint 0 shown 0, driver 0 shown 0; Car tab 0; owned",
         0,
         {}},
        {"a step left from bus 0 wraps to the last bus, which a like can pay for",
         0,
         {"enter", "prev"},
         "bus 2 shown 2, paint 0 shown 0, driver 0 shown 0; Car tab 2; buy for 800 +social",
         0,
         {}},
        {"with stop-at-end the steps hold at the last bus",
         0,
         {"enter", "next stop", "next stop", "next stop"},
         "bus 2 shown 2, paint 0 shown 0, driver 0 shown 0; Car tab 2; buy for 800 +social",
         0,
         {}},
        {"a bus not owned, then the paint tab: bus 0 comes back",
         0,
         {"enter", "next", "tab paint"},
         "bus 0 shown 0, paint 0 shown 0, driver 0 shown 0; Paint tab 0; owned",
         0,
         {}},
        {"leaving on a bus not owned drops the preview; re-entering shows the owned bus",
         0,
         {"enter", "next", "leave", "enter"},
         "bus 0 shown 0, paint 0 shown 0, driver 0 shown 0; Car tab 0; owned",
         0,
         {}},
        {"a bus bought, then one not owned on show when leaving: the bought one is driven",
         501,
         {"enter", "next", "buy", "next", "leave"},
         "bus 1 shown -, paint 0 shown -, driver 0 shown -; Car tab 2; owned",
         1,
         {}},
        {"a bus bought, then one not owned and the paint tab: the bought one comes back, not bus 0",
         501,
         {"enter", "next", "buy", "next", "tab paint"},
         "bus 1 shown 1, paint 0 shown 0, driver 0 shown 0; Paint tab 0; owned",
         1,
         {}},
        {"a paint not owned on show when leaving: the owned paint is driven",
         0,
         {"enter", "tab paint", "show 2", "leave"},
         "bus 0 shown -, paint 0 shown -, driver 0 shown -; Paint tab 2; owned",
         0,
         {}},
        {"a locked paint, then the driver tab: paint 0 comes back",
         0,
         {"enter", "tab paint", "next", "tab driver"},
         "bus 0 shown 0, paint 0 shown 0, driver 0 shown 0; Driver tab 0; owned",
         0,
         {}},
        {"a locked paint is shown on the bus with its price",
         0,
         {"enter", "tab paint", "show 2"},
         "bus 0 shown 0, paint 2 shown 2, driver 0 shown 0; Paint tab 2; buy for 200",
         0,
         {}},
        {"a paint bought stays when the tab changes",
         150,
         {"enter", "tab paint", "next", "buy", "tab driver"},
         "bus 0 shown 0, paint 1 shown 1, driver 0 shown 0; Driver tab 0; owned",
         50,
         {}},
        {"a driver not owned, then the bus tab: driver 0 comes back",
         0,
         {"enter", "tab driver", "next", "tab car"},
         "bus 0 shown 0, paint 0 shown 0, driver 0 shown 0; Car tab 0; owned",
         0,
         {}},
        {"a driver bought with just enough and one over",
         51,
         {"enter", "tab driver", "show 2", "buy", "tab car"},
         "bus 0 shown 0, paint 0 shown 0, driver 2 shown 2; Car tab 0; owned",
         1,
         {}},
        {"the tab already shown is not shown again: nothing falls back",
         0,
         {"enter", "next", "tab car"},
         "bus 1 shown 1, paint 0 shown 0, driver 0 shown 0; Car tab 1; buy for 500",
         0,
         {}},
        {"a like unlocks a bus that a like pays for",
         0,
         {"enter", "show 2", "like"},
         "bus 2 shown 2, paint 0 shown 0, driver 0 shown 0; Car tab 2; owned",
         0,
         {}},
        {"a like does nothing for other buses",
         0,
         {"enter", "show 1", "like"},
         "bus 1 shown 1, paint 0 shown 0, driver 0 shown 0; Car tab 1; buy for 500",
         0,
         {}},
        {"leaving takes the display copies away, and the driver not owned with them",
         0,
         {"enter", "tab driver", "next", "leave"},
         "bus 0 shown -, paint 0 shown -, driver 0 shown -; Driver tab 1; owned",
         0,
         {}},
        {"a driver bought, then one not owned on show when leaving: the bought one drives",
         51,
         {"enter", "tab driver", "show 2", "buy", "prev", "leave"},
         "bus 0 shown -, paint 0 shown -, driver 2 shown -; Driver tab 1; owned",
         1,
         {}},
    };
    for (const Row& row : rows) {
        // The first row runs on the state the fixture sets up, because the reset below comes after
        // each check and not before it.
        Check(row);
        Preferences().DeleteAll(); // every row starts from a first run's save
        // Restarting after the wipe makes the new run load empty preferences. The other way round
        // it would load what the last row bought. The rows also count on requests->seen being
        // empty again: the row after NOT_ENOUGH_GOLD expects no popups.
        Restart();
    }
}

// Covers an owned bus and an owned paint. Neither may cost gold, and neither may raise a request.
TEST_F(GarageSequences, BuyingWhatIsOwnedDoesNothing) {
    // More than any price in the table above, so a purchase wrongly made would go through and show
    // up as missing gold.
    SaveScore::Instance().SetMoney(1000);
    Steps({"enter"});
    // Called on the panel itself while bus 0, owned from the start, is on show.
    garage->TryToBuy();
    Steps({"tab paint"});
    // Changing the tab puts paint 0 on show, which is owned too, so the same call now takes the
    // paint path.
    garage->TryToBuy();
    EXPECT_EQ(SaveScore::Instance().Money(), 1000);
    EXPECT_TRUE(requests->seen.empty());
}

} // namespace

namespace {

using garage_testing::GarageTest;

using GarageRating = GarageTest;

// The request depends on three things the rows vary separately: how many times the game has
// started, whether the player has chosen to rate, and whether this run has already had its turn.
// The "frame" step matters because the popup does not come up on "enter" itself; the last row
// leaves in that gap and expects no request at all.
TEST_F(GarageRating, AskedOnceARunFromTheSecondStartUntilThePlayerRates) {
    struct RatingRow {
        const char* name;
        // Counts the run under test, so 1 means that the steps run in the very first start.
        int starts;
        bool choseToRate;
        std::vector<std::string> steps;
        // Every request made during the steps, whereas shown is what is still on screen after the
        // last one. The row that opens the garage twice has one request but nothing shown, as
        // leaving took the popup away and the second visit did not ask again.
        std::vector<std::string> popups;
        std::string shown;
    };
    const std::vector<RatingRow> rows = {
        {"not on the first start", 1, false, {"enter", "frame"}, {}, ""},
        {"on the second start, shown over the garage",
         2,
         false,
         {"enter", "frame"},
         {"RATE_GAME"},
         "RATE_GAME"},
        {"once a run, however often the garage opens",
         2,
         false,
         {"enter", "frame", "leave", "enter", "frame"},
         {"RATE_GAME"},
         ""},
        {"again on a later start", 3, false, {"enter", "frame"}, {"RATE_GAME"}, "RATE_GAME"},
        {"never once the player chose to rate", 3, true, {"enter", "frame"}, {}, ""},
        {"left before it came up: not asked again in this run",
         2,
         false,
         {"enter", "leave", "frame", "enter", "frame"},
         {},
         ""},
    };
    for (const RatingRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Wiped at the top of the loop, so no row inherits the start count or the rating choice of
        // the one before.
        Preferences().DeleteAll();
        Restart();
        // Stored after the wipe, which would erase it, and before the further restarts, so the
        // choice also has to survive them. The flag means "may still ask", hence the negation.
        SaveScore::Instance().SetAskForRating(!row.choseToRate);
        // Begins at 1 because the restart above already was the first start: a row with 3 starts
        // restarts twice more here.
        for (int start = 1; start < row.starts; ++start) {
            Restart();
        }
        Steps(row.steps);
        EXPECT_EQ(requests->seen, row.popups);
        EXPECT_EQ(ShownPopups(), row.shown);
    }
}

using GarageSaving = GarageTest;

// Each Restart drops what was only in memory, so the checks after it see just what had been
// written. The three parts build on each other: a purchase, a social unlock, then changes made
// without either.
TEST_F(GarageSaving, PurchasesAndSocialUnlocksSurviveARestartAndBrowsingAloneDoesNot) {
    SaveScore::Instance().SetMoney(1000);
    // Bus 1 is bought for 500 of the 1000 gold, then paint 1 is put on show without being bought.
    // The purchase must be saved and the later look must not.
    Steps({"enter", "show 1", "buy", "tab paint", "next"});
    Restart();
    EXPECT_TRUE(Bus(1).Unlocked) << "a purchase is written at once";
    EXPECT_EQ(CustomizationManager::Instance().SelectedCar(), 1) << "with the choice it was made on";
    EXPECT_EQ(Bus(1).CurrentCarPaintIndex, 0) << "a paint only looked at is not written";
    EXPECT_EQ(SaveScore::Instance().Money(), 500);

    // No gold is spent here, so the unlock cannot reach the save by way of a purchase.
    Steps({"enter", "show 2", "like"});
    Restart();
    EXPECT_TRUE(Bus(2).Unlocked) << "the social unlock is written at once, not with the next purchase";
    EXPECT_EQ(CustomizationManager::Instance().SelectedCar(), 2);
    // Bus 2 is on show straight after entering, with no browsing, which shows that the saved
    // choice drives the display as well.
    Steps({"enter"});
    EXPECT_EQ(State(), "bus 2 shown 2, paint 0 shown 0, driver 0 shown 0; Car tab 2; owned");

    // Bus 0 is owned, so choosing it is valid, while driver 1 is not owned. With nothing bought,
    // neither change is in the save after the restart: the bus is 2 again and the driver 0.
    Steps({"show 0", "tab driver", "next", "leave"});
    Restart();
    EXPECT_EQ(CustomizationManager::Instance().SelectedCar(), 2) << "a changed choice waits for a purchase";
    EXPECT_EQ(CustomizationManager::Instance().SelectedDriver(), 0);
}

TEST_F(GarageSaving, ALikeForABusAlreadyOwnedWritesNothing) {
    // The first like unlocks bus 2 and writes the record that is compared below.
    Steps({"enter", "show 2", "like"});
    // Kept as the raw stored text, so a difference in any saved field would fail the comparison,
    // not only one in the unlock flags.
    const std::string record = Preferences().GetString("CustomizationSaveData");
    Steps({"show 0", "show 2", "like"});
    EXPECT_EQ(Preferences().GetString("CustomizationSaveData"), record);
}

using GarageDisplay = GarageTest;

// The display copy is made from a drivable bus, so its controller must be off and its body
// kinematic, or it would drive or fall off the stand. The template must keep its own settings, as
// it is shared with whatever else is made from it.
TEST_F(GarageDisplay, TheBusIsAModelOnItsStandAndTheDriverKeepsMoving) {
    Steps({"enter", "show 1"});
    engine::CarController* bus = garage->theCar.Get();
    // An ASSERT, because the lines below dereference the pointer and going on with null would
    // crash the whole test program.
    ASSERT_NE(bus, nullptr);
    EXPECT_FALSE(bus->Enabled());
    engine::RigidBody* body = bus->GetGameObject().GetComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(busTemplates[1]->GetGameObject().GetComponent<engine::RigidBody>()->IsKinematic())
        << "the template stays as it is";
    // One second is long enough for a body under gravity to move visibly, and four times the
    // length of the idle clip, so a clip played just once would have ended by the check below.
    RunFor(1.0f);
    EXPECT_EQ(bus->GetTransform().Position(), garage->carHolder->Position())
        << "physics leaves the model alone";
    EXPECT_EQ(bus->GetTransform().LocalScale(), engine::Vector3::One);

    Traffic::AnimatedPerson* driver = garage->theDriver.Get();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->currentBehaviour, Traffic::Behaviour::Idle);
    engine::Animation* animation = driver->GetGameObject().GetComponent<engine::Animation>();
    EXPECT_TRUE(animation->IsPlaying())
        << "its idle clip, a quarter of a second long, is started again and again";
}

// The highlight is moved by giving it the button of the current tab as parent, so the parent is
// what the test compares.
TEST_F(GarageDisplay, TheHighlightMarksTheCurrentTab) {
    Steps({"enter", "tab paint"});
    EXPECT_EQ(garage->highLight->Parent(), garage->colorButton.Get());
    Steps({"tab driver"});
    EXPECT_EQ(garage->highLight->Parent(), garage->driverButton.Get());
    // The position is relative to the new parent. Keeping the world position while changing
    // parents would leave the offset between the two buttons here.
    EXPECT_EQ(garage->highLight->LocalPosition(), engine::Vector3::Zero) << "its place on the button is kept";
    Steps({"leave", "enter"});
    EXPECT_EQ(garage->highLight->Parent(), garage->driverButton.Get())
        << "the garage reopens on the last tab";
}

// Bus 2 can be had for gold or for a like. Once the page is followed only the gold offer is left,
// and the bus itself stays locked: being followed already does not unlock it.
TEST_F(GarageDisplay, TheSocialButtonGoesOnceThePageIsFollowed) {
    Steps({"enter", "show 2"});
    EXPECT_EQ(Offer(), "buy for 800 +social");
    SaveScore::Instance().SetLikedOnFaceBook(true);
    // Steps away and back, so that the offer for bus 2 is worked out again with the flag set.
    Steps({"show 1", "show 2"});
    EXPECT_EQ(Offer(), "buy for 800");
}

} // namespace
