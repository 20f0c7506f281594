/** @file TrainTrafficLight.cpp */
#include "traffic/TrainTrafficLight.h"

#include "audio/AudioManager.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficCar.h"

namespace Traffic {

// Flashes the lamp groups and loops the bell while the light is not passable. SwitchLights sets
// the starting state, LightUpdate counts down the interval and has SwitchLightsOn choose the next
// group, and UpdateLights carries `lightsOn` over to the renderers. OnSetUp must come first, as it
// takes the group count and the full interval that the others rely on.
void TrainTrafficLight::OnSetUp() {
    lightLength = static_cast<int>(lightGroups.size());
    lightsOn.assign(lightGroups.size(), false);
    baseTimeTillNextLightGoesOn = timeTillNextLightGoesOn;
    // Made with the crossing, so that the first train's bell costs no allocation while driving.
    (void)MakeBellSource();
    TrafficLight::OnSetUp();
}

engine::AudioSource* TrainTrafficLight::MakeBellSource() {
    if (bellSound == nullptr) {
        return nullptr;
    }
    // A source that is already set is returned as it is; clip, loop and activation settings are
    // given only to one made here.
    engine::AudioSource* source = myAudioSource.Get();
    if (source == nullptr) {
        source = GetGameObject().AddComponent<engine::AudioSource>();
        if (source == nullptr) {
            return nullptr;
        }
        source->SetPlayOnActivation(false);
        source->SetClip(bellSound);
        source->SetLoop(true);
        myAudioSource = source;
    }
    return source;
}

void TrainTrafficLight::SwitchPassable(bool newPassable) {
    if (newPassable) {
        timeTillNextLightGoesOn = baseTimeTillNextLightGoesOn;
    }
    TrafficLight::SwitchPassable(newPassable);
}

void TrainTrafficLight::SwitchLights() {
    lightsOn.assign(lightGroups.size(), false);
    // The length test keeps entry 0 from being written when there are no lamp groups; the bell
    // still rings then.
    if (!passable && lightLength > 0) {
        currentOn = 0;
        lightsOn[0] = true;
    }
    UpdateLights();
    RingBell(!passable);
}

void TrainTrafficLight::LightUpdate() {
    // An interval of 0 or less stops here every time, so group 0 stays lit without flashing.
    if (passable || timeTillNextLightGoesOn <= 0.0f) {
        return;
    }
    timeTillNextLightGoesOn -= engine::Time::Delta();
    if (timeTillNextLightGoesOn <= 0.0f) {
        // The overshoot is dropped: at 0.5 with updates of 0.2 seconds the lamps change on the
        // third, after 0.6, and the count starts again from 0.5.
        timeTillNextLightGoesOn = baseTimeTillNextLightGoesOn;
        SwitchLightsOn(1);
        UpdateLights();
    }
}

void TrainTrafficLight::SwitchLightsOn(int step) {
    if (lightLength <= 0) {
        return;
    }
    // As the crossings were built: any step past the first lamp group lands on the last one, and from the
    // last it wraps to the first.
    const int next = currentOn + step;
    // With two groups a step of 1 goes 0, 1, 0; with three it goes 0, 2, 0, and group 1 is not
    // lit.
    currentOn = next < lightLength ? lightLength - 1 : 0;
    lightsOn.assign(lightGroups.size(), false);
    lightsOn[static_cast<std::size_t>(currentOn)] = true;
}

void TrainTrafficLight::UpdateLights() {
    for (std::size_t i = 0; i < lightGroups.size(); ++i) {
        // A group added after `lightsOn` was sized has no entry and stays dark.
        const bool on = i < lightsOn.size() && lightsOn[i];
        for (const engine::Handle<engine::MeshRenderer>& lamp : lightGroups[i].lights) {
            if (engine::MeshRenderer* renderer = lamp.Get()) {
                renderer->SetEnabled(on);
            }
        }
    }
}

void TrainTrafficLight::RingBell(bool ring) {
    if (bellSound == nullptr) {
        return;
    }
    engine::AudioSource* source = myAudioSource.Get();
    // Silencing uses only a source that exists; none is made just to be stopped.
    if (!ring) {
        if (source != nullptr) {
            source->Stop();
        }
        return;
    }
    source = MakeBellSource();
    // A bell already playing is left alone, so a repeated switch to red does not restart it.
    if (source != nullptr && !source->IsPlaying()) {
        AudioManager::Instance().PlaySound(source, AudioManager::TypeOfSound::SoundEffect, 1.0f, 1.0f);
    }
}

void TrainTrafficLight::OnTriggerEnter(engine::Collider& other) {
    TrafficLight::OnTriggerEnter(other);
    if (TrafficCar* car = CarOf(other)) {
        car->EnteredTrafficLight(this);
    }
}

void TrainTrafficLight::OnTriggerExit(engine::Collider& other) {
    TrafficLight::OnTriggerExit(other);
    if (TrafficCar* car = CarOf(other)) {
        car->LeftTrafficLight(this);
    }
}

void TrainTrafficLight::VisitHandles(engine::HandleVisitor& visit) {
    TrafficLight::VisitHandles(visit);
    // The groups are plain structs, so their handles have to be visited one group at a time.
    for (TrafficLightGroup& group : lightGroups) {
        visit(group.lights);
    }
    visit(myAudioSource);
}

} // namespace Traffic
