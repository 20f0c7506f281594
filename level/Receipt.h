/** @file Receipt.h Every penalty and reward of one level run, with what was measured and when, and how they
 * and the fares make the gold paid. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One booking, as the level handler made it.
struct ReceiptLine {
    enum class Kind : std::uint8_t { RedLight, HardBrake, OutOfTime, InTime, Other };

    Kind kind = Kind::Other;
    // Frames since the run began (its set-up is frame 0), and the game seconds since then.
    std::int64_t frame = 0;
    float seconds = 0.0f;
    // Signed: a penalty is negative. Happiness is booked alongside the gold.
    float gold = 0.0f;
    float happiness = 0.0f;
    // The pop-up's words ("Red Light!") and what was measured, in a player's words.
    std::string what;
    std::string measured;
};

// Kept by the level handler for the run in play; a restart starts a new one. Once the level is paid,
// `finished` is set with the fares and the total, and the lines with the fares add up to `goldPaid` exactly
// as the payment was computed: fares x multiplier - penalties + rewards, truncated toward zero, never below
// 0.
class Receipt {
public:
    // Empties the receipt for a new run; the lines' memory is kept for the next run's bookings.
    void Clear();
    // Clear(), and room kept for `bookings` lines with their words, so that booking during play takes nothing
    // from the heap.
    void Prepare(std::size_t bookings);
    void Book(ReceiptLine line);
    // A blank line booked at the end, made from the room kept where there is some; its words are assigned in
    // place.
    ReceiptLine& NewLine();

    // An amount of gold as the level shows and pays it: truncated toward zero, kept within int, 0 for NaN.
    // The level and its receipt both use it, so the receipt's total is the payment to the coin.
    static int TruncatedGold(float gold);

    // The gold the lines and fares come to, computed as the level's payment is; 0 before the level is paid.
    int Total() const;
    // The readable receipt: a heading, one numbered line per booking, the fares, the total.
    std::vector<std::string> Text() const;
    // One booking as Text() shows it, numbered from 1.
    static std::string LineText(int number, const ReceiptLine& line);

    std::vector<ReceiptLine> lines;
    bool finished = false;
    int passengers = 0;
    int fare = 0;
    float multiplier = 1.0f;
    int goldPaid = 0;
    // A driving assist shaped the controls at some step of the run.
    bool assistOn = false;

private:
    // Blank lines whose words keep their memory, handed out by NewLine().
    std::vector<ReceiptLine> spare_;
};
