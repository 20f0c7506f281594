/** @file Behaviour.cpp */
#include "engine/scene/Behaviour.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Forwards routine calls to the current World's scheduler, passing this behaviour as the owner. A
// refused routine never runs: its coroutine is destroyed with the by-value parameter.
RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!GetGameObject().ActiveInHierarchy() || GetGameObject().IsDestroying()) {
        Log::Warning("Routine not started: \"" + Name() + "\" is inactive; activate the object first", this);
        return kNoRoutine;
    }
    return World::Current().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { World::Current().Routines().Stop(id, *this); }

void Behaviour::StopAllRoutines() { World::Current().Routines().StopAll(*this); }

// Unlike StopRoutine, this does not check the owner, so another behaviour's id is answered too.
bool Behaviour::IsRoutineRunning(RoutineId id) const { return World::Current().Routines().IsRunning(id); }

} // namespace engine
