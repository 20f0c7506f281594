/** @file AnimationClip.h A named animation asset with a length and what happens at its end. */
#pragma once

#include <memory>
#include <string>

namespace engine {

enum class WrapMode {
    Once,         // plays to the end and stops there
    Loop,         // starts again from the beginning, forever
    PingPong,     // plays forwards and backwards, forever
    ClampForever, // holds the last frame and keeps playing
};

// Shared between every animation component that lists it. The keyframes come with the renderer; for the
// game a clip is its name, length and wrap mode.
class AnimationClip {
public:
    AnimationClip(std::string name, float lengthSeconds, WrapMode wrap = WrapMode::Once);
    static std::shared_ptr<AnimationClip> Create(std::string name, float lengthSeconds,
                                                 WrapMode wrap = WrapMode::Once);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    float Length() const { return length_; }
    // Negative lengths are taken as zero.
    void SetLength(float seconds);
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode wrap) { wrap_ = wrap; }

private:
    std::string name_;
    float length_ = 0.0f;
    WrapMode wrap_ = WrapMode::Once;
};

} // namespace engine
