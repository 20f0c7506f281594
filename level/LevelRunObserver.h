/** @file LevelRunObserver.h Told when a level run begins and ends: what records runs for replays. */
#pragma once

class LevelHandler;

// One run is one try at a level: from its set-up (the first of the scene, or after a restart) to its payment,
// its restart, or the driving scene going away. OnRunStart comes before the set-up draws anything at random,
// so an observer may seed the generator for the run; OnRunEnd comes while the run's bus and receipt are still
// there (the receipt's `finished` says whether it was paid).
class LevelRunObserver {
public:
    virtual ~LevelRunObserver() = default;
    virtual void OnRunStart(LevelHandler& level) = 0;
    virtual void OnRunEnd(LevelHandler& level) = 0;
};
