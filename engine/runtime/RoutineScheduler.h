/** @file RoutineScheduler.h Runs the routines of every behaviour, resuming each once its wait is over. */
#pragma once

#include <coroutine>
#include <vector>

#include "engine/runtime/Routine.h"
#include "engine/scene/Handle.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. Returns kNoRoutine when it finished right away.
    RoutineId Start(Behaviour& owner, Routine routine);
    // Stopping destroys the coroutine (its locals are destroyed); a routine may stop itself.
    void Stop(RoutineId id, const Behaviour& owner);
    void StopAll(const Behaviour& owner);
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const;

    // The routine phase of the frame: resumes every routine whose wait is over, in the order they started.
    // Routines started during this call wait for the next frame.
    void ResumeDue();
    // Destroys every routine (engine shutdown).
    void Clear();

private:
    using Handle = std::coroutine_handle<Routine::promise_type>;
    struct Entry {
        RoutineId id = kNoRoutine;
        engine::Handle<Behaviour> owner;
        const Behaviour* ownerAddress = nullptr;
        Handle coroutine;
        bool running = false;
        bool stopped = false;
    };

    bool IsDue(const Entry& entry) const;
    // Resumes entry `index`; afterwards the entry is finished, stopped or waiting again.
    void Resume(std::size_t index);
    void Retire(Entry& entry);
    void Compact();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int resumeDepth_ = 0;
    bool needsCompaction_ = false;
};

} // namespace engine
