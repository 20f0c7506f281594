/** @file Autoplay.cpp */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/AutopilotDriver.h"
#include "app/DrivingAssist.h"
#include "core/ChangeMoneyEvent.h"
#include "core/Constants.h"
#include "core/EventSystem.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/store/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LoadingScreen.h"
#include "flow/SaveScore.h"
#include "level/LevelHandler.h"
#include "level/Passenger.h"
#include "level/PenaltyRewardHandler.h"
#include "ui/SwitchPopupScript.h"

namespace kestrova {

namespace {

// Seconds without any visible progress in the menus before the bot gives up.
constexpr float kMenuPatience = 60.0f;
// A boarding is closed this long after the last passenger sat down, as a player glancing at the mirror.
constexpr float kBoardingGlance = 0.5f;
// Standing behind traffic this long means it will not move again.
constexpr float kBlockedPatience = 30.0f;
// Coming closer by less than this is no progress: a bus creeping in a queue still counts as held.
constexpr float kProgressStep = 1.0f;
// Indexed by the integer value of `AutopilotDriver::Hold`, so the order must stay that of the
// enum: None, RedLight, CrossingLight, Gate, Traffic, RouteEnd. A hold added there needs its words
// here, and the loop in InLevel that looks for the longest hold counts to the same 6.
const char* const kHolds[] = {"nothing", "a red light", "a crossing light", "a gate", "traffic", "the stop"};
// Restarts allowed on one level. After the sixth, the next reason to restart ends the run as a
// failure.
constexpr int kMaxRestarts = 6;

std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(seconds));
    return text;
}

// `%g` drops trailing zeros, so a multiplier prints as "1.5" and a whole amount as "40", not
// "40.000000".
std::string Amount(float amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(amount));
    return text;
}

} // namespace

// Defined out of line, where RoadLayout is a complete type and the owned layout can be destroyed.
Autoplay::~Autoplay() = default;

// Must run before the bot can do anything: OnFrame returns while `content_` is null. The content
// and the stream are kept by address and must outlive this object, while the plan is copied.
void Autoplay::Configure(const ContentSet& content, AutoplayPlan plan, std::ostream& out) {
    content_ = &content;
    layout_ = std::make_unique<RoadLayout>(content.city);
    plan_ = plan;
    out_ = &out;
}

// The listener added here is removed in OnDeactivated, so money changes are counted only while the
// bot is active.
void Autoplay::OnActivated() {
    Tarnwick::Events::EventSystem::Instance().AddListener<Bus_UI::ChangeMoneyEvent>(this,
                                                                                    &Autoplay::OnMoneyChange);
}

void Autoplay::OnDeactivated() {
    Tarnwick::Events::EventSystem::Instance().RemoveListener<Bus_UI::ChangeMoneyEvent>(
        this, &Autoplay::OnMoneyChange);
}

void Autoplay::VisitHandles(engine::HandleVisitor& visit) {
    visit(driver_);
    visit(playing_);
    visit(playingCopy_);
    visit(handler_);
    visit(loading_);
}

// Sorts each change of money into the win's payment or the missions' share. With 500 at the start,
// missions adding 50 and the win 320, `missionGold_` ends at 50 and `goldPaid` at 320, which
// FinishLevel checks against the 870 then held. Once `levelPaid_` is set, later changes no longer
// count.
void Autoplay::OnMoneyChange(Bus_UI::ChangeMoneyEvent& e) {
    // The win pays the level's gold after the end-of-level mission checks have paid theirs; every change
    // before the payment is a mission's.
    if (playing_.Get() != nullptr && !levelPaid_) {
        if (playing_->CurrentLevelState() == LevelHandler::LevelState::FinishedLevel) {
            record_.goldPaid += e.NewMoney - e.OldMoney;
        } else {
            missionGold_ += e.NewMoney - e.OldMoney;
        }
    }
}

// Both indices count from zero and are not checked here, so they must already be in range. Only
// messages and button names count from one.
const ContentSet::LevelData& Autoplay::LevelData(int pack, int level) const {
    return content_->packs[static_cast<std::size_t>(pack)].levels[static_cast<std::size_t>(level)];
}

// Runs the bot one small step per frame: the plan is settled once, then a loading screen takes
// precedence over everything, then the active scene decides between InMenu and InLevel. Other
// scenes are simply waited out.
void Autoplay::OnFrame() {
    if (finished_ || content_ == nullptr) {
        return;
    }
    if (!started_) {
        // The start-up scene hands the packs to the game manager; nothing can be chosen before.
        const GameManager& game = GameManager::Instance();
        if (game.AllLevelPacks().size() != content_->packs.size()) {
            return;
        }
        started_ = true;
        // A run over everything starts at pack 0. Otherwise the plan's pack counts if it is not
        // negative, and failing that the one the game has selected.
        wantPack_ = plan_.all ? 0 : (plan_.pack >= 0 ? plan_.pack : game.CurrentLevelPackIndex());
        if (wantPack_ < 0 || static_cast<std::size_t>(wantPack_) >= content_->packs.size()) {
            Fail("there is no pack " + std::to_string(wantPack_ + 1) + ": the content has " +
                 std::to_string(content_->packs.size()));
            return;
        }
        // A level named in the plan comes first, even in a run over all packs, where it is the
        // level the run starts from.
        if (plan_.level >= 0) {
            wantLevel_ = plan_.level;
        } else {
            // The pack's first level still to win, as a player going on would pick.
            const auto& levels = GameManager::Instance()
                                     .AllLevelPacks()[static_cast<std::size_t>(wantPack_)]
                                     ->LevelsOfThisPack();
            wantLevel_ = 0;
            if (!plan_.all) {
                // The bound keeps the index on the last level when all are won: in a pack of 10 it
                // stops at 9, and that level is replayed. With the first four won it stops at 4. A
                // run over everything skips the search and starts at 0.
                while (static_cast<std::size_t>(wantLevel_) + 1 < levels.size() &&
                       levels[static_cast<std::size_t>(wantLevel_)]->Completed) {
                    ++wantLevel_;
                }
            }
        }
        // Catches a planned level beyond the pack's end and also a pack without levels, before
        // InMenu indexes the list with it.
        if (static_cast<std::size_t>(wantLevel_) >=
            content_->packs[static_cast<std::size_t>(wantPack_)].levels.size()) {
            Fail("pack " + std::to_string(wantPack_ + 1) + " has no level " + std::to_string(wantLevel_ + 1));
            return;
        }
    }

    // The loading screen, on top of whatever is below, waits for a tap once the next scene is ready. Looked
    // up only while its scene is loaded: a search of every object each frame would cost more than the frame.
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    if (plan_.menusOnly && scenes.IsLoaded(Constants::GAME_LEVEL_1_SCENE_NUMBER)) {
        // The level is set up behind the loading screen: its tap is the replay's already.
        finished_ = true;
        return;
    }
    if (!scenes.IsLoaded(Constants::LOADING_SCREEN_SCENE_NUMBER)) {
        loading_ = nullptr;
    } else if (loading_.Get() == nullptr) {
        loading_ = engine::World::Current().FindObjectOfType<LoadingScreen>();
    }
    if (LoadingScreen* loading = loading_.Get()) {
        if (engine::Button* tap = loading->theLoadingScreenButton.Get();
            tap != nullptr && tap->IsClickable()) {
            tap->Click();
        }
        // Time spent loading does not count against the menus' patience, and nothing beneath the
        // loading screen is touched until it has gone.
        idleSeconds_ = 0.0f;
        return;
    }
    const int scene = scenes.ActiveSceneNumber();
    if (scene == Constants::MENU_SCREEN_SCENE_NUMBER) {
        InMenu();
    } else if (scene == Constants::GAME_LEVEL_1_SCENE_NUMBER) {
        if (handler_.Get() == nullptr) {
            handler_ = engine::World::Current().FindObjectOfType<LevelHandler>();
        }
        if (LevelHandler* handler = handler_.Get()) {
            InLevel(*handler);
        }
    }
}

// True only if the named object exists, is active, has a clickable button and the click was taken.
// Callers rely on a false result to tell which screen is showing: they try one name after another,
// and what fails now is tried again next frame.
bool Autoplay::PressButton(const std::string& name) {
    engine::GameObject* object = engine::World::Current().Find(name);
    if (object == nullptr || !object->ActiveInHierarchy()) {
        return false;
    }
    engine::Button* button = object->GetComponent<engine::Button>();
    return button != nullptr && button->IsClickable() && button->Click();
}

// Presses at most one button and returns true if it did, so that the caller leaves the rest for
// the next frame, when the screen may look different. If a pop-up is open but none of the known
// buttons can be pressed, it returns false and the caller carries on.
bool Autoplay::CloseOpenPopups() {
    if (Bus_UI::SwitchPopupScript::CurrentPopup() == TypeOfPopup::NONE) {
        return false;
    }
    // Whatever a pop-up asks, the bot declines or closes it and drives on.
    for (const char* close : {"Close Tutorial", "Close Settings", "Not Now", "Not Enough Gold OK"}) {
        if (PressButton(close)) {
            return true;
        }
    }
    // The tutorial's pages: read to the end, a page a frame.
    const int pages = static_cast<int>(content_->tutorialPages.size());
    // Closing is tried on all pages before turning any, so the tutorial goes away as soon as a
    // page offers it.
    for (int page = 0; page < pages; ++page) {
        if (PressButton("Tutorial Close " + std::to_string(page))) {
            return true;
        }
    }
    for (int page = 0; page < pages; ++page) {
        // Next buttons numbered from 0 up to and including the page count are covered: with three
        // pages the loop tries 0, 1, 1, 2, 2, 3.
        if (PressButton("Tutorial Next " + std::to_string(page)) ||
            PressButton("Tutorial Next " + std::to_string(page + 1))) {
            return true;
        }
    }
    return false;
}

void Autoplay::InMenu() {
    // Unscaled time keeps the clock running even when game time is slowed or paused. Clicks do not
    // reset it, only a loading screen or a running level does, so the patience covers one whole
    // stay in the menus.
    idleSeconds_ += engine::Time::UnscaledDelta();
    if (idleSeconds_ > kMenuPatience) {
        Fail("the menus did not lead to pack " + std::to_string(wantPack_ + 1) + ", level " +
             std::to_string(wantLevel_ + 1));
        return;
    }
    if (CloseOpenPopups()) {
        return;
    }
    GameManager& game = GameManager::Instance();
    const auto& levels = game.AllLevelPacks()[static_cast<std::size_t>(wantPack_)]->LevelsOfThisPack();
    // Only a single level named in the plan is opened this way. A run over all packs, or one that
    // goes on from the saved progress, has to win its way forward and fails at the check below if
    // the level is locked.
    if (!levels[static_cast<std::size_t>(wantLevel_)]->Unlocked && plan_.openLocked && plan_.level >= 0 &&
        !plan_.all) {
        // An author trying one level plays it whatever the save holds.
        levels[static_cast<std::size_t>(wantLevel_)]->Unlocked = true;
        *out_ << "pack " << wantPack_ + 1 << ", level " << wantLevel_ + 1
              << " is locked in this save; opened to be played on its own" << std::endl;
    }
    if (!levels[static_cast<std::size_t>(wantLevel_)]->Unlocked) {
        Fail("pack " + std::to_string(wantPack_ + 1) + ", level " + std::to_string(wantLevel_ + 1) +
             " is locked; win the levels before it first");
        return;
    }
    // The tutorial's own screen, then the main menu's play button, then the level select of the pack.
    if (!tutorialSaid_ && (wantPack_ != 0 || wantLevel_ != 0) && !game.HasFinishedTutorial()) {
        tutorialSaid_ = true;
        *out_ << "this save has not won the tutorial, and the menus open only after it: the tutorial first"
              << std::endl;
    }
    // Each frame presses at most one button. The names belong to different screens, so the first
    // that can be pressed also tells where the bot is.
    if (PressButton("Start Tutorial") || PressButton("Play")) {
        return;
    }
    // The first level's button stands for the level select. Without it that screen is not up yet,
    // and the pack buttons are left alone.
    if (engine::World::Current().Find("Level 1") == nullptr) {
        return;
    }
    // One pack per frame: going from pack 0 to pack 2 takes two presses of "Next Pack", and the
    // selected index is read anew before each.
    if (game.CurrentLevelPackIndex() < wantPack_) {
        PressButton("Next Pack");
    } else if (game.CurrentLevelPackIndex() > wantPack_) {
        PressButton("Previous Pack");
    } else {
        PressButton("Level " + std::to_string(wantLevel_ + 1));
    }
}

// Resets everything that belongs to one try, so a restart goes through here just as a new level
// does. The restart counters are left to InLevel, which knows whether the same level is being
// tried again.
void Autoplay::StartLevel(LevelHandler& handler) {
    playing_ = &handler;
    const GameManager& game = GameManager::Instance();
    playingPack_ = game.CurrentLevelPackIndex();
    playingLevel_ = game.CurrentLevelIndex();
    // No part has this number, so the first driving frame must plan a route, even when a restart
    // comes back to the part that was being driven.
    routedPart_ = -1;
    levelSeconds_ = 0.0f;
    boardingSeconds_ = 0.0f;
    blockedSeconds_ = 0.0f;
    missionGold_ = 0;
    seenPenalties_ = 0.0f;
    seenRewards_ = 0.0f;
    levelPaid_ = false;
    continuePressed_ = false;
    // The baseline for the gold paid: FinishLevel subtracts it, and the missions' gold, from the
    // money held at the end.
    moneyAtStart_ = SaveScore::Instance().Money();
    record_ = LevelRecord{};
    // Room for the level's booking lines made now, so that a booking while driving allocates nothing.
    record_.bookings.resize(kBookingSlots);
    for (std::string& slot : record_.bookings) {
        slot.reserve(kBookingLineRoom);
    }
    bookingLines_ = 0;
    record_.pack = playingPack_;
    record_.level = playingLevel_;
    record_.name = LevelData(playingPack_, playingLevel_).name;
    record_.fare = handler.feePerPassenger;
    *out_ << "level " << playingPack_ + 1 << "." << playingLevel_ + 1 << " \"" << record_.name
          << "\": " << LevelData(playingPack_, playingLevel_).stops.size() - 1 << " stops" << std::endl;

    // The driver is made once and marked persistent, so it serves every later level. The junctions
    // belong to the city and are therefore copied only here, while car and controls are set again
    // for each try below.
    if (driver_.Get() == nullptr) {
        engine::GameObject* object = engine::GameObject::Create("Autopilot");
        engine::World::Current().MarkPersistent(*object);
        driver_ = object->AddComponent<AutopilotDriver>();
        for (const CityNetwork::Junction& junction : content_->city.junctions) {
            driver_->junctions.push_back(junction.position);
        }
    }
    engine::CarController* car = handler.theCarController.Get();
    driver_->car = car;
    // With the assist in charge the pedals are left empty, and the bot is given only the two
    // steering arrows. Without a car all four are empty.
    driver_->gas = car != nullptr && !plan_.assist ? car->gasPedalUI.Get() : nullptr;
    driver_->brake = car != nullptr && !plan_.assist ? car->brakePedalUI.Get() : nullptr;
    // With the assist on the pedals, the bot waits where the assist does, or it would take the bus standing
    // at a changing light for one that is stuck.
    driver_->settings.yieldToChangingLights = plan_.assist;
    if (DrivingAssist* assist = DrivingAssist::Find()) {
        assist->Override(plan_.assist);
    }
    driver_->left = car != nullptr ? car->leftArrowUI.Get() : nullptr;
    driver_->right = car != nullptr ? car->rightArrowUI.Get() : nullptr;
}

// Compares the handler's running totals with those last seen, once a frame. A penalty total going
// from 40 to 60 is booked as 20, and two penalties within the same frame come out as one line with
// their sum.
void Autoplay::FollowBookings(const LevelHandler& handler) {
    // Penalties and rewards are booked into the handler's totals; each change is one booking.
    if (handler.totalPenaltyAmount != seenPenalties_) {
        Book(handler, '-', handler.totalPenaltyAmount - seenPenalties_);
        seenPenalties_ = handler.totalPenaltyAmount;
    }
    if (handler.totalGoldBonusAmount != seenRewards_) {
        Book(handler, '+', handler.totalGoldBonusAmount - seenRewards_);
        seenRewards_ = handler.totalGoldBonusAmount;
    }
}

void Autoplay::Book(const LevelHandler& handler, char sign, float amount) {
    // Written into a slot made at the level's start, as "penalty -40 (Red Light!)", what the pop-up says.
    const PenaltyRewardHandler* popUp = handler.thePenaltyRewardHandler.Get();
    // The pop-up's text is read as it stands at this moment. Without a pop-up the line ends after
    // the amount, with no brackets.
    const engine::Text* words = popUp != nullptr ? popUp->displayEventText.Get() : nullptr;
    char line[kBookingLineRoom];
    const int length =
        std::snprintf(line, sizeof line, "%s %c%g%s%s%s", sign == '-' ? "penalty" : "reward", sign,
                      static_cast<double>(amount), words != nullptr ? " (" : "",
                      words != nullptr ? words->GetText().c_str() : "", words != nullptr ? ")" : "");
    // snprintf returns the length the full text would have had, or a negative number on failure.
    // The negative is raised to 0 before the cast, which would otherwise make it huge, and a text
    // too long is cut to what the buffer really holds.
    const std::size_t size = std::min(static_cast<std::size_t>(std::max(length, 0)), sizeof line - 1);
    // A level with more bookings than prepared slots appends, at the price of an allocation.
    // `bookingLines_` counts the lines in use, as the vector's size includes empty slots.
    if (bookingLines_ < record_.bookings.size()) {
        record_.bookings[bookingLines_].assign(line, size);
    } else {
        record_.bookings.emplace_back(line, size);
    }
    ++bookingLines_;
    *out_ << "  ";
    out_->write(line, static_cast<std::streamsize>(size));
    *out_ << std::endl;
}

// Takes one frame of a level in a fixed order: notice a new try, book changes, deal with a
// finished level, then the time limit, pop-ups, boarding, the route, docking and finally restarts.
// Most stages return, so the later ones see only a bus that is under way. The steering itself
// happens in the driver's physics step.
void Autoplay::InLevel(LevelHandler& handler) {
    // A restart in place keeps the handler and makes a new running copy of the (next) level.
    Level* copy = handler.CurrentLevel();
    if (copy == nullptr) {
        return;
    }
    if (playing_.Get() != &handler || playingCopy_.Get() != copy) {
        const LevelHandler::LevelState state = handler.CurrentLevelState();
        // A new copy is taken up only once its level is running. Starting while the state still
        // reads finished would have the previous win settled again for the new try.
        if (state == LevelHandler::LevelState::None || state == LevelHandler::LevelState::FinishedLevel) {
            return;
        }
        // It is a restart only if the bot asked for one and the same level came back. Any other
        // new copy is a fresh level and begins with its restart count at 0.
        const bool again = restartPending_ &&
                           GameManager::Instance().CurrentLevelPackIndex() == playingPack_ &&
                           GameManager::Instance().CurrentLevelIndex() == playingLevel_;
        if (again) {
            ++restarts_;
            ++totalRestarts_;
            *out_ << "  restarted the level: " << restartWhy_ << std::endl;
            // What the abandoned try served is not the level's.
            std::erase_if(stops_, [this](const StopRecord& stop) {
                return stop.pack == playingPack_ && stop.level == playingLevel_;
            });
        } else {
            restarts_ = 0;
        }
        restartPending_ = false;
        StartLevel(handler);
        playingCopy_ = copy;
    }
    idleSeconds_ = 0.0f;
    // Must come before the finished check, because FinishLevel copies the record, and a booking
    // made in the last frame would be missing from it.
    FollowBookings(handler);
    if (handler.CurrentLevelState() == LevelHandler::LevelState::FinishedLevel) {
        // The finished state lasts for many frames, until the next level or the menus load.
        // `levelPaid_` lets the settlement run only once.
        if (!levelPaid_) {
            FinishLevel(handler);
        }
        // FinishLevel may have ended the run over a mismatch, and then no button may be pressed
        // any more.
        if (finished_) {
            return;
        }
        int pack = 0;
        int level = 0;
        if (!plan_.all && (playingPack_ != wantPack_ || playingLevel_ != wantLevel_)) {
            // The tutorial, won on the way to the planned level: back to the menus, open now.
            if (!continuePressed_ && PressButton("Win Menu")) {
                continuePressed_ = true;
            }
        } else if (NextPlanned(pack, level)) {
            if (!continuePressed_ && PressButton("Continue")) {
                continuePressed_ = true;
                // The wanted level moves along with the one played. Otherwise, in a run through
                // one pack, the next win would look like a detour to the branch above and lead
                // back to the menus.
                wantPack_ = pack;
                wantLevel_ = level;
            }
        } else {
            Finish();
        }
        return;
    }
    // Game time of this try only: StartLevel zeroes it, so each restart gets the full limit again.
    levelSeconds_ += engine::Time::Delta();
    if (levelSeconds_ > plan_.levelTimeLimit) {
        Fail("level " + std::to_string(playingPack_ + 1) + "." + std::to_string(playingLevel_ + 1) +
             " not finished after " + Seconds(levelSeconds_));
        return;
    }
    if (CloseOpenPopups()) {
        return;
    }
    Trace(handler);
    const ContentSet::LevelData& data = LevelData(playingPack_, playingLevel_);
    // The index of the stop being driven to or served. Entry 0 is where the level starts, so part
    // 1 runs from `stops[0]` to `stops[1]`.
    const int part = handler.timesParked;
    if (handler.CurrentLevelState() == LevelHandler::LevelState::LoadPassengers) {
        // Doors open: wait until everyone who found a seat has walked in.
        bool walking = false;
        for (const engine::Handle<Traffic::Passenger>& passenger : handler.passengersOfThisLevelPart) {
            if (const Traffic::Passenger* live = passenger.Get(); live != nullptr && !live->path.empty()) {
                walking = true;
            }
        }
        // Anyone still walking sets the timer back to zero, so the half second counts from the
        // last passenger to sit down.
        boardingSeconds_ = walking ? 0.0f : boardingSeconds_ + engine::Time::Delta();
        if (boardingSeconds_ >= kBoardingGlance) {
            const Level::LevelPart* current = handler.CurrentLevelPart();
            // Filled in before the click, which may move the handler on to the next part, but
            // stored only if the click was taken. A press that fails is tried again next frame
            // without leaving a duplicate.
            StopRecord stop;
            stop.pack = playingPack_;
            stop.level = playingLevel_;
            stop.part = part;
            stop.stop = data.stops[static_cast<std::size_t>(part)].stop;
            stop.timeLeft = current != nullptr ? current->TimeForThisLevelPart : 0.0f;
            if (PressButton("Close Doors")) {
                stops_.push_back(stop);
                *out_ << "  stop " << part << "/" << data.stops.size() - 1 << " " << stop.stop << ": "
                      << Seconds(stop.timeLeft) << " left, " << handler.currentAmountOfPassengers
                      << " passengers on board" << std::endl;
                boardingSeconds_ = 0.0f;
            }
        }
        return;
    }
    // Outside this range there is no leg to drive: the route needs both a stop before and a stop
    // at this index.
    if (part <= 0 || static_cast<std::size_t>(part) >= data.stops.size()) {
        return;
    }
    // Planned once per part. Calling Drive every frame would start the route over and clear the
    // driver's stuck flag each time.
    if (routedPart_ != part) {
        const int from = content_->city.StopIndex(data.stops[static_cast<std::size_t>(part) - 1].stop);
        const int to = content_->city.StopIndex(data.stops[static_cast<std::size_t>(part)].stop);
        std::vector<engine::Vector3> route = layout_->Route(from, to);
        if (route.empty()) {
            Fail("no road leads from " + data.stops[static_cast<std::size_t>(part) - 1].stop + " to " +
                 data.stops[static_cast<std::size_t>(part)].stop);
            return;
        }
        driver_->Drive(std::move(route));
        routedPart_ = part;
        // Progress starts again near zero on the new route. A negative best makes Stalled take its
        // first reading as the new mark instead of comparing it with the last leg's.
        bestProgress_ = -1.0f;
    }
    if (handler.OpenDoorsOffered()) {
        // The offer alone is not enough: the bot waits until the bus is at rest and docked. While
        // the offer stands, the blocked and stalled clocks below do not run.
        if (driver_->Arrived()) {
            PressButton("Open Doors");
        }
        return;
    }
    // Cars the bus has touched stand still for good, and a bus wedged behind one, or stuck, gets nowhere: a
    // player in that spot restarts the level from the pause panel, and so does the bot, a few times at most.
    const engine::CarController* bus = handler.theCarController.Get();
    const bool blocked = driver_->Holding() == AutopilotDriver::Hold::Traffic && bus != nullptr &&
                         std::fabs(bus->ForwardSpeedKmh()) < 1.0f;
    // One frame at 1 km/h or more, or held by something other than traffic, starts this count
    // again. A queue that creeps is therefore left to Stalled.
    blockedSeconds_ = blocked ? blockedSeconds_ + engine::Time::Delta() : 0.0f;
    // Called on its own line because it also advances its clocks. Inside the condition below,
    // short-circuiting would skip it.
    const bool stalled = Stalled(driver_->Progress());
    // A restart already asked for is not decided again, so its reason stays as first recorded
    // while the buttons are being pressed.
    if (!restartPending_ && (driver_->Stuck() || blockedSeconds_ > kBlockedPatience || stalled)) {
        const std::string where = data.stops[static_cast<std::size_t>(part)].stop;
        const char* what = driver_->Stuck() ? "stuck" : (stalled ? "held" : "blocked");
        if (restarts_ >= kMaxRestarts) {
            Fail("the bus is " + std::string(what) + " on its way to " + where + " after " +
                 std::to_string(restarts_) + " restarts");
            return;
        }
        if (stalled) {
            // What held it longest while it got nowhere.
            int longest = 0;
            // On a tie the hold earlier in the enum wins, since only a strictly longer time
            // replaces it.
            for (int hold = 1; hold < 6; ++hold) {
                if (stalledHolds_[hold] > stalledHolds_[longest]) {
                    longest = hold;
                }
            }
            restartWhy_ = "the bus came no closer to " + where + " for " + Seconds(plan_.stallSeconds) +
                          ", held by " + kHolds[longest] + " for " + Seconds(stalledHolds_[longest]) +
                          " of them";
        } else {
            restartWhy_ = std::string("the bus was ") +
                          (driver_->Stuck() ? "stuck" : "held up for good by traffic") + " on its way to " +
                          where;
        }
        restartPending_ = true;
    }
    // "Restart" can be pressed only once its panel is open. The first frame therefore falls
    // through to "Pause", a later one restarts, and this repeats until a new copy of the level
    // clears `restartPending_`.
    if (restartPending_ && !PressButton("Restart")) {
        PressButton("Pause");
    }
}

// Progress counts only when it beats the best mark by more than a metre: from 100 m, 100.8 m
// leaves the clock running and 101.2 m resets it. The mark stays put meanwhile, so slow creeping
// adds up and does count once the metre is passed.
bool Autoplay::Stalled(float progress) {
    if (bestProgress_ < 0.0f || progress > bestProgress_ + kProgressStep) {
        bestProgress_ = progress;
        stalledSeconds_ = 0.0f;
        std::fill(std::begin(stalledHolds_), std::end(stalledHolds_), 0.0f);
        return false;
    }
    stalledSeconds_ += engine::Time::Delta();
    // Each frame's time goes to whatever holds the bus then, so the entries together make up
    // `stalledSeconds_` and show what cost the most.
    stalledHolds_[static_cast<int>(driver_->Holding())] += engine::Time::Delta();
    return stalledSeconds_ > plan_.stallSeconds;
}

void Autoplay::Trace(const LevelHandler& handler) {
    // An interval of zero or less turns the trace off.
    if (plan_.traceSeconds <= 0.0f || driver_.Get() == nullptr) {
        return;
    }
    traceTimer_ -= engine::Time::Delta();
    if (traceTimer_ > 0.0f) {
        return;
    }
    traceTimer_ = plan_.traceSeconds;
    const engine::CarController* car = handler.theCarController.Get();
    const engine::Vector3 at = car != nullptr ? car->GetTransform().Position() : engine::Vector3::Zero;
    char line[200];
    std::snprintf(line, sizeof line, "    %6.1f s: at (%.0f, %.0f), %.0f km/h, %.0f m along, held by %s",
                  static_cast<double>(levelSeconds_), static_cast<double>(at.x), static_cast<double>(at.z),
                  static_cast<double>(car != nullptr ? car->speed : 0.0f),
                  static_cast<double>(driver_->Progress()), kHolds[static_cast<int>(driver_->Holding())]);
    *out_ << line << std::endl;
}

// Settles a won level by working out its gold from the bookings and comparing that with the
// receipt, the money held, the change events and the save store. It expects the payment to have
// been made already. The first mismatch ends the run.
void Autoplay::FinishLevel(LevelHandler& handler) {
    levelPaid_ = true;
    driver_->Stop();
    record_.passengers = handler.totalAmountOfPassengersTransported;
    record_.multiplier = handler.currentHappinessLevel != nullptr
                             ? handler.currentHappinessLevel->HappinessMultiplier()
                             : 1.0f;
    record_.penalties = handler.totalPenaltyAmount;
    record_.rewards = handler.totalGoldBonusAmount;
    // For example, 12 passengers at 5 with multiplier 1.5, penalties of 40 and rewards of 10 give
    // 90 - 40 + 10 = 60.
    const float gold =
        static_cast<float>(record_.passengers) * static_cast<float>(record_.fare) * record_.multiplier -
        record_.penalties + record_.rewards;
    // The fraction is cut, not rounded, so 82.5 makes 82, and a level whose penalties outweigh its
    // fares expects 0 rather than a debt.
    record_.expectedGold = std::max(static_cast<int>(std::trunc(gold)), 0);
    record_.missionGold = missionGold_;
    const int paid = SaveScore::Instance().Money() - moneyAtStart_ - missionGold_;
    *out_ << "level " << playingPack_ + 1 << "." << playingLevel_ + 1 << " finished in "
          << Seconds(levelSeconds_) << ": " << record_.passengers << " passengers x " << record_.fare << " x "
          << Amount(record_.multiplier) << " - " << Amount(record_.penalties) << " + "
          << Amount(record_.rewards) << " = " << record_.expectedGold << " gold; paid " << paid;
    if (missionGold_ != 0) {
        *out_ << " (missions paid " << missionGold_ << " more)";
    }
    *out_ << std::endl;
    *out_ << "receipt of level " << playingPack_ + 1 << "." << playingLevel_ + 1 << ":" << std::endl;
    for (const std::string& line : handler.receipt.Text()) {
        *out_ << "  " << line << std::endl;
    }
    // Drops the prepared slots that were never written. The record is stored before the checks, so
    // a level that fails them is still kept.
    record_.bookings.resize(bookingLines_);
    levels_.push_back(record_);
    if (handler.receipt.Total() != paid) {
        Fail("the receipt's lines make " + std::to_string(handler.receipt.Total()) + " gold, and " +
             std::to_string(paid) + " were paid");
        return;
    }
    // Two independent figures must agree with the money gained: the sum worked out above and the
    // one gathered from the change events.
    if (paid != record_.expectedGold || record_.goldPaid != paid) {
        Fail("the gold paid (" + std::to_string(paid) + ") is not what the bookings add up to (" +
             std::to_string(record_.expectedGold) + ")");
        return;
    }
    const Level* level = GameManager::Instance().CurrentLevel();
    // The kept score may be higher, from an earlier and better win, so only a lower one is wrong.
    if (level == nullptr || !level->Completed || level->Score < record_.expectedGold) {
        Fail("the level's completion and score were not kept");
        return;
    }
    const engine::PreferencesStore& store = engine::Engine::Current().Preferences();
    if (store.GetInt(std::string(SaveScore::kMoney)) != SaveScore::Instance().Money() ||
        PackProgress(store.GetString(std::string(SaveScore::kLevelSaveData))) !=
            PackProgress(GameManager::Instance().GetLevelPackSaveData())) {
        Fail("the save store does not hold the money and progress that were paid");
    }
}

// Returns what follows the second '#': "1#4#rest" gives "rest", and a record with fewer than two
// gives an empty view. The view points into the argument and must not outlive it.
std::string_view Autoplay::PackProgress(std::string_view record) {
    // The record opens with the selected pack and level; the game saves them only along with progress, so a
    // replayed level that was not bettered leaves the stored ones behind, rightly.
    const std::size_t first = record.find('#');
    const std::size_t second = first == std::string_view::npos ? first : record.find('#', first + 1);
    return second == std::string_view::npos ? std::string_view() : record.substr(second + 1);
}

// Goes on from the level just played. A plan for one level has no next, a plan for a pack ends
// with that pack, and a run over everything moves from a pack's last level to level 0 of the next
// until the packs run out. On false the two outputs may have been changed and must be ignored.
bool Autoplay::NextPlanned(int& pack, int& level) const {
    if (plan_.level >= 0 && !plan_.all) {
        return false;
    }
    pack = playingPack_;
    level = playingLevel_ + 1;
    if (static_cast<std::size_t>(level) < content_->packs[static_cast<std::size_t>(pack)].levels.size()) {
        return true;
    }
    if (!plan_.all) {
        return false;
    }
    pack = playingPack_ + 1;
    level = 0;
    return static_cast<std::size_t>(pack) < content_->packs.size();
}

// Ends the run with exit status 1 but does not stop the calling method, so callers return straight
// after it.
void Autoplay::Fail(const std::string& why) {
    *out_ << "autoplay failed: " << why << std::endl;
    exitStatus_ = 1;
    Finish();
}

void Autoplay::Finish() {
    // A run that fails in the menus may never have made a driver.
    if (driver_.Get() != nullptr) {
        driver_->Stop();
    }
    finished_ = true;
}

} // namespace kestrova
