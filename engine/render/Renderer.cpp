/** @file Renderer.cpp */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/GpuTextures.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/WorldTextPass.h"
#include "engine/runtime/Log.h"

namespace engine {

// Runs the scene pass and then the interface pass into the window, both drawing on one shared
// texture cache. Initialize must come first: until then Draw returns at once and Stats gives
// zeros.
Renderer::Renderer() = default;
// Defined here because the header only forward-declares the types its unique_ptr members delete.
Renderer::~Renderer() = default;

bool Renderer::Initialize(const std::string& fontFolder) {
    textures_ = std::make_unique<GpuTextures>();
    scene_ = std::make_unique<SceneRenderer>(textures_.get());
    ui_ = std::make_unique<UiRenderer>(textures_.get());
    if (!scene_->Initialize()) {
        Log::Error("The scene cannot be drawn on this system's OpenGL");
        return false;
    }
    if (!ui_->Initialize(fontFolder)) {
        Log::Error("The interface cannot be drawn: no usable font in " + fontFolder);
        return false;
    }
    // Borrows the interface's font, so this has to follow the interface's successful set-up.
    texts_ = std::make_unique<WorldTextPass>(ui_->Font());
    // Failure here isn't fatal: the scene simply gets no overlay.
    if (texts_->Initialize()) {
        scene_->SetOverlay(texts_.get());
    }
    return true;
}

void Renderer::SetFramebufferSize(int width, int height) {
    // A window of 800 by 0 becomes 800 by 1, keeping the camera's width / height finite.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Renderer::SetFocusedButton(const Button* button) {
    if (ui_ != nullptr) {
        ui_->SetFocusedButton(button);
    }
}

void Renderer::Draw() {
    if (scene_ == nullptr || ui_ == nullptr) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    scene_->Render(width_, height_, settings_);
    ui_->SetTextStyle(settings_.textScale, settings_.highContrast);
    ui_->Render(width_, height_);
    // Comes after both passes, which share these textures.
    textures_->Sweep();
}

RenderStats Renderer::Stats() const {
    RenderStats total;
    if (scene_ != nullptr) {
        total.Add(scene_->Stats());
    }
    if (ui_ != nullptr) {
        total.Add(ui_->Stats());
    }
    return total;
}

} // namespace engine
