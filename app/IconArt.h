/** @file IconArt.h The interface's icons, drawn by our own code into textures: pedals, doors, view, horn,
 * pause, gold, happiness, passengers and the steering arrows. */
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
}

namespace kestrova {

// Each icon is white ink with smoothed edges on a clear ground, so an Image's colour tints it. Shapes are
// distance functions sampled once per pixel: the same pixels on every run and machine (plain float
// arithmetic, no randomness), about a millisecond for all of them; the pixels are made once per process and
// a texture from them once per scene build.
class IconArt {
public:
    enum class Icon {
        Gas,
        Brake,
        Handbrake,
        Doors,
        View,
        Horn,
        Pause,
        Gold,
        Happiness,
        Passengers,
        SteerLeft,
        SteerRight,
    };
    static constexpr int kIconCount = 12;
    // Pixels on a side.
    static constexpr int kSize = 128;

    // Red, green, blue, alpha per pixel, rows bottom up as textures keep them: drawn on the first call.
    static const std::vector<std::uint8_t>& Pixels(Icon icon);
    // The same, drawn afresh.
    static std::vector<std::uint8_t> Draw(Icon icon);
    // A new texture of the icon, named after it.
    static std::shared_ptr<engine::Sprite> MakeSprite(Icon icon);
    static std::string_view Name(Icon icon);
};

} // namespace kestrova
