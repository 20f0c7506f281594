/** @file VehicleTextures.h The generated images the vehicles wear: the speed gauge's dial, the bus's lit
 * destination sign, the taxi's roof sign. */
#pragma once

#include <memory>
#include <string>

namespace engine {
class Texture;
} // namespace engine

namespace kestrova::art {

// The needle's sweep on the dial, degrees from straight up: 0 km/h this far left, the top speed as far right.
inline constexpr float kGaugeSweepDegrees = 120.0f;

// A round dial, square image: ticks every 10 km/h from 0 to `topKmh` over the sweep, numbers every 20, and
// "KM/H" under the hub; white on black, so it reads at a glance through the steering wheel.
std::shared_ptr<engine::Texture> GaugeDial(float topKmh);
// Amber lamp letters on black, the text centred and shrunk to fit: a bus's route over its windscreen.
std::shared_ptr<engine::Texture> DestinationSign(const std::string& text);
// Black "TAXI" on a lit yellow, for both faces of the roof sign.
std::shared_ptr<engine::Texture> TaxiSign();

} // namespace kestrova::art
