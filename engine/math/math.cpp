/*
 * Stateless helpers for rotations, easing and wrapping. Euler angles become a quaternion as y * x
 * * z, and the way back reads that same product's matrix, so the two must change together. The
 * scalar Smooth_Damp runs through the vector one and Delta_Angle through Repeat.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat Euler_Degrees(const Vec3& degrees) {
    const Vec3 r = degrees * Deg_To_Rad;
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// asin yields x only from -90 to 90 degrees, so a turn may read back as other angles: (100, 0, 0)
// returns about (80, 180, 180).
Vec3 To_Euler_Degrees(const Quat& q_in) {
    const Quat q = glm::normalize(q_in);
    // Rotation matrix of qy * qx * qz; read the angles back from its elements.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sin_x = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sin_x);
    float y, z;
    // Near 90 degrees of pitch cos x vanishes, and with it all four atan2 inputs used here.
    if (std::abs(sin_x) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float radians) {
        float d = radians * Rad_To_Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return Vec3(wrap(x), wrap(y), wrap(z));
}

Quat Angle_Axis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * Deg_To_Rad, glm::normalize(axis)); }

float Smooth_Step(float a, float b, float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    const float s = u * u * (3.0f - 2.0f * u);
    return a + (b - a) * s;
}

Vec3 Smooth_Damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float dt) {
    const float time = std::max(smooth_time, 0.0001f);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: at x = 1 it is 1 / 2.715, about 0.368.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    Vec3 out = target + (change + temp) * k;
    // Positive once the step passes the target: from 0 towards 10, an out of 11 gives 10 * 1, so
    // it is pinned there.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = Vec3(0);
    }
    return out;
}

float Smooth_Damp(float current, float target, float& velocity, float smooth_time, float dt) {
    Vec3 v(velocity, 0, 0);
    const float out = Smooth_Damp(Vec3(current, 0, 0), Vec3(target, 0, 0), v, smooth_time, dt).x;
    velocity = v.x;
    return out;
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float Inverse_Lerp(float a, float b, float value) {
    if (a == b) return 0;
    return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

float Move_Towards(float current, float target, float max_delta) {
    if (std::abs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

// floor wraps negative input upwards: Repeat(-30, 360) is -30 + 360 = 330. length must be
// positive.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// From 10 to 350 the difference of 340 becomes -20; exactly 180 stays positive.
float Delta_Angle(float from_degrees, float to_degrees) {
    float d = Repeat(to_degrees - from_degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace engine
