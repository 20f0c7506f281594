/** @file ReceiptView.cpp */
#include "app/ReceiptView.h"

#include <algorithm>
#include <cstdio>

#include "app/ControlBindings.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayWatcher.h"
#include "app/UiKit.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/ProcessLauncher.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LevelHandler.h"

namespace kestrova {

namespace {

// Shows a level's receipt as a scrolling sheet of text rows and lets a single booking be replayed.
// Build makes the hidden sheet and ties its buttons to the view; Open turns the receipt into rows_
// and fills bookingOfRow_ in step, then Show paints the rows from first_ on. Scroll moves first_
// and paints again, and a Watch button asks BookingAtRow which booking its row holds at that
// moment. rows_ and bookingOfRow_ must grow together, because one index serves both.
const engine::Color kSheet{0.08f, 0.09f, 0.12f, 1.0f};
const engine::Color kHeadingRow{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kMeasuredRow{0.78f, 0.82f, 0.9f, 1.0f};
const engine::Color kPenaltyRow{1.0f, 0.55f, 0.5f, 1.0f};
const engine::Color kRewardRow{0.55f, 0.95f, 0.55f, 1.0f};
const engine::Color kGoldRow{1.0f, 0.85f, 0.0f, 1.0f};

// Drops fractions and shows negative times as 0:00. Minutes are not carried into hours: 75.9 gives
// 1:15 and 3700 gives 61:40.
std::string Clock(float seconds) {
    const float shown = std::max(seconds, 0.0f);
    const int whole = static_cast<int>(shown);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

} // namespace

// Everything is created once here, and later calls only change texts, colours and visibility. The
// button that opens the sheet goes on the opener, not on the sheet, which is inactive until Open
// runs.
ReceiptView* ReceiptView::Build(engine::GameObject* canvas, engine::GameObject* opener,
                                const std::string& buttonName, LevelHandler* level) {
    engine::GameObject* sheet = UiKit::Fill("Receipt Sheet", canvas);
    auto* shade = sheet->AddComponent<engine::Image>();
    shade->SetColor({0.0f, 0.0f, 0.0f, 0.6f});
    // The shade is a target for taps too, so a tap beside the paper lands on it and not on what
    // lies behind the sheet.
    shade->SetRaycastTarget(true);
    engine::GameObject* paper = UiKit::Node("Receipt Paper", sheet, {{0.0f, 0.0f}, {1500.0f, 960.0f}});
    auto* backing = paper->AddComponent<engine::Image>();
    backing->SetColor(kSheet);
    backing->SetRaycastTarget(true);
    auto* view = sheet->AddComponent<ReceiptView>();
    view->level = level;
    view->sheet = sheet;
    view->heading = UiKit::Label("Receipt Heading", paper, "Receipt", {{0.0f, 410.0f}, {1400.0f, 90.0f}}, 56);
    for (int row = 0; row < kRows; ++row) {
        // Rows are 66 apart and 64 high, which leaves a gap of 2: row 0 sits at y 320 and row 3 at
        // 122. The Watch button below uses the same step, so it stays level with its text.
        engine::Text* text =
            UiKit::Label("Receipt Row " + std::to_string(row), paper, "",
                         {{-40.0f, 320.0f - 66.0f * static_cast<float>(row)}, {1340.0f, 64.0f}}, 34);
        text->SetAlignment(engine::TextAnchor::MiddleLeft);
        view->lines.emplace_back(text);
        engine::Button* watch =
            UiKit::Button("Receipt Watch " + std::to_string(row), paper, "Watch",
                          {{520.0f, 320.0f - 66.0f * static_cast<float>(row)}, {180.0f, 62.0f}});
        // Captures the row on screen, not a booking, so after scrolling the same button plays
        // whatever booking its row now shows.
        watch->AddClickListener(view, [view, row] { view->Watch(view->BookingAtRow(row)); });
        // Hidden until Show finds a booking in this row and replays available.
        watch->GetGameObject().SetActive(false);
        view->watchButtons.emplace_back(&watch->GetGameObject());
    }
    engine::Text* notice = UiKit::Label("Receipt Notice", paper, "", {{0.0f, -330.0f}, {1400.0f, 56.0f}}, 30);
    notice->SetColor(kMeasuredRow);
    view->notice = notice;
    engine::Button* up = UiKit::Button("Receipt Up", paper, "Up", {{690.0f, 250.0f}, {100.0f, 150.0f}});
    up->AddClickListener(view, [view] { view->Scroll(-2); });
    engine::Button* down =
        UiKit::Button("Receipt Down", paper, "Down", {{690.0f, -130.0f}, {100.0f, 150.0f}});
    down->AddClickListener(view, [view] { view->Scroll(2); });
    engine::Button* close =
        UiKit::Button("Receipt Close", paper, "Close", {{0.0f, -410.0f}, {360.0f, 100.0f}});
    close->AddClickListener(view, [view] { view->Close(); });
    engine::Button* open = UiKit::Button(buttonName, opener, "Receipt", {{760.0f, 420.0f}, {320.0f, 100.0f}});
    open->AddClickListener(view, [view] { view->Open(); });
    sheet->SetActive(false);
    return view;
}

void ReceiptView::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(level, sheet, heading, lines, watchButtons, notice);
}

// Rebuilds the rows from the level on each opening, so bookings added since the last one appear.
// Without a level there are no rows, the heading keeps its old text, and Show blanks the sheet.
void ReceiptView::Open() {
    rows_.clear();
    bookingOfRow_.clear();
    const LevelHandler* played = level.Get();
    if (played != nullptr) {
        const Receipt& receipt = played->receipt;
        for (std::size_t i = 0; i < receipt.lines.size(); ++i) {
            const ReceiptLine& line = receipt.lines[i];
            char head[200];
            // Gives for example "3.  1:15  Late  -20 gold". Show picks the colour from this text,
            // by the early full stop, the forced sign and the word gold, so a change of format
            // here must be matched there.
            std::snprintf(head, sizeof head, "%zu.  %s  %s  %+d gold", i + 1, Clock(line.seconds).c_str(),
                          line.what.c_str(), static_cast<int>(line.gold));
            rows_.emplace_back(head);
            // Numbered from 1, because 0 marks a row without a booking. Each booking fills two
            // rows, this one and its measurement: booking 1 has rows 0 and 1, booking 2 rows 2 and
            // 3.
            bookingOfRow_.push_back(static_cast<int>(i) + 1);
            // Show knows a measurement by these six leading spaces.
            rows_.push_back("      " + (line.measured.empty() ? std::string("nothing more was measured")
                                                              : line.measured));
            bookingOfRow_.push_back(0);
        }
        // With no bookings the loop below starts at 0 and shows the whole text.
        const std::vector<std::string> text = receipt.Text();
        // After the numbered lines come the fares, the gold and the assist, as the printed receipt has them.
        for (std::size_t i = receipt.lines.empty() ? 0 : receipt.lines.size(); i < text.size(); ++i) {
            rows_.push_back(text[i]);
            bookingOfRow_.push_back(0);
        }
        if (engine::Text* title = heading.Get()) {
            title->SetText("Receipt: " + std::to_string(receipt.lines.size()) +
                           (receipt.lines.size() == 1 ? " booking" : " bookings"));
        }
    }
    first_ = 0;
    open_ = true;
    if (engine::Text* said = notice.Get()) {
        // The hint appears only if the first row is a booking, which means there is at least one
        // to watch. Testing rows_ for empty comes first because front() must not be called on an
        // empty list.
        said->SetText(ReplayWatcher::Instance().Available() && !rows_.empty() && bookingOfRow_.front() != 0
                          ? "Watch plays a booking's moment again, in a window of its own."
                          : "");
    }
    if (engine::GameObject* shown = sheet.Get()) {
        shown->SetActive(true);
    }
    Show();
}

void ReceiptView::Close() {
    open_ = false;
    if (engine::GameObject* shown = sheet.Get()) {
        shown->SetActive(false);
    }
}

void ReceiptView::Scroll(int rows) {
    // The last start that still fills the sheet, or 0 when all rows fit. With five rows more than
    // fit, last is 5, so a step of 2 from row 4 stops at 5 instead of 6.
    const int last = std::max(static_cast<int>(rows_.size()) - kRows, 0);
    first_ = std::clamp(first_ + rows, 0, last);
    Show();
}

// Translates a row on screen into a booking number: with first_ at 2, row 0 reads entry 2, which
// is booking 2. Rows off the sheet or past the end give 0, the same as rows that are not bookings.
int ReceiptView::BookingAtRow(int row) const {
    const int at = first_ + row;
    return row >= 0 && row < kRows && at >= 0 && at < static_cast<int>(bookingOfRow_.size())
               ? bookingOfRow_[static_cast<std::size_t>(at)]
               : 0;
}

void ReceiptView::Watch(int line) {
    // Booking numbers start at 1, so a click on a row without one ends here.
    if (line <= 0) {
        return;
    }
    // The run on this sheet is the last one the recorder kept, or the replay being played.
    ReplayWatcher& watcher = ReplayWatcher::Instance();
    const ReplayRecorder* recorder = engine::World::Current().FindObjectOfType<ReplayRecorder>();
    const std::filesystem::path kept = recorder != nullptr ? recorder->LastSaved() : watcher.Replaying();
    std::string problem;
    // The outcome replaces the hint on the sheet: the booking's number if the replay opened, or
    // else the problem text.
    const bool opened = watcher.Watch(kept, line, problem);
    if (engine::Text* said = notice.Get()) {
        said->SetText(opened ? "Booking " + std::to_string(line) + " plays again in a new window." : problem);
    }
}

// Paints all kRows rows each time, so rows past the end of the list are cleared of what they
// showed before scrolling.
void ReceiptView::Show() {
    const bool watchable = ReplayWatcher::Instance().Available();
    for (int row = 0; row < kRows; ++row) {
        if (engine::GameObject* watch = row < static_cast<int>(watchButtons.size())
                                            ? watchButtons[static_cast<std::size_t>(row)].Get()
                                            : nullptr) {
            watch->SetActive(watchable && BookingAtRow(row) != 0);
        }
        engine::Text* text = lines[static_cast<std::size_t>(row)].Get();
        if (text == nullptr) {
            continue;
        }
        const int at = first_ + row;
        const bool filled = at < static_cast<int>(rows_.size());
        // One branch is an element and the other a temporary, so the result is a copy that lives
        // as long as the reference; changing it would not change rows_.
        const std::string& shown = filled ? rows_[static_cast<std::size_t>(at)] : std::string();
        text->SetText(shown);
        engine::Color color = kHeadingRow;
        if (shown.rfind("      ", 0) == 0) {
            // The full stop must be among the first four characters, which holds for booking
            // numbers up to 999; text without one gives npos and fails the test. Thus a summary
            // line with no early full stop is not coloured as a booking.
            color = kMeasuredRow;
        } else if (shown.find(" -") != std::string::npos && shown.find("gold") != std::string::npos &&
                   shown.find('.') < 4) {
            // Reached by a line such as "3.  1:15  Late  -20 gold".
            color = kPenaltyRow;
        } else if (shown.find(" +") != std::string::npos && shown.find('.') < 4) {
            // A booking of zero gold also lands here, because its sign is printed as +0.
            color = kRewardRow;
        } else if (shown.rfind("Gold paid", 0) == 0) {
            color = kGoldRow;
        }
        text->SetColor(color);
    }
}

void ReceiptView::OnFrame() {
    // Replays watched from here are collected once they end; with none started this asks the system nothing.
    (void)engine::ProcessLauncher::Collect();
    if (!open_) {
        return;
    }
    // Takes one action a frame, with down before up and up before closing. The step of 2 matches
    // the two rows of a booking, so a booking stays together with its measurement.
    if (engine::Input::KeyPressed(engine::Key::Down) ||
        engine::Input::ActionPressed(ControlActions::kMenuDown)) {
        Scroll(2);
    } else if (engine::Input::KeyPressed(engine::Key::Up) ||
               engine::Input::ActionPressed(ControlActions::kMenuUp)) {
        Scroll(-2);
    } else if (engine::Input::KeyPressed(engine::Key::Escape) ||
               engine::Input::KeyPressed(engine::Key::Back)) {
        Close();
    }
}

} // namespace kestrova
