// Ball joints: adding and removing them, and the twist, swing and anchor constraints the solver applies.
#include <algorithm>
#include <cmath>

#include "engine/physics/world_state.h"

namespace engine::physics {
namespace {

// Holds two bodies together at a point and bounds how far one may swing and twist against the
// other, by correcting their poses directly. Add_Joint does the preparation once: it turns the
// caller's limits into an anchor and a frame local to each body, with angles in radians.
// Solve_Joint then reads those and changes both bodies in place, first the angles, then the
// anchors. Each correction is shared out by how easily each body gives way.
glm::vec3 Any_Perpendicular(const glm::vec3& v) {
    const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

void World::State::Solve_Rotation_Limit(Body& a, Body& b, const glm::vec3& correction) {
    const float angle = glm::length(correction);
    if (angle < 1e-7f) return;
    // A correction is an axis times an angle: a turns forward about it and b backward. If wa is 3,
    // wb is 1 and the angle 0.4, lambda is 0.1, so a takes 0.3 of the turn and b 0.1.
    const glm::vec3 n = correction / angle;
    const float wa = glm::dot(n, a.Inv_Inertia(n));
    const float wb = glm::dot(n, b.Inv_Inertia(n));
    if (wa + wb <= 0.0f) return;
    const float lambda = angle / (wa + wb);
    if (a.active) a.Rotate(a.Inv_Inertia(n * lambda));
    if (b.active) b.Rotate(-b.Inv_Inertia(n * lambda));
}

void World::State::Solve_Joint(const Joint& j) {
    Body& a = bodies[j.a];
    Body& b = bodies[j.b];
    Solve_Limits(j, a, b);
    Solve_Anchors(j, a, b);
}

void World::State::Solve_Limits(const Joint& j, Body& a, Body& b) {
    // Swing: the connected twist axis stays inside an elliptic cone around this body's.
    {
        const glm::quat fa = a.q * j.frame_a, fb = b.q * j.frame_b;
        const glm::vec3 axis_a = fa * glm::vec3(1, 0, 0), axis_b = fb * glm::vec3(1, 0, 0);
        const glm::vec3 in_a = glm::conjugate(fa) * axis_b;
        // in_a.x is the cosine of the swing angle. Within the smaller of the two limits no
        // direction can break the cone, so the trigonometry is skipped.
        if (in_a.x < j.cos_inner_swing) {
            const float angle = std::acos(std::clamp(in_a.x, -1.0f, 1.0f));
            const float around = std::atan2(in_a.z, in_a.y);
            // swing_2 bounds a tilt towards the frame's y and swing_1 one towards its z. With
            // swing_1 0.5 and swing_2 1, the limit is 1 towards y, 0.5 towards z and about 0.63
            // halfway between.
            const float cy = std::cos(around) / j.swing_2, sz = std::sin(around) / j.swing_1;
            const float limit = 1.0f / std::sqrt(cy * cy + sz * sz);
            if (angle > limit) {
                glm::vec3 n = glm::cross(axis_a, axis_b);
                const float len = glm::length(n);
                // Opposite axes have no cross product to turn about, and any perpendicular one
                // serves.
                n = len > 1e-6f ? n / len : Any_Perpendicular(axis_a);
                Solve_Rotation_Limit(a, b, n * (angle - limit));
            }
        }
    }
    // Twist about the mean of the two axes.
    {
        // Worked out again, since the swing correction may just have turned the bodies.
        const glm::quat fa = a.q * j.frame_a, fb = b.q * j.frame_b;
        const glm::vec3 mean = fa * glm::vec3(1, 0, 0) + fb * glm::vec3(1, 0, 0);
        const float len = glm::length(mean);
        // Nearly opposite axes have no usable mean, and the twist is left alone.
        if (len > 1e-4f) {
            const glm::vec3 n = mean / len;
            glm::vec3 n1 = fa * glm::vec3(0, 1, 0), n2 = fb * glm::vec3(0, 1, 0);
            n1 -= n * glm::dot(n, n1);
            n2 -= n * glm::dot(n, n2);
            // Positive: this body turned forward about the axis relative to the connected one.
            const float twist = std::atan2(glm::dot(glm::cross(n2, n1), n), glm::dot(n1, n2));
            // With a high limit of 0.3 and a twist of 0.5 the correction is -0.2, which turns a
            // back and b forward.
            if (twist > j.high_twist) Solve_Rotation_Limit(a, b, n * (j.high_twist - twist));
            if (twist < j.low_twist) Solve_Rotation_Limit(a, b, n * (j.low_twist - twist));
        }
    }
}

// The anchors meet; after the limits, since those turn the bodies about their centres.
void World::State::Solve_Anchors(const Joint& j, Body& a, Body& b) {
    // Anchors are stored from the body's origin, but x is its centre of mass, so the offset is
    // taken from there.
    const glm::vec3 ra = a.q * (j.anchor_a - a.com_local);
    const glm::vec3 rb = b.q * (j.anchor_b - b.com_local);
    const glm::vec3 gap = (b.x + rb) - (a.x + ra);
    const float distance = glm::length(gap);
    if (distance > 1e-7f) {
        const glm::vec3 n = gap / distance;
        const float w = a.Inv_Mass_At(ra, n) + b.Inv_Mass_At(rb, n);
        if (w > 0.0f) {
            const float lambda = distance / w;
            a.Push(n * lambda, ra);
            b.Push(-n * lambda, rb);
        }
    }
}

Joint_Id World::Add_Joint(Body_Id body, Body_Id connected, const Joint_Limits& limits) {
    auto& s = *state_;
    Body* a = s.Live(body);
    Body* b = s.Live(connected);
    // A body cannot be joined to itself or to one that is gone; the caller gets an empty id.
    if (!a || !b || a == b) return {};
    const Joint_Id id = s.joints.Add();
    Joint& j = s.joints[id.Index];
    j.a = body.Index;
    j.b = connected.Index;
    j.anchor_a = limits.Anchor;
    const glm::vec3 world_anchor = a->Origin() + a->q * limits.Anchor;
    // The same world point seen from b, so the anchors coincide in the pose the bodies have now.
    j.anchor_b = glm::conjugate(b->q) * (world_anchor - b->Origin());
    glm::vec3 x = glm::length(limits.Axis) > 1e-6f ? glm::normalize(limits.Axis) : glm::vec3(1, 0, 0);
    // Only the part of Swing_Axis square to x is kept, as the frame needs perpendicular unit axes.
    // A swing axis along x leaves nothing, and any perpendicular replaces it.
    glm::vec3 y = limits.Swing_Axis - x * glm::dot(x, limits.Swing_Axis);
    y = glm::length(y) > 1e-6f ? glm::normalize(y) : Any_Perpendicular(x);
    j.frame_a = glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
    // Chosen so that both frames agree in the present pose, which therefore counts as zero swing
    // and zero twist.
    j.frame_b = glm::conjugate(b->q) * a->q * j.frame_a;
    auto radians = [](float degrees, float least) { return std::max(glm::radians(degrees), least); };
    j.low_twist = glm::radians(std::min(limits.Low_Twist, limits.High_Twist));
    j.high_twist = glm::radians(std::max(limits.Low_Twist, limits.High_Twist));
    // Solve_Limits divides by both swing limits, so neither may be zero.
    j.swing_1 = radians(limits.Swing_1, 1e-3f);
    j.swing_2 = radians(limits.Swing_2, 1e-3f);
    j.cos_inner_swing = std::cos(std::min(j.swing_1, j.swing_2));
    s.Wake(*a);
    s.Wake(*b);
    return id;
}

void World::Remove_Joint(Joint_Id id) {
    Joint* j = state_->Live(id);
    if (!j) return;
    // The bodies are woken first, while j still points at a live joint.
    state_->Wake(state_->bodies[j->a]);
    state_->Wake(state_->bodies[j->b]);
    state_->joints.Remove(id);
}

bool World::Is_Valid(Joint_Id id) const { return state_->Find(id) != nullptr; }

float World::Joint_Error(Joint_Id id) const {
    const Joint* j = state_->Live(id);
    // An id that is no longer live reads as 0, the same as anchors that meet exactly.
    if (!j) return 0.0f;
    const Body& a = state_->bodies[j->a];
    const Body& b = state_->bodies[j->b];
    return glm::distance(a.Origin() + a.q * j->anchor_a, b.Origin() + b.q * j->anchor_b);
}

}  // namespace engine::physics
