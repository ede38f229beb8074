#pragma once
// What the world keeps, shared by the stages of its step (world.cpp and the files beside it). Private to
// the world: nothing else includes it.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/slots.h"
#include "engine/physics/world.h"

namespace engine::physics {

constexpr uint32_t none = UINT32_MAX;  // no body, as an index

struct Collider {
    Shape shape;
    void* user = nullptr;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    bool report_on_enable = true;  // a trigger switched on while overlapping reports that overlap
    bool switched_on = true;       // since the last step: just added or switched on
    uint32_t body = none;
    Pose local;         // on a body: relative to the body's origin
    Pose world;         // now
    Pose last_world;    // at the end of the last step
    bool fresh = true;  // nothing to sweep from: just added, switched on or moved onto a body
    bool placed_dirty = true;
    bool queued = false;  // still, and waiting to be placed again
    bool mover = false;   // this step: a trigger or on an awake simulated body
    Placed_Shape placed;
    Bounds shape_bounds;  // of placed
    Bounds bounds;        // for the sweep: grown by the motion of this step
};

struct Body {
    void* user = nullptr;
    bool kinematic = true;
    bool gravity = true;
    bool sleeping = false;
    float mass = 1.0f;
    float quiet_time = 0.0f;
    glm::vec3 com_local{0.0f};          // centre of mass from the origin, body space
    glm::vec3 inv_inertia{0.0f};        // body space
    glm::mat3 inv_inertia_world{0.0f};  // turned with the body once a substep: the usual approximation
    glm::vec3 x{0.0f};                  // centre of mass, world
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 v{0.0f}, w{0.0f};
    glm::vec3 prev_x{0.0f};  // at the start of the substep
    glm::quat prev_q{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 step_x{0.0f};  // at the end of the last step
    glm::quat step_q{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<uint32_t> colliders;
    bool active = false;  // simulated and awake during this step
    uint32_t island = 0;

    glm::vec3 Origin() const { return x - q * com_local; }
    float Inv_Mass() const { return active ? 1.0f / mass : 0.0f; }
    glm::vec3 Inv_Inertia(const glm::vec3& world) const { return inv_inertia_world * world; }
    void Turn_Inertia() {
        if (!active) {
            inv_inertia_world = glm::mat3(0.0f);
            return;
        }
        const glm::mat3 r = glm::mat3_cast(q);
        inv_inertia_world =
            r * glm::mat3(inv_inertia.x, 0, 0, 0, inv_inertia.y, 0, 0, 0, inv_inertia.z) * glm::transpose(r);
    }
    float Inv_Mass_At(const glm::vec3& r, const glm::vec3& n) const {
        if (!active) return 0.0f;
        const glm::vec3 rn = glm::cross(r, n);
        return 1.0f / mass + glm::dot(rn, Inv_Inertia(rn));
    }
    // Small turns keep the rotation close enough to unit length; it is normalised once a substep.
    void Rotate(const glm::vec3& angle) { q += 0.5f * glm::quat(0.0f, angle.x, angle.y, angle.z) * q; }
    void Push(const glm::vec3& impulse, const glm::vec3& r) {
        if (!active) return;
        x += impulse / mass;
        Rotate(Inv_Inertia(glm::cross(r, impulse)));
    }
};

struct Joint {
    uint32_t a = none, b = none;
    glm::vec3 anchor_a{0.0f}, anchor_b{0.0f};  // from each origin, body space
    glm::quat frame_a{1.0f, 0.0f, 0.0f, 0.0f}, frame_b{1.0f, 0.0f, 0.0f, 0.0f};
    float low_twist = 0, high_twist = 0, swing_1 = 0, swing_2 = 0;  // radians
    float cos_inner_swing = 1;                                      // inside this cone neither swing limit is near
};

struct Contact {
    uint32_t body;
    glm::vec3 r_local;  // contact point on the body, from its centre of mass, body space
    glm::vec3 normal;
    float lambda;
};

struct World::State {
    World& world;
    Slots<Collider, Collider_Tag> colliders;
    Slots<Body, Body_Tag> bodies;
    Slots<Joint, Joint_Tag> joints;
    uint32_t layer_mask[Layer_Count];

    std::vector<uint32_t> order;   // enabled colliders that are not still, sorted by the low z of their bounds
    std::vector<uint32_t> moving;  // the same, by index
    bool order_dirty = true;       // which colliders are enabled, still or moving has changed
    // The still list is not what sorting them afresh gives: which colliders are still has changed, or some
    // were placed again and moved along it. Else a change among the moving ones leaves it as it is.
    bool still_stale = true;
    std::vector<uint32_t> still;  // still colliders sorted by the low z of their bounds, but the long ones
    std::vector<uint32_t> long_still;
    std::vector<uint32_t> still_changed;  // placed again at the next step
    float still_reach = 0;                // the longest z extent in `still`
    static constexpr float long_still_length = 4.0f;
    std::vector<uint32_t> active_movers, active_others;
    std::vector<std::pair<uint32_t, uint32_t>> trigger_pairs;  // candidates this step
    std::vector<std::pair<uint32_t, uint32_t>> contact_pairs;  // simulated collider, static collider
    std::vector<uint64_t> overlaps, next_overlaps;             // sorted keys
    std::vector<Trigger_Report> reports;
    std::vector<Contact> contacts;
    std::vector<uint32_t> solid_movers;  // solid colliders on awake simulated bodies
    std::vector<uint32_t> island_parent;

    explicit State(World& w) : world(w) { std::fill(std::begin(layer_mask), std::end(layer_mask), ~0u); }

    Collider* Find(Collider_Id id) { return colliders.Find(id); }
    Body* Find(Body_Id id) { return bodies.Find(id); }
    Joint* Find(Joint_Id id) { return joints.Find(id); }
    // What a call names: a removed or empty id is the caller's mistake, which stops a debug build.
    Collider* Live(Collider_Id id) {
        Collider* c = colliders.Find(id);
        assert(c && "a removed or empty Collider_Id");
        return c;
    }
    Body* Live(Body_Id id) {
        Body* b = bodies.Find(id);
        assert(b && "a removed or empty Body_Id");
        return b;
    }
    Joint* Live(Joint_Id id) {
        Joint* j = joints.Find(id);
        assert(j && "a removed or empty Joint_Id");
        return j;
    }

    Pose Body_Pose(const Body& b) const { return Pose{b.Origin(), b.q, glm::vec3(1.0f)}; }

    void Refresh_World_Pose(Collider& c) {
        if (c.body == none) return;
        c.world = Compose(Body_Pose(bodies[c.body]), c.local);
        c.placed_dirty = true;
    }

    // Colliders on no body that are not triggers: nothing moves them but a call that says so, so they are
    // placed and sorted once, and each step looks up only those a mover's bounds reach.
    static bool Still(const Collider& c) { return c.enabled && c.body == none && !c.trigger; }

    static bool Moving(const Collider& c) { return c.enabled && !Still(c); }

    // world.cpp: a body's mass, the end of a step
    void Update_Mass_Properties(Body& b);
    void Finish_Step();

    // sleep.cpp: islands of joined bodies, waking and sleeping
    void Wake(Body& b);
    void Support_Gone(const Collider& c);
    uint32_t Island_Root(uint32_t i);
    void Prepare_Bodies(float dt);
    void Settle(float dt);

    // broad_phase.cpp: still and moving colliders, placed and swept along z into pairs
    void Place_Collider(Collider& c);
    void Still_Changed(uint32_t index);
    void Sort_Still(bool nearly_sorted);
    void Note_Change(uint32_t index, bool was_still, bool was_moving);
    void Prepare_Colliders(float dt);
    bool Pair_Allowed(const Collider& a, const Collider& b) const;
    void Consider(uint32_t ia, uint32_t ib);
    void Insertion_Sort(std::vector<uint32_t>& list);
    void Sweep();

    // solver.cpp: simulated bodies in substeps against the ground and static colliders
    void Solve_Contact(uint32_t body_index, const glm::vec3& point, const glm::vec3& normal, float depth, float h);
    void Solve_Ball(uint32_t body_index, const Placed_Shape* solid, const glm::vec3& centre, float radius, float h);
    void Solve_Shape(uint32_t body_index, const Placed_Shape& shape, const Placed_Shape* solid, float h);
    void Solve_Contact_Velocities(float h);
    void Simulate(float dt);

    // joints.cpp: ball joints' limits and anchors
    void Solve_Rotation_Limit(Body& a, Body& b, const glm::vec3& correction);
    void Solve_Joint(const Joint& j);
    void Solve_Limits(const Joint& j, Body& a, Body& b);
    void Solve_Anchors(const Joint& j, Body& a, Body& b);

    // triggers.cpp: overlaps begun over the step
    void Forget_Overlaps(uint32_t index);
    bool Overlap_Over_Step(const Collider& a, const Collider& b) const;
    void Find_Trigger_Enters();
};

}  // namespace engine::physics
