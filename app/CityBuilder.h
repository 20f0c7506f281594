/** @file CityBuilder.h Builds the driving scene's city from the content: ground, roads and blocks, the
 * traffic's network, lights, the railway with its level crossing, the traffic's templates and managers. */
#pragma once

#include <memory>
#include <vector>

#include "app/ContentSet.h"
#include "app/RoadLayout.h"

namespace engine {
class AudioLibrary;
class GameObject;
} // namespace engine

namespace Traffic {
class RoadTrafficLight;
class TrafficLightGroup;
class TrafficLightHandler;
class TrafficManager;
class TrainDispatcher;
class TrainStopHandler;
class TrainTrafficLight;
class WayPointManager;
} // namespace Traffic

class BaseParkingGate;

namespace kestrova {

class LevelTraffic;

// The physics layers of the city. The bus's wheels ray-cast against every layer its own layer touches,
// which is all of them unless changed; the city changes only its zones' layers.
struct CityLayers {
    // The ground box, the blocks' colliders.
    static constexpr int kGround = 0;
    // Traffic cars, which TrafficCar's look-ahead watches (TrafficCar::kObstacleLayers).
    static constexpr int kVehicles = 9;
    // Trains and their carts.
    static constexpr int kTrains = 10;
    // The lights' zones: they notice cars and the bus, never trains.
    static constexpr int kRoadZones = 11;
    // The level crossing's zone and the trains' approach zones: they notice trains only.
    static constexpr int kRailZones = 12;
    // The player's bus: the other layer TrafficCar's look-ahead watches, so cars stop behind it instead of
    // driving into it. It touches every layer, so its wheels meet the ground and the zones notice it.
    static constexpr int kBus = 14;
};

// What the city's builder made that other parts of the driving scene use. The objects belong to the scene
// the city was built in and last as long as it does.
struct CityParts {
    engine::GameObject* root = nullptr;
    Traffic::TrafficManager* traffic = nullptr;
    Traffic::TrafficLightHandler* lights = nullptr;
    Traffic::TrainDispatcher* trains = nullptr;
    Traffic::TrainStopHandler* crossing = nullptr;
    Traffic::WayPointManager* network = nullptr;
    LevelTraffic* levelTraffic = nullptr;
    // The geometry the waypoints were made from, for the driving bot's routes.
    std::shared_ptr<const RoadLayout> layout;
    // By lane of the layout: the light at the lane's stop line, null where its junction has none.
    std::vector<Traffic::RoadTrafficLight*> laneLights;
    // By lane: the level crossing's light on the lane, null for lanes that do not cross the railway.
    std::vector<Traffic::TrainTrafficLight*> crossingLights;
    // By junction: its light groups in the content's order; empty for a junction without lights.
    std::vector<std::vector<Traffic::TrafficLightGroup*>> junctionGroups;
    // The level crossing's one light group, which the crossing forces red while a train passes.
    Traffic::TrafficLightGroup* crossingGroup = nullptr;
    std::vector<BaseParkingGate*> gates;
};

class CityBuilder {
public:
    // Road lights stop the cars over this stretch before their stop line: a car entering it at speed v
    // brakes at 2 * kLightZone per second per second, which stops it short of the line up to about
    // 1.7 * kLightZone metres per second.
    static constexpr float kLightZone = 6.0f;
    // The crossing's stop line lies this far before the railway's centre, its gates a little nearer.
    static constexpr float kCrossingStopLine = 11.0f;
    static constexpr float kCrossingGate = 8.0f;
    // Trains announce themselves this far before the crossing along their track.
    static constexpr float kApproachDistance = 80.0f;
    // The two tracks run this far either side of the railway's line, each driven on its right.
    static constexpr float kTrackOffset = 2.5f;

    // Builds the city into the current (active or being built) scene, switched on once complete. `clips`
    // gives the crossing's bell and the cars' horns by name; without it the traffic is silent.
    static CityParts Build(const ContentSet& content, const engine::AudioLibrary* clips = nullptr);
    // The zones' layers notice only what they are for; Build calls it.
    static void ConfigureLayers();
};

} // namespace kestrova
