/*
 * Draws all gameplay randomness from one shared generator, so a given seed and order of calls
 * repeat the same sequence. The integer, float, point and rotation functions each turn its 32-bit
 * outputs into their own range. Launch_Seed only makes a seed; it takes effect when passed to
 * Random_Seed.
 */
#include "engine/core/random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace engine {
namespace {
// PCG32: small, fast, and the same numbers from every compiler and standard library.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
    uint32_t Next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        // The mask keeps the left shift below 32: when rot is 0 it becomes 0, where a shift by 32
        // would be undefined.
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    void Seed(uint64_t seed) {
        state = 0;
        // The increment must be odd for the state to run through all 2^64 values before repeating.
        inc = (seed << 1u) | 1u;
        Next();
        state += seed ^ 0x9e3779b97f4a7c15ULL;
        Next();
    }
};
Pcg32& Generator() {
    // Starts from seed 1, so runs that never call Random_Seed get the same sequence.
    static Pcg32 generator = [] {
        Pcg32 g;
        g.Seed(1);
        return g;
    }();
    return generator;
}
}  // namespace

void Random_Seed(uint64_t seed) { Generator().Seed(seed); }

uint64_t Launch_Seed() {
    uint64_t seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    seed ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) << 17;
    // The system's entropy (the browser's crypto source on the web), so two launches in one clock tick differ.
    std::random_device device;
    seed ^= static_cast<uint64_t>(device()) << 32 | device();
    return seed;
}

// Uses the top 24 bits, which a float holds exactly. Both ends are possible: 0 gives 0 and
// 16777215 gives exactly 1.
float Random_Value() { return static_cast<float>(Generator().Next() >> 8) / static_cast<float>((1u << 24) - 1); }

int Random_Range(int min, int max_exclusive) {
    // An empty range returns min without using up a draw.
    if (max_exclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
    // Multiply-shift with rejection: no modulo bias.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw;
    do draw = Generator().Next();
    while (draw >= limit);
    return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

float Random_Range(float min, float max) { return min + (max - min) * Random_Value(); }

Vec2 Random_Inside_Unit_Circle() {
    for (;;) {
        Vec2 p(Random_Range(-1.0f, 1.0f), Random_Range(-1.0f, 1.0f));
        // Points in the square's corners are drawn again, which keeps the density even; about 79%
        // are accepted.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random_Inside_Unit_Sphere() {
    for (;;) {
        Vec3 p(Random_Range(-1.0f, 1.0f), Random_Range(-1.0f, 1.0f), Random_Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quat Random_Rotation() {
    // Shoemake's method: uniform over all rotations.
    const float u1 = Random_Value(), u2 = Random_Value() * 2 * Pi, u3 = Random_Value() * 2 * Pi;
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace engine
