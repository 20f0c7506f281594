/** @file BusSounds.cpp */
#include "level/BusSounds.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "engine/media/Animation.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "level/PlayerVariables.h"

// Plays the bus's sounds through two audio sources, a looping one for the engine and one shared by
// the horn and the doors. OnStart makes the sources; OnFrame then starts, pauses and pitches the
// engine and watches the horn and doors. Their sounds play on a change, found by comparing with
// flags kept from the frame before. A copy starts with empty source handles and cleared flags, so
// its own OnStart has to run before it sounds.
BusSounds::BusSounds(const BusSounds& other)
    : engine::Behaviour(other), engineClip(other.engineClip), hornClip(other.hornClip),
      doorOpenClip(other.doorOpenClip), doorCloseClip(other.doorCloseClip), hornControl(other.hornControl) {}

void BusSounds::VisitHandles(engine::HandleVisitor& visit) {
    visit(hornControl);
    visit(engineSource_);
    visit(effectSource_);
}

engine::AudioSource* BusSounds::MakeSource(const char* name) {
    engine::GameObject* object = engine::GameObject::Create(name, &GetTransform());
    return object->AddComponent<engine::AudioSource>();
}

void BusSounds::OnStart() {
    // The handle check keeps a second call from making a second source. Without a clip there is no
    // engine source, and OnFrame skips that part.
    if (engineClip != nullptr && engineSource_.Get() == nullptr) {
        engine::AudioSource* source = MakeSource("Engine Sound");
        source->SetClip(engineClip);
        source->SetLoop(true);
        engineSource_ = source;
    }
    if (effectSource_.Get() == nullptr) {
        effectSource_ = MakeSource("Bus Effects");
    }
}

void BusSounds::OnDeactivated() {
    if (engine::AudioSource* source = engineSource_.Get()) {
        // If frames resume, OnFrame finds the source not playing and starts it again.
        source->Stop();
    }
}

float BusSounds::EnginePitch() const {
    const auto* car = GetGameObject().GetComponent<engine::CarController>();
    // A rev range of zero or less cannot be divided by sensibly, so the idle pitch stands in.
    if (car == nullptr || car->tuning.maxRpm <= car->tuning.idleRpm) {
        return kIdlePitch;
    }
    const float revs = (car->EngineRpm() - car->tuning.idleRpm) / (car->tuning.maxRpm - car->tuning.idleRpm);
    // With idle at 1000 and maximum at 6000, 3500 rpm gives revs 0.5 and a pitch of 0.6 + 1.0 *
    // 0.5 = 1.1. Revs outside the range are held at its ends.
    return kIdlePitch + (kTopPitch - kIdlePitch) * std::clamp(revs, 0.0f, 1.0f);
}

void BusSounds::OnFrame() {
    AudioManager& audio = AudioManager::Instance();
    if (engine::AudioSource* source = engineSource_.Get()) {
        // A paused game stops time; the engine falls quiet with it and starts again on resume.
        if (engine::Time::Scale() <= 0.0f) {
            if (source->IsPlaying()) {
                source->Pause();
            }
        } else {
            audio.SwitchVolumeAndPitch(source, AudioManager::TypeOfSound::SoundEffect, EnginePitch(), 1.0f);
            // A paused source goes on from where it was; Play is for one not yet started, or
            // stopped on deactivation.
            if (source->IsPaused()) {
                source->UnPause();
            } else if (!source->IsPlaying()) {
                source->Play();
            }
        }
    }
    engine::AudioSource* effects = effectSource_.Get();
    const engine::PressControl* horn = hornControl.Get();
    const bool hornPressed = horn != nullptr && horn->Pressed();
    if (hornPressed && !hornWasPressed_ && effects != nullptr && hornClip != nullptr) {
        audio.SwitchVolumeAndPitch(effects, AudioManager::TypeOfSound::SoundEffect, 1.0f, 1.0f);
        effects->PlayOneShot(hornClip);
    }
    // Updated whether or not anything sounded, so a held horn gives one sound, not one per frame.
    hornWasPressed_ = hornPressed;
    if (const auto* variables = GetGameObject().GetComponent<PlayerVariables>()) {
        WatchDoors(*variables);
    }
}

void BusSounds::WatchDoors(const PlayerVariables& variables) {
    const engine::Animation* doors = variables.DoorAnimation();
    if (doors == nullptr) {
        return;
    }
    const auto playing = [doors](const std::shared_ptr<engine::AnimationClip>& clip) {
        return clip != nullptr && doors->IsPlaying(clip->Name());
    };
    const bool opening = playing(variables.OpenAnimation());
    const bool closing = playing(variables.CloseAnimation());
    engine::AudioSource* effects = effectSource_.Get();
    if (effects != nullptr) {
        const auto sound = [&](const std::shared_ptr<engine::AudioClip>& clip) {
            if (clip != nullptr) {
                AudioManager::Instance().SwitchVolumeAndPitch(effects, AudioManager::TypeOfSound::SoundEffect,
                                                              1.0f, 1.0f);
                effects->PlayOneShot(clip);
            }
        };
        if (opening && !doorsOpening_) {
            sound(doorOpenClip);
        }
        if (closing && !doorsClosing_) {
            sound(doorCloseClip);
        }
    }
    // Kept up to date without an effects source too, so a door movement already under way is not
    // sounded late.
    doorsOpening_ = opening;
    doorsClosing_ = closing;
}
