/** @file PenaltiesTest.cpp Happiness bands, red lights, hard brakes, lateness, in-time arrival, pop-up. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ThroughRedLightEvent.h"
#include "engine/runtime/Time.h"
#include "tests/level/LevelFixture.h"

namespace {

using engine::Vector3;
using level_testing::LevelTest;
using level_testing::StopPlan;

// Checks how a running level books rewards and penalties, and how the booking shows in the sums,
// the happiness, the happiness band and the pop-up. Bookings come from direct calls to
// RewardPlayer and UpdateBrake, from a raised red light event, or from letting time pass and
// driving the bus. Most tests begin with PlayThreeStops, and later expectations in a test build on
// the happiness and sums left by earlier steps.
void RedLight() {
    ThroughRedLightEvent e;
    Tarnwick::Events::EventSystem::Instance().Raise(e);
}

class Penalties : public LevelTest {
protected:
    // A level of three stops with plenty of time each; the handler set up and one frame run.
    void PlayThreeStops(float secondStopTime = 60.0f) {
        MakePacks({{{{0, 60.0f}, {0, secondStopTime}, {0, 60.0f}}}});
        StartUp();
        Play();
    }
    // Without a band this gives -1, which is not the border of any band used here, so a missing
    // band cannot pass for a real one.
    float BandBorder() const {
        return handler->currentHappinessLevel != nullptr ? handler->currentHappinessLevel->HappinessBorder()
                                                         : -1.0f;
    }
};

TEST_F(Penalties, EachBookingKeepsTheSumsAndMovesTheHappiness) {
    PlayThreeStops();
    struct Row {
        float happiness, gold;
        int mistakes;
        float penalty, bonus;
    };
    // The sums run on from row to row. The loss of half a gold piece is a full mistake and takes
    // the penalties from 50 to 50.5, and the last reward takes the bonus from 25 to 37.75. The
    // third row lowers the happiness but costs no gold, so it leaves the mistakes at 1.
    const Row rows[] = {
        {-10.0f, -50.0f, 1, 50.0f, 0.0f}, {5.0f, 25.0f, 1, 50.0f, 25.0f},   {-3.0f, 0.0f, 1, 50.0f, 25.0f},
        {-1.0f, -0.5f, 2, 50.5f, 25.0f},  {0.0f, 12.75f, 2, 50.5f, 37.75f},
    };
    float happiness = handler->currentHappiness;
    for (const Row& row : rows) {
        handler->RewardPlayer(row.happiness, row.gold, "words");
        happiness += row.happiness;
        EXPECT_EQ(handler->totalAmountOfMistakes, row.mistakes)
            << row.gold << ": a penalty of 0 gold is no mistake";
        EXPECT_FLOAT_EQ(handler->totalPenaltyAmount, row.penalty);
        EXPECT_FLOAT_EQ(handler->totalGoldBonusAmount, row.bonus);
        EXPECT_FLOAT_EQ(handler->currentHappiness, happiness);
    }
    // The exact result is -12.75; rounding down would give -13.
    EXPECT_EQ(handler->GoldEarned(), -12) << "37.75 + 0 - 50.5, truncated toward zero";
}

TEST_F(Penalties, TheBandFollowsTheHappinessAndStaysWhenNoBandHoldsIt) {
    PlayThreeStops();
    // Bands at 60, 30 and -1000; the level starts at 50.
    struct Row {
        float change;
        float border;
    };
    // From 50 the happiness runs through 60, 59.5, 29.5, 69.5 and 49.5. Exactly 60 already belongs
    // to the band at 60, so a border is part of its band.
    const Row rows[] = {{10.0f, 60.0f}, {-0.5f, 30.0f}, {-30.0f, -1000.0f}, {40.0f, 60.0f}, {-20.0f, 30.0f}};
    for (const Row& row : rows) {
        handler->RewardPlayer(row.change, 0.0f, "");
        EXPECT_FLOAT_EQ(BandBorder(), row.border) << handler->currentHappiness;
    }
    // This takes 49.5 to -4950.5, under the lowest border of -1000, and the band at 30 from the
    // last row is kept.
    handler->RewardPlayer(-5000.0f, 0.0f, "");
    EXPECT_FLOAT_EQ(BandBorder(), 30.0f) << "below every border the band stays";

    // A level that starts below every border has no band, and pays its fares without a multiplier.
    ResetContent();
    // Starting under -1000 leaves no earlier band to keep, unlike the fall above, so the pointer
    // stays null.
    difficulty->startingHappiness = -2000.0f;
    MakePacks({{{{2, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    EXPECT_EQ(handler->currentHappinessLevel, nullptr);
    ServeStop(1);
    EXPECT_EQ(Money(), 225);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "the fares are paid without a multiplier"), 1);
}

TEST_F(Penalties, BandsOutOfOrderStillGiveTheHighestBandReached) {
    // The order defeats a search that stops at the first or the last match. At 50 the last border
    // reached in the list is -1000, and at 65 the first is 30, yet the bands expected are 30 and
    // 60.
    difficulty->happinessLevels = {Band(30.0f, 1.0f), Band(-1000.0f, 0.5f), Band(60.0f, 1.5f)};
    PlayThreeStops();
    EXPECT_FLOAT_EQ(BandBorder(), 30.0f);
    handler->RewardPlayer(15.0f, 0.0f, "");
    EXPECT_FLOAT_EQ(BandBorder(), 60.0f);
    handler->RewardPlayer(-100.0f, 0.0f, "");
    EXPECT_FLOAT_EQ(BandBorder(), -1000.0f);
}

TEST_F(Penalties, RedLightsCostDuringALevelFromItsFirstFrame) {
    PlayThreeStops();
    RedLight();
    RedLight();
    EXPECT_EQ(handler->totalAmountOfMistakes, 2);
    EXPECT_FLOAT_EQ(handler->totalPenaltyAmount, 100.0f);
    // Each red light takes 10 happiness and 50 gold, so two of them bring 50 down to 30.
    EXPECT_FLOAT_EQ(handler->currentHappiness, 30.0f);
    EXPECT_EQ(popUp->displayEventText->GetText(), "Red Light!");
    EXPECT_EQ(popUp->penaltyRewardText->GetText(), "-50 Gold");
}

TEST_F(Penalties, RunningOutOfTimeCostsOnceAndThenNoStopRewardsTheArrival) {
    PlayThreeStops(2.0f);
    // The second stop allows 2 seconds: 1.9 is still in time, and the 0.2 that follows crosses
    // zero.
    RunFor(1.9f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 0);
    RunFor(0.2f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 1);
    EXPECT_FLOAT_EQ(handler->totalPenaltyAmount, 40.0f);
    EXPECT_EQ(popUp->displayEventText->GetText(), "Out of time!");
    RunFor(5.0f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 1) << "the time goes on below zero without a second penalty";
    // About 7.1 seconds have passed of the 2 allowed, so the time left is near -5.
    EXPECT_LT(handler->CurrentLevelPart()->TimeForThisLevelPart, -4.0f);
    EXPECT_EQ(handler->CurrentLevelState(), LevelHandler::LevelState::InGame)
        << "lateness never ends the level";
    ServeStop(1);
    EXPECT_FLOAT_EQ(handler->totalGoldBonusAmount, 0.0f);

    // The next stop, reached in time, earns the reward.
    ServeStop(2);
    EXPECT_FLOAT_EQ(handler->totalGoldBonusAmount, 25.0f);
}

TEST_F(Penalties, TheStopTimeStandsWhileAPopUpShows) {
    PlayThreeStops(2.0f);
    SaveScore::Instance().SetPopUp(SaveScore::PopUpState::ShowingPopUp);
    // Three seconds would use up the 2-second allowance if the time ran on. After the pop-up
    // closes, nearly the whole allowance is still there, so it takes another 2.1 seconds to be
    // late.
    RunFor(3.0f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 0);
    SaveScore::Instance().SetPopUp(SaveScore::PopUpState::NoPopUp);
    RunFor(2.1f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 1);
}

TEST_F(Penalties, OnlyBrakingBetweenTheLimitsFillsTheBrakeWatch) {
    PlayThreeStops();
    // One second of each reading, from an empty watch.
    struct Row {
        float reading;
        float after; // the accumulator after the second, or -1 when a hard brake is booked
    };
    // The watch gains the reading times the frame time, so 0.5 held for a second gives 0.5, while
    // 1.0 and 1.9 reach the limit within that second. Readings of 0.3 and below, or of 2.0 and
    // above, add nothing.
    const Row rows[] = {{0.3f, 0.0f}, {2.0f, 0.0f},  {100.0f, 0.0f}, {0.0f, 0.0f},
                        {0.5f, 0.5f}, {1.0f, -1.0f}, {1.9f, -1.0f}};
    for (const Row& row : rows) {
        handler->brakeLevel = 0.0f;
        // The flag blocks further bookings while it is set, so it has to be cleared along with the
        // level; otherwise the 1.9 row would book nothing after the 1.0 row.
        handler->brakePenaltyReceived = false;
        const int mistakes = handler->totalAmountOfMistakes;
        for (int frame = 0; frame < 60; ++frame) {
            handler->UpdateBrake(row.reading);
        }
        if (row.after < 0.0f) {
            EXPECT_EQ(handler->totalAmountOfMistakes, mistakes + 1) << row.reading;
            EXPECT_TRUE(handler->brakePenaltyReceived);
        } else {
            EXPECT_EQ(handler->totalAmountOfMistakes, mistakes) << row.reading;
            EXPECT_NEAR(handler->brakeLevel, row.after, 1e-4f) << row.reading;
        }
    }
    EXPECT_EQ(popUp->displayEventText->GetText(), "Hard Brake!");

    // Braking on after a hard brake books nothing more until the watch has emptied.
    const int mistakes = handler->totalAmountOfMistakes;
    // Two more seconds of a reading that books within one second when the flag is clear.
    for (int frame = 0; frame < 120; ++frame) {
        handler->UpdateBrake(1.0f);
    }
    EXPECT_EQ(handler->totalAmountOfMistakes, mistakes);
    // A third of a second without braking lowers the watch but does not empty it, and the flag is
    // held until it is empty.
    for (int frame = 0; frame < 20; ++frame) {
        handler->UpdateBrake(0.0f);
    }
    EXPECT_TRUE(handler->brakePenaltyReceived) << "not yet empty";
    for (int frame = 0; frame < 60 * 5; ++frame) {
        handler->UpdateBrake(0.0f);
    }
    EXPECT_FALSE(handler->brakePenaltyReceived);
    // The comparison is exact because draining has to stop at 0; a watch that ran on below it
    // would book the next hard brake late.
    EXPECT_EQ(handler->brakeLevel, 0.0f);
    for (int frame = 0; frame < 60; ++frame) {
        handler->UpdateBrake(1.0f);
    }
    EXPECT_EQ(handler->totalAmountOfMistakes, mistakes + 1);
}

TEST_F(Penalties, SlammingTheBrakesOfTheDrivenBusIsOneHardBrake) {
    PlayThreeStops();
    DriveAway();
    gas->SetHeld(true);
    RunFor(6.0f);
    gas->SetHeld(false);
    // Asserted, because braking from a low speed or with a mistake already booked would say
    // nothing about the count below.
    ASSERT_GT(Car().speed, 20.0f);
    ASSERT_EQ(handler->totalAmountOfMistakes, 0);
    brake->SetHeld(true);
    RunFor(2.0f);
    brake->SetHeld(false);
    // The brake is held for two seconds, yet the flag keeps it to one booking, of 30 gold and 5
    // happiness.
    EXPECT_EQ(handler->totalAmountOfMistakes, 1);
    EXPECT_FLOAT_EQ(handler->totalPenaltyAmount, 30.0f);
    EXPECT_FLOAT_EQ(handler->currentHappiness, 45.0f);

    // The frozen bus of a boarding reads 100, which is no braking.
    DockAt(1);
    OpenDoors();
    RunFor(3.0f);
    EXPECT_EQ(handler->totalAmountOfMistakes, 1);
}

TEST_F(Penalties, ThePopUpGrowsStaysAndVanishesAndANewEventRestartsIt) {
    PlayThreeStops();
    // With scales from 0 to 1, the local scale reads directly as the share of the growth that is
    // done.
    popUp->startScale = 0.0f;
    popUp->endScale = 1.0f;
    ASSERT_FLOAT_EQ(popUp->baseTransitionTimer, 0.5f);
    ASSERT_FLOAT_EQ(popUp->baseStayInScreenTimer, 1.5f);
    engine::Text& words = *popUp->displayEventText.Get();
    engine::Text& amount = *popUp->penaltyRewardText.Get();
    EXPECT_EQ(words.GetTransform().LocalScale(), Vector3::Zero) << "hidden until something is booked";

    handler->RewardPlayer(5.0f, 25.0f, "Arrived in time!");
    EXPECT_EQ(words.GetText(), "Arrived in time!");
    EXPECT_EQ(amount.GetText(), "+25 Gold");
    EXPECT_EQ(amount.GetColor(), popUp->rewardColor);
    EXPECT_EQ(words.GetColor(), popUp->rewardColor);
    EXPECT_EQ(amount.GetTransform().LocalPosition(), (Vector3{0.0f, 40.0f, 0.0f})) << "from the words' place";
    RunFor(0.25f);
    // Half of the 0.5 second transition has passed, so the scale is near 0.5 and the amount is
    // midway between 40 and 100, at 70.
    EXPECT_NEAR(words.GetTransform().LocalScale().x, 0.5f, 0.02f);
    EXPECT_NEAR(amount.GetTransform().LocalPosition().y, 70.0f, 1.5f);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(amount.GetTransform().LocalScale().y, 1.0f);
    EXPECT_FLOAT_EQ(amount.GetTransform().LocalPosition().y, 100.0f) << "to its own place";
    // This makes 1.55 seconds of the 2 that growing and staying take together.
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(words.GetTransform().LocalScale().z, 1.0f) << "still staying";

    RedLight();
    EXPECT_EQ(words.GetText(), "Red Light!");
    EXPECT_EQ(amount.GetText(), "-50 Gold");
    EXPECT_EQ(amount.GetColor(), popUp->penaltyColor);
    EXPECT_EQ(words.GetTransform().LocalScale(), Vector3::Zero) << "the new appearance starts over";
    // At 1.9 seconds after the red light the text is still up, and the 0.2 that follow pass the
    // full 2 seconds. Had the timers run on from the first event, it would have vanished after
    // about 0.45.
    RunFor(0.5f + 1.4f);
    EXPECT_FLOAT_EQ(words.GetTransform().LocalScale().x, 1.0f);
    RunFor(0.2f);
    EXPECT_EQ(words.GetTransform().LocalScale(), Vector3::Zero);
    EXPECT_EQ(amount.GetTransform().LocalScale(), Vector3::Zero);

    // Text and colour go by the gold alone: 0 gets no plus sign and the reward colour, although
    // happiness is lost.
    handler->RewardPlayer(-1.0f, 0.0f, "Nothing");
    EXPECT_EQ(amount.GetText(), "0 Gold");
    EXPECT_EQ(amount.GetColor(), popUp->rewardColor);
    popUp->Reset();
    EXPECT_EQ(words.GetTransform().LocalScale(), Vector3::Zero);
    RunFor(1.0f);
    EXPECT_EQ(words.GetTransform().LocalScale(), Vector3::Zero) << "a reset shows nothing";
}

TEST_F(Penalties, APopUpTextGoneMissingIsReportedAndFoundAgainByName) {
    PlayThreeStops();
    engine::Text* amount = popUp->penaltyRewardText.Get();
    // Only the reference is cleared and the text object lives on, so the next booking can find the
    // same object and still write the amount.
    popUp->penaltyRewardText = nullptr;
    RedLight();
    EXPECT_EQ(
        log.Count(
            engine::LogLevel::Error,
            "Could not find one of the popuptext. Dispay text is: Event Text Penalty Reward Text is: ."),
        1);
    EXPECT_EQ(popUp->penaltyRewardText.Get(), amount);
    EXPECT_EQ(amount->GetText(), "-50 Gold");
}

} // namespace
