/*
 * Simulates jointed rigid bodies against the static world and reports colliders that newly enter a
 * trigger. Step runs the passes in an order they depend on: bodies are marked awake or not,
 * colliders get a placement and bounds, a sweep along z gathers candidate pairs, substeps move the
 * bodies, and triggers are tested last on the final poses. All passes share State, whose pools
 * hand out slots behind generation-checked handles. The setters only change stored data and raise
 * dirty flags or wake bodies, so placement, sorting and trigger tests wait for the next Step.
 * Reports pile up until they are delivered.
 */
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine::physics {
namespace {

// Stands for "no body", both in a collider that is on none and as the starting value when runs of
// contacts are told apart.
constexpr uint32_t none = UINT32_MAX;
constexpr float max_depenetration_speed = 4.0f;  // a body found deep inside something leaves it gently
constexpr float sleep_energy = 0.002f;           // kinetic energy per unit mass; about 0.06 units a second
constexpr float rolling_resistance = 2.0f;       // spin lost per second while touching something
// Seconds of quiet needed before sleep, and the least quiet body of a joined group is the one that
// counts.
constexpr float sleep_after = 0.5f;
// At zero the factor 1 / (1 + h * damping) is exactly 1, so straight motion keeps its speed.
constexpr float linear_damping = 0.0f;
constexpr float angular_damping = 0.3f;
// Slack added to a simulated collider's bounds on top of its expected travel.
constexpr float bounds_margin = 0.05f;

// Keeps three poses apart: local is the authority while the collider is on a body, world is what
// the current step uses, and last_world is where the sweep for triggers starts. Code that changes
// shape or pose has to set placed_dirty, or Place_Collider goes on using the old placement.
struct Collider {
    uint32_t generation = 0;
    bool used = false;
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

// x is the centre of mass, not the origin, so code that takes or gives an origin has to convert
// through com_local. The prev_ pair turns position corrections into velocity within a substep,
// while the step_ pair measures what moved a kinematic body between steps.
struct Body {
    uint32_t generation = 0;
    bool used = false;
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
    // Has to run after q or active changes, because the solvers read only the cached matrix. An
    // inactive body gets a zero matrix, so no angular correction can turn it and its joint partner
    // takes the whole correction.
    void Turn_Inertia() {
        if (!active) {
            inv_inertia_world = glm::mat3(0.0f);
            return;
        }
        const glm::mat3 r = glm::mat3_cast(q);
        inv_inertia_world =
            r * glm::mat3(inv_inertia.x, 0, 0, 0, inv_inertia.y, 0, 0, 0, inv_inertia.z) * glm::transpose(r);
    }
    // How readily the point at offset r from the centre of mass gives way along the unit direction
    // n. With mass 2 and r parallel to n the cross product vanishes and the result is 1 / 2 = 0.5;
    // an off-centre push adds the turning term and gives more. Zero means the body cannot be
    // moved.
    float Inv_Mass_At(const glm::vec3& r, const glm::vec3& n) const {
        if (!active) return 0.0f;
        const glm::vec3 rn = glm::cross(r, n);
        return 1.0f / mass + glm::dot(rn, Inv_Inertia(rn));
    }
    // Small turns keep the rotation close enough to unit length; it is normalised once a substep.
    void Rotate(const glm::vec3& angle) { q += 0.5f * glm::quat(0.0f, angle.x, angle.y, angle.z) * q; }
    // Changes the pose directly, not the velocity: impulse here is mass times distance. Simulate
    // later reads the velocity back from how far the pose moved.
    void Push(const glm::vec3& impulse, const glm::vec3& r) {
        if (!active) return;
        x += impulse / mass;
        Rotate(Inv_Inertia(glm::cross(r, impulse)));
    }
};

// The body a is the one whose space the limits are given in, b the connected one. Both frames have
// the twist axis as x, and they coincide in the world when the joint is made, so that pose counts
// as zero swing and zero twist.
struct Joint {
    uint32_t generation = 0;
    bool used = false;
    uint32_t a = none, b = none;
    glm::vec3 anchor_a{0.0f}, anchor_b{0.0f};  // from each origin, body space
    glm::quat frame_a{1.0f, 0.0f, 0.0f, 0.0f}, frame_b{1.0f, 0.0f, 0.0f, 0.0f};
    float low_twist = 0, high_twist = 0, swing_1 = 0, swing_2 = 0;  // radians
    float cos_inner_swing = 1;                                      // inside this cone neither swing limit is near
};

// Kept from the position pass for the velocity pass of the same substep. The point is stored in
// body space because later corrections still move the body, and lambda, the size of the normal
// push, sets how much friction the contact may apply.
struct Contact {
    uint32_t body;
    glm::vec3 r_local;  // contact point on the body, from its centre of mass, body space
    glm::vec3 normal;
    float lambda;
};

// The trigger sits in the high half, so trigger 2 with other 5 gives (2 << 32) | 5. Two triggers
// that overlap produce two keys, one for each direction.
uint64_t Pair_Key(uint32_t trigger, uint32_t other) { return (uint64_t(trigger) << 32) | other; }

// Expects a unit vector. The axis crossed with v is chosen so that the two are never close to
// parallel: if |x| is 0.9 or more, y is at most about 0.44, so the cross product is long enough to
// normalise.
glm::vec3 Any_Perpendicular(const glm::vec3& v) {
    const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

// Slots handed out by index and reused: each reuse bumps the slot's generation, so a handle kept from
// before finds nothing. T has `generation` and `used`.
template <class T>
class Pool {
public:
    // The whole slot is reset except for the generation, which goes up by one, so the first use of
    // a slot has generation 1. Growing the vector can move the items, so references and pointers
    // into the pool must not be kept across an Add.
    uint32_t Add() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(items_.size());
            items_.emplace_back();
        }
        T& item = items_[index];
        const uint32_t generation = item.generation + 1;
        item = T{};
        item.generation = generation;
        item.used = true;
        return index;
    }
    // Only clears the flag and leaves the contents in place until the slot is reused.
    // Remove_Collider relies on this when it passes the index to Note_Change afterwards. Removing
    // the same index twice would put it on the free list twice.
    void Remove(uint32_t index) {
        items_[index].used = false;
        free_.push_back(index);
    }
    template <class Tag>
    T* Find(Handle<Tag> id) {
        if (id.Index >= items_.size()) return nullptr;
        T& item = items_[id.Index];
        return item.used && item.generation == id.Generation ? &item : nullptr;
    }
    int Count() const { return int(items_.size() - free_.size()); }
    size_t size() const { return items_.size(); }
    T& operator[](size_t index) { return items_[index]; }
    const T& operator[](size_t index) const { return items_[index]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    std::vector<T> items_;
    std::vector<uint32_t> free_;
};

}  // namespace

// Holds a reference back to the World that created it and reads settings such as Gravity, Friction
// and Substeps from there as it works, so changing them needs no notification.
struct World::State {
    World& world;
    Pool<Collider> colliders;
    Pool<Body> bodies;
    Pool<Joint> joints;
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

    // Every bit set: all layers collide with each other until Set_Layers_Collide says otherwise.
    explicit State(World& w) : world(w) { std::fill(std::begin(layer_mask), std::end(layer_mask), ~0u); }

    Collider* Find(Collider_Id id) { return colliders.Find(id); }
    Body* Find(Body_Id id) { return bodies.Find(id); }
    Joint* Find(Joint_Id id) { return joints.Find(id); }

    // Drops the pairs with this collider on either side, so an overlap found at a later step
    // counts as a new enter. Erasing keeps the remaining keys in order, which the binary search in
    // Find_Trigger_Enters needs.
    void Forget_Overlaps(uint32_t index) {
        std::erase_if(overlaps, [index](uint64_t key) {
            return uint32_t(key >> 32) == index || uint32_t(key & 0xffffffffu) == index;
        });
    }

    // The scale is always 1 here, so a collider on a body is stretched only by its own local pose.
    Pose Body_Pose(const Body& b) const { return Pose{b.Origin(), b.q, glm::vec3(1.0f)}; }

    void Refresh_World_Pose(Collider& c) {
        if (c.body == none) return;
        c.world = Compose(Body_Pose(bodies[c.body]), c.local);
        c.placed_dirty = true;
    }

    // Centre of mass and inertia from the solid colliders, as one box around them.
    void Update_Mass_Properties(Body& b) {
        // Taken before com_local changes, because x is rebuilt from it at the end. Without this
        // the body would jump whenever a collider is added, removed or reshaped.
        const glm::vec3 origin = b.Origin();
        Bounds all;
        glm::vec3 centre_sum(0.0f);
        float volume_sum = 0.0f;
        bool any = false;
        for (uint32_t ci : b.colliders) {
            const Collider& c = colliders[ci];
            // Triggers have no weight. Disabled solid colliders are not skipped, so switching one
            // off leaves the mass properties as they are.
            if (c.trigger) continue;
            const Bounds bounds = Bounds_Of(Place(c.shape, c.local));
            const glm::vec3 size = bounds.Max - bounds.Min;
            // The volume of the collider's bounding box is its weight in the average, with a tiny
            // floor so that a flat shape cannot lead to a division by zero.
            const float volume = std::max(size.x * size.y * size.z, 1e-6f);
            centre_sum += volume * 0.5f * (bounds.Min + bounds.Max);
            volume_sum += volume;
            if (any)
                all.Add(bounds);
            else
                all = bounds;
            any = true;
        }
        // Without a solid collider the body is treated as a half-unit cube around its origin,
        // which still gives a usable inertia.
        glm::vec3 size(0.5f);
        b.com_local = glm::vec3(0.0f);
        if (any) {
            b.com_local = centre_sum / volume_sum;
            size = glm::max(all.Max - all.Min, glm::vec3(0.02f));
        }
        const glm::vec3 s2 = size * size;
        // Box inertia about the three axes. Two unit cubes centred at x = 0 and x = 2 give a
        // centre of mass at x = 1 and a joint box of 3 by 1 by 1; with mass 12 the inertia is (2,
        // 10, 10). The floor of 0.02 on the size keeps the inverse finite.
        const glm::vec3 inertia = b.mass / 12.0f * glm::vec3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y);
        b.inv_inertia = 1.0f / inertia;
        b.x = origin + b.q * b.com_local;
    }

    // Resetting quiet_time gives the body a full sleep_after of quiet before it may sleep again.
    // The rest of its joined group wakes in the next Prepare_Bodies.
    void Wake(Body& b) {
        b.sleeping = false;
        b.quiet_time = 0.0f;
    }

    // Something resting on a static collider that goes away has to fall again.
    void Support_Gone(const Collider& c) {
        if (c.body != none || c.trigger) return;
        for (auto& b : bodies)
            if (b.used && b.sleeping) Wake(b);
    }

    // Finds the representative of a joined group. Each step of the walk also points the entry at
    // its grandparent, so long chains flatten as they are used.
    uint32_t Island_Root(uint32_t i) {
        while (island_parent[i] != i) i = island_parent[i] = island_parent[island_parent[i]];
        return i;
    }

    void Prepare_Bodies(float dt) {
        island_parent.resize(bodies.size());
        std::iota(island_parent.begin(), island_parent.end(), 0u);
        for (auto& j : joints) {
            if (!j.used) continue;
            Body& a = bodies[j.a];
            Body& b = bodies[j.b];
            // Only joints between two simulated bodies merge groups. Two ragdolls hanging from the
            // same kinematic body therefore stay separate and can sleep independently.
            if (!a.kinematic && !b.kinematic) {
                island_parent[Island_Root(j.a)] = Island_Root(j.b);
            } else {
                // A sleeping body hanging from a moving kinematic one wakes up.
                Body& k = a.kinematic ? a : b;
                Body& s = a.kinematic ? b : a;
                if (!s.kinematic && (k.x != k.step_x || k.q != k.step_q)) Wake(s);
            }
        }
        // A second pass, since a group's root is final only after all joints have been merged, and
        // the wakes caused by kinematic bodies have to be counted too.
        std::vector<uint8_t> island_awake(bodies.size(), 0);
        for (uint32_t i = 0; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            if (!b.used || b.kinematic) continue;
            b.island = Island_Root(i);
            if (!b.sleeping) island_awake[b.island] = 1;
        }
        for (auto& b : bodies) {
            if (!b.used) continue;
            // Kinematic bodies are moved from outside, so their velocity is measured from the pose
            // change since the last step. Being inactive, they have no inverse mass and the solver
            // cannot push them.
            if (b.kinematic) {
                b.active = false;
                b.Turn_Inertia();
                b.v = (b.x - b.step_x) / dt;
                glm::quat turn = b.q * glm::conjugate(b.step_q);
                // A quaternion and its negative are the same rotation; a positive w picks the
                // shorter way round. Twice the vector part over dt then approximates the spin: a
                // turn of 0.1 radians in 0.02 s gives 2 * sin(0.05) / 0.02, about 5 radians a
                // second.
                if (turn.w < 0.0f) turn = -turn;
                b.w = 2.0f * glm::vec3(turn.x, turn.y, turn.z) / dt;
                continue;
            }
            // One awake member keeps its whole group awake, so a joint never pulls a simulated
            // body that is frozen in sleep.
            if (island_awake[b.island]) b.sleeping = false;
            b.active = !b.sleeping;
            b.Turn_Inertia();
        }
    }

    // Colliders on no body that are not triggers: nothing moves them but a call that says so, so they are
    // placed and sorted once, and each step looks up only those a mover's bounds reach.
    static bool Still(const Collider& c) { return c.used && c.enabled && c.body == none && !c.trigger; }

    void Place_Collider(Collider& c) {
        // With both poses equal the trigger sweep sees no motion, so a collider just added or
        // switched on is not swept from an outdated pose.
        if (c.fresh) c.last_world = c.world;
        if (c.placed_dirty) {
            c.placed = Place(c.shape, c.world);
            c.shape_bounds = Bounds_Of(c.placed);
            c.placed_dirty = false;
        }
        // Reset at each placement, because Prepare_Colliders grows bounds by the motion of the
        // step while shape_bounds stays tight around the shape.
        c.bounds = c.shape_bounds;
        c.mover = false;
    }

    // A still collider was moved or reshaped: placed again at the next step.
    void Still_Changed(uint32_t index) {
        Collider& c = colliders[index];
        // Colliders that are not still are looked at in every step anyway. The queued flag keeps
        // one that is changed repeatedly between two steps from being listed twice; Finish_Step
        // clears it.
        if (!Still(c) || c.queued) return;
        c.queued = true;
        still_changed.push_back(index);
    }

    void Sort_Still(bool nearly_sorted) {
        if (nearly_sorted)
            Insertion_Sort(still);
        else
            std::sort(still.begin(), still.end(),
                      [&](uint32_t a, uint32_t b) { return colliders[a].bounds.Min.z < colliders[b].bounds.Min.z; });
        still_reach = 0;
        long_still.clear();
        // Long colliders go to their own list, which is checked in full for each mover. Otherwise
        // a single floor 100 units long would set still_reach to 100 and make every lookup start
        // far too early; this way it stays at 4 or less. Erasing keeps the others sorted.
        std::erase_if(still, [&](uint32_t i) {
            const float length = colliders[i].bounds.Max.z - colliders[i].bounds.Min.z;
            if (length > long_still_length) {
                long_still.push_back(i);
                return true;
            }
            still_reach = std::max(still_reach, length);
            return false;
        });
    }

    static bool Moving(const Collider& c) { return c.used && c.enabled && !Still(c); }

    // After a change that may make a collider still or not, or moving or not (`was_`: before it).
    void Note_Change(uint32_t index, bool was_still, bool was_moving) {
        const Collider& c = colliders[index];
        order_dirty = true;
        if (was_still != Still(c)) still_stale = true;
        if (was_moving == Moving(c)) return;
        const auto at = std::lower_bound(moving.begin(), moving.end(), index);
        const bool listed = at != moving.end() && *at == index;
        if (Moving(c) && !listed)
            moving.insert(at, index);
        else if (!Moving(c) && listed)
            moving.erase(at);
    }

    void Prepare_Colliders(float dt) {
        // The cheap case: only the moving set changed, so the sorted still colliders are kept and
        // `order` is refilled from `moving`. It is in index order at this point; Sweep sorts it
        // because order_dirty is still set.
        if (order_dirty && !still_stale && still_changed.empty()) {
            order = moving;
        } else if (order_dirty) {
            still_stale = false;
            still.clear();
            order.clear();
            for (uint32_t i = 0; i < colliders.size(); ++i) {
                Collider& c = colliders[i];
                if (!c.used || !c.enabled) continue;
                if (Still(c)) {
                    Place_Collider(c);
                    c.fresh = c.switched_on = false;  // as after a step: nothing sweeps from a still one
                    still.push_back(i);
                } else {
                    order.push_back(i);
                }
            }
            moving = order;
            Sort_Still(false);
        } else if (!still_changed.empty()) {
            for (uint32_t i : still_changed) Place_Collider(colliders[i]);
            // The long ones go back in before sorting, as a collider may have become shorter or
            // longer and has to be assigned to a list again.
            still.insert(still.end(), long_still.begin(), long_still.end());
            Sort_Still(true);
            // The next change to the set of colliders then takes the full rebuild above instead of
            // the cheap case.
            still_stale = true;
        }
        // The distance fallen from rest in one step, added to the travel since gravity is applied
        // only later, in Simulate.
        const float fall = 0.5f * glm::length(world.Gravity) * dt * dt;
        for (uint32_t i : order) {
            Collider& c = colliders[i];
            Refresh_World_Pose(c);
            Place_Collider(c);
            const Body* body = c.body == none ? nullptr : &bodies[c.body];
            const bool simulated = body && body->active;
            c.mover = c.trigger || simulated;
            // The bounds of a trigger that moved cover its old and new pose, so pairs it met on
            // the way are still found. A move beyond Max_Sweep_Distance counts as a jump and is
            // not swept.
            if (c.trigger && !Same_Pose(c.last_world, c.world) &&
                glm::distance(c.last_world.Position, c.world.Position) <= world.Max_Sweep_Distance)
                c.bounds.Add(Bounds_Of(Place(c.shape, c.last_world)));
            if (simulated) {
                const glm::vec3 reach = c.bounds.Max - c.bounds.Min;
                // An estimate of how far any point of the collider can get in this step. At speed
                // 10 without spin, dt 0.02 and gravity of length 10, it is 0.2 + 0.002 + 0.05 =
                // 0.252, added on all sides. Contact pairs are gathered once per step from these
                // bounds, so the substeps can only find contacts inside them.
                const float travel =
                    glm::length(body->v) * dt + fall + glm::length(body->w) * dt * glm::length(reach) + bounds_margin;
                c.bounds.Min -= glm::vec3(travel);
                c.bounds.Max += glm::vec3(travel);
            }
        }
    }

    bool Pair_Allowed(const Collider& a, const Collider& b) const {
        // Colliders on the same body never meet, whatever their layers.
        if (a.body != none && a.body == b.body) return false;
        return (world.Layers_Collide(a.layer, b.layer));
    }

    void Consider(uint32_t ia, uint32_t ib) {
        const Collider& a = colliders[ia];
        const Collider& b = colliders[ib];
        // Only x and y are compared, because the callers have already matched the z ranges. Bounds
        // that just touch count as meeting.
        if (a.bounds.Max.x < b.bounds.Min.x || b.bounds.Max.x < a.bounds.Min.x || a.bounds.Max.y < b.bounds.Min.y ||
            b.bounds.Max.y < a.bounds.Min.y)
            return;
        if (!Pair_Allowed(a, b)) return;
        // A pair with a trigger in it never becomes a contact, so triggers do not push anything.
        if (a.trigger || b.trigger) {
            trigger_pairs.emplace_back(ia, ib);
            return;
        }
        // Simulated bodies meet the static world only.
        const bool a_sim = a.body != none && bodies[a.body].active;
        const bool b_sim = b.body != none && bodies[b.body].active;
        // The simulated collider always comes first in the pair, and Simulate relies on that
        // order.
        if (a_sim && b.body == none) contact_pairs.emplace_back(ia, ib);
        if (b_sim && a.body == none) contact_pairs.emplace_back(ib, ia);
    }

    // By the low z of the bounds. Things move little between steps, so the order is nearly right and
    // insertion sort is linear.
    void Insertion_Sort(std::vector<uint32_t>& list) {
        for (size_t i = 1; i < list.size(); ++i) {
            const uint32_t item = list[i];
            const float key = colliders[item].bounds.Min.z;
            size_t j = i;
            // The strict comparison leaves items with equal keys in their existing order and stops
            // at once where the list is already sorted.
            for (; j > 0 && colliders[list[j - 1]].bounds.Min.z > key; --j) list[j] = list[j - 1];
            list[j] = item;
        }
    }

    void Sweep() {
        if (order_dirty) {
            std::sort(order.begin(), order.end(),
                      [&](uint32_t a, uint32_t b) { return colliders[a].bounds.Min.z < colliders[b].bounds.Min.z; });
            order_dirty = false;
        } else {
            Insertion_Sort(order);
        }
        trigger_pairs.clear();
        contact_pairs.clear();
        active_movers.clear();
        active_others.clear();
        // Drops colliders that end before z. As the sweep moves upward in z, nothing later can
        // reach them again. The last entry fills the gap, which is fine because the active lists
        // need no order.
        auto prune = [&](std::vector<uint32_t>& list, float z) {
            for (size_t k = 0; k < list.size();) {
                if (colliders[list[k]].bounds.Max.z < z) {
                    list[k] = list.back();
                    list.pop_back();
                } else {
                    ++k;
                }
            }
        };
        // Among the colliders that are not still: one sweep and prune along z.
        for (uint32_t index : order) {
            const Collider& c = colliders[index];
            const float z = c.bounds.Min.z;
            prune(active_movers, z);
            // Movers are tested against everything that is not still, but two non-movers are never
            // paired: with neither a trigger nor a simulated body involved there would be nothing
            // to do.
            for (uint32_t other : active_movers) Consider(other, index);
            if (c.mover) {
                prune(active_others, z);
                for (uint32_t other : active_others) Consider(other, index);
                active_movers.push_back(index);
            } else {
                active_others.push_back(index);
            }
        }
        // Each mover against the still colliders its z range reaches.
        for (uint32_t index : order) {
            const Collider& c = colliders[index];
            if (!c.mover) continue;
            // The still list is sorted by where colliders start, so the search has to begin early
            // enough for those that start lower and reach up. With still_reach 3 and a mover
            // starting at z = 10 it begins at 7: one that starts at 6.5 ends by 9.5 and cannot
            // touch.
            const float low = c.bounds.Min.z - still_reach;
            auto first = std::lower_bound(still.begin(), still.end(), low,
                                          [&](uint32_t i, float z) { return colliders[i].bounds.Min.z < z; });
            for (auto it = first; it != still.end() && colliders[*it].bounds.Min.z <= c.bounds.Max.z; ++it)
                if (colliders[*it].bounds.Max.z >= c.bounds.Min.z) Consider(index, *it);
            for (uint32_t other : long_still)
                if (colliders[other].bounds.Min.z <= c.bounds.Max.z && colliders[other].bounds.Max.z >= c.bounds.Min.z)
                    Consider(index, other);
        }
    }

    // ---- simulation ----

    void Solve_Contact(uint32_t body_index, const glm::vec3& point, const glm::vec3& normal, float depth, float h) {
        Body& b = bodies[body_index];
        // Limits how much of the depth is corrected in one substep. With h = 0.005 that is 0.02
        // units, so a depth of 0.1 takes five substeps to clear and does not turn into a violent
        // launch speed.
        const float correction = std::min(depth, max_depenetration_speed * h);
        glm::vec3 r = point - b.x;
        const float wn = b.Inv_Mass_At(r, normal);
        if (wn <= 0.0f) return;
        // The push that moves the contact point by `correction`. For mass 2 and a point straight
        // below the centre, wn is 0.5; a correction of 0.01 gives lambda 0.02, and Push moves the
        // body up by 0.02 / 2 = 0.01.
        const float lambda = correction / wn;
        const glm::vec3 r_local = glm::conjugate(b.q) * r;
        b.Push(normal * lambda, r);
        // Static friction: undo the sliding of the contact point over this substep if the push allows it.
        r = b.q * r_local;
        // How far this same point of the body has moved since the substep began. The part along
        // the normal is removed, which leaves the sliding.
        const glm::vec3 moved = (b.x + r) - (b.prev_x + b.prev_q * r_local);
        const glm::vec3 slide = moved - normal * glm::dot(normal, moved);
        const float slide_length = glm::length(slide);
        if (slide_length > 1e-9f) {
            const glm::vec3 t = slide / slide_length;
            const float wt = b.Inv_Mass_At(r, t);
            const float lambda_t = slide_length / wt;
            // All or nothing: if holding the point takes more than Friction times the normal push,
            // it slides here, and Solve_Contact_Velocities slows it instead.
            if (lambda_t < world.Friction * lambda) b.Push(-t * lambda_t, r);
        }
        contacts.push_back({body_index, r_local, normal, lambda});
    }

    void Solve_Ball(uint32_t body_index, const Placed_Shape* solid, const glm::vec3& centre, float radius, float h) {
        if (!solid) {
            const float depth = world.Ground_Height - (centre.y - radius);
            // The contact is at the lowest point of the ball. With the ground at 0, a centre at
            // 0.3 and a radius of 0.5, the depth is 0 - (0.3 - 0.5) = 0.2.
            if (depth > 0.0f) Solve_Contact(body_index, centre - glm::vec3(0, radius, 0), {0, 1, 0}, depth, h);
            return;
        }
        const Penetration p = Ball_Into(*solid, centre, radius);
        if (p.Hit) Solve_Contact(body_index, centre - p.Normal * radius, p.Normal, p.Depth, h);
    }

    // `solid` null: the ground.
    void Solve_Shape(uint32_t body_index, const Placed_Shape& shape, const Placed_Shape* solid, float h) {
        if (shape.Is_Box) {
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of the counter choose the side on each axis: corner 5 is binary
                // 101 and gives (1, -1, 1). A corner is handled as a ball of radius 0.
                const glm::vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
                Solve_Ball(body_index, solid, shape.Center + shape.Axes * (sign * shape.Half), 0.0f, h);
            }
            if (solid && solid->Is_Box) {
                // Corners of the solid poking into the body's faces.
                for (int corner = 0; corner < 8; ++corner) {
                    const glm::vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
                    const glm::vec3 point = solid->Center + solid->Axes * (sign * solid->Half);
                    const Penetration p = Ball_Into(shape, point, 0.0f);
                    // The roles are swapped here: the normal points from the body towards the
                    // solid's corner, so the body is pushed the opposite way. The contact point is
                    // where the corner would leave through the body's face.
                    if (p.Hit) Solve_Contact(body_index, point + p.Normal * p.Depth, -p.Normal, p.Depth, h);
                }
            }
            return;
        }
        Solve_Ball(body_index, solid, shape.A, shape.Radius, h);
        // A sphere has both ends in the same place, and solving it twice would push it twice.
        if (shape.A == shape.B) return;
        Solve_Ball(body_index, solid, shape.B, shape.Radius, h);
        // On flat ground the lowest point of a capsule is at one of its ends, and both are done. A
        // solid can also touch it somewhere in the middle.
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
        // Skipped close to the ends, which have been solved already; a second contact there would
        // double the push. On a segment of length 1 the point has to be more than 0.05 away from
        // either end.
        if (glm::distance(nearest, shape.A) > 0.05f * span && glm::distance(nearest, shape.B) > 0.05f * span)
            Solve_Ball(body_index, solid, nearest, shape.Radius, h);
    }

    // The correction is an axis times an angle in radians. The first body turns by its share along
    // the axis and the second turns the other way, in proportion to their inverse inertias: with
    // equal ones, each takes half. An inactive body counts as zero and leaves all of it to the
    // other.
    void Solve_Rotation_Limit(Body& a, Body& b, const glm::vec3& correction) {
        const float angle = glm::length(correction);
        if (angle < 1e-7f) return;
        const glm::vec3 n = correction / angle;
        const float wa = glm::dot(n, a.Inv_Inertia(n));
        const float wb = glm::dot(n, b.Inv_Inertia(n));
        if (wa + wb <= 0.0f) return;
        const float lambda = angle / (wa + wb);
        if (a.active) a.Rotate(a.Inv_Inertia(n * lambda));
        if (b.active) b.Rotate(-b.Inv_Inertia(n * lambda));
    }

    void Solve_Joint(const Joint& j) {
        Body& a = bodies[j.a];
        Body& b = bodies[j.b];
        Solve_Limits(j, a, b);
        Solve_Anchors(j, a, b);
    }

    void Solve_Limits(const Joint& j, Body& a, Body& b) {
        // Swing: the connected twist axis stays inside an elliptic cone around this body's.
        {
            const glm::quat fa = a.q * j.frame_a, fb = b.q * j.frame_b;
            const glm::vec3 axis_a = fa * glm::vec3(1, 0, 0), axis_b = fb * glm::vec3(1, 0, 0);
            const glm::vec3 in_a = glm::conjugate(fa) * axis_b;
            // The x component is the cosine of the angle between the twist axes. Within the
            // narrower of the two limits no direction can be out of range, so the trigonometry is
            // skipped.
            if (in_a.x < j.cos_inner_swing) {
                const float angle = std::acos(std::clamp(in_a.x, -1.0f, 1.0f));
                const float around = std::atan2(in_a.z, in_a.y);
                const float cy = std::cos(around) / j.swing_2, sz = std::sin(around) / j.swing_1;
                // The ellipse's radius in the direction of the tilt. Tilting towards y is a turn
                // about z, so swing_2 limits it, and swing_1 limits z. With swing_1 = 0.5 and
                // swing_2 = 1, a tilt straight towards y may reach 1 radian, and one halfway
                // between the axes 1 / sqrt(0.5 + 2), about 0.63.
                const float limit = 1.0f / std::sqrt(cy * cy + sz * sz);
                if (angle > limit) {
                    glm::vec3 n = glm::cross(axis_a, axis_b);
                    const float len = glm::length(n);
                    // The cross product vanishes here only if the axes point in opposite
                    // directions, since the angle is already above a limit of at least 0.001. Any
                    // perpendicular axis then leads back.
                    n = len > 1e-6f ? n / len : Any_Perpendicular(axis_a);
                    Solve_Rotation_Limit(a, b, n * (angle - limit));
                }
            }
        }
        // Twist about the mean of the two axes.
        {
            // Computed again, because the swing correction above may have turned both bodies.
            const glm::quat fa = a.q * j.frame_a, fb = b.q * j.frame_b;
            const glm::vec3 mean = fa * glm::vec3(1, 0, 0) + fb * glm::vec3(1, 0, 0);
            const float len = glm::length(mean);
            // If the axes are opposite their mean is zero and twist has no meaning, so it is left
            // alone until the swing limit has brought them back.
            if (len > 1e-4f) {
                const glm::vec3 n = mean / len;
                glm::vec3 n1 = fa * glm::vec3(0, 1, 0), n2 = fb * glm::vec3(0, 1, 0);
                // Projects both side axes into the plane across the mean axis, so that swing is
                // not measured as twist.
                n1 -= n * glm::dot(n, n1);
                n2 -= n * glm::dot(n, n2);
                // Positive: this body turned forward about the axis relative to the connected one.
                const float twist = std::atan2(glm::dot(glm::cross(n2, n1), n), glm::dot(n1, n2));
                // The sign of the difference gives the direction: with a limit of 0.3 and a twist
                // of 0.5, the two bodies together turn back by 0.2.
                if (twist > j.high_twist) Solve_Rotation_Limit(a, b, n * (j.high_twist - twist));
                if (twist < j.low_twist) Solve_Rotation_Limit(a, b, n * (j.low_twist - twist));
            }
        }
    }

    // The anchors meet; after the limits, since those turn the bodies about their centres.
    void Solve_Anchors(const Joint& j, Body& a, Body& b) {
        // Anchors are stored from the origin while pushes act about the centre of mass, hence the
        // subtraction. Since com_local is read at each solve, a joint stays right when the body's
        // colliders change.
        const glm::vec3 ra = a.q * (j.anchor_a - a.com_local);
        const glm::vec3 rb = b.q * (j.anchor_b - b.com_local);
        const glm::vec3 gap = (b.x + rb) - (a.x + ra);
        const float distance = glm::length(gap);
        if (distance > 1e-7f) {
            const glm::vec3 n = gap / distance;
            const float w = a.Inv_Mass_At(ra, n) + b.Inv_Mass_At(rb, n);
            if (w > 0.0f) {
                // One push, applied in opposite directions, closes the gap. Each body gives way
                // according to its inverse mass at the anchor, so one that is not active stays put
                // and the other covers the full distance.
                const float lambda = distance / w;
                a.Push(n * lambda, ra);
                b.Push(-n * lambda, rb);
            }
        }
    }

    // Runs after velocities were taken from the positions: slows sliding, removes speed into the
    // surface and damps spin. The contacts are handled in turn, so each one sees the velocity left
    // by those before it.
    void Solve_Contact_Velocities(float h) {
        const float keep_spin = 1.0f / (1.0f + h * rolling_resistance);
        uint32_t last_body = none;
        for (const Contact& c : contacts) {
            Body& b = bodies[c.body];
            // Applied once for each run of contacts on the same body, so a box resting on four
            // corners does not lose its spin four times as fast. With h = 0.005 the factor is 1 /
            // 1.01, about 0.99.
            if (c.body != last_body) b.w *= keep_spin;
            last_body = c.body;
            const glm::vec3 r = b.q * c.r_local;
            const glm::vec3 velocity = b.v + glm::cross(b.w, r);
            const float vn = glm::dot(c.normal, velocity);
            const glm::vec3 vt = velocity - c.normal * vn;
            glm::vec3 change(0.0f);
            const float vt_length = glm::length(vt);
            // The loss of sliding speed grows with the normal push but is capped at the speed
            // itself, so friction can stop a sliding point and never reverse it.
            if (vt_length > 1e-7f) change -= vt / vt_length * std::min(world.Friction * c.lambda / h, vt_length);
            if (vn < 0.0f) change -= c.normal * vn;  // no bounce
            const float size = glm::length(change);
            if (size < 1e-9f) continue;
            const glm::vec3 dir = change / size;
            const float w = b.Inv_Mass_At(r, dir);
            if (w <= 0.0f) continue;
            // Divides the wanted change of velocity at the contact point by how readily the point
            // gives way, which yields an impulse shared between straight motion and spin.
            const glm::vec3 impulse = change / w;
            b.v += impulse / b.mass;
            b.w += b.Inv_Inertia(glm::cross(r, impulse));
        }
    }

    void Simulate(float dt) {
        bool any = false;
        for (auto& b : bodies) any = any || (b.used && b.active);
        if (!any) return;
        const int substeps = std::max(1, world.Substeps);
        const float h = dt / float(substeps);
        // This form of damping stays between 0 and 1 however large the substep, so it cannot flip
        // the direction of motion.
        const float keep_linear = 1.0f / (1.0f + h * linear_damping);
        const float keep_angular = 1.0f / (1.0f + h * angular_damping);
        solid_movers.clear();
        for (uint32_t ci : order) {
            const Collider& c = colliders[ci];
            if (c.used && c.enabled && !c.trigger && c.body != none && bodies[c.body].active)
                solid_movers.push_back(ci);
        }
        for (int step = 0; step < substeps; ++step) {
            for (auto& b : bodies) {
                if (!b.used || !b.active) continue;
                // Has to be saved before any movement, as the velocity at the end of the substep
                // and the static friction are both measured from here.
                b.prev_x = b.x;
                b.prev_q = b.q;
                if (b.gravity) b.v += world.Gravity * h;
                b.x += b.v * h;
                b.Rotate(b.w * h);
                b.q = glm::normalize(b.q);
                b.Turn_Inertia();
            }
            for (const auto& j : joints)
                if (j.used && (bodies[j.a].active || bodies[j.b].active)) Solve_Joint(j);
            contacts.clear();
            for (uint32_t ci : solid_movers) {
                Collider& c = colliders[ci];
                // Colliders are placed after the joints have moved the bodies, so that contacts
                // start from the corrected poses.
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
                // The pairs came from bounds grown for the whole step. This check uses the tight
                // bounds of the current substep and skips those not yet close enough to touch.
                if (glm::any(glm::lessThan(c.shape_bounds.Max, s.shape_bounds.Min)) ||
                    glm::any(glm::lessThan(s.shape_bounds.Max, c.shape_bounds.Min)))
                    continue;
                Solve_Shape(c.body, c.placed, &s.placed, h);
            }
            // Anchors again, last: a ragdoll hitting the ground stays joined, and the next substep's contacts
            // take up what the joints pushed back in.
            for (const auto& j : joints)
                if (j.used && (bodies[j.a].active || bodies[j.b].active)) Solve_Anchors(j, bodies[j.a], bodies[j.b]);
            for (auto& b : bodies) {
                if (!b.used || !b.active) continue;
                b.q = glm::normalize(b.q);
                // Takes the velocity from the distance actually covered. This is how pushes from
                // joints and contacts, which only moved poses, come to affect the motion.
                b.v = (b.x - b.prev_x) / h;
                glm::quat turn = b.q * glm::conjugate(b.prev_q);
                if (turn.w < 0.0f) turn = -turn;
                b.w = 2.0f * glm::vec3(turn.x, turn.y, turn.z) / h;
            }
            Solve_Contact_Velocities(h);
            for (auto& b : bodies) {
                if (!b.used || !b.active) continue;
                b.v *= keep_linear;
                b.w *= keep_angular;
            }
        }
        Settle(dt);
    }

    // Bodies that have barely moved for a while go to sleep, a whole joined group at once, so a resting
    // ragdoll stays exactly still instead of trembling.
    void Settle(float dt) {
        // Indexed by group root and filled with a large value, so that the minimum over a group's
        // active bodies ends up in it.
        std::vector<float> least_quiet(bodies.size(), 1e9f);
        for (auto& b : bodies) {
            if (!b.used || !b.active) continue;
            const glm::vec3 w_local = glm::conjugate(b.q) * b.w;
            // Energy divided by mass, so heavy and light bodies fall asleep at the same speeds.
            // Without spin, a speed of 0.05 gives 0.00125 and counts as quiet, while 0.1 gives
            // 0.005 and does not.
            const float energy = 0.5f * glm::dot(b.v, b.v) + 0.5f * glm::dot(w_local, w_local / b.inv_inertia) / b.mass;
            const bool quiet = energy < sleep_energy;
            b.quiet_time = quiet ? b.quiet_time + dt : 0.0f;
            // A single restless member resets its own time to zero and so holds its whole group
            // awake.
            least_quiet[b.island] = std::min(least_quiet[b.island], b.quiet_time);
        }
        for (auto& b : bodies) {
            if (!b.used || !b.active || least_quiet[b.island] < sleep_after) continue;
            b.sleeping = true;
            b.v = b.w = glm::vec3(0.0f);
        }
    }

    // ---- triggers ----

    bool Overlap_Over_Step(const Collider& a, const Collider& b) const {
        // Tests the end pose first, which settles most lasting overlaps without any sampling. It
        // is also why the loop below stops short of t = 1.
        if (Overlap(a.placed, b.placed)) return true;
        const glm::vec3 move_a = a.world.Position - a.last_world.Position;
        const glm::vec3 move_b = b.world.Position - b.last_world.Position;
        // A jump farther than the sweep limit counts as a teleport: only the place of arrival
        // matters, not what lies in between.
        if (glm::length(move_a) > world.Max_Sweep_Distance || glm::length(move_b) > world.Max_Sweep_Distance)
            return false;
        const bool a_moved = !Same_Pose(a.world, a.last_world), b_moved = !Same_Pose(b.world, b.last_world);
        if (!a_moved && !b_moved) return false;
        // Test in between at spacings smaller than the two shapes together, so neither passes through the
        // other.
        const float spacing = std::max(0.5f * (Thickness(a.placed) + Thickness(b.placed)), 1e-3f);
        // A turning shape sweeps its far end along an arc as well.
        auto arc = [](const Collider& c) {
            const Bounds bounds = Bounds_Of(c.placed);
            const float turn =
                2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(c.world.Rotation, c.last_world.Rotation))));
            return turn * 0.5f * glm::length(bounds.Max - bounds.Min);
        };
        // Only relative motion counts, so two colliders travelling side by side need few samples.
        const float travel = glm::length(move_a - move_b) + arc(a) + arc(b);
        // With thicknesses 1 and 0.2 the spacing is 0.6; a travel of 2.9 gives 4.83, rounded up to
        // 5 samples at t = 0, 0.2, 0.4, 0.6 and 0.8. The upper bound of 64 limits the cost of a
        // very fast pair.
        const int samples = std::clamp(int(std::ceil(travel / spacing)), 1, 64);
        for (int i = 0; i < samples; ++i) {
            const float t = float(i) / float(samples);
            const Placed_Shape pa = a_moved ? Place(a.shape, Interpolate(a.last_world, a.world, t)) : a.placed;
            const Placed_Shape pb = b_moved ? Place(b.shape, Interpolate(b.last_world, b.world, t)) : b.placed;
            if (Overlap(pa, pb)) return true;
        }
        return false;
    }

    void Find_Trigger_Enters() {
        for (uint32_t ci : order) {
            Collider& c = colliders[ci];
            // Simulated bodies have moved since their colliders were last placed, if only by the
            // final anchor pass, so these are placed again. The others keep the placement from
            // Prepare_Colliders.
            if (c.body == none || !bodies[c.body].active) continue;
            Refresh_World_Pose(c);
            c.placed = Place(c.shape, c.world);
            c.placed_dirty = false;
        }
        next_overlaps.clear();
        for (const auto& [ia, ib] : trigger_pairs) {
            const Collider& a = colliders[ia];
            const Collider& b = colliders[ib];
            if (!Overlap_Over_Step(a, b)) continue;
            if (a.trigger) next_overlaps.push_back(Pair_Key(ia, ib));
            if (b.trigger) next_overlaps.push_back(Pair_Key(ib, ia));
        }
        std::sort(next_overlaps.begin(), next_overlaps.end());
        for (uint64_t key : next_overlaps) {
            // Reports only pairs that did not overlap at the last step. The search needs sorted
            // keys, which the sort above provides, as this list becomes `overlaps` at the end.
            if (std::binary_search(overlaps.begin(), overlaps.end(), key)) continue;
            const uint32_t t = uint32_t(key >> 32), o = uint32_t(key & 0xffffffffu);
            // Skips the report but not the record: the key is in the new list already, so the pair
            // stays silent at later steps while the overlap lasts. Only the trigger's own switch
            // counts; another collider switched on inside it is still reported.
            if (colliders[t].switched_on && !colliders[t].report_on_enable) continue;  // there before it
            reports.push_back({Collider_Id{t, colliders[t].generation}, Collider_Id{o, colliders[o].generation}});
        }
        // Pairs that were not found this step drop out here, so separating and meeting again gives
        // a new report.
        overlaps.swap(next_overlaps);
    }

    void Finish_Step() {
        for (uint32_t ci : order) {
            colliders[ci].last_world = colliders[ci].world;
            colliders[ci].fresh = false;
            colliders[ci].switched_on = false;
        }
        // Still colliders are not in `order`, so those placed again are closed off here. One that
        // was switched off meanwhile remains fresh and will not be swept from its old pose later.
        for (uint32_t ci : still_changed) {
            colliders[ci].last_world = colliders[ci].world;
            colliders[ci].fresh = !colliders[ci].enabled;
            colliders[ci].switched_on = false;
            colliders[ci].queued = false;
        }
        still_changed.clear();
        // Whatever moves a kinematic body from now until the next step shows up there as its
        // velocity.
        for (auto& b : bodies) {
            b.step_x = b.x;
            b.step_q = b.q;
        }
    }
};

World::World() : state_(std::make_unique<State>(*this)) {}
World::~World() = default;

void World::Set_Layers_Collide(int layer_a, int layer_b, bool collide) {
    if (layer_a < 0 || layer_a >= Layer_Count || layer_b < 0 || layer_b >= Layer_Count) return;
    // Written in both directions to keep the table symmetric, so Layers_Collide gives the same
    // answer whichever layer comes first. A row is one 32-bit word, so there can be at most 32
    // layers.
    auto set = [&](int row, int column) {
        if (collide)
            state_->layer_mask[row] |= 1u << column;
        else
            state_->layer_mask[row] &= ~(1u << column);
    };
    set(layer_a, layer_b);
    set(layer_b, layer_a);
}

bool World::Layers_Collide(int layer_a, int layer_b) const {
    if (layer_a < 0 || layer_a >= Layer_Count || layer_b < 0 || layer_b >= Layer_Count) return false;
    return (state_->layer_mask[layer_a] >> layer_b) & 1u;
}

// ---- colliders ----

Collider_Id World::Add_Collider(const Shape& shape, void* user) {
    auto& s = *state_;
    const uint32_t index = s.colliders.Add();
    Collider& c = s.colliders[index];
    const uint32_t generation = c.generation;
    c.shape = shape;
    c.user = user;
    // Neither flag was set before, as the slot was unused. The new collider is enabled, on no body
    // and no trigger, so it joins the still ones at the next step.
    s.Note_Change(index, false, false);
    return {index, generation};
}

void World::Remove_Collider(Collider_Id id) {
    auto& s = *state_;
    Collider* c = s.Find(id);
    if (!c) return;
    // Both are read before anything is taken apart, for Note_Change at the end. That call has to
    // come after the slot is released, so that the collider no longer counts as still or moving
    // and leaves the lists.
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    if (c->body != none) {
        Body& b = s.bodies[c->body];
        std::erase(b.colliders, id.Index);
        // Cleared before Support_Gone, which looks only at colliders on no body; so removing a
        // solid collider from a body wakes the sleeping ones as well.
        c->body = none;
        s.Update_Mass_Properties(b);
    }
    s.Support_Gone(*c);
    c->user = nullptr;
    s.Forget_Overlaps(id.Index);
    s.colliders.Remove(id.Index);
    s.Note_Change(id.Index, was_still, was_moving);
}

bool World::Is_Valid(Collider_Id id) const { return state_->Find(id) != nullptr; }

void* World::User(Collider_Id id) const {
    const Collider* c = state_->Find(id);
    return c ? c->user : nullptr;
}

void World::Set_Shape(Collider_Id id, const Shape& shape) {
    Collider* c = state_->Find(id);
    if (!c) return;
    c->shape = shape;
    c->placed_dirty = true;
    state_->Still_Changed(id.Index);
    // Reshaping a collider shifts the body's centre of mass and inertia, while its origin stays
    // where it was.
    if (c->body != none) state_->Update_Mass_Properties(state_->bodies[c->body]);
}

Shape World::Get_Shape(Collider_Id id) const {
    const Collider* c = state_->Find(id);
    return c ? c->shape : Shape{};
}

void World::Set_Pose(Collider_Id id, const Pose& world_pose) {
    Collider* c = state_->Find(id);
    // Ignored while the collider is on a body, since its pose then follows from the body. An
    // unchanged pose returns early and so causes no new placement or sorting.
    if (!c || c->body != none || Same_Pose(c->world, world_pose)) return;
    c->world = world_pose;
    c->placed_dirty = true;
    state_->Still_Changed(id.Index);
}

Pose World::Get_Pose(Collider_Id id) const {
    Collider* c = state_->Find(id);
    if (!c) return {};
    // Computed from the body as it is now, because the stored world pose is refreshed only during
    // a step and may lag behind a moved body.
    if (c->body != none) return Compose(state_->Body_Pose(state_->bodies[c->body]), c->local);
    return c->world;
}

void World::Set_Trigger(Collider_Id id, bool trigger) {
    Collider* c = state_->Find(id);
    if (!c || c->trigger == trigger) return;
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    c->trigger = trigger;
    state_->Note_Change(id.Index, was_still, was_moving);
    // The pairs are keyed by which side is the trigger, so the old ones no longer fit. Anything
    // still overlapping is reported as a new enter.
    state_->Forget_Overlaps(id.Index);
    if (c->body != none) state_->Update_Mass_Properties(state_->bodies[c->body]);
}

void World::Set_Report_On_Enable(Collider_Id id, bool report) {
    if (Collider* c = state_->Find(id)) c->report_on_enable = report;
}

bool World::Reports_On_Enable(Collider_Id id) const {
    const Collider* c = state_->Find(id);
    return !c || c->report_on_enable;
}

bool World::Is_Trigger(Collider_Id id) const {
    const Collider* c = state_->Find(id);
    return c && c->trigger;
}

void World::Set_Enabled(Collider_Id id, bool enabled) {
    Collider* c = state_->Find(id);
    if (!c || c->enabled == enabled) return;
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    c->enabled = enabled;
    state_->Note_Change(id.Index, was_still, was_moving);
    if (enabled) {
        // Marks the collider as having no past: it is not swept from where it was before being
        // switched off, and report_on_enable decides whether overlaps found at once are reported.
        c->fresh = true;
        c->switched_on = true;
        c->placed_dirty = true;
    } else {
        state_->Forget_Overlaps(id.Index);
        state_->Support_Gone(*c);
    }
}

bool World::Is_Enabled(Collider_Id id) const {
    const Collider* c = state_->Find(id);
    return c && c->enabled;
}

void World::Set_Layer(Collider_Id id, int layer) {
    // Clamped to a valid layer, because Layers_Collide answers false for any other and the
    // collider would meet nothing.
    if (Collider* c = state_->Find(id)) c->layer = std::clamp(layer, 0, Layer_Count - 1);
}

int World::Layer(Collider_Id id) const {
    const Collider* c = state_->Find(id);
    return c ? c->layer : 0;
}

void World::Attach(Collider_Id id, Body_Id body_id, const Pose& local_pose) {
    auto& s = *state_;
    Collider* c = s.Find(id);
    if (!c) return;
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    if (c->body != none) {
        Body& old = s.bodies[c->body];
        // Taken while the collider is still linked to the old body, so that it stays where it was
        // in the world once detached.
        c->world = Get_Pose(id);
        std::erase(old.colliders, id.Index);
        c->body = none;
        s.Update_Mass_Properties(old);
    }
    c->fresh = true;
    c->placed_dirty = true;
    // An id that finds no body makes this a plain detach, and local_pose is then unused.
    // Remove_Body relies on this.
    if (Body* b = s.Find(body_id)) {
        c->body = body_id.Index;
        c->local = local_pose;
        b->colliders.push_back(id.Index);
        s.Update_Mass_Properties(*b);
    }
    s.Note_Change(id.Index, was_still, was_moving);
    // Placed afresh: a still one is sorted again among the still ones.
    if (was_still || State::Still(*c)) s.still_stale = true;
}

void World::Set_Local_Pose(Collider_Id id, const Pose& local_pose) {
    Collider* c = state_->Find(id);
    if (!c || c->body == none || Same_Pose(c->local, local_pose)) return;
    c->local = local_pose;
    c->placed_dirty = true;
    state_->Update_Mass_Properties(state_->bodies[c->body]);
}

Body_Id World::Body_Of(Collider_Id id) const {
    const Collider* c = state_->Find(id);
    if (!c || c->body == none) return {};
    return {c->body, state_->bodies[c->body].generation};
}

// ---- bodies ----

Body_Id World::Add_Body(const glm::vec3& position, const glm::quat& rotation, void* user) {
    auto& s = *state_;
    const uint32_t index = s.bodies.Add();
    Body& b = s.bodies[index];
    const uint32_t generation = b.generation;
    b.user = user;
    // All three positions start out equal, so the first step measures no motion for the new body.
    b.x = b.step_x = b.prev_x = position;
    // The solver uses the conjugate as the inverse rotation, which holds only for unit
    // quaternions.
    b.q = b.step_q = b.prev_q = glm::normalize(rotation);
    s.Update_Mass_Properties(b);
    return {index, generation};
}

void World::Remove_Body(Body_Id id) {
    auto& s = *state_;
    Body* b = s.Find(id);
    if (!b) return;
    // Loops over a copy, because Attach erases each collider from the body's own list.
    for (uint32_t ci : std::vector<uint32_t>(b->colliders))
        Attach(Collider_Id{ci, s.colliders[ci].generation}, Body_Id{}, {});
    for (uint32_t ji = 0; ji < s.joints.size(); ++ji) {
        Joint& j = s.joints[ji];
        // Joints refer to bodies by bare index with no generation, so they have to go before the
        // slot can be reused.
        if (j.used && (j.a == id.Index || j.b == id.Index)) Remove_Joint(Joint_Id{ji, j.generation});
    }
    b->user = nullptr;
    s.bodies.Remove(id.Index);
}

bool World::Is_Valid(Body_Id id) const { return state_->Find(id) != nullptr; }

void* World::User(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b ? b->user : nullptr;
}

void World::Set_Kinematic(Body_Id id, bool kinematic) {
    Body* b = state_->Find(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    // Either way it starts still: a kinematic body's speed was only the speed of whatever moved it.
    b->v = b->w = glm::vec3(0.0f);
    b->step_x = b->x;
    b->step_q = b->q;
    state_->Wake(*b);
}

bool World::Is_Kinematic(Body_Id id) const {
    const Body* b = state_->Find(id);
    return !b || b->kinematic;
}

void World::Set_Mass(Body_Id id, float mass) {
    Body* b = state_->Find(id);
    if (!b) return;
    // Values that are not finite, negative or too small all become 1e-4, which keeps 1 / mass and
    // the inverse inertia finite.
    b->mass = std::isfinite(mass) && mass > 1e-4f ? mass : 1e-4f;
    state_->Update_Mass_Properties(*b);
}

float World::Mass(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b ? b->mass : 0.0f;
}

void World::Set_Use_Gravity(Body_Id id, bool use_gravity) {
    if (Body* b = state_->Find(id)) {
        b->gravity = use_gravity;
        state_->Wake(*b);
    }
}

bool World::Use_Gravity(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b && b->gravity;
}

void World::Set_Velocity(Body_Id id, const glm::vec3& velocity) {
    Body* b = state_->Find(id);
    // A kinematic body's velocity is recomputed from its movement at every step, so a value set
    // here would be lost.
    if (!b || b->kinematic) return;
    b->v = velocity;
    state_->Wake(*b);
}

glm::vec3 World::Velocity(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b ? b->v : glm::vec3(0.0f);
}

glm::vec3 World::Angular_Velocity(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b ? b->w : glm::vec3(0.0f);
}

void World::Set_Body_Pose(Body_Id id, const glm::vec3& position, const glm::quat& rotation) {
    Body* b = state_->Find(id);
    if (!b) return;
    b->q = glm::normalize(rotation);
    // The position given is the origin, so the centre of mass is worked out with the new rotation,
    // which has to be set first.
    b->x = position + b->q * b->com_local;
    // A simulated body is teleported and keeps its velocity. For a kinematic one the old step pose
    // is left alone, so the next step sees the difference as movement and wakes what hangs from
    // it.
    if (!b->kinematic) {
        b->step_x = b->x;
        b->step_q = b->q;
        state_->Wake(*b);
    }
}

glm::vec3 World::Body_Position(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b ? b->Origin() : glm::vec3(0.0f);
}

glm::quat World::Body_Rotation(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b ? b->q : glm::quat(1, 0, 0, 0);
}

bool World::Is_Sleeping(Body_Id id) const {
    const Body* b = state_->Find(id);
    return b && b->sleeping;
}

void World::Wake(Body_Id id) {
    if (Body* b = state_->Find(id)) state_->Wake(*b);
}

// ---- joints ----

Joint_Id World::Add_Joint(Body_Id body, Body_Id connected, const Joint_Limits& limits) {
    auto& s = *state_;
    Body* a = s.Find(body);
    Body* b = s.Find(connected);
    if (!a || !b || a == b) return {};
    const uint32_t index = s.joints.Add();
    Joint& j = s.joints[index];
    const uint32_t generation = j.generation;
    j.a = body.Index;
    j.b = connected.Index;
    j.anchor_a = limits.Anchor;
    const glm::vec3 world_anchor = a->Origin() + a->q * limits.Anchor;
    // The same world point seen from the connected body, taken from the current poses, so the
    // joint starts without a gap.
    j.anchor_b = glm::conjugate(b->q) * (world_anchor - b->Origin());
    glm::vec3 x = glm::length(limits.Axis) > 1e-6f ? glm::normalize(limits.Axis) : glm::vec3(1, 0, 0);
    // Removes the part along the twist axis to make the two perpendicular: axis (1, 0, 0) with
    // swing axis (1, 1, 0) gives (0, 1, 0). If nothing is left, any perpendicular will do.
    glm::vec3 y = limits.Swing_Axis - x * glm::dot(x, limits.Swing_Axis);
    y = glm::length(y) > 1e-6f ? glm::normalize(y) : Any_Perpendicular(x);
    j.frame_a = glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
    // Chosen so that both frames have the same rotation in the world right now, which makes the
    // current arrangement the rest pose the limits are measured from.
    j.frame_b = glm::conjugate(b->q) * a->q * j.frame_a;
    auto radians = [](float degrees, float least) { return std::max(glm::radians(degrees), least); };
    // Limits given in the wrong order are swapped, so low is never above high.
    j.low_twist = glm::radians(std::min(limits.Low_Twist, limits.High_Twist));
    j.high_twist = glm::radians(std::max(limits.Low_Twist, limits.High_Twist));
    // The floor matters because Solve_Limits divides by both swing angles. A limit of 0 becomes
    // 0.001 radians, which is nearly rigid.
    j.swing_1 = radians(limits.Swing_1, 1e-3f);
    j.swing_2 = radians(limits.Swing_2, 1e-3f);
    j.cos_inner_swing = std::cos(std::min(j.swing_1, j.swing_2));
    s.Wake(*a);
    s.Wake(*b);
    return {index, generation};
}

void World::Remove_Joint(Joint_Id id) {
    Joint* j = state_->Find(id);
    if (!j) return;
    // Bodies held up by the joint must be free to fall. They are woken before the removal, while
    // the joint's indices are certain to be its own.
    state_->Wake(state_->bodies[j->a]);
    state_->Wake(state_->bodies[j->b]);
    state_->joints.Remove(id.Index);
}

bool World::Is_Valid(Joint_Id id) const { return state_->Find(id) != nullptr; }

float World::Joint_Error(Joint_Id id) const {
    const Joint* j = state_->Find(id);
    if (!j) return 0.0f;
    const Body& a = state_->bodies[j->a];
    const Body& b = state_->bodies[j->b];
    return glm::distance(a.Origin() + a.q * j->anchor_a, b.Origin() + b.q * j->anchor_b);
}

// ---- the step ----

void World::Step(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative values.
    // Velocities are found by dividing by dt or a fraction of it, so none of these may pass.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    auto& s = *state_;
    s.Prepare_Bodies(dt);
    s.Prepare_Colliders(dt);
    s.Sweep();
    s.Simulate(dt);
    s.Find_Trigger_Enters();
    s.Finish_Step();
}

const std::vector<Trigger_Report>& World::Pending_Reports() const { return state_->reports; }

void World::Deliver_Reports(const std::function<void(const Trigger_Report&)>& deliver) {
    // The list is taken over before any callback runs, so the callback may step the world or
    // deliver again without disturbing this loop; new reports go into the emptied list.
    std::vector<Trigger_Report> batch;
    batch.swap(state_->reports);
    for (const auto& report : batch) {
        const Collider* trigger = state_->Find(report.Trigger);
        const Collider* other = state_->Find(report.Other);
        // Checked just before each delivery, since an earlier callback may have removed or
        // disabled either collider. The generation in the id also rules out a slot that has been
        // reused.
        if (!trigger || !other || !trigger->enabled || !other->enabled) continue;
        deliver(report);
    }
}

// Counts slots in use, disabled colliders included.
int World::Collider_Count() const { return state_->colliders.Count(); }
int World::Body_Count() const { return state_->bodies.Count(); }

}  // namespace engine::physics
