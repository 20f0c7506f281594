/** @file SkyPalette.h The colours of the sky, the ambient light and the fog, made from a camera's clear
 * colour. */
#pragma once

#include "engine/math/Color.h"

namespace engine {

// One colour chosen by the scene (the camera's clear colour) gives the whole atmosphere, so every scene
// that sets one looks consistent: the clear colour is the sky halfway up, paler at the horizon, deeper
// at the zenith; the fog is the horizon's colour so far objects fade into the sky behind them.
struct SkyPalette {
    Color horizon;
    Color zenith;
    // The sky below the horizon line (seen only past the edge of the ground).
    Color below;
    // Ambient light from above and from below.
    Color skyAmbient;
    Color groundAmbient;

    static SkyPalette From(const Color& clear) {
        SkyPalette palette;
        const Color base{clear.r, clear.g, clear.b, 1.0f};
        palette.horizon = Color::Lerp(base, Color::White, 0.35f);
        palette.zenith = Color::Lerp(base, Color{base.r * 0.55f, base.g * 0.65f, base.b * 0.85f, 1.0f}, 0.6f);
        palette.below = Color::Lerp(palette.horizon, Color{0.30f, 0.30f, 0.28f, 1.0f}, 0.5f);
        palette.skyAmbient = Color::Lerp(base, Color::White, 0.5f) * 0.5f;
        palette.groundAmbient = Color::Lerp(Color{0.35f, 0.31f, 0.26f, 1.0f}, base, 0.3f) * 0.35f;
        palette.skyAmbient.a = palette.groundAmbient.a = 1.0f;
        return palette;
    }
};

} // namespace engine
