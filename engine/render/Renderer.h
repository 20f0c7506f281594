/** @file Renderer.h Draws a frame: the scene through every camera, its 3D texts, then the interface over it.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/runtime/Engine.h"

namespace engine {

class Button;
class GpuTextures;
class SceneRenderer;
class UiRenderer;
class WorldTextPass;

// The engine's drawer in a window: the frame loop calls Draw() after the late-frame phase, with the window's
// OpenGL context current. It only reads the scene. Needs a current OpenGL 3.3 core context from Initialize
// on.
class Renderer : public FrameDrawer {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False, with the reason logged, when a shader or the font cannot be made; the game then has no picture.
    [[nodiscard]] bool Initialize(const std::string& fontFolder);

    // The size of the default framebuffer in pixels; the window sets it when it opens and on every resize.
    void SetFramebufferSize(int width, int height);
    void SetSettings(const RenderSettings& settings) { settings_ = settings; }
    const RenderSettings& Settings() const { return settings_; }
    // The button the keyboard or a controller has moved to in a menu, drawn with a frame; null for none.
    void SetFocusedButton(const Button* button);

    void Draw() override;

    // The last frame's, over every pass.
    RenderStats Stats() const;

private:
    std::unique_ptr<GpuTextures> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<WorldTextPass> texts_;
    RenderSettings settings_;
    int width_ = 1;
    int height_ = 1;
};

} // namespace engine
