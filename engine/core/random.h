#pragma once
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

// One seeded generator for the whole game, the same sequence on every platform.
void Random_Seed(uint64_t seed);
// A seed that differs from launch to launch (the device's entropy and the clock), for the apps players run;
// runs that must repeat pass a seed of their own.
uint64_t Launch_Seed();
float Random_Value();                          // [0, 1]
int Random_Range(int min, int max_exclusive);  // [min, max); min when max <= min
float Random_Range(float min, float max);      // [min, max]
Vec2 Random_Inside_Unit_Circle();
Vec3 Random_Inside_Unit_Sphere();
Quat Random_Rotation();

}  // namespace engine
