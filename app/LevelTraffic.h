/** @file LevelTraffic.h Sets the traffic's amounts and distances from the level being played, at its start
 * and after every restart. */
#pragma once

#include "app/ContentSet.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrainDispatcher.h"
#include "traffic/TrainStopHandler.h"

struct RestartEvent;

namespace kestrova {

// Every level is played in the driving scene, the next one after a RestartEvent, so the traffic is set up
// anew from the level the game manager has selected: the scene's first frame and each restart. Of a
// level's `count` agents of a kind, half (rounded up) are placed at once and the rest one per `interval`
// seconds; they appear between `minDistance` and `maxDistance` from the bus and leave beyond `maxDistance`.
//
// A restart also clears the level crossing (the traffic manager takes the trains out of play, and a crossing
// waiting for a train that is gone would stay shut, holding every light of the city), sets the first train's
// wait again and has the level's first train wait its delay, as the first of the session does.
//
// Only the groups' set-up is written here, which the traffic manager's own restart handling (taking every
// agent out of play) never touches: the two listeners may run in either order.
class LevelTraffic : public engine::Behaviour {
public:
    LevelTraffic() = default;
    // The content lives for the whole run.
    explicit LevelTraffic(const ContentSet* content) : content_(content) {}
    LevelTraffic(const LevelTraffic&) = default;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;
    void HandleRestart(RestartEvent& e);

    // Sets both groups from the current level; false, with a warning, when the selection names no level
    // of the content or there is no traffic manager.
    bool Apply();
    // The level the game manager has selected, or null.
    const ContentSet::LevelData* CurrentLevel() const;
    static void ApplyBand(Traffic::TrafficManager::TrafficGroup& group, const ContentSet::TrafficBand& band);

    void VisitHandles(engine::HandleVisitor& visit) override;

    // The level's manager when none is set.
    engine::Handle<Traffic::TrafficManager> traffic;
    engine::Handle<Traffic::TrainDispatcher> trains;
    engine::Handle<Traffic::TrainStopHandler> crossing;
    // The first train of a level comes this many seconds in.
    float firstTrainSeconds = 0.0f;

private:
    Traffic::TrafficManager* Manager() const;

    const ContentSet* content_ = nullptr;
};

} // namespace kestrova
