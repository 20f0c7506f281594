/** @file ReceiptTest.cpp The level's receipt: each booking with what it measured and its frame, and lines
 * that add up to the gold paid. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ThroughRedLightEvent.h"
#include "level/Receipt.h"
#include "tests/level/LevelFixture.h"

namespace {

using level_testing::LevelTest;

// Checks the receipt first on objects filled by hand, then on the one the level handler keeps
// while a level is played. The hand-made cases compare total, text and cleared lines with worked
// numbers. They use Booked, which sets only a line's gold and title, so they do not depend on how
// the handler measures anything. The played level books two penalties in a known order and
// finishes, after which the lines must add up to the handler's own sums and to the money gained.
ReceiptLine Booked(float gold) {
    ReceiptLine line;
    line.gold = gold;
    line.what = gold < 0.0f ? "Red Light!" : "Arrived in time!";
    return line;
}

TEST(Receipt, LinesAndFaresAddUpAsTheLevelPays) {
    struct Row {
        const char* shows;
        int passengers, fare;
        float multiplier;
        std::vector<float> bookings;
        int paid;
    };
    // Worked through: 7 passengers at 100 times 1.2 make 840, and the bookings add 20, giving 860.
    // For the cut fraction, 3 * 33 * 1.25 is 123.75, which counts as 123, and the penalty of 10
    // leaves 113. In the fourth row 100 - 120 would be -20, so the total stops at 0.
    const std::vector<Row> rows = {
        {"fares alone, times the band", 3, 100, 1.5f, {}, 450},
        {"penalties and rewards on top of the fares", 7, 100, 1.2f, {30.0f, -20.0f, -20.0f, 30.0f}, 860},
        {"the fraction of the fares is cut, not rounded", 3, 33, 1.25f, {-10.0f}, 113},
        {"more penalties than fares pay nothing, never less", 1, 100, 1.0f, {-40.0f, -40.0f, -40.0f}, 0},
        {"no passengers, only a reward", 0, 100, 1.0f, {25.0f}, 25},
    };
    for (const Row& row : rows) {
        Receipt receipt;
        for (float gold : row.bookings) {
            receipt.Book(Booked(gold));
        }
        receipt.finished = true;
        receipt.passengers = row.passengers;
        receipt.fare = row.fare;
        receipt.multiplier = row.multiplier;
        receipt.goldPaid = row.paid;
        EXPECT_EQ(receipt.Total(), row.paid) << row.shows;
        const std::vector<std::string> text = receipt.Text();
        // Without bookings one line still stands in their place, and two more follow in either
        // case: four bookings give six lines, none gives three.
        EXPECT_EQ(text.size(), (row.bookings.empty() ? 1 : row.bookings.size()) + 2) << row.shows;
        EXPECT_EQ(text.back(), "Gold paid: " + std::to_string(row.paid)) << row.shows;
    }
    // Here finished keeps its default, so the total is 0 because nothing was paid, not because the
    // penalty outweighed the fares.
    Receipt unpaid;
    unpaid.Book(Booked(-20.0f));
    EXPECT_EQ(unpaid.Total(), 0) << "a run not finished paid nothing";
    EXPECT_EQ(unpaid.Text().back(), "The level was not finished: nothing was paid.");
}

TEST(Receipt, ANewRunsLinesCarryNothingOfTheLastRun) {
    Receipt receipt;
    receipt.Prepare(2);
    for (int i = 0; i < 3; ++i) { // one line more than the room kept
        ReceiptLine& line = receipt.NewLine();
        line.kind = ReceiptLine::Kind::HardBrake;
        line.frame = 100 + i;
        line.gold = -10.0f;
        line.what.assign("Hard Brake!");
        // Every field checked below gets a value other than its default, and the text is long, so
        // anything left over from this run would show.
        line.measured.assign(std::string(180, 'x'));
    }
    receipt.finished = true;
    receipt.goldPaid = 5;
    receipt.Prepare(2);
    EXPECT_TRUE(receipt.lines.empty());
    EXPECT_FALSE(receipt.finished);
    EXPECT_EQ(receipt.goldPaid, 0);
    // One line more than the last run used, so both places used before and a new one are checked.
    for (int i = 0; i < 4; ++i) {
        const ReceiptLine& line = receipt.NewLine();
        EXPECT_EQ(line.kind, ReceiptLine::Kind::Other) << i;
        EXPECT_EQ(line.frame, 0) << i;
        EXPECT_EQ(line.gold, 0.0f) << i;
        EXPECT_TRUE(line.what.empty()) << i;
        EXPECT_TRUE(line.measured.empty()) << i;
    }
    EXPECT_EQ(receipt.lines.size(), 4u);
}

class LevelReceipt : public LevelTest {};

TEST_F(LevelReceipt, EveryBookingIsKeptWithWhatItMeasuredAndTheGoldPaidMatches) {
    // One level of three stops without passengers. Only the middle stop's two seconds are short
    // enough to run out.
    MakePacks({{{{0, 60.0f}, {0, 2.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    // Read before anything is booked, so the difference at the end is what this level paid.
    const int moneyBefore = Money();
    ThroughRedLightEvent red;
    Tarnwick::Events::EventSystem::Instance().Raise(red);
    RunFor(2.5f); // the second stop's two seconds run out
    ServeStop(1);
    ServeStop(2);
    ASSERT_EQ(handler->CurrentLevelState(), LevelHandler::LevelState::FinishedLevel);

    const Receipt& receipt = handler->receipt;
    // The two penalties come first and at least one more line follows. The checks below index the
    // first two, so a shorter receipt must end the test here.
    ASSERT_GE(receipt.lines.size(), 3u);
    struct Expected {
        ReceiptLine::Kind kind;
        const char* what;
        const char* measures;
    };
    const std::vector<Expected> expected = {
        {ReceiptLine::Kind::RedLight, "Red Light!", "km/h"},
        {ReceiptLine::Kind::OutOfTime, "Out of time!", "s allowed for the way to"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(receipt.lines[i].kind, expected[i].kind) << i;
        EXPECT_EQ(receipt.lines[i].what, expected[i].what) << i;
        EXPECT_NE(receipt.lines[i].measured.find(expected[i].measures), std::string::npos)
            << receipt.lines[i].measured;
    }
    EXPECT_NE(receipt.lines[1].measured.find("arrived"), std::string::npos)
        << "the late stop's line says how late the bus came: " << receipt.lines[1].measured;
    EXPECT_GT(receipt.lines[1].frame, receipt.lines[0].frame) << "each line keeps the frame it was booked in";
    float penalties = 0.0f;
    float rewards = 0.0f;
    // The handler keeps both sums as positive amounts, so a line of -20 adds 20 to the penalties.
    for (const ReceiptLine& line : receipt.lines) {
        (line.gold < 0.0f ? penalties : rewards) += line.gold < 0.0f ? -line.gold : line.gold;
    }
    EXPECT_FLOAT_EQ(penalties, handler->totalPenaltyAmount);
    EXPECT_FLOAT_EQ(rewards, handler->totalGoldBonusAmount);
    EXPECT_TRUE(receipt.finished);
    EXPECT_EQ(receipt.Total(), receipt.goldPaid);
    EXPECT_EQ(receipt.goldPaid, Money() - moneyBefore);
}

} // namespace
