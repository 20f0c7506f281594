/** @file RedLightCue.h A sound for a light ahead of the bus turning red, so a red light is heard as well as
 * seen. */
#pragma once

#include <memory>
#include <vector>

#include "app/RoadLayout.h"
#include "engine/media/AudioClip.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class LevelHandler;
namespace engine {
class Transform;
}
namespace Traffic {
class TrafficLight;
}

namespace kestrova {

// Watches the lights ahead of the bus in the lane it drives in: the lane's own light at its stop line and the
// level crossing's light on it, when their stop line lies ahead of the bus's front and no more than
// kReach metres away along the lane. Each of them turning from green to red plays the cue once through the
// audio manager, as a sound effect. A light already red when it comes into reach, one behind the bus, one in
// the lane beside or on another road, and a bus inside a junction's turn are not cued.
//
// The lane is looked up a few times a second (kLookSeconds), the watched lights' states every frame.
class RedLightCue : public engine::Behaviour {
public:
    // Metres along the lane.
    static constexpr float kReach = 80.0f;
    static constexpr float kLookSeconds = 0.25f;
    // The bus is in a lane when its centre is this close to the lane's line and it heads along it.
    static constexpr float kLaneWidth = 2.5f;

    RedLightCue() = default;
    // Configuration only.
    RedLightCue(const RedLightCue& other);

    engine::Handle<LevelHandler> level;
    // What is watched for as the bus, when set; otherwise the level handler's bus.
    engine::Handle<engine::Transform> bus;
    std::shared_ptr<const RoadLayout> layout;
    // By lane of the layout, as the city's builder made them; null where a lane has none.
    std::vector<engine::Handle<Traffic::TrafficLight>> laneLights;
    std::vector<engine::Handle<Traffic::TrafficLight>> crossingLights;
    std::shared_ptr<engine::AudioClip> clip;

    // How many times the cue has played in this scene.
    int Cues() const { return cues_; }
    // The lane the bus was last found in, or -1.
    int Lane() const { return lane_; }

    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // Red as the bus's red-light rule sees it: the light, or any of its groups, not passable.
    static bool Red(const Traffic::TrafficLight& light);

private:
    struct Watched {
        engine::Handle<Traffic::TrafficLight> light;
        bool red = false;
    };

    int FindLane(const engine::Transform& where) const;
    void Look(const engine::Transform& where);
    void Watch(Traffic::TrafficLight* light, float busAlong, const RoadLayout::Lane& lane);

    std::vector<Watched> watched_;
    std::vector<Watched> before_;
    float lookTimer_ = 0.0f;
    int lane_ = -1;
    int cues_ = 0;
};

} // namespace kestrova
