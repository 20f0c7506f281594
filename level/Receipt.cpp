/** @file Receipt.cpp */
#include "level/Receipt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {
// Keeps one run's bookings and turns them into a total and readable lines. Prepare stocks blank
// lines, NewLine takes from that stock, Book appends a line made elsewhere, and Clear returns the
// used lines to the stock. Text and Total read the bookings back, passing line amounts, fares and
// total through TruncatedGold so that they round alike.
std::string Clock(float seconds) {
    const int whole = static_cast<int>(std::max(seconds, 0.0f));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", whole / 60, whole % 60,
                  static_cast<int>((std::max(seconds, 0.0f) - static_cast<float>(whole)) * 10.0f) % 10);
    return text;
}

// The sign is printed for gains too: 12.9 gives "+12", -3.7 gives "-3".
std::string Amount(float gold) {
    char text[32];
    std::snprintf(text, sizeof text, "%+d", Receipt::TruncatedGold(gold));
    return text;
}

} // namespace

int Receipt::TruncatedGold(float gold) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(gold)) {
        return 0;
    }
    const float truncated = std::trunc(gold);
    // As a float the largest int rounds up to 2147483648, one past the int range, so a value equal
    // to it must be caught here as well.
    if (truncated >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (truncated <= static_cast<float>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(truncated);
}

namespace {
// Longer than any pop-up's words and any measurement the level writes, with a late arrival added to it.
constexpr std::size_t kWordsRoom = 32;
constexpr std::size_t kMeasuredRoom = 256;
} // namespace

void Receipt::Clear() {
    std::vector<ReceiptLine> kept = std::move(lines);
    // Both lists are moved out first, since assigning a fresh Receipt would release their strings.
    std::vector<ReceiptLine> spare = std::move(spare_);
    *this = Receipt();
    for (ReceiptLine& line : kept) {
        // Clearing a string drops its characters but leaves its capacity for the next booking.
        line.what.clear();
        line.measured.clear();
        spare.push_back(std::move(line));
    }
    kept.clear();
    // The emptied vector goes back so that `lines` keeps its own capacity too.
    lines = std::move(kept);
    spare_ = std::move(spare);
}

void Receipt::Prepare(std::size_t bookings) {
    Clear();
    lines.reserve(bookings);
    spare_.reserve(bookings);
    // Clear has already returned the last run's lines to the stock, so only the shortfall is made:
    // with 5 spare and 8 wanted, 3 lines.
    while (spare_.size() < bookings) {
        ReceiptLine line;
        line.what.reserve(kWordsRoom);
        line.measured.reserve(kMeasuredRoom);
        spare_.push_back(std::move(line));
    }
}

ReceiptLine& Receipt::NewLine() {
    // With the stock used up, booking still works but may allocate. The returned reference holds
    // only until `lines` next reallocates or is cleared.
    if (spare_.empty()) {
        return lines.emplace_back();
    }
    ReceiptLine& line = lines.emplace_back(std::move(spare_.back()));
    spare_.pop_back();
    line.what.clear();
    line.measured.clear();
    line.kind = ReceiptLine::Kind::Other;
    line.frame = 0;
    line.seconds = 0.0f;
    line.gold = 0.0f;
    line.happiness = 0.0f;
    return line;
}

void Receipt::Book(ReceiptLine line) {
    lines.push_back(std::move(line));
}

int Receipt::Total() const {
    if (!finished) {
        return 0;
    }
    // Penalties and rewards summed apart, in booking order, as the level handler sums them.
    float penalties = 0.0f;
    float rewards = 0.0f;
    for (const ReceiptLine& line : lines) {
        if (line.gold < 0.0f) {
            penalties += -line.gold;
        } else {
            rewards += line.gold;
        }
    }
    const float fares = static_cast<float>(passengers) * static_cast<float>(fare);
    // Truncation comes once, after the whole sum: 10 passengers at 5 gold x 1.5 make 75, less 20
    // in penalties plus 5.5 in rewards is 60.5, so 60 is paid.
    return std::max(TruncatedGold(fares * multiplier - penalties + rewards), 0);
}

std::string Receipt::LineText(int number, const ReceiptLine& line) {
    std::string text = std::to_string(number) + ". " + Clock(line.seconds) + " (frame " +
                       std::to_string(line.frame) + ")  " + line.what + "  " + Amount(line.gold) + " gold";
    if (!line.measured.empty()) {
        text += ": " + line.measured;
    }
    return text;
}

std::vector<std::string> Receipt::Text() const {
    std::vector<std::string> text;
    text.reserve(lines.size() + 4);
    if (lines.empty()) {
        text.emplace_back("No penalties or rewards were booked.");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text.push_back(LineText(static_cast<int>(i) + 1, lines[i]));
    }
    if (finished) {
        char fares[160];
        std::snprintf(fares, sizeof fares, "Fares: %d passengers x %d gold x %.2f happiness = %d gold",
                      passengers, fare, static_cast<double>(multiplier),
                      TruncatedGold(static_cast<float>(passengers) * static_cast<float>(fare) * multiplier));
        text.emplace_back(fares);
        // The recomputed total is printed only when it differs from the stored payment, so a
        // disagreement shows in the text.
        text.push_back("Gold paid: " + std::to_string(goldPaid) +
                       (Total() == goldPaid ? "" : " (the lines make " + std::to_string(Total()) + ")"));
    } else {
        text.emplace_back("The level was not finished: nothing was paid.");
    }
    if (assistOn) {
        text.emplace_back("The one-thumb driving assist was on.");
    }
    return text;
}
