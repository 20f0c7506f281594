/** @file Autoplay.h The driving bot's player: goes through the menus, plays levels with the driving core and
 * reports what each stop and level brought. */
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/ContentSet.h"
#include "app/RoadLayout.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class Level;
class LoadingScreen;
class LevelHandler;
namespace Bus_UI {
struct ChangeMoneyEvent;
}
namespace kestrova {

class AutopilotDriver;

// What to play. A pack of -1 is the saved one; a level of -1 plays the pack from its first level that is not
// completed yet (or its first) to its end; `all` plays every pack in order from the first.
struct AutoplayPlan {
    int pack = -1;
    int level = -1;
    bool all = false;
    // Simulated seconds a level may take before the bot gives it up as unfinishable.
    float levelTimeLimit = 900.0f;
    // A planned level still locked in the save is opened to be played (an author trying one level);
    // otherwise it is refused, as the menus would.
    bool openLocked = false;
    // Simulated seconds without coming a metre closer to the next stop, whatever holds the bus (lights, a
    // crossing, traffic that comes and goes), after which the try will not finish in time and the level is
    // restarted, as a player would.
    float stallSeconds = 60.0f;
    // Seconds between lines on where the bus is and what it waits for; 0 for none.
    float traceSeconds = 0.0f;
    // Only the menus to the planned level: once the driving scene is there the bot's hands are off (a replay
    // drives), and it counts as finished.
    bool menusOnly = false;
    // The bot steers only and the one-thumb assist works the pedals, as for a player who uses it; otherwise
    // the assist is kept off whatever the settings say.
    bool assist = false;
};

// One served stop.
struct StopRecord {
    int pack = 0;
    int level = 0;
    int part = 0; // 1 is the first stop after the starting one
    std::string stop;
    float timeLeft = 0.0f;
};

// One finished level, as the bot saw it paid.
struct LevelRecord {
    int pack = 0;
    int level = 0;
    std::string name;
    int passengers = 0;
    int fare = 0;
    float multiplier = 1.0f;
    float penalties = 0.0f;
    float rewards = 0.0f;
    int expectedGold = 0;
    int goldPaid = 0;                  // the win's part of the change of money over the level
    int missionGold = 0;               // gold from missions completed over the level
    std::vector<std::string> bookings; // every penalty and reward, as "<amount> <what>"
};

// A persistent component: every frame it looks at what the player would see and does what a player would:
// presses menu buttons, taps the loading screen, drives with its AutopilotDriver along the road to the
// current stop, opens the doors once docked, closes them when everyone has boarded, and presses continue on
// the win panel. It writes one progress line per stop and a summary per level to `out`.
class Autoplay : public engine::Behaviour {
public:
    Autoplay() = default;
    Autoplay(const Autoplay&) = delete;
    ~Autoplay() override;

    // Sets it up; `content` and `out` must outlive it.
    void Configure(const ContentSet& content, AutoplayPlan plan, std::ostream& out);

    // What the levels changed in a level-progress record: every pack's part, without the selected pack and
    // level in front. Empty for a record without them.
    static std::string_view PackProgress(std::string_view record);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // Done with the plan (or given up); the status is 0 when every planned level was finished and paid as
    // its bookings add up to.
    bool Finished() const { return finished_; }
    int ExitStatus() const { return exitStatus_; }
    const std::vector<StopRecord>& Stops() const { return stops_; }
    const std::vector<LevelRecord>& Levels() const { return levels_; }
    // Levels restarted because the bus was held up for good, over the whole plan.
    int Restarts() const { return totalRestarts_; }

    void OnMoneyChange(Bus_UI::ChangeMoneyEvent& e);

private:
    enum class Phase { Menu, Driving, Finished };

    void InMenu();
    void InLevel(LevelHandler& handler);
    void StartLevel(LevelHandler& handler);
    void FollowBookings(const LevelHandler& handler);
    void Book(const LevelHandler& handler, char sign, float amount);
    void FinishLevel(LevelHandler& handler);
    void Trace(const LevelHandler& handler);
    // Counts the time the bus gets no closer to its stop; true once it is time to give the try up.
    bool Stalled(float progress);
    // Whether the plan has more to play after the level just finished, and which.
    bool NextPlanned(int& pack, int& level) const;
    bool PressButton(const std::string& name);
    bool CloseOpenPopups();
    void Fail(const std::string& why);
    void Finish();
    const ContentSet::LevelData& LevelData(int pack, int level) const;

    const ContentSet* content_ = nullptr;
    std::unique_ptr<RoadLayout> layout_;
    AutoplayPlan plan_;
    std::ostream* out_ = nullptr;
    engine::Handle<AutopilotDriver> driver_;
    engine::Handle<LevelHandler> handler_;
    engine::Handle<LoadingScreen> loading_;

    // The level to play next.
    int wantPack_ = 0;
    int wantLevel_ = 0;
    bool started_ = false;
    bool tutorialSaid_ = false;

    // The level being played.
    engine::Handle<LevelHandler> playing_;
    engine::Handle<Level> playingCopy_;
    int playingPack_ = -1;
    int playingLevel_ = -1;
    int routedPart_ = -1;
    float levelSeconds_ = 0.0f;
    float boardingSeconds_ = 0.0f;
    float idleSeconds_ = 0.0f;
    float traceTimer_ = 0.0f;
    int moneyAtStart_ = 0;
    int missionGold_ = 0;
    float seenPenalties_ = 0.0f;
    float seenRewards_ = 0.0f;
    // Booking lines written into record_.bookings this level; the slots beyond wait for the next bookings.
    static constexpr std::size_t kBookingSlots = 64;
    static constexpr std::size_t kBookingLineRoom = 160;
    std::size_t bookingLines_ = 0;
    bool levelPaid_ = false;
    bool continuePressed_ = false;
    float blockedSeconds_ = 0.0f;
    // Since the bus last came a metre closer to its next stop along the route: the seconds, how much of
    // them each kind of hold took (by AutopilotDriver::Hold), and the metres along the route it had come
    // (negative on a new route).
    float stalledSeconds_ = 0.0f;
    float stalledHolds_[6] = {};
    float bestProgress_ = -1.0f;
    // Why the level is restarted, for the line that says so.
    std::string restartWhy_;
    bool restartPending_ = false;
    int restarts_ = 0;
    int totalRestarts_ = 0;
    LevelRecord record_;

    std::vector<StopRecord> stops_;
    std::vector<LevelRecord> levels_;
    bool finished_ = false;
    int exitStatus_ = 0;
};

} // namespace kestrova
