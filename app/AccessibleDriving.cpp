/** @file AccessibleDriving.cpp */
#include "app/AccessibleDriving.h"

#include "app/AssistTag.h"
#include "app/CityBuilder.h"
#include "app/DrivingAssist.h"
#include "app/DrivingInterface.h"
#include "app/RedLightCue.h"
#include "app/SignalLook.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/AudioLibrary.h"
#include "level/LevelHandler.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrainTrafficLight.h"

namespace kestrova {

namespace {

// Creates one scene object with three components, SignalLook, RedLightCue and DrivingAssist, and
// wires each to the city and interface it is given. The lane and crossing lights go to both the
// look and the cue, while the level and the layout go to both the cue and the assist.
constexpr const char* kRedLightClip = "signal_red";

} // namespace

void BuildAccessibleDriving(const ContentSet& content, const engine::AudioLibrary& clips,
                            const CityParts& city, const DrivingInterface& made) {
    engine::GameObject* object = engine::GameObject::Create("Accessible Driving");
    auto* look = object->AddComponent<SignalLook>();
    for (Traffic::RoadTrafficLight* light : city.laneLights) {
        if (light != nullptr) {
            look->Dress(*light);
        }
    }
    for (Traffic::TrainTrafficLight* light : city.crossingLights) {
        if (light != nullptr) {
            look->Dress(*light);
        }
    }
    look->Follow(made.dashboard, made.penaltyReward, made.winPanel);

    auto* cue = object->AddComponent<RedLightCue>();
    cue->level = made.level;
    cue->layout = city.layout;
    for (Traffic::RoadTrafficLight* light : city.laneLights) {
        // Null entries are not filtered out here as they are for the look, so the cue's list
        // matches city.laneLights index by index.
        cue->laneLights.emplace_back(light);
    }
    for (Traffic::TrainTrafficLight* light : city.crossingLights) {
        cue->crossingLights.emplace_back(light);
    }
    cue->clip = clips.Get(kRedLightClip);

    auto* assist = object->AddComponent<DrivingAssist>();
    assist->level = made.level;
    // Keeps the address and not a copy, so the ContentSet must outlive the assist.
    assist->content = &content;
    assist->layout = city.layout;
    for (const CityNetwork::Junction& junction : content.city.junctions) {
        assist->junctions.push_back(junction.position);
    }
    // The assist is made with or without a tag. When there is one, it gets its pointer last, once
    // the assist's fields are filled in.
    if (made.assistTag != nullptr) {
        made.assistTag->assist = assist;
    }
}

} // namespace kestrova
