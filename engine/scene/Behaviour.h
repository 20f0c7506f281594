/** @file Behaviour.h A component that can be switched on and off and can run routines. */
#pragma once

#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"

namespace engine {

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

    // Disabling runs the deactivation hook and takes the behaviour off every phase; its routines go on.
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }

    // Runs `routine` at once up to its first wait and then resumes it every frame its wait is over, until
    // it ends, is stopped, or the object is deactivated or destroyed. Starting one on an inactive object is
    // refused with a warning.
    RoutineId StartRoutine(Routine routine);
    // Stops one of this behaviour's own routines; an id of another behaviour's routine is ignored.
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

private:
    friend class RoutineScheduler;
    int routineCount_ = 0;
};

} // namespace engine
