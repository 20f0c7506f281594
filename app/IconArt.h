/** @file IconArt.h The interface's icons, drawn by our own code into textures: pedals, doors, view, horn,
 * pause, gold, happiness, passengers and the steering arrows. */
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class DistanceShape;
}

namespace kestrova {

// Each icon is a distance field (engine::DistanceShape), drawn by the interface in an image's colour and
// sharp at any size, in the same batch as the text. Shapes are distance functions sampled once per texel:
// the same field on every run and machine (plain float arithmetic, no randomness), a few milliseconds for
// all of them in a debug build, made once per process.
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
    // Texels on a side.
    static constexpr int kSize = 96;
    // Texels over which the field falls from the outline's 128 by 128.
    static constexpr float kSpread = 8.0f;

    // The field, one byte a texel, rows bottom up: drawn on the first call.
    static const std::vector<std::uint8_t>& Field(Icon icon);
    // The same, drawn afresh.
    static std::vector<std::uint8_t> Draw(Icon icon);
    // The icon as an interface shape, one for the process's life.
    static std::shared_ptr<const engine::DistanceShape> Shape(Icon icon);
    static std::string_view Name(Icon icon);
};

} // namespace kestrova
