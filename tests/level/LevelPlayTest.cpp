/** @file LevelPlayTest.cpp A level played through: set-up, stops, the gold paid and saved, next level. */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/PauseEvent.h"
#include "core/RestartEvent.h"
#include "core/SelectCameraEvent.h"
#include "core/ThroughRedLightEvent.h"
#include "tests/level/LevelFixture.h"

namespace {

using engine::GameObject;
using level_testing::LevelTest;
using level_testing::StopPlan;
using Lines = std::vector<std::string>;
using State = LevelHandler::LevelState;

// Raises the event straight into the event system, so no traffic light has to stand in the world.
// Raise runs the handlers before it returns, as the pause checks further down rely on, so the
// penalty needs no frame to be booked.
void RedLight() {
    ThroughRedLightEvent e;
    Tarnwick::Events::EventSystem::Instance().Raise(e);
}

// Measures the distance between the points and not each axis: with the default tolerance a
// difference of (0.04, 0.04, 0) fails, because its length is about 0.057.
bool Near(const engine::Vector3& a, const engine::Vector3& b, float tolerance = 0.05f) {
    return (a - b).Magnitude() <= tolerance;
}

// The tests share one order: MakePacks lays out the content, StartUp readies it and Play makes the
// level. The braces nest as packs, levels and stops, a stop being its passengers and its seconds,
// so {2, 10.0f} is two passengers and ten seconds. Template(pack, level) reaches the content while
// the handler holds the running copy, so a check has to pick the right one of the two.
class LevelPlay : public LevelTest {};

// The starting stop counts as served, so after Play the level already stands at part 1 with one
// parking done. Passengers are made stop by stop: the third stop's single passenger is not in the
// world yet.
TEST_F(LevelPlay, SetUpPlacesTheBusOnTheStartingStopAndServesItAtOnce) {
    MakePacks({{{{2, 10.0f}, {3, 20.0f}, {1, 30.0f}}}});
    StartUp();
    Play();

    EXPECT_EQ(handler->CurrentLevelState(), State::InGame);
    ASSERT_NE(handler->CurrentLevel(), nullptr);
    EXPECT_NE(handler->CurrentLevel(), Template(0, 0)) << "the level is played on a copy";
    EXPECT_TRUE(Near(Bus().GetTransform().Position(), {0.0f, 0.0f, 0.0f}, 0.1f));
    EXPECT_TRUE(Car().IsInitialized());
    EXPECT_EQ(handler->timesParked, 1);
    EXPECT_EQ(handler->currentLevelPart, 1);
    // Just the current stop's object is active: stop 0 has been served and stop 2 is not due yet.
    EXPECT_FALSE(Stop(0).GetGameObject().ActiveSelf());
    EXPECT_TRUE(Stop(1).GetGameObject().ActiveSelf());
    EXPECT_FALSE(Stop(2).GetGameObject().ActiveSelf());
    // 10 + 20 + 30 s, with the 10 s of the served starting stop still counted in.
    EXPECT_FLOAT_EQ(handler->totalTimeForLevel, 60.0f - 1.0f / 60.0f) << "every part's time, less one frame";
    EXPECT_FLOAT_EQ(Template(0, 0)->theLevelParts[1].TimeForThisLevelPart, 20.0f)
        << "the template keeps its time";
    EXPECT_FLOAT_EQ(handler->currentHappiness, 50.0f);
    ASSERT_NE(handler->currentHappinessLevel, nullptr);
    // Happiness 50 misses the border of 60 and reaches that of 30, so the middle band applies.
    EXPECT_FLOAT_EQ(handler->currentHappinessLevel->HappinessBorder(), 30.0f);

    // The driver and the starting stop's passengers sit from the first frame; the next stop's wait.
    Traffic::AnimatedPerson* driver = handler->theDriver.Get();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetTransform().Parent(),
              handler->thePlayerVariables->placeForDriverToSit.placeToSit.Get());
    EXPECT_EQ(driver->currentBehaviour, Traffic::Behaviour::Sit);
    // 2 from the starting stop and 3 for the next one. The seated ones come first in the list,
    // which the loop below depends on.
    ASSERT_EQ(handler->passengersInWorld.size(), 5u);
    for (std::size_t i = 0; i < 2; ++i) {
        Traffic::Passenger* seated = handler->passengersInWorld[i].Get();
        ASSERT_NE(seated->MySeat(), nullptr);
        EXPECT_EQ(seated->GetTransform().Parent(), seated->MySeat()->placeToSit.Get());
    }
    EXPECT_EQ(handler->currentAmountOfPassengers, 2);
    EXPECT_EQ(handler->totalAmountOfPassengersTransported, 2);
    EXPECT_EQ(handler->totalGoldBonusAmount, 0.0f) << "the starting stop earns no in-time reward";
    ASSERT_EQ(handler->passengersOfThisLevelPart.size(), 3u);
    const engine::Bounds area = handler->CurrentLevelPart()->PlaceForPassengersToStandIn->WorldBounds();
    for (const auto& waiting : handler->passengersOfThisLevelPart) {
        const engine::Vector3 at = waiting->GetTransform().Position();
        EXPECT_TRUE(area.Contains(at)) << at.x << " " << at.y << " " << at.z;
        // The figures may differ in x and z within the area but all stand at the height of its
        // centre.
        EXPECT_FLOAT_EQ(at.y, area.center.y);
        EXPECT_EQ(waiting->MySeat(), nullptr);
        EXPECT_EQ(waiting->currentBehaviour, Traffic::Behaviour::Idle);
        // Turned towards the stop.
        const engine::Vector3 toStop = (Stop(1).GetTransform().Position() - at).Normalized();
        // A dot product above 0.99 allows about 8 degrees between the figure's forward direction
        // and the stop.
        EXPECT_GT(engine::Vector3::Dot(waiting->GetTransform().Forward(), toStop), 0.99f);
    }
}

// Takes both outcomes of a stop in one run: stop 1 earns 25 gold and 5 happiness, stop 2 loses 40
// and 15. Happiness goes 50, 55, 40 and so stays in the band from 30 to 60, whose factor is 1.0.
TEST_F(LevelPlay, AThreeStopLevelPlaysFromSetUpToTheGoldPaidAndSaved) {
    // Pack 0 holds this level and a locked second one.
    MakePacks({{{{1, 10.0f}, {2, 20.0f}, {3, 3.0f}}, {{0, 10.0f}, {0, 10.0f}}}});
    StartUp();
    Play();
    const int moneyBefore = Money();

    // Stop 1 in time: its two passengers walk in and sit; the reward lifts the happiness to 55.
    ServeStop(1, 10.0f);
    EXPECT_EQ(handler->timesParked, 2);
    EXPECT_EQ(handler->currentLevelPart, 2);
    EXPECT_EQ(handler->totalAmountOfPassengersTransported, 3);
    EXPECT_FLOAT_EQ(handler->totalGoldBonusAmount, 25.0f);
    EXPECT_FLOAT_EQ(handler->currentHappiness, 55.0f);
    EXPECT_TRUE(Car().Enabled()) << "the bus may drive on";
    EXPECT_EQ(popUp->displayEventText->GetText(), "Arrived in time!");

    // Stop 2 allows 3 s: the bus arrives late, which costs 40 gold and 15 happiness once.
    DriveAway();
    // Half a second beyond the 3 s leaves the clock below zero for many frames. A single mistake
    // shows that the penalty belongs to the crossing of zero and not to each late frame.
    RunFor(3.5f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 1);
    EXPECT_FLOAT_EQ(handler->totalPenaltyAmount, 40.0f);
    EXPECT_FLOAT_EQ(handler->currentHappiness, 40.0f);
    ServeStop(2, 10.0f);

    // 6 passengers x 100 x 1.0 (the band of 40) - 40 + 25.
    const int gold = 585;
    EXPECT_EQ(handler->CurrentLevelState(), State::FinishedLevel);
    EXPECT_EQ(Money(), moneyBefore + gold);
    EXPECT_EQ(Preferences().GetInt(SaveScore::kMoney), moneyBefore + gold);
    Level* played = Template(0, 0);
    EXPECT_EQ(played->Score, gold);
    EXPECT_TRUE(played->Completed);
    EXPECT_TRUE(Template(0, 1)->Unlocked);
    // An entry reads level index, unlocked, completed, score: level 0 is completed with 585, level
    // 1 has just been unlocked and has neither completion nor score.
    EXPECT_NE(SavedProgress().find("0=1_1_585|1=1_0_0"), std::string::npos) << SavedProgress();
    EXPECT_EQ(ui->seen.back(), "panel 8") << "the win panel";
    EXPECT_TRUE(Car().rigid->IsKinematic());
    // Level 0 is not the last of its pack, so no pack event joins the level event.
    ASSERT_EQ(analytics.hits.size(), 1u);
    EXPECT_EQ(analytics.hits[0],
              (RecordingAnalyticsClient::Hit{"Level Pack", "Level Pack 0", "Finished Level 0", 0}));
}

// Set-up serves the starting stop, which is also the last one here, so the whole end of the level
// runs inside Play. No in-time reward is added to the fares, as the starting stop earns none.
TEST_F(LevelPlay, ALevelOfOneStopEndsDuringItsSetUpAndCannotBePaidTwice) {
    MakePacks({{{{2, 10.0f}}}});
    StartUp();
    Play();
    EXPECT_EQ(handler->CurrentLevelState(), State::FinishedLevel);
    EXPECT_EQ(ui->seen, (Lines{"panel 8"}));
    EXPECT_EQ(Money(), 200) << "2 passengers x 100 at the band of 50";
    EXPECT_EQ(Template(0, 0)->Score, 200);

    // The bus stands in the stop it started from, which is still the current one.
    RunFrames(10);
    // The doors must stay closed to a finished level even though the bus is parked in the current
    // stop; a second boarding there could end the level again and pay another 200.
    EXPECT_FALSE(handler->OpenDoorsOffered());
    OpenDoors();
    CloseDoors();
    RunFor(1.0f);
    EXPECT_EQ(Money(), 200);
    EXPECT_EQ(handler->timesParked, 1);
}

TEST_F(LevelPlay, OnceTheGoldIsPaidNothingMoreIsBookedButPauseAndRestartStillWork) {
    MakePacks({{{{0, 10.0f}, {1, 2.0f}}}});
    StartUp();
    Play();
    ServeStop(1, 1.0f);
    ASSERT_EQ(handler->CurrentLevelState(), State::FinishedLevel);
    const int paid = Money();
    const float partTime = handler->CurrentLevelPart()->TimeForThisLevelPart;
    // A part time that is not negative means no late penalty was due before the win, so the zeros
    // checked below speak for what happens after it.
    ASSERT_GE(partTime, 0.0f);

    // The last part's time would run out behind the result screen; red lights and hard braking come in.
    RedLight();
    // 3 s is more than the whole 2 s of this part, so a clock that still ran would cross zero and
    // book a late arrival.
    RunFor(3.0f);
    handler->CarIsDamaged(-1.0f, 100.0f);
    EXPECT_FLOAT_EQ(handler->CurrentLevelPart()->TimeForThisLevelPart, partTime);
    EXPECT_EQ(handler->totalAmountOfMistakes, 0);
    EXPECT_FLOAT_EQ(handler->totalPenaltyAmount, 0.0f);
    EXPECT_EQ(Money(), paid);
    // The complete list is compared, so one more pop-up or panel after the win panel would fail
    // here.
    EXPECT_EQ(ui->seen, (Lines{"popup 3", "tutorial 3 0 1", "panel 7", "panel 6", "panel 8"}));

    Bus_UI::PauseEvent pauseOn(SetToActivity::Active);
    Tarnwick::Events::EventSystem::Instance().Raise(pauseOn);
    EXPECT_TRUE(handler->pause);
    RestartEvent restart;
    Tarnwick::Events::EventSystem::Instance().Raise(restart);
    EXPECT_TRUE(handler->pause) << "the restarted level waits for the resume";
    // The restart leaves the finished state although the game is paused, and the starting stop is
    // served anew, which makes one parking.
    EXPECT_EQ(handler->CurrentLevelState(), State::InGame);
    EXPECT_EQ(handler->timesParked, 1);
}

TEST_F(LevelPlay, EndOfLevelPaysScoresUnlocksAndSavesOnlyWhatIsDue) {
    // A two-stop level in a pack of two; happiness never moves, so the multiplier stays 1.
    struct Row {
        const char* name;
        int passengers; // at the starting stop
        int redLights;  // 50 gold each
        bool late;      // the second stop costs 40, else earns 25
        int scoreBefore;
        bool completedBefore;
        bool nextUnlockedBefore;
        int paid;
        int scoreAfter;
        bool saved;
    };
    // Pay is passengers x 100, less 50 per red light, plus 25 in time or less 40 when late, with 0
    // as the floor. The second row gives 100 - 150 - 40 = -90, paid as 0, and still completes and
    // saves the level. The last row earns 200 - 50 + 25 = 175, below its score of 500, and saves
    // because the next level was locked.
    const Row rows[] = {
        {"first win", 2, 0, false, 0, false, false, 225, 225, true},
        {"below zero is paid as 0", 1, 3, true, 0, false, false, 0, 0, true},
        {"replay below the score saves nothing", 2, 1, false, 500, true, true, 175, 500, false},
        {"replay at the score saves nothing", 2, 0, false, 225, true, true, 225, 225, false},
        {"replay above the score saves", 2, 0, false, 224, true, true, 225, 225, true},
        {"replay unlocking the next level saves", 2, 1, false, 500, true, false, 175, 500, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With the usual loss of 10 happiness per red light, three of them would bring 50 down to
        // 20, below the border of 30, and halve the fares. Zeros keep the expected sums free of
        // the multiplier.
        difficulty->happinessPenaltyForRidingThroughRedLight = 0.0f;
        difficulty->happinessPenaltyForArrivingTooLate = 0.0f;
        difficulty->happinessRewardForArrivingInTime = 0.0f;
        ResetContent();
        MakePacks({{{{row.passengers, 10.0f}, {0, 2.0f}}, {{0, 10.0f}}}});
        StartUp(); // which reads the previous row's saved progress
        // These three values have to be set after StartUp, as the progress loaded there would
        // replace them with the result of the previous row.
        Template(0, 0)->Score = row.scoreBefore;
        Template(0, 0)->Completed = row.completedBefore;
        Template(0, 1)->Unlocked = row.nextUnlockedBefore;
        Play();
        for (int i = 0; i < row.redLights; ++i) {
            RedLight();
        }
        if (row.late) {
            RunFor(2.5f);
        }
        // A marker written just before the last stop covers whatever was stored earlier, so if it
        // is gone afterwards, the end of the level has saved.
        Preferences().SetString(SaveScore::kLevelSaveData, "untouched");
        // Pay is measured as a difference, so gold left over from earlier rows does not matter.
        const int moneyBefore = Money();
        analytics.hits.clear();
        ServeStop(1);

        EXPECT_EQ(Money() - moneyBefore, row.paid);
        EXPECT_EQ(Template(0, 0)->Score, row.scoreAfter);
        EXPECT_TRUE(Template(0, 0)->Completed);
        EXPECT_TRUE(Template(0, 1)->Unlocked);
        EXPECT_EQ(SavedProgress() != "untouched", row.saved) << SavedProgress();
        EXPECT_EQ(analytics.hits.size(), row.completedBefore ? 0u : 1u)
            << "only the first completion is sent";
    }
}

// Level 0 is not played here, yet the pack event is sent: it hangs on the first completion of the
// pack's last level and not on all levels being completed. The pack event comes before the level
// event.
TEST_F(LevelPlay, TheLastLevelOfAPackSendsThePackEventOnceAndContinuesToTheNextPack) {
    MakePacks({{{{0, 10.0f}, {0, 10.0f}}, {{0, 10.0f}, {1, 10.0f}}}, {{{0, 10.0f}}}});
    StartUp();
    GameManager::Instance().SelectLevel(1);
    Play();
    ServeStop(1);
    ASSERT_EQ(analytics.hits.size(), 2u);
    EXPECT_EQ(analytics.hits[0],
              (RecordingAnalyticsClient::Hit{"Level Pack", "Level Pack 0", "Finished Level Pack 0", 0}));
    EXPECT_EQ(analytics.hits[1],
              (RecordingAnalyticsClient::Hit{"Level Pack", "Level Pack 0", "Finished Level 1", 0}));
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Finished Level Pack 0"), 1);

    // After the last level of a pack the next pack is selected and the player is led to the menu,
    // with the level selection forced as its first panel.
    handler->GoToNextLevel();
    EXPECT_EQ(GameManager::Instance().CurrentLevelPackIndex(), 1);
    EXPECT_EQ(GameManager::Instance().ForcedStartingPanel(), TypeOfPanel::LEVEL_SELECT);
    EXPECT_EQ(ui->seen.back(), "scene 1") << "the menu scene";

    // Played again, the completed last level sends nothing.
    GameManager::Instance().SetLevelPack(0);
    GameManager::Instance().SelectLevel(1);
    analytics.hits.clear();
    // The handler of the finished level is still there, and a restart makes it play whatever level
    // is selected now, so Play is not called again.
    RestartEvent restart;
    Tarnwick::Events::EventSystem::Instance().Raise(restart);
    ServeStop(1);
    EXPECT_TRUE(analytics.hits.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Finished Level Pack 0"), 1);
}

// The client has to be removed before Play: a pack of one level with one stop finishes during
// set-up, and both the pack event and the level event are sent there.
TEST_F(LevelPlay, WithoutAnOnlineClientTheHitsGoToTheLog) {
    AnalyticsClient::Use(nullptr);
    MakePacks({{{{0, 10.0f}}}});
    StartUp();
    Play();
    EXPECT_TRUE(analytics.hits.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Info,
                        "Analytics event: category \"Level Pack\", action \"Level Pack 0\", "
                        "label \"Finished Level Pack 0\", value 0"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info,
                        "Analytics event: category \"Level Pack\", action \"Level Pack 0\", "
                        "label \"Finished Level 0\", value 0"),
              1);
}

TEST_F(LevelPlay, ContinuingFromALevelThatIsNotTheLastSelectsTheNextOne) {
    MakePacks({{{{0, 10.0f}, {0, 10.0f}}, {{0, 10.0f}}}});
    StartUp();
    Play();
    ServeStop(1);
    handler->GoToNextLevel();
    EXPECT_EQ(GameManager::Instance().CurrentLevelIndex(), 1);
    EXPECT_EQ(GameManager::Instance().CurrentLevel(), Template(0, 1));
}

// Two separate cases: a missing bus stops the set-up with an error and state None, while a missing
// level pack still gives a bus and state InGame.
TEST_F(LevelPlay, WithoutADrivenBusNothingIsMadeAndWithoutALevelTheBusIsDrivenFreely) {
    MakePacks({{{{0, 10.0f}, {2, 10.0f}}}});
    StartUp();
    CustomizationManager::Instance().SetCurrentCar(nullptr);
    Play();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No Car Controller is selected"), 1);
    EXPECT_EQ(handler->CurrentLevelState(), State::None);
    EXPECT_EQ(handler->theCarController.Get(), nullptr);
    // Looks for the bus by the name of its copy, since an empty controller handle alone would not
    // reveal a bus that was made and left in the world.
    EXPECT_EQ(GetWorld().Find("Bus (Copy)"), nullptr);

    CustomizationManager::Instance().SetCurrentCar(CustomizationManager::Instance().carData[0].get());
    GameManager::Instance().SetLevelPack(nullptr, GameManager::kNone);
    Play();
    EXPECT_EQ(handler->CurrentLevelState(), State::InGame);
    ASSERT_NE(handler->theCarController.Get(), nullptr);
    EXPECT_EQ(handler->CurrentLevel(), nullptr);
    RedLight();
    RunFor(1.0f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 0) << "no penalties in free driving";
    // With a stop to serve, opening the doors would lead to LoadPassengers; here the state must
    // not change.
    OpenDoors();
    EXPECT_EQ(handler->CurrentLevelState(), State::InGame) << "nobody to board without a stop";
}

TEST_F(LevelPlay, PauseStopsTimeAndBrakesAndResumingRestoresTheBusVelocity) {
    MakePacks({{{{0, 10.0f}, {0, 30.0f}}}});
    StartUp();
    Play();
    DriveAway();
    gas->SetHeld(true);
    RunFor(4.0f);
    gas->SetHeld(false);
    const engine::Vector3 velocity = Car().rigid->Velocity();
    // The bus must really be moving, otherwise standing still in the pause and getting the old
    // velocity back would prove nothing.
    ASSERT_GT(velocity.Magnitude(), 2.0f);
    const float timeLeft = handler->CurrentLevelPart()->TimeForThisLevelPart;

    Bus_UI::PauseEvent pauseOn(SetToActivity::Active);
    Tarnwick::Events::EventSystem::Instance().Raise(pauseOn);
    // The brake is held only during the pause: a brake level still at zero after 2 s shows that
    // the input is not read. It is let go before the resume, so that it cannot slow the bus.
    brake->SetHeld(true);
    RunFor(2.0f);
    EXPECT_FLOAT_EQ(handler->CurrentLevelPart()->TimeForThisLevelPart, timeLeft);
    EXPECT_FLOAT_EQ(handler->brakeLevel, 0.0f);
    EXPECT_LT(Car().rigid->Velocity().Magnitude(), 0.5f) << "the bus stands still while paused";

    brake->SetHeld(false);
    Bus_UI::PauseEvent toggle(SetToActivity::Toggle);
    Tarnwick::Events::EventSystem::Instance().Raise(toggle);
    EXPECT_FALSE(handler->pause);
    // Compared before a frame runs, so neither drag nor engine has changed the velocity and the
    // narrow tolerance holds.
    EXPECT_TRUE(Near(Car().rigid->Velocity(), velocity, 1e-3f));
    RunFrames(1);
    EXPECT_LT(handler->CurrentLevelPart()->TimeForThisLevelPart, timeLeft);
}

// First moves the level away from its starting values, with a red light, a second camera view,
// passengers of three stops and an open boarding, so that each value checked after the restart
// shows a real reset.
TEST_F(LevelPlay, RestartDestroysEverythingOfTheLevelAndStartsAgainAtPartZero) {
    MakePacks({{{{1, 10.0f}, {2, 1.0f}, {2, 10.0f}, {0, 10.0f}}}});
    StartUp();
    Play();
    ServeStop(1, 1.0f);
    RunFor(2.0f);
    RedLight();
    DockAt(2);
    OpenDoors();
    RunFor(0.5f);
    Bus_UI::SelectCameraEvent next(1, true, false);
    Tarnwick::Events::EventSystem::Instance().Raise(next);
    ASSERT_EQ(handler->cameraPosition, 1);
    // Copies the handles, because the restart fills the handler's own list with new figures. A
    // handle can still be asked after its object is destroyed and then reports itself invalid. The
    // five are 1 + 2 + 2 from the first three stops.
    std::vector<engine::Handle<Traffic::Passenger>> figures = handler->passengersInWorld;
    ASSERT_EQ(figures.size(), 5u);
    const engine::Handle<GameObject> bus(&Bus());
    const engine::Handle<Traffic::AnimatedPerson> driver = handler->theDriver;
    const engine::Handle<Level> copy = handler->currentLevel;
    Bus_UI::PauseEvent pauseOn(SetToActivity::Active);
    Tarnwick::Events::EventSystem::Instance().Raise(pauseOn);
    // Emptied here so that the front entry below is the first interface call made by the restart
    // itself.
    ui->seen.clear();

    RestartEvent restart;
    Tarnwick::Events::EventSystem::Instance().Raise(restart);

    EXPECT_EQ(ui->seen.front(), "panel 6") << "the controls panel first, which ends the boarding";
    EXPECT_FALSE(bus.IsValid());
    EXPECT_FALSE(driver.IsValid());
    EXPECT_FALSE(copy.IsValid());
    for (const auto& figure : figures) {
        EXPECT_FALSE(figure.IsValid());
    }
    EXPECT_TRUE(handler->pause) << "the loading screen's pause holds until the player's tap";
    EXPECT_EQ(handler->CurrentLevelState(), State::InGame);
    EXPECT_EQ(handler->timesParked, 1);
    EXPECT_EQ(handler->currentLevelPart, 1);
    EXPECT_EQ(handler->cameraPosition, 0);
    EXPECT_EQ(handler->totalAmountOfMistakes, 0);
    EXPECT_EQ(handler->totalPenaltyAmount, 0.0f);
    EXPECT_EQ(handler->totalGoldBonusAmount, 0.0f);
    EXPECT_EQ(handler->totalAmountOfPassengersTransported, 1) << "the starting stop's passenger again";
    EXPECT_FLOAT_EQ(handler->currentHappiness, 50.0f);
    EXPECT_FLOAT_EQ(handler->CurrentLevelPart()->TimeForThisLevelPart, 1.0f);
    // One passenger seated from the starting stop and two waiting at the next one.
    EXPECT_EQ(handler->passengersInWorld.size(), 3u);
    EXPECT_EQ(popUp->displayEventText->GetTransform().LocalScale(), engine::Vector3::Zero) << "pop-up reset";
}

TEST_F(LevelPlay, ARestartBehindTheLoadingScreenKeepsTheNewLevelStillUntilTheResume) {
    // The loading screen pauses, then restarts; the player may look at it for a while before tapping.
    MakePacks({{{{0, 10.0f}, {0, 65.0f}, {0, 10.0f}}}});
    StartUp();
    Play();
    RunFor(2.0f);
    Bus_UI::PauseEvent pauseOn(SetToActivity::Active);
    Tarnwick::Events::EventSystem::Instance().Raise(pauseOn);
    RestartEvent restart;
    Tarnwick::Events::EventSystem::Instance().Raise(restart);
    const float timeLeft = handler->CurrentLevelPart()->TimeForThisLevelPart;
    gas->SetHeld(true);
    RunFor(10.0f);
    EXPECT_FLOAT_EQ(handler->CurrentLevelPart()->TimeForThisLevelPart, timeLeft);
    // The first run had already used up 2 s, so the full 65 s show that the restart took a fresh
    // copy from the template.
    EXPECT_FLOAT_EQ(timeLeft, 65.0f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 0) << "no late penalty on the paused screen";
    EXPECT_FALSE(Car().Enabled()) << "the new bus's controller waits for the resume too";
    EXPECT_LT(Car().rigid->Velocity().Magnitude(), 0.1f);

    Bus_UI::PauseEvent resume(SetToActivity::Inactive);
    Tarnwick::Events::EventSystem::Instance().Raise(resume);
    // Enabled as soon as the event has been handled, before the next frame.
    EXPECT_TRUE(Car().Enabled());
    RunFor(1.0f);
    EXPECT_LT(handler->CurrentLevelPart()->TimeForThisLevelPart, timeLeft);
    gas->SetHeld(false);
}

// A restart ends the boarding in progress, and at the last stop the end of boarding normally
// finishes the level. The order matters: the run has to be given up first, or the restart itself
// would pay, unlock and save.
TEST_F(LevelPlay, ARestartDuringTheLastBoardingAbandonsTheRunAndPaysNothing) {
    MakePacks({{{{0, 10.0f}, {2, 10.0f}}, {{0, 10.0f}, {0, 10.0f}}}});
    StartUp();
    Play();
    const int moneyBefore = Money();
    const std::string savedBefore = SavedProgress();
    DockAt(1);
    OpenDoors();
    RunFor(0.5f);
    ASSERT_EQ(handler->CurrentLevelState(), State::LoadPassengers);
    ui->seen.clear();

    RestartEvent restart;
    Tarnwick::Events::EventSystem::Instance().Raise(restart);

    EXPECT_EQ(Money(), moneyBefore);
    EXPECT_FALSE(Template(0, 0)->Completed);
    EXPECT_EQ(Template(0, 0)->Score, 0);
    EXPECT_FALSE(Template(0, 1)->Unlocked);
    EXPECT_EQ(SavedProgress(), savedBefore);
    // The whole list since the clearing is searched, as a win panel shown briefly and replaced by
    // another would not be its last entry.
    EXPECT_EQ(std::find(ui->seen.begin(), ui->seen.end(), "panel 8"), ui->seen.end()) << "no win panel";
    EXPECT_EQ(handler->CurrentLevelState(), State::InGame);
    EXPECT_EQ(handler->timesParked, 1);
    EXPECT_TRUE(analytics.hits.empty());
}

TEST_F(LevelPlay, TheCameraButtonsStepThroughTheBusViewPoints) {
    MakePacks({{{{0, 10.0f}, {0, 10.0f}}}});
    StartUp();
    Play();
    // With add set, index is a step from the current view, otherwise it is the view itself. With
    // stopAtEnd a value beyond the list is held at its end instead of going round.
    struct Row {
        int index;
        bool add;
        bool stopAtEnd;
        int expected;
    };
    // Each row starts from the view the one before it left, so their order must be kept. With two
    // views, a step from 1 goes round to 0, or stays at 1 with stopAtEnd; a step back from 0 goes
    // round to 1; and 7 is held at 1.
    const Row rows[] = {
        {1, true, false, 1}, {1, true, false, 0},  {1, true, false, 1},  {1, true, true, 1},
        {-1, true, true, 0}, {-1, true, false, 1}, {0, false, false, 0}, {7, false, true, 1},
    };
    for (const Row& row : rows) {
        Bus_UI::SelectCameraEvent e(row.index, row.add, row.stopAtEnd);
        Tarnwick::Events::EventSystem::Instance().Raise(e);
        EXPECT_EQ(handler->cameraPosition, row.expected)
            << row.index << " " << row.add << " " << row.stopAtEnd;
    }
    // Without view points every selection falls outside the list and is ignored.
    handler->thePlayerVariables->theCameraViewPoints.clear();
    // Asks for view 0 while view 1 is current, so a position still at 1 shows that the request was
    // dropped.
    Bus_UI::SelectCameraEvent e(0, false, false);
    Tarnwick::Events::EventSystem::Instance().Raise(e);
    EXPECT_EQ(handler->cameraPosition, 1);
}

// Each row spoils one thing, expects one logged error and then plays on, so the level has to cope
// with the gap beyond reporting it.
TEST_F(LevelPlay, BadContentIsLoggedAndPlayedWithoutACrash) {
    struct Row {
        const char* name;
        std::function<void(LevelTest&)> spoil;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no stops", [](LevelTest& t) { t.Template(0, 0)->theLevelParts.clear(); }, "has no stops"},
        {"no bands", [](LevelTest& t) { t.difficulty->happinessLevels.clear(); }, "has no happiness bands"},
        {"bands out of order",
         [](LevelTest& t) {
             t.difficulty->happinessLevels = {Band(-1000.0f, 0.5f), Band(30.0f, 2.0f)};
         },
         "not ordered"},
        {"no difficulty", [](LevelTest& t) { t.Template(0, 0)->MyDifficulty = nullptr; },
         "has no difficulty"},
        {"negative fare", [](LevelTest& t) { t.handler->feePerPassenger = -100; },
         "fare per passenger is negative"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The difficulty object outlives a row, and two rows change its bands, so they are put
        // back before each one. The template and the handler are made anew.
        difficulty->happinessLevels = {Band(60.0f, 1.5f), Band(30.0f, 1.0f), Band(-1000.0f, 0.5f)};
        ResetContent();
        MakePacks({{{{1, 10.0f}, {0, 10.0f}}}});
        StartUp();
        log.Clear();
        const int moneyBefore = Money();
        // The content is spoiled from within Play, when the handler already exists, as the row
        // with the negative fare needs.
        Play(1, [&](LevelHandler&) { row.spoil(*this); });
        EXPECT_EQ(log.Count(engine::LogLevel::Error, row.error), 1);
        RedLight();
        RunFor(1.0f);
        // A level without stops has no current part, so nothing can be served or finished; the
        // other rows must still reach the end.
        if (handler->CurrentLevelPart() != nullptr) {
            ServeStop(1);
            EXPECT_EQ(handler->CurrentLevelState(), State::FinishedLevel);
        }
        // Whatever the content says, a level must not take gold from the player; a fare of -100
        // would otherwise do so.
        EXPECT_GE(Money(), moneyBefore);
    }
}

} // namespace
