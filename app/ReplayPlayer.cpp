/** @file ReplayPlayer.cpp */
#include "app/ReplayPlayer.h"

#include <bit>
#include <cstdio>
#include <vector>

#include "app/ReplayRecorder.h"
#include "core/Constants.h"
#include "core/EventSystem.h"
#include "core/RequestSwitchPanelEvent.h"
#include "customization/CustomizationManager.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "flow/GameManager.h"
#include "level/Level.h"
#include "level/LevelHandler.h"
#include "level/LevelPack.h"

namespace kestrova {

namespace {

// Feeds a recorded run back into the live game and judges the outcome. FrameSeconds picks each
// frame's length and presses the back key before the frame; OnRunStart puts seed, garage and
// clocks in place and sets playing_; after that Adjust gives out controls by step count, and
// OnFrame makes clicks and compares checks by run frame. The cursors into the recorded lists only
// move forward within a run, so the records must be in rising order. A run ends through OnRunEnd
// or when the frame times run out, and both lead to Report.
constexpr float kMenuFrameSeconds = 1.0f / 60.0f;
// Real time starts this many frames (at 60 a second) before the chosen line's moment.
constexpr std::int64_t kLeadInFrames = 180;

std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(seconds));
    return text;
}

// Gold is compared by its bits, so no rounding difference passes: 10.0 and the next float above it
// make different lines.
bool SameLine(const ReceiptLine& a, const ReceiptLine& b) {
    return a.frame == b.frame &&
           std::bit_cast<std::uint32_t>(a.gold) == std::bit_cast<std::uint32_t>(b.gold) && a.what == b.what &&
           a.measured == b.measured;
}

} // namespace

ReplayPlayer::~ReplayPlayer() {
    engine::ControlStage::Remove(this);
}

// Has to come before a run ends, since Report writes through out_ without testing it.
void ReplayPlayer::Configure(ReplayRecord record, std::ostream& out, int fromLine) {
    record_ = std::move(record);
    out_ = &out;
    fromLine_ = fromLine;
}

void ReplayPlayer::OnActivated() {
    engine::ControlStage::Add(this, engine::ControlStage::kReplay);
    LevelHandler::SetRunObserver(this);
}

void ReplayPlayer::OnDeactivated() {
    engine::ControlStage::Remove(this);
    LevelHandler::SetRunObserver(nullptr);
}

void ReplayPlayer::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(level_);
}

std::int64_t ReplayPlayer::RealTimeFrom() const {
    if (fromLine_ < 1 || static_cast<std::size_t>(fromLine_) > record_.receipt.lines.size()) {
        return 0;
    }
    return std::max<std::int64_t>(
        record_.receipt.lines[static_cast<std::size_t>(fromLine_) - 1].frame - kLeadInFrames, 0);
}

std::int64_t ReplayPlayer::NextFrame() const {
    const LevelHandler* level = level_.Get();
    return playing_ && level != nullptr ? level->RunFrame() : 0;
}

float ReplayPlayer::FrameSeconds(engine::InputState& input) {
    // The back key is held for one frame. It is let go before any of the returns below, so that a
    // press in the run's last frame does not stay down.
    if (backHeld_) {
        input.ReleaseKey(engine::Key::Back);
        backHeld_ = false;
    }
    const LevelHandler* level = level_.Get();
    if (!playing_ && !finished_) {
        // The frame to come sets the run up: the driving scene was just made (its level handler has not
        // started), or the restart was asked for. The clocks are put so that its fixed steps come as they
        // came in the recording's: the set-up inside the frame's first step, or after a frame without one.
        const LevelHandler* waiting = engine::World::Current().FindObjectOfType<LevelHandler>();
        const bool freshSetUp = !record_.startedAgain && waiting != nullptr &&
                                waiting->CurrentLevelState() == LevelHandler::LevelState::None &&
                                waiting->CurrentLevel() == nullptr && !waiting->theCarController.IsValid();
        if (freshSetUp || restartClicked_) {
            restartClicked_ = false;
            const double frame = static_cast<double>(record_.unscaledSeconds) * record_.timeScale;
            const double step = engine::Time::FixedStep();
            // The recorded accumulator was read after this frame's time had gone in and, inside a
            // fixed step, after one step had come out, so both are undone here. With 0.005
            // recorded, a frame of 0.016 and a step of 0.02 it is put to 0.009: adding the frame
            // gives 0.025, and taking the step leaves 0.005.
            engine::Engine::Current().SetFixedStepAccumulator(record_.accumulator - frame +
                                                              (record_.inFixedStep ? step : 0.0));
            return record_.unscaledSeconds;
        }
    }
    if (!playing_ || level == nullptr) {
        return kMenuFrameSeconds;
    }
    const std::int64_t frame = level->RunFrame();
    while (backAt_ < record_.backs.size() && record_.backs[backAt_] < frame) {
        ++backAt_;
    }
    if (backAt_ < record_.backs.size() && record_.backs[backAt_] == frame) {
        input.PressKey(engine::Key::Back);
        backHeld_ = true;
        ++backAt_;
    }
    // Frame 0 is the one the run was set up in and has no stored time, so run frame 1 reads index
    // 0. The two kept positions let the search go on from where the last frame left it.
    const float seconds = record_.FrameSeconds(frame - 1, frameCursor_, frameRunStart_);
    if (seconds < 0.0f) {
        // The recording's run ended here. A run left unpaid (the game closed, the scene left) ends with the
        // frames; a paid one should have ended by its own payment.
        if (record_.receipt.finished) {
            Differs("the run did not end after the recorded " + std::to_string(record_.frameCount) + " frames");
        }
        // Cleared before Report, so that a later OnRunEnd from the same level is ignored and
        // nothing is reported twice.
        playing_ = false;
        Report(*level);
        return kMenuFrameSeconds;
    }
    return seconds;
}

// Makes the recorder's set-up again with recorded values in place of drawn ones. ReadStart then
// tells where the game really stands; a wrong level or a set-up on the other side of a physics
// step is noted as a difference, and the run is played all the same.
void ReplayPlayer::OnRunStart(LevelHandler& level) {
    if (finished_ || playing_) {
        return;
    }
    if (record_.startedAgain && !restartDone_) {
        // The recorded run was a restart inside the driving scene: this first set-up is only the way there.
        restartAsked_ = true;
        level_ = &level;
        return;
    }
    ReplayRecorder::SeedRun(record_.seed);
    CustomizationManager& garage = CustomizationManager::Instance();
    // The cast turns a negative index into a huge one, so one test refuses both ends. An index the
    // garage does not have leaves the current bus as it is.
    if (static_cast<std::size_t>(record_.bus) < garage.CarData().size()) {
        garage.SetCurrentCar(garage.CarData()[static_cast<std::size_t>(record_.bus)].get());
    }
    if (static_cast<std::size_t>(record_.driver) < garage.Drivers().size()) {
        garage.SetCurrentDriver(garage.Drivers()[static_cast<std::size_t>(record_.driver)].get());
    }
    ReplayRecord here;
    ReplayRecorder::ReadStart(level, here);
    if (here.pack != record_.pack || here.level != record_.level) {
        Differs("the menus led to level " + std::to_string(here.pack + 1) + "." +
                std::to_string(here.level + 1));
    }
    if (here.inFixedStep != record_.inFixedStep) {
        Differs("the level was set up " + std::string(here.inFixedStep ? "inside" : "outside") +
                " a physics step, the recording " + (record_.inFixedStep ? "inside" : "outside") + " one");
    }
    // The clocks as the recording had them at this point of the frame, so that the fixed steps fall alike.
    engine::Engine& engine = engine::Engine::Current();
    engine::TimeState& time = engine.GetTime();
    engine.SetFixedStepAccumulator(record_.accumulator);
    time.frameDelta = record_.frameSeconds;
    time.unscaledDelta = record_.unscaledSeconds;
    time.scale = record_.timeScale;
    if (!time.inFixedStep) {
        time.delta = record_.frameSeconds;
    }
    level_ = &level;
    // The counters start again together: a cursor left standing would skip the records before it,
    // and an old step count would bring the controls too early.
    steps_ = 0;
    controlAt_ = 0;
    clickAt_ = 0;
    backAt_ = 0;
    checkAt_ = 0;
    frameCursor_ = 0;
    frameRunStart_ = 0;
    playing_ = true;
}

void ReplayPlayer::OnRunEnd(LevelHandler& level) {
    // The run driven only to reach the restart may end here too, with playing_ still false, and
    // must not be reported.
    if (!playing_ || level_.Get() != &level) {
        return;
    }
    playing_ = false;
    if (level.RunFrame() != record_.frameCount) {
        Differs("the run ended in frame " + std::to_string(level.RunFrame()) + ", the recording's in frame " +
                std::to_string(record_.frameCount));
    }
    Report(level);
}

void ReplayPlayer::OnPhysicsStep() {
    if (playing_) {
        ++steps_;
    }
}

// A recorded change holds until the next one. With changes at steps 0, 12 and 40, step 20 uses the
// entry of step 12, as the loop stops in front of 40. The incoming state is replaced whole.
void ReplayPlayer::Adjust(engine::ControlState& state) {
    if (!playing_) {
        return;
    }
    while (controlAt_ + 1 < record_.controls.size() && record_.controls[controlAt_ + 1].step <= steps_) {
        ++controlAt_;
    }
    // The loop looks only at the entry after the cursor, so the first one needs its own test:
    // before its step, or with no entries, the bus gets a default ControlState.
    if (controlAt_ < record_.controls.size() && record_.controls[controlAt_].step <= steps_) {
        state = engine::ControlState::FromBits(record_.controls[controlAt_].bits);
    } else {
        state = engine::ControlState();
    }
}

// Builds the paths with the recorder's own PathOf, so both sides spell them alike, and clicks only
// the first match. False means that no button has the path or that Click returned false.
bool ReplayPlayer::Press(const std::string& path) {
    std::vector<engine::Button*> buttons;
    engine::World::Current().FindObjectsOfType<engine::Button>(buttons);
    for (engine::Button* button : buttons) {
        if (ReplayRecorder::PathOf(button->GetGameObject()) == path) {
            return button->Click();
        }
    }
    return false;
}

void ReplayPlayer::OnFrame() {
    if (finished_) {
        return;
    }
    GameManager& game = GameManager::Instance();
    if (!playing_ && !tutorialSet_ && record_.tutorialDone && !game.AllLevelPacks().empty()) {
        // The save this replay plays on is a throw-away one: the tutorial is marked won, as the recording's
        // save had it, so that the menus lead straight to the level (until the menus show, the new save's
        // set-up may still clear it).
        if (LevelPack* first = game.AllLevelPacks().front().get();
            first != nullptr && first->LevelCount() > 0) {
            if (Level* tutorial = first->LevelsOfThisPack().front().Get()) {
                tutorial->Completed = true;
            }
        }
        // And the level open, before the level select is made.
        if (static_cast<std::size_t>(record_.pack) < game.AllLevelPacks().size()) {
            if (LevelPack* pack = game.AllLevelPacks()[static_cast<std::size_t>(record_.pack)].get();
                pack != nullptr && record_.level < pack->LevelCount()) {
                if (Level* wanted = pack->LevelsOfThisPack()[static_cast<std::size_t>(record_.level)].Get()) {
                    wanted->Unlocked = true;
                }
            }
        }
        // The marks above are written again each frame until the menu scene is active; there they
        // are made one last time and the main menu is asked for.
        if (engine::Engine::Current().Scenes().ActiveSceneNumber() == Constants::MENU_SCREEN_SCENE_NUMBER) {
            tutorialSet_ = true;
            Bus_UI::RequestSwitchPanelEvent menu(TypeOfPanel::MAIN_MENU, false);
            Tarnwick::Events::EventSystem::Instance().Raise(menu);
        }
    }
    LevelHandler* level = level_.Get();
    if (!playing_) {
        // Each frame spent here counts as a try, whether or not a button was found; after 600 the
        // restart is given up.
        if (restartAsked_ && level != nullptr && restartPresses_ < 600) {
            // To the same level again from the pause panel, as the player did before the recorded run.
            ++restartPresses_;
            // The loading screen of the way there is tapped away first, as the player did before.
            for (const char* name : {"Loading Screen Button", "Restart", "Pause"}) {
                engine::GameObject* object = engine::World::Current().Find(name);
                engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
                if (button != nullptr && button->IsClickable() && button->Click()) {
                    if (std::string(name) == "Restart") {
                        restartClicked_ = true;
                        restartDone_ = true;
                        restartAsked_ = false;
                    }
                    break;
                }
            }
        }
        return;
    }
    if (level == nullptr) {
        return;
    }
    const std::int64_t frame = level->RunFrame();
    while (clickAt_ < record_.clicks.size() && record_.clicks[clickAt_].frame <= frame) {
        const ReplayRecord::Click& click = record_.clicks[clickAt_++];
        if (click.frame == frame && !Press(click.path)) {
            Differs("the button \"" + click.path + "\" could not be clicked in frame " +
                    std::to_string(frame));
        }
        // Click can end the level on the spot, which runs OnRunEnd and Report inside Press. The
        // checks below would then add differences after the verdict was printed.
        if (!playing_) {
            return; // the click ended the run
        }
    }
    while (checkAt_ < record_.checks.size() && record_.checks[checkAt_].frame <= frame) {
        const ReplayRecord::Check& check = record_.checks[checkAt_++];
        if (check.frame == frame &&
            check.chance != static_cast<std::uint32_t>(ReplayRecorder::ChanceCheck()) && !chanceDiffered_) {
            chanceDiffered_ = true;
            Differs("the game's random draws went their own way by frame " + std::to_string(frame));
        }
        if (check.frame == frame && check.hash != ReplayRecorder::BusCheck(*level)) {
            // The moment is reckoned at 60 frames a second, not from the recorded times: frame 90
            // reads "1.5 s in".
            Differs("the bus went its own way by frame " + std::to_string(frame) + " (" +
                    Seconds(static_cast<float>(frame) / 60.0f) + " in)");
            // One such line is enough: after it everything differs.
            checkAt_ = record_.checks.size();
        }
    }
}

void ReplayPlayer::Differs(const std::string& what) {
    // Past 20 the messages are dropped. The verdict and ExitStatus ask only whether the list is
    // empty, so the limit does not change them.
    if (differences_.size() < 20) {
        differences_.push_back(what);
    }
}

// Setting finished_ keeps OnRunStart and OnFrame from doing anything more. Receipts are compared
// by position, so one extra booking in the middle can make the lines after it differ too.
void ReplayPlayer::Report(const LevelHandler& level) {
    finished_ = true;
    const Receipt& mine = level.receipt;
    const Receipt& theirs = record_.receipt;
    for (std::size_t i = 0; i < std::max(mine.lines.size(), theirs.lines.size()); ++i) {
        if (i >= mine.lines.size()) {
            Differs("the recording booked line " + std::to_string(i + 1) + " and the replay did not: " +
                    Receipt::LineText(static_cast<int>(i) + 1, theirs.lines[i]));
        } else if (i >= theirs.lines.size()) {
            Differs("the replay booked line " + std::to_string(i + 1) + " that the recording did not: " +
                    Receipt::LineText(static_cast<int>(i) + 1, mine.lines[i]));
        } else if (!SameLine(mine.lines[i], theirs.lines[i])) {
            Differs("line " + std::to_string(i + 1) + " differs: the recording has \"" +
                    Receipt::LineText(static_cast<int>(i) + 1, theirs.lines[i]) + "\", the replay \"" +
                    Receipt::LineText(static_cast<int>(i) + 1, mine.lines[i]) + "\"");
        }
    }
    if (mine.finished != theirs.finished || mine.goldPaid != theirs.goldPaid ||
        mine.passengers != theirs.passengers) {
        Differs("the recording paid " + std::to_string(theirs.goldPaid) + " gold for " +
                std::to_string(theirs.passengers) + " passengers, the replay " +
                std::to_string(mine.goldPaid) + " for " + std::to_string(mine.passengers));
    }
    std::ostream& out = *out_;
    out << "receipt of level " << record_.pack + 1 << "." << record_.level + 1 << ", replayed:" << std::endl;
    const std::vector<std::string> text = mine.Text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With fromLine_ 3 the first two bookings are left out. Entries past the number of
        // bookings are printed whatever line was asked for, so the end of the text appears even
        // when fromLine_ lies beyond the receipt.
        if (fromLine_ <= 1 || i >= static_cast<std::size_t>(fromLine_) - 1 || i >= mine.lines.size()) {
            out << "  " << text[i] << std::endl;
        }
    }
    if (differences_.empty()) {
        out << "the replay is the recorded run again: the same " << mine.lines.size()
            << (mine.lines.size() == 1 ? " booking" : " bookings") << " and " << mine.goldPaid
            << " gold, frame for frame" << std::endl;
    } else {
        out << "the replay differs from the recorded run:" << std::endl;
        for (const std::string& difference : differences_) {
            out << "  " << difference << std::endl;
        }
    }
}

} // namespace kestrova
