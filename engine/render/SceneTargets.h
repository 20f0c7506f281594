/** @file SceneTargets.h Where the scene is drawn before it reaches the window: multisampled, scaled, or
 * direct. */
#pragma once

#include <cstdint>

namespace engine {

// The scene goes straight into the window's framebuffer when it asks for neither multisampling nor a smaller
// render scale. Otherwise it is drawn into offscreen buffers made (and remade on a size change) here, then
// resolved and stretched over the window by Present, after which the interface draws at full size.
class SceneTargets {
public:
    SceneTargets() = default;
    ~SceneTargets();
    SceneTargets(const SceneTargets&) = delete;
    SceneTargets& operator=(const SceneTargets&) = delete;

    // Binds the framebuffer to draw this frame's scene into and sets the viewport over it. `samples` of 1 or
    // less is no multisampling (the driver's maximum caps it); `scale` is clamped to 0.25..1.
    void Begin(int windowWidth, int windowHeight, int samples, float scale);
    // Resolves and stretches what Begin bound onto the window's framebuffer, which is left bound with a
    // viewport over the whole window.
    void Present();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }
    bool Offscreen() const { return drawFramebuffer_ != 0; }

private:
    struct Target {
        std::uint32_t framebuffer = 0;
        std::uint32_t color = 0;
        std::uint32_t depth = 0;
        int width = 0;
        int height = 0;
        int samples = 0;
    };
    static void Make(Target& target, int width, int height, int samples);
    static void Free(Target& target);

    Target multisampled_;
    Target single_;
    std::uint32_t drawFramebuffer_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 1;
    int maxSamples_ = -1;
};

} // namespace engine
