/*
 * Poses a chain by moving joint positions, and finds the shortest rotation between two directions.
 * Set_Rest must run before Solve, which takes its bone lengths from there. Solve either stretches
 * the chain straight or alternates tip and root passes, then swings the inner joints towards the
 * pole.
 */
#include "engine/physics/fabrik.h"

#include <cmath>

namespace engine::physics {
namespace {

// Expects a unit vector; switching axes at 0.9 avoids a cross product near zero.
glm::vec3 Perpendicular(const glm::vec3& v) {
    const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

glm::vec3 Direction(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    return length > 1e-9f ? d / length : fallback;
}

// Turns joint `i` about the line through its neighbours so that it bends towards the pole.
void Bend_Towards(std::vector<glm::vec3>& joints, size_t i, const glm::vec3& pole) {
    const glm::vec3 base = joints[i - 1];
    const glm::vec3 span = joints[i + 1] - base;
    const float span_length = glm::length(span);
    if (span_length < 1e-9f) return;
    const glm::vec3 axis = span / span_length;
    glm::vec3 arm = joints[i] - base;
    const glm::vec3 joint_side = arm - axis * glm::dot(axis, arm);
    const glm::vec3 pole_side = (pole - base) - axis * glm::dot(axis, pole - base);
    if (glm::length(joint_side) < 1e-7f || glm::length(pole_side) < 1e-7f) return;
    // Signed angle about the axis: with joint_side along x, pole_side along y and axis z it is +90
    // degrees.
    const float angle = std::atan2(glm::dot(glm::cross(joint_side, pole_side), axis), glm::dot(joint_side, pole_side));
    // Both neighbours lie on the axis, so neither bone changes length.
    joints[i] = base + glm::angleAxis(angle, axis) * arm;
}

}  // namespace

glm::quat Rotation_Between(const glm::vec3& from, const glm::vec3& to) {
    const float from_length = glm::length(from), to_length = glm::length(to);
    if (from_length < 1e-9f || to_length < 1e-9f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 a = from / from_length, b = to / to_length;
    const float d = glm::dot(a, b);
    // Opposite directions leave the formula below with a quaternion near zero, so any
    // perpendicular axis serves for the half turn.
    if (d < -0.999999f) return glm::angleAxis(glm::pi<float>(), Perpendicular(a));
    const glm::vec3 c = glm::cross(a, b);
    // Normalizing (1 + cos, sin * axis) gives the half-angle quaternion: x onto y turns (1, 0, 0,
    // 1) into about (0.707, 0, 0, 0.707).
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

void Fabrik_Chain::Set_Rest(const std::vector<glm::vec3>& joints) {
    lengths_.clear();
    total_ = 0.0f;
    for (size_t i = 1; i < joints.size(); ++i) {
        lengths_.push_back(glm::distance(joints[i - 1], joints[i]));
        total_ += lengths_.back();
    }
}

void Fabrik_Chain::Solve(std::vector<glm::vec3>& joints, const glm::vec3& target, const glm::vec3* pole) const {
    const size_t n = joints.size();
    if (n < 2 || lengths_.size() != n - 1) return;
    const glm::vec3 root = joints[0];
    const glm::vec3 reach = Direction(root, target, Direction(root, joints[n - 1], glm::vec3(0, -1, 0)));

    // With lengths 1 and 2 and a target 5 away, the joints land 1 and 3 along reach.
    if (glm::distance(root, target) >= total_) {
        for (size_t i = 1; i < n; ++i) joints[i] = joints[i - 1] + reach * lengths_[i - 1];
        return;
    }

    // A straight chain cannot fold by reaching alone: give each bend a start, towards the pole if there is
    // one.
    for (size_t i = 1; i + 1 < n; ++i) {
        const glm::vec3 in = Direction(joints[i - 1], joints[i], reach);
        const glm::vec3 out = Direction(joints[i], joints[i + 1], reach);
        if (glm::dot(in, out) < 0.9999f) continue;
        glm::vec3 side = pole ? (*pole - joints[i]) - in * glm::dot(in, *pole - joints[i]) : glm::vec3(0.0f);
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : Perpendicular(in);
        // This nudge alters bone lengths; the passes below restore them.
        joints[i] += side * (0.05f * lengths_[i - 1]);
    }

    for (int iteration = 0; iteration < Iterations; ++iteration) {
        joints[n - 1] = target;
        // Testing before the decrement lets the unsigned index reach 0 without wrapping.
        for (size_t i = n - 1; i-- > 0;)
            joints[i] = joints[i + 1] + Direction(joints[i + 1], joints[i], -reach) * lengths_[i];
        joints[0] = root;
        // Running the root pass last keeps the root and the bone lengths right even when
        // iterations run out; the remaining error is at the tip.
        for (size_t i = 1; i < n; ++i)
            joints[i] = joints[i - 1] + Direction(joints[i - 1], joints[i], reach) * lengths_[i - 1];
        if (glm::distance(joints[n - 1], target) < Tolerance) break;
    }

    if (pole)
        for (size_t i = 1; i + 1 < n; ++i) Bend_Towards(joints, i, *pole);
}

}  // namespace engine::physics
