/** @file Random.h The one seeded generator behind every random draw of the game. */
#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

// A PCG32 generator with our own distributions, so a seed gives the same run on every platform and library.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // [0, 1], both ends included.
    float Value();
    // [min, max], both ends included; the bounds may come in either order.
    float Range(float min, float max);
    // [min, max): max itself is never drawn; returns min when max <= min.
    int Range(int min, int max);
    // A point inside the unit sphere, uniformly.
    Vector3 InsideUnitSphere();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

// Static access to the running engine's generator.
class Random {
public:
    static void Seed(std::uint64_t seed);
    static float Value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector3 InsideUnitSphere();
    static RandomGenerator& Generator();
};

} // namespace engine
