/** @file Random.cpp */
#include "engine/runtime/Random.h"

#include "engine/runtime/Engine.h"

namespace engine {

// Draws 32-bit values from one 64-bit state and shapes them into floats, integers and points. Each
// distribution takes its bits from NextU32, so the number and order of draws decide what a seed
// yields. The static functions forward to the current Engine's generator and share its sequence.
void RandomGenerator::Seed(std::uint64_t seed) {
    state_ = 0;
    increment_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

std::uint32_t RandomGenerator::NextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift defined: a rotation of 0 would otherwise shift by 32.
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

float RandomGenerator::Value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextU32() >> 8u) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomGenerator::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened first, since max - min can overflow an int: the full int range gives 4294967295.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-shift with rejection: unbiased for every span.
    std::uint64_t product = static_cast<std::uint64_t>(NextU32()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // This is 2^32 mod span. A span of 6 gives 4, so draws whose low half is 0 to 3 are
        // repeated.
        auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextU32()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32u));
}

// Points of the cube outside the sphere are drawn again, so a call uses a varying multiple of
// three draws.
Vector3 RandomGenerator::InsideUnitSphere() {
    while (true) {
        Vector3 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (point.x * point.x + point.y * point.y + point.z * point.z <= 1.0f) {
            return point;
        }
    }
}

RandomGenerator& Random::Generator() { return Engine::Current().GetRandom(); }
void Random::Seed(std::uint64_t seed) { Generator().Seed(seed); }
float Random::Value() { return Generator().Value(); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
int Random::Range(int min, int max) { return Generator().Range(min, max); }
Vector3 Random::InsideUnitSphere() { return Generator().InsideUnitSphere(); }

} // namespace engine
