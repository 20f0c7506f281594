/** @file SceneTargets.cpp */
#include "engine/render/SceneTargets.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine {

// Chooses each frame whether the scene is drawn into the window or into offscreen renderbuffers,
// and copies the offscreen picture to the window afterwards. Begin settles the size and sample
// count, makes or frees the two targets and binds one; Present then reads the sizes and
// framebuffer that Begin stored, so the two must be called in that order. One target is
// multisampled, the other holds a single sample at the reduced size, and with both features on the
// picture passes through both. The destructor deletes GL objects and so needs the context still
// current.
SceneTargets::~SceneTargets() {
    Free(multisampled_);
    Free(single_);
}

void SceneTargets::Free(Target& target) {
    if (target.framebuffer != 0) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteRenderbuffers(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
    }
    // Back to zeros, so a second Free does nothing and Make cannot mistake the deleted target for
    // a usable one.
    target = Target{};
}

// Leaves the target either complete with its size recorded, or empty with framebuffer 0, which is
// how Begin learns of a failure.
void SceneTargets::Make(Target& target, int width, int height, int samples) {
    // Called every frame, so a target that already matches is kept; storage is made again only
    // when the size or sample count changes.
    if (target.framebuffer != 0 && target.width == width && target.height == height &&
        target.samples == samples) {
        return;
    }
    Free(target);
    glGenFramebuffers(1, &target.framebuffer);
    glGenRenderbuffers(1, &target.color);
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.color);
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    // Depth needs the same sample count as colour, or the framebuffer would not be complete.
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("The scene's offscreen framebuffer (" + std::to_string(width) + "x" +
                   std::to_string(height) + ", " + std::to_string(samples) +
                   " samples) is not complete: drawing straight to the window");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Free(target);
        return;
    }
    // Recorded only after the completeness check, since these values decide whether the next call
    // may reuse the target.
    target.width = width;
    target.height = height;
    target.samples = samples;
}

void SceneTargets::Begin(int windowWidth, int windowHeight, int samples, float scale) {
    // A minimised window can report a size of 0; at least one pixel keeps the storage sizes valid.
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    // The driver's limit is asked for once, on the first Begin, when a context is sure to be
    // needed; -1 marks it as not yet known.
    if (maxSamples_ < 0) {
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        maxSamples_ = std::max(1, static_cast<int>(most));
    }
    // std::clamp would let a NaN through to the rounding, so a scale that is not finite counts as
    // 1.
    const float clamped = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
    // A 1920x1080 window at scale 0.5 gives 960x540; a scale of 0.1 is raised to 0.25 and gives
    // 480x270.
    width_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowWidth_) * clamped)));
    height_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowHeight_) * clamped)));
    samples_ = std::clamp(samples, 1, maxSamples_);
    // Compares the rounded sizes, not the scale: 0.9999 of 1920x1080 rounds back to the full size
    // and needs no second target.
    const bool scaled = width_ != windowWidth_ || height_ != windowHeight_;
    drawFramebuffer_ = 0;
    if (samples_ > 1) {
        Make(multisampled_, width_, height_, samples_);
        drawFramebuffer_ = multisampled_.framebuffer;
    } else {
        Free(multisampled_);
    }
    // When multisampling is on as well, this target is only the resolve step for Present; the
    // scene is drawn into it directly only if there is no multisampled one.
    if (scaled) {
        Make(single_, width_, height_, 1);
        if (drawFramebuffer_ == 0) {
            drawFramebuffer_ = single_.framebuffer;
        }
    } else {
        Free(single_);
    }
    if (drawFramebuffer_ == 0) {
        // Straight into the window (or a target failed to build, which was logged).
        width_ = windowWidth_;
        height_ = windowHeight_;
        samples_ = 1;
    }
    // Make may leave another framebuffer bound, so the binding is set here on every path.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
}

void SceneTargets::Present() {
    // Framebuffer 0 means the scene is already in the window and there is nothing to copy.
    if (drawFramebuffer_ != 0) {
        std::uint32_t source = drawFramebuffer_;
        if (source == multisampled_.framebuffer && single_.framebuffer != 0) {
            // A multisampled buffer resolves only at its own size; the stretch is a second blit.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, single_.framebuffer);
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = single_.framebuffer;
        }
        // Linear filtering is only for the stretch; at equal sizes nearest copies the pixels
        // unchanged.
        const bool sameSize = width_ == windowWidth_ && height_ == windowHeight_;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth_, windowHeight_);
}

} // namespace engine
