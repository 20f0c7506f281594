/** @file FlowFixture.h Level packs, the four scenes and a record of events, for the game-flow tests. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RestartEvent.h"
#include "core/SucceedSwitchLevelPackEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "level/Level.h"
#include "level/LevelPack.h"
#include "tests/support/EngineTest.h"

namespace flow_testing {

// Writes down the events the flow raises, in order: "pause on", "pause off", "restart", "pack <name>",
// "panel <n>".
class EventRecorder : public engine::Behaviour {
public:
    // The event system is shared and is given this object as the listener. Each AddListener here
    // therefore needs its matching RemoveListener in OnDeactivated, and an event added to one must
    // be added to the other.
    void OnActivated() override {
        auto& events = Tarnwick::Events::EventSystem::Instance();
        events.AddListener<Bus_UI::PauseEvent>(this, &EventRecorder::OnPause);
        events.AddListener<RestartEvent>(this, &EventRecorder::OnRestart);
        events.AddListener<SucceedSwitchLevelPackEvent>(this, &EventRecorder::OnPack);
        events.AddListener<Bus_UI::RequestSwitchPanelEvent>(this, &EventRecorder::OnPanel);
    }
    void OnDeactivated() override {
        auto& events = Tarnwick::Events::EventSystem::Instance();
        events.RemoveListener<Bus_UI::PauseEvent>(this, &EventRecorder::OnPause);
        events.RemoveListener<RestartEvent>(this, &EventRecorder::OnRestart);
        events.RemoveListener<SucceedSwitchLevelPackEvent>(this, &EventRecorder::OnPack);
        events.RemoveListener<Bus_UI::RequestSwitchPanelEvent>(this, &EventRecorder::OnPanel);
    }
    void OnPause(Bus_UI::PauseEvent& e) {
        // Any setting other than Active or Inactive is written as "pause flip", a third pause
        // entry besides the two named above.
        seen.push_back(e.SetPauseToActivity == SetToActivity::Active     ? "pause on"
                       : e.SetPauseToActivity == SetToActivity::Inactive ? "pause off"
                                                                         : "pause flip");
    }
    void OnRestart(RestartEvent&) { seen.push_back("restart"); }
    void OnPack(SucceedSwitchLevelPackEvent& e) {
        seen.push_back("pack " + (e.SwitchedLevelPack != nullptr ? e.SwitchedLevelPack->NameOfPack() : "none"));
    }
    void OnPanel(Bus_UI::RequestSwitchPanelEvent& e) {
        // The panel is recorded by its enumerator's number, so reordering that enum changes the
        // text tests compare with.
        seen.push_back("panel " + std::to_string(static_cast<int>(e.TheTypeOfPanelToChangeTo)));
    }
    // Entries are only ever appended. A test interested in a later stretch has to clear the list
    // itself.
    std::vector<std::string> seen;
};

class FlowTest : public testing_support::EngineTest {
protected:
    // Packs named "p0", "p1", ... with `levels` levels each; level 0 of each unlocked.
    void MakePacks(int packs, int levels) {
        // Packs are appended to the shared manager. MakePacks(2, 3) adds p0 and p1 with three
        // levels each, and a second call would add another p0 behind them.
        GameManager& manager = GameManager::Instance();
        for (int p = 0; p < packs; ++p) {
            auto pack = std::make_shared<LevelPack>();
            pack->nameOfPack = "p" + std::to_string(p);
            for (int l = 0; l < levels; ++l) {
                Level* level = GetWorld().CreateTemplate("Level " + std::to_string(l))->AddComponent<Level>();
                level->Unlocked = l == 0;
                pack->levelsOfThisPack.emplace_back(level);
            }
            manager.allLevelPacks.push_back(pack);
        }
    }
    // Both indices count from 0 and must lie within what MakePacks added. Nothing here checks
    // them, and the casts turn a negative one into a huge index.
    Level* LevelAt(int pack, int level) {
        return GameManager::Instance().AllLevelPacks()[static_cast<std::size_t>(pack)]->LevelsOfThisPack()
            [static_cast<std::size_t>(level)]
            .Get();
    }
    EventRecorder* Recorder() {
        // The recorder is made on the first call and hears nothing raised before that, so call
        // this ahead of the action under test. Being persistent, it keeps its record across scene
        // loads.
        if (recorder_ == nullptr) {
            engine::GameObject* object = engine::GameObject::Create("recorder");
            engine::World::Current().MarkPersistent(*object);
            recorder_ = object->AddComponent<EventRecorder>();
        }
        return recorder_;
    }

private:
    EventRecorder* recorder_ = nullptr;
};

} // namespace flow_testing
