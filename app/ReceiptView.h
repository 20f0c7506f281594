/** @file ReceiptView.h The receipt of the level just played, on the result screens: a button opens a list of
 * every penalty and reward with what was measured, scrolled a row at a time, each booking with a button that
 * plays its moment again. */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class LevelHandler;
namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace kestrova {

// Sits on its sheet, which it shows over the result screen when opened and hides when closed. Each booking
// is two rows: when, what and the gold; then what was measured. The arrows (buttons, the arrow keys or the
// menu actions) scroll a row; the sheet shows the fares and the gold paid at its end. "Watch" beside a
// booking opens the run's replay from that booking, in a window of its own; what came of it is said on the
// sheet.
class ReceiptView : public engine::Behaviour {
public:
    static constexpr int kRows = 10;

    ReceiptView() = default;
    ReceiptView(const ReceiptView&) = default;

    // Builds the sheet on `canvas` (hidden) and an opening button named `buttonName` on `opener`.
    static ReceiptView* Build(engine::GameObject* canvas, engine::GameObject* opener,
                              const std::string& buttonName, LevelHandler* level);

    // Reads the level's receipt and shows the sheet from its top; Close hides it.
    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    // Moves the list by `rows` (negative: up), kept within the list.
    void Scroll(int rows);
    // The rows of text the sheet holds, from the top, and the first one shown.
    const std::vector<std::string>& Rows() const { return rows_; }
    int FirstShown() const { return first_; }
    // Opens the kept run from the receipt line `line` (from 1); what came of it is shown in `notice`.
    void Watch(int line);
    // The booking (from 1) whose moment the Watch button at visible row `row` plays, or 0 for none.
    int BookingAtRow(int row) const;

    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<LevelHandler> level;
    engine::Handle<engine::GameObject> sheet;
    engine::Handle<engine::Text> heading;
    std::vector<engine::Handle<engine::Text>> lines;
    // One per row, shown beside the rows that begin a booking.
    std::vector<engine::Handle<engine::GameObject>> watchButtons;
    engine::Handle<engine::Text> notice;

private:
    void Show();

    std::vector<std::string> rows_;
    // By row of rows_: the booking (from 1) it begins, or 0.
    std::vector<int> bookingOfRow_;
    int first_ = 0;
    bool open_ = false;
};

} // namespace kestrova
