#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // linear RGBA, 0..1

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg_To_Rad = Pi / 180.0f;
constexpr float Rad_To_Deg = 180.0f / Pi;

inline Quat Identity_Rotation() { return Quat(1, 0, 0, 0); }

// Euler angles in degrees, applied z first, then x, then y (yaw around the up axis last), as level
// designers read them: (pitch, yaw, roll).
Quat Euler_Degrees(const Vec3& degrees);
Vec3 To_Euler_Degrees(const Quat& rotation);  // each angle in [0, 360)
Quat Angle_Axis(float degrees, const Vec3& axis);

// a + (b - a) * s with u = clamp(t, 0, 1) and s = u^2 (3 - 2u).
float Smooth_Step(float a, float b, float t);

// Critically damped smoothing toward a target, with no speed limit. `velocity` is kept by the caller
// between calls; the output never overshoots the target.
Vec3 Smooth_Damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float dt);
float Smooth_Damp(float current, float target, float& velocity, float smooth_time, float dt);

float Lerp(float a, float b, float t);              // t clamped to [0, 1]
float Inverse_Lerp(float a, float b, float value);  // clamped to [0, 1]; 0 when a == b
float Move_Towards(float current, float target, float max_delta);
float Delta_Angle(float from_degrees, float to_degrees);  // shortest signed difference in (-180, 180]
float Repeat(float t, float length);

}  // namespace engine
