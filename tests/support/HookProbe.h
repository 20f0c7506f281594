/** @file HookProbe.h A test component that writes every hook call into a shared journal. */
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace testing_support {

using Journal = std::vector<std::string>;

// Lines look like "<label>.<hook>", e.g. "a.SetUp". Optional reactions let a test act from inside a hook.
class HookProbe : public engine::Behaviour {
public:
    HookProbe() = default;
    HookProbe(const HookProbe&) = default;

    void OnSetUp() override { Record("SetUp", onSetUp); }
    void OnActivated() override { Record("Activated", onActivated); }
    void OnStart() override { Record("Start", onStart); }
    void OnPhysicsStep() override { Record("PhysicsStep", onPhysicsStep); }
    void OnFrame() override { Record("Frame", onFrame); }
    void OnLateFrame() override { Record("LateFrame", onLateFrame); }
    void OnBeforeDraw() override { Record("BeforeDraw", onBeforeDraw); }
    void OnDeactivated() override { Record("Deactivated", onDeactivated); }
    void OnDestroyed() override { Record("Destroyed", onDestroyed); }

    std::shared_ptr<Journal> journal;
    std::string label = "probe";
    // Only these hooks are written down (all when empty), so tests of one phase stay readable.
    std::vector<std::string> only;
    std::function<void(HookProbe&)> onSetUp, onActivated, onStart, onPhysicsStep, onFrame, onLateFrame,
        onBeforeDraw, onDeactivated, onDestroyed;

private:
    void Record(const char* hook, const std::function<void(HookProbe&)>& reaction) {
        if (journal && (only.empty() || std::find(only.begin(), only.end(), hook) != only.end())) {
            journal->push_back(label + "." + hook);
        }
        if (reaction) {
            // A copy: the reaction may destroy this probe, and with it the stored function.
            auto act = reaction;
            act(*this);
        }
    }
};

} // namespace testing_support
