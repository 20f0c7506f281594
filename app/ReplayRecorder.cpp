/** @file ReplayRecorder.cpp */
#include "app/ReplayRecorder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

#include "customization/CustomizationManager.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "flow/GameManager.h"
#include "level/LevelHandler.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/TrafficLightHandler.h"

namespace kestrova {

namespace {

// Turns a live level run into a ReplayRecord. OnRunStart draws a seed, resets the traffic and
// reads the start; while recording_ is set, FrameStarting adds frame times, Adjust adds control
// changes by step, and the click observer and OnFrame add clicks, back presses and checks by
// frame; OnRunEnd copies the receipt and Keep writes the file. ReplayPlayer calls SeedRun,
// ReadStart, PathOf and the two check functions as well, so a change to one alters recording and
// replay together.
std::uint64_t Mix(std::uint64_t hash, float value) {
    hash ^= std::bit_cast<std::uint32_t>(value);
    hash *= 0x100000001b3ULL;
    return hash;
}

template <class T> int IndexOf(const std::vector<std::shared_ptr<T>>& list, const T* wanted) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == wanted) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace

ReplayRecorder::~ReplayRecorder() {
    engine::ControlStage::Remove(this);
}

void ReplayRecorder::Configure(std::filesystem::path dataFolder, std::string contentVersion) {
    dataFolder_ = std::move(dataFolder);
    contentVersion_ = std::move(contentVersion);
}

void ReplayRecorder::OnActivated() {
    engine::ControlStage::Add(this, engine::ControlStage::kRecord);
    LevelHandler::SetRunObserver(this);
    // The lambda holds a pointer to this recorder, so OnDeactivated has to clear it. Clicks
    // outside a run are dropped.
    engine::Button::SetClickObserver([this](engine::Button& button) {
        if (recording_ && level_.Get() != nullptr) {
            record_.clicks.push_back({level_->RunFrame(), PathOf(button.GetGameObject())});
        }
    });
}

void ReplayRecorder::OnDeactivated() {
    engine::ControlStage::Remove(this);
    LevelHandler::SetRunObserver(nullptr);
    engine::Button::SetClickObserver(nullptr);
}

void ReplayRecorder::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(level_, previousLevel_);
}

// Climbs from the object to its root, then joins the names from the root down, as in
// "Canvas/Panel/Restart". Objects of equal names under equally named parents share one path.
std::string ReplayRecorder::PathOf(const engine::GameObject& object) {
    std::vector<const engine::Transform*> chain;
    for (const engine::Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        chain.push_back(at);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->GetGameObject().Name();
    }
    return path;
}

std::uint64_t ReplayRecorder::BusCheck(const LevelHandler& level) {
    const engine::CarController* car = level.theCarController.Get();
    if (car == nullptr) {
        return 0;
    }
    const engine::Transform& pose = car->GetTransform();
    const engine::Vector3 at = pose.Position();
    const engine::Quaternion turn = pose.Rotation();
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The values go in by their exact bits and in this order, so a change in the last bit of one
    // coordinate alters the hash. Reordering the list would make stored checks fail.
    for (const float value : {at.x, at.y, at.z, turn.x, turn.y, turn.z, turn.w, car->speed}) {
        hash = Mix(hash, value);
    }
    return hash;
}

// Drawing from the live generator would shift the game's later draws, and the check would change
// the run it watches.
std::uint64_t ReplayRecorder::ChanceCheck() {
    // The generator's next number, drawn from a copy: the same only while the same draws were made.
    engine::RandomGenerator copy = engine::Random::Generator();
    return copy.NextU32();
}

// Reads the clocks as they stand at this instant, so it has to be called during the set-up. The
// seed, startedAgain and contentVersion are left to the caller.
void ReplayRecorder::ReadStart(const LevelHandler& /*level*/, ReplayRecord& record) {
    const GameManager& game = GameManager::Instance();
    record.pack = game.CurrentLevelPackIndex();
    record.level = game.CurrentLevelIndex();
    record.tutorialDone = game.HasFinishedTutorial();
    const CustomizationManager& garage = CustomizationManager::Instance();
    record.bus = IndexOf(garage.CarData(), garage.CurrentCar());
    record.driver = IndexOf(garage.Drivers(), garage.CurrentDriver());
    engine::Engine& engine = engine::Engine::Current();
    const engine::TimeState& time = engine.GetTime();
    record.accumulator = engine.FixedStepAccumulator();
    record.frameSeconds = time.frameDelta;
    record.unscaledSeconds = time.unscaledDelta;
    record.inFixedStep = time.inFixedStep;
    record.timeScale = time.scale;
}

void ReplayRecorder::SeedRun(std::uint64_t seed) {
    engine::Random::Seed(seed);
    // Nothing of the traffic is in play when a run is set up; the pool hands its cars out oldest first.
    PrefabPoolManager::Instance().SetAllPrefabsInactive();
    std::vector<Traffic::TrafficLightHandler*> handlers;
    engine::World::Current().FindObjectsOfType<Traffic::TrafficLightHandler>(handlers);
    for (Traffic::TrafficLightHandler* lights : handlers) {
        // Queue and countdown are put back before the new choice, or what was left from before
        // could make two runs of one seed differ. The generator is already seeded by now, so draws
        // made here belong to the run.
        lights->nextTrafficLightGroups.clear();
        lights->timeTillTrafficLightsAreSwitched = lights->baseTimeTillTrafficLightsAreSwitched;
        lights->RandomizeTrafficLights();
    }
}

void ReplayRecorder::OnRunStart(LevelHandler& level) {
    record_ = ReplayRecord();
    record_.contentVersion = contentVersion_;
    // A seed of the run's own: the traffic and the passengers come out the same whatever the menus drew
    // first.
    engine::RandomGenerator& random = engine::Random::Generator();
    // Two 32-bit draws fill the upper and lower half: 1 and 2 give 0x100000002. Which is drawn
    // first does not matter, as the finished seed is what is stored.
    record_.seed = (std::uint64_t{random.NextU32()} << 32) | random.NextU32();
    SeedRun(record_.seed);
    // The handler that ended the last run is starting another, so this is a restart inside the
    // scene.
    record_.startedAgain = previousLevel_.Get() == &level;
    ReadStart(level, record_);
    level_ = &level;
    steps_ = 0;
    anyControls_ = false;
    recording_ = true;
}

void ReplayRecorder::OnRunEnd(LevelHandler& level) {
    if (!recording_ || level_.Get() != &level) {
        return;
    }
    recording_ = false;
    previousLevel_ = &level;
    level_ = nullptr;
    record_.receipt = level.receipt;
    if (!dataFolder_.empty()) {
        (void)Keep(record_);
    }
}

// A level has one file, so a new run replaces the last one. A failure is logged and counted, and
// the game goes on.
bool ReplayRecorder::Keep(const ReplayRecord& record) {
    const std::filesystem::path path = ReplayFile::PathFor(dataFolder_, record.pack, record.level);
    std::string error;
    if (ReplayFile::Write(path, record, error)) {
        lastSaved_ = path;
        engine::Log::Info("The run of level " + std::to_string(record.pack + 1) + "." +
                          std::to_string(record.level + 1) + " is kept for a replay in " + path.string());
        return true;
    }
    lastSaved_.clear();
    lastSaveError_ = error;
    ++saveFailures_;
    engine::Log::Warning("The run of this level could not be kept for a replay: " + error);
    return false;
}

void ReplayRecorder::FrameStarting(float seconds) {
    const LevelHandler* level = level_.Get();
    if (!recording_ || level == nullptr) {
        return;
    }
    // Called between frames, so RunFrame() is the number of the frame to come; frame 0, the one the run was
    // set up in, has its clocks in the record already.
    if (level->RunFrame() < 1) {
        return;
    }
    // FrameSeconds gives a negative time to mean the end of the run, so none may be stored. With a
    // maximum of 0.1, a stall of 0.5 is kept as 0.1.
    record_.AddFrame(std::clamp(seconds, 0.0f, engine::Time::State().maximumDelta));
}

void ReplayRecorder::OnPhysicsStep() {
    if (recording_) {
        ++steps_;
    }
}

void ReplayRecorder::Adjust(engine::ControlState& state) {
    if (!recording_) {
        return;
    }
    // last_ may still hold the state of an earlier run, so anyControls_ forces the first entry.
    // After that only changes are stored: braking held from step 12 on is one entry, not one a
    // step.
    if (!anyControls_ || !(state == last_)) {
        record_.controls.push_back({steps_, state.Bits()});
        last_ = state;
        anyControls_ = true;
    }
}

void ReplayRecorder::OnFrame() {
    const LevelHandler* level = level_.Get();
    if (!recording_ || level == nullptr) {
        return;
    }
    const std::int64_t frame = level->RunFrame();
    // The three ways back become one frame number, at most once a frame; the replay presses
    // Key::Back whichever was used.
    if (engine::Input::KeyPressed(engine::Key::Back) || engine::Input::KeyPressed(engine::Key::Escape) ||
        engine::Input::ActionPressed("Back")) {
        record_.backs.push_back(frame);
    }
    if (frame % kCheckFrames == 0) {
        record_.checks.push_back({frame, BusCheck(*level), static_cast<std::uint32_t>(ChanceCheck())});
    }
}

} // namespace kestrova
