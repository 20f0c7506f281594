/** @file RenderSettings.h What the player's quality choice and the window ask of the renderer. */
#pragma once

namespace engine {

// Read by the renderer at the start of every frame, so a change shows at once (the settings screen cycles
// the quality while the game runs).
struct RenderSettings {
    // 0 when there are no shadows at all.
    int shadowMapSize = 2048;
    // The scene's samples per pixel: 1 (none) or 4.
    int multisamples = 4;
    // A fraction of each camera's far clipping distance: the lowest quality draws less of the city.
    float drawDistanceScale = 1.0f;
    // The scene is drawn at this fraction of the window's size (0.25 to 1) and stretched over it; the
    // interface is always drawn at the window's full size.
    float renderScale = 1.0f;
    // How far from the camera, in metres, casters are drawn into the shadow map.
    float shadowDistance = 120.0f;
    // The interface's text at this many times its size (1 to 2), and in high contrast; see UiRenderer.
    float textScale = 1.0f;
    bool highContrast = false;

    // The game's two quality levels: 0 the lowest, 1 (or more) the highest.
    static RenderSettings ForQuality(int qualityIndex) {
        RenderSettings settings;
        if (qualityIndex <= 0) {
            settings.shadowMapSize = 0;
            settings.multisamples = 1;
            settings.drawDistanceScale = 0.6f;
        }
        return settings;
    }
};

} // namespace engine
