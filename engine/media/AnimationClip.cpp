/** @file AnimationClip.cpp */
#include "engine/media/AnimationClip.h"

#include <cmath>

namespace engine {

// Builds shareable clips whose length is always finite and at least zero, because the constructor
// also goes through SetLength, which turns negative, NaN and infinite values into zero.
AnimationClip::AnimationClip(std::string name, float lengthSeconds, WrapMode wrap)
    : name_(std::move(name)), wrap_(wrap) {
    SetLength(lengthSeconds);
}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float lengthSeconds, WrapMode wrap) {
    return std::make_shared<AnimationClip>(std::move(name), lengthSeconds, wrap);
}

void AnimationClip::SetLength(float seconds) {
    length_ = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}

} // namespace engine
