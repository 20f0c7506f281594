/** @file RoutineScheduler.cpp */
#include "engine/runtime/RoutineScheduler.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Keeps each started coroutine in a list and resumes it when its wait is over. Start takes the
// handle out of the Routine and runs it to its first wait; ResumeDue then polls the list in start
// order. Stopped or finished entries lose their coroutine at once but stay in the list until
// Compact, which ResumeDue calls only when no routine is being resumed, so indexes stay good while
// routines start and stop others.
RoutineScheduler::RoutineScheduler() { entries_.reserve(256); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.Valid()) {
        return kNoRoutine;
    }
    Entry entry;
    entry.id = nextId_++;
    entry.owner = &owner;
    entry.ownerAddress = &owner;
    entry.coroutine = routine.Release();
    // Listed before its first run, so that StopAll called from inside the routine already finds
    // it.
    entries_.push_back(entry);
    ++owner.routineCount_;
    RoutineId id = entry.id;
    Resume(entries_.size() - 1);
    return IsRunning(id) ? id : kNoRoutine;
}

void RoutineScheduler::Stop(RoutineId id, const Behaviour& owner) {
    for (Entry& entry : entries_) {
        if (entry.id == id && entry.ownerAddress == &owner && !entry.stopped) {
            // Set even while the routine runs: a coroutine must not be destroyed while it
            // executes, so Resume sees the flag and retires it at its next suspension.
            entry.stopped = true;
            if (!entry.running) {
                Retire(entry);
            }
            return;
        }
    }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    if (owner.routineCount_ == 0) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.ownerAddress == &owner && !entry.stopped) {
            entry.stopped = true;
            if (!entry.running) {
                Retire(entry);
            }
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& entry) { return entry.id == id && !entry.stopped && entry.coroutine; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& entry) { return !entry.stopped; }));
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
    const RoutineWait& wait = entry.coroutine.promise().wait;
    switch (wait.kind) {
    case RoutineWait::Kind::NextFrame:
        return true;
    case RoutineWait::Kind::ScaledTime:
        return detail::ScaledClock() >= wait.until;
    case RoutineWait::Kind::UnscaledTime:
        return detail::UnscaledClock() >= wait.until;
    case RoutineWait::Kind::Condition:
        // The context points into the suspended coroutine's frame, so this is valid only while
        // that frame exists; ResumeDue skips entries without one.
        return wait.condition(wait.conditionContext);
    case RoutineWait::Kind::Operation:
        return wait.operation == nullptr || wait.operation->IsDone();
    case RoutineWait::Kind::Routine:
        // An unknown or finished id counts as over, and so does kNoRoutine, because ids start at
        // 1. A routine ending earlier in a pass frees a later waiter in the same pass.
        return !IsRunning(wait.routine);
    }
    return true;
}

void RoutineScheduler::Resume(std::size_t index) {
    // Copied out, because a routine that starts another may make entries_ reallocate during
    // resume().
    Handle coroutine = entries_[index].coroutine;
    entries_[index].running = true;
    ++resumeDepth_;
    coroutine.resume();
    --resumeDepth_;
    // The vector may have grown while the routine ran; find the entry again by position, which is stable
    // because compaction never runs while a routine is being resumed.
    Entry& entry = entries_[index];
    entry.running = false;
    if (entry.stopped || coroutine.done()) {
        entry.stopped = true;
        Retire(entry);
    }
}

// Destroys the coroutine once: the cleared handle turns a repeated call into a no-op, so the
// owner's count, which StopAll relies on to skip its search, drops once per routine.
void RoutineScheduler::Retire(Entry& entry) {
    if (entry.coroutine) {
        entry.coroutine.destroy();
        entry.coroutine = {};
        if (Behaviour* owner = entry.owner.Get()) {
            --owner->routineCount_;
        }
    }
    needsCompaction_ = true;
}

void RoutineScheduler::ResumeDue() {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries_[i];
        // A running entry turns up here when a routine itself calls ResumeDue; resuming a
        // coroutine that is not suspended is undefined.
        if (entry.stopped || !entry.coroutine || entry.running) {
            continue;
        }
        if (!entry.owner.IsValid()) {
            // The owner went away without stopping its routines (it should have): drop them.
            entry.stopped = true;
            Retire(entry);
            continue;
        }
        if (IsDue(entry)) {
            Resume(i);
        }
    }
    if (resumeDepth_ == 0) {
        Compact();
    }
}

void RoutineScheduler::Compact() {
    if (!needsCompaction_) {
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& entry) { return entry.stopped && !entry.coroutine; }),
                   entries_.end());
    needsCompaction_ = false;
}

void RoutineScheduler::Clear() {
    for (Entry& entry : entries_) {
        if (entry.coroutine) {
            // Coroutine handles own nothing, so erasing the entries alone would leak the frames.
            entry.coroutine.destroy();
            entry.coroutine = {};
        }
    }
    entries_.clear();
    needsCompaction_ = false;
}

} // namespace engine
