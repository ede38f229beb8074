// The solver: simulated bodies integrate in substeps, pushed out of the ground and the static colliders
// (positions first, then velocities: friction, no bounce), their joints solved along (joints.cpp).
#include <algorithm>
#include <cmath>

#include "engine/physics/world_state.h"

namespace engine::physics {
namespace {

// Moves active bodies by correcting their poses first and then reading velocities back from how
// far they moved. Simulate drives each substep: a shape is broken into balls, each ball that
// presses in becomes a push on its body, and the push is recorded in contacts.
// Solve_Contact_Velocities uses those records later in the same substep, so they are cleared
// before the shapes are tested. Which bodies are active is settled beforehand, by Prepare_Bodies.
constexpr float max_depenetration_speed = 4.0f;  // a body found deep inside something leaves it gently
constexpr float rolling_resistance = 2.0f;       // spin lost per second while touching something
constexpr float linear_damping = 0.0f;
constexpr float angular_damping = 0.3f;

}  // namespace

// Turns the body about its own centre as well as shifting it, so the push is divided by the
// inverse mass felt at the contact point. The normal points out of the obstacle, towards the body.
void World::State::Solve_Contact(uint32_t body_index, const glm::vec3& point, const glm::vec3& normal, float depth,
                                 float h) {
    Body& b = bodies[body_index];
    // The correction later turns into velocity, so it is capped per substep: with h = 0.002, a
    // depth of 0.5 is corrected by only 0.008.
    const float correction = std::min(depth, max_depenetration_speed * h);
    glm::vec3 r = point - b.x;
    const float wn = b.Inv_Mass_At(r, normal);
    if (wn <= 0.0f) return;
    const float lambda = correction / wn;
    const glm::vec3 r_local = glm::conjugate(b.q) * r;
    b.Push(normal * lambda, r);
    // Static friction: undo the sliding of the contact point over this substep if the push allows it.
    r = b.q * r_local;
    // r_local marks one spot on the body, so this compares where that spot is now with where it
    // was when the substep began.
    const glm::vec3 moved = (b.x + r) - (b.prev_x + b.prev_q * r_local);
    const glm::vec3 slide = moved - normal * glm::dot(normal, moved);
    const float slide_length = glm::length(slide);
    if (slide_length > 1e-9f) {
        const glm::vec3 t = slide / slide_length;
        const float wt = b.Inv_Mass_At(r, t);
        const float lambda_t = slide_length / wt;
        // All or nothing: a slide too strong for this limit stays in the pose, and the velocity
        // pass slows it instead.
        if (lambda_t < world.Friction * lambda) b.Push(-t * lambda_t, r);
    }
    contacts.push_back({body_index, r_local, normal, lambda});
}

void World::State::Solve_Ball(uint32_t body_index, const Placed_Shape* solid, const glm::vec3& centre, float radius,
                              float h) {
    if (!solid) {
        // With the ground at 0, a ball of radius 0.5 centred at height 0.4 is 0.1 deep.
        const float depth = world.Ground_Height - (centre.y - radius);
        if (depth > 0.0f) Solve_Contact(body_index, centre - glm::vec3(0, radius, 0), {0, 1, 0}, depth, h);
        return;
    }
    const Penetration p = Ball_Into(*solid, centre, radius);
    if (p.Hit) Solve_Contact(body_index, centre - p.Normal * radius, p.Normal, p.Depth, h);
}

// `solid` null: the ground.
void World::State::Solve_Shape(uint32_t body_index, const Placed_Shape& shape, const Placed_Shape* solid, float h) {
    if (shape.Is_Box) {
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner pick the signs: 5 is binary 101, giving (1, -1, 1).
            const glm::vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
            Solve_Ball(body_index, solid, shape.Center + shape.Axes * (sign * shape.Half), 0.0f, h);
        }
        if (solid && solid->Is_Box) {
            // Corners of the solid poking into the body's faces.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
                const glm::vec3 point = solid->Center + solid->Axes * (sign * solid->Half);
                const Penetration p = Ball_Into(shape, point, 0.0f);
                // Here the body plays the solid, so the normal points from it to the corner; the
                // body has to move the opposite way.
                if (p.Hit) Solve_Contact(body_index, point + p.Normal * p.Depth, -p.Normal, p.Depth, h);
            }
        }
        return;
    }
    Solve_Ball(body_index, solid, shape.A, shape.Radius, h);
    if (shape.A == shape.B) return;
    Solve_Ball(body_index, solid, shape.B, shape.Radius, h);
    // The ground is flat, so a capsule's deepest point is always at one of its ends, already
    // tested.
    if (!solid) return;
    glm::vec3 nearest;
    if (solid->Is_Box) {
        nearest = Closest_Segment_Point_To_Box(*solid, shape.A, shape.B);
    } else {
        float s, t;
        Closest_On_Segments(shape.A, shape.B, solid->A, solid->B, s, t);
        nearest = glm::mix(shape.A, shape.B, s);
    }
    const float span = glm::distance(shape.A, shape.B);
    // Near an end, the end's own ball has done the work; a third one there would push twice. With
    // a span of 1, a point 0.03 from A is skipped.
    if (glm::distance(nearest, shape.A) > 0.05f * span && glm::distance(nearest, shape.B) > 0.05f * span)
        Solve_Ball(body_index, solid, nearest, shape.Radius, h);
}

void World::State::Solve_Contact_Velocities(float h) {
    const float keep_spin = 1.0f / (1.0f + h * rolling_resistance);
    uint32_t last_body = none;
    for (const Contact& c : contacts) {
        Body& b = bodies[c.body];
        // Contacts of one body that follow each other take its spin down once, not once per
        // contact.
        if (c.body != last_body) b.w *= keep_spin;
        last_body = c.body;
        const glm::vec3 r = b.q * c.r_local;
        const glm::vec3 velocity = b.v + glm::cross(b.w, r);
        const float vn = glm::dot(c.normal, velocity);
        const glm::vec3 vt = velocity - c.normal * vn;
        glm::vec3 change(0.0f);
        const float vt_length = glm::length(vt);
        // Capped at the sliding speed itself, so friction can stop a slide but never reverse it.
        if (vt_length > 1e-7f) change -= vt / vt_length * std::min(world.Friction * c.lambda / h, vt_length);
        if (vn < 0.0f) change -= c.normal * vn;  // no bounce
        const float size = glm::length(change);
        if (size < 1e-9f) continue;
        const glm::vec3 dir = change / size;
        const float w = b.Inv_Mass_At(r, dir);
        if (w <= 0.0f) continue;
        const glm::vec3 impulse = change / w;
        b.v += impulse / b.mass;
        b.w += b.Inv_Inertia(glm::cross(r, impulse));
    }
}

void World::State::Simulate(float dt) {
    bool any = false;
    for (auto& b : bodies) any = any || b.active;
    if (!any) return;
    // At least one substep, since dt is divided by this count.
    const int substeps = std::max(1, world.Substeps);
    const float h = dt / float(substeps);
    const float keep_linear = 1.0f / (1.0f + h * linear_damping);
    const float keep_angular = 1.0f / (1.0f + h * angular_damping);
    solid_movers.clear();
    for (uint32_t ci : order) {
        const Collider& c = colliders[ci];
        if (colliders.Is_Live(ci) && c.enabled && !c.trigger && c.body != none && bodies[c.body].active)
            solid_movers.push_back(ci);
    }
    for (int step = 0; step < substeps; ++step) {
        for (auto& b : bodies) {
            if (!b.active) continue;
            // The starting pose is what static friction and the derived velocities measure
            // against, so it is saved before anything moves.
            b.prev_x = b.x;
            b.prev_q = b.q;
            if (b.gravity) b.v += world.Gravity * h;
            b.x += b.v * h;
            b.Rotate(b.w * h);
            b.q = glm::normalize(b.q);
            b.Turn_Inertia();
        }
        for (const auto& j : joints)
            if ((bodies[j.a].active || bodies[j.b].active)) Solve_Joint(j);
        contacts.clear();
        for (uint32_t ci : solid_movers) {
            Collider& c = colliders[ci];
            // Joints have just moved the bodies, so placement and bounds are renewed here, before
            // the pair tests below read them.
            Refresh_World_Pose(c);
            c.placed = Place(c.shape, c.world);
            c.shape_bounds = Bounds_Of(c.placed);
            c.placed_dirty = false;
            if (world.Has_Ground && c.shape_bounds.Min.y < world.Ground_Height)
                Solve_Shape(c.body, c.placed, nullptr, h);
        }
        for (const auto& [moving, solid] : contact_pairs) {
            const Collider& c = colliders[moving];
            const Collider& s = colliders[solid];
            if (glm::any(glm::lessThan(c.shape_bounds.Max, s.shape_bounds.Min)) ||
                glm::any(glm::lessThan(s.shape_bounds.Max, c.shape_bounds.Min)))
                continue;
            Solve_Shape(c.body, c.placed, &s.placed, h);
        }
        // Anchors again, last: a ragdoll hitting the ground stays joined, and the next substep's contacts
        // take up what the joints pushed back in.
        for (const auto& j : joints)
            if ((bodies[j.a].active || bodies[j.b].active)) Solve_Anchors(j, bodies[j.a], bodies[j.b]);
        for (auto& b : bodies) {
            if (!b.active) continue;
            b.q = glm::normalize(b.q);
            b.v = (b.x - b.prev_x) / h;
            glm::quat turn = b.q * glm::conjugate(b.prev_q);
            // A quaternion and its negative are the same rotation; a positive w picks the shorter
            // way round. Doubling the vector part then approximates the angle: a turn of 0.1
            // radians gives 0.09996.
            if (turn.w < 0.0f) turn = -turn;
            b.w = 2.0f * glm::vec3(turn.x, turn.y, turn.z) / h;
        }
        // Has to follow the loop above, which overwrites the velocities this pass adjusts.
        Solve_Contact_Velocities(h);
        for (auto& b : bodies) {
            if (!b.active) continue;
            b.v *= keep_linear;
            b.w *= keep_angular;
        }
    }
    // Quiet time is counted in whole steps, hence dt rather than h: at 0.02 s a step, a body needs
    // about 25 quiet steps to reach 0.5 s.
    Settle(dt);
}

}  // namespace engine::physics
