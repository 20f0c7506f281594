/** @file BusSounds.h The bus's own sounds: the engine running with the revs, the horn, and the doors. */
#pragma once

#include <memory>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/PressControl.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class CarController;
}
class PlayerVariables;

// Sits on the bus beside its CarController and PlayerVariables. The engine clip loops while the game runs,
// its pitch following the revs between idle and the top of the rev range; the horn sounds while its control
// is first pressed; the door clips play as the doors start to open or close. Every volume is the sound
// effects setting through the audio manager, so the settings screen reaches them.
class BusSounds : public engine::Behaviour {
public:
    BusSounds() = default;
    // The clips and the horn's control; the copy makes its own sources.
    BusSounds(const BusSounds& other);

    void OnStart() override;
    void OnFrame() override;
    void OnDeactivated() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // The engine's pitch at idle and at the top of the rev range.
    static constexpr float kIdlePitch = 0.6f;
    static constexpr float kTopPitch = 1.6f;
    float EnginePitch() const;

    std::shared_ptr<engine::AudioClip> engineClip;
    std::shared_ptr<engine::AudioClip> hornClip;
    std::shared_ptr<engine::AudioClip> doorOpenClip;
    std::shared_ptr<engine::AudioClip> doorCloseClip;
    // The horn button of the driving screen; none, no horn.
    engine::Handle<engine::PressControl> hornControl;

    engine::AudioSource* EngineSource() const { return engineSource_.Get(); }
    engine::AudioSource* EffectSource() const { return effectSource_.Get(); }

private:
    engine::AudioSource* MakeSource(const char* name);
    void WatchDoors(const PlayerVariables& variables);

    engine::Handle<engine::AudioSource> engineSource_;
    engine::Handle<engine::AudioSource> effectSource_;
    bool hornWasPressed_ = false;
    bool doorsOpening_ = false;
    bool doorsClosing_ = false;
};
