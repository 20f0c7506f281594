/** @file TrainTrafficLight.h A level crossing's light: dark while passable, its lamps flashing in turn and
 * its bell ringing while not. */
#pragma once

#include <memory>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficLight.h"

namespace Traffic {

class TrainTrafficLight : public TrafficLight {
public:
    // Lamps lit together.
    struct TrafficLightGroup {
        const std::vector<engine::Handle<engine::MeshRenderer>>& Lights() const { return lights; }
        std::vector<engine::Handle<engine::MeshRenderer>> lights;
    };

    TrainTrafficLight() = default;
    TrainTrafficLight(const TrainTrafficLight&) = default;

    void OnSetUp() override;
    // Not passable: the lit lamp group moves on once per flash interval.
    void LightUpdate() override;
    // Turning passable restarts the flash interval.
    void SwitchPassable(bool newPassable) override;
    // Dark while passable; lamp group 0 lit, and the bell rung, as soon as it is not.
    void SwitchLights() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Lights the lamp group `step` places on: with two groups they alternate.
    void SwitchLightsOn(int step);
    // Shows each lamp group exactly when its entry of `lightsOn` is set.
    void UpdateLights();

    // The bell's source on the light, made at set-up (or the first time it rings when the clip came later);
    // none without a bell clip.
    engine::AudioSource* BellSource() const { return myAudioSource.Get(); }

    void VisitHandles(engine::HandleVisitor& visit) override;

    std::vector<TrafficLightGroup> lightGroups;
    int lightLength = 0;
    std::vector<bool> lightsOn;
    int currentOn = 0;
    float timeTillNextLightGoesOn = 0.5f;
    float baseTimeTillNextLightGoesOn = 0.5f;
    // Loops while the light flashes, as a sound effect.
    std::shared_ptr<engine::AudioClip> bellSound;
    engine::Handle<engine::AudioSource> myAudioSource;

private:
    // The bell's source, made when missing; null without a bell clip.
    engine::AudioSource* MakeBellSource();
    void RingBell(bool ring);
};

} // namespace Traffic
