// The broad phase: which colliders are still and which move, where each is, and one sweep and prune along z
// that finds the pairs worth testing (the contact pairs for the solver, the trigger pairs).
#include <algorithm>

#include "engine/physics/world_state.h"

namespace engine::physics {
namespace {

// Turns the world's colliders into the short lists of pairs the later tests work on.
// Prepare_Colliders must run before Sweep: it gives the colliders it handles their bounds for this
// step, and Sweep compares only those bounds. They share lists of collider indices: order for what
// may move, still and long_still for the rest. Note_Change and Still_Changed mark what has gone
// out of date, so a step in which no still collider changes leaves the still lists alone.
// order_dirty is read by Prepare_Colliders and cleared by Sweep.
constexpr float bounds_margin = 0.05f;

}  // namespace

void World::State::Place_Collider(Collider& c) {
    // A fresh collider has no earlier pose to sweep from, so its last pose is made equal to its
    // present one.
    if (c.fresh) c.last_world = c.world;
    if (c.placed_dirty) {
        c.placed = Place(c.shape, c.world);
        c.shape_bounds = Bounds_Of(c.placed);
        c.placed_dirty = false;
    }
    // Prepare_Colliders widens bounds for the coming step, so they start again from the bare shape
    // here; otherwise they would grow at every step.
    c.bounds = c.shape_bounds;
    c.mover = false;
}

// A still collider was moved or reshaped: placed again at the next step.
void World::State::Still_Changed(uint32_t index) {
    Collider& c = colliders[index];
    if (!Still(c) || c.queued) return;
    c.queued = true;
    still_changed.push_back(index);
}

// Leaves still ordered by low z, which Sweep's binary search needs, and moves the very long
// colliders to long_still. The erase keeps the order of the others.
void World::State::Sort_Still(bool nearly_sorted) {
    if (nearly_sorted)
        Insertion_Sort(still);
    else
        std::sort(still.begin(), still.end(),
                  [&](uint32_t a, uint32_t b) { return colliders[a].bounds.Min.z < colliders[b].bounds.Min.z; });
    // still_reach is the greatest z length left in still, and Sweep starts its search that far
    // below a mover. One long floor kept in the list would push that start back for every mover.
    still_reach = 0;
    long_still.clear();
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

// After a change that may make a collider still or not, or moving or not (`was_`: before it).
void World::State::Note_Change(uint32_t index, bool was_still, bool was_moving) {
    const Collider& c = colliders[index];
    order_dirty = true;
    const bool live = colliders.Is_Live(index);  // not after its removal
    const bool now_still = live && Still(c), now_moving = live && Moving(c);
    if (was_still != now_still) still_stale = true;
    if (was_moving == now_moving) return;
    // moving is kept in rising index order, so a binary search finds both the entry and the place
    // for a new one, and no index is listed twice.
    const auto at = std::lower_bound(moving.begin(), moving.end(), index);
    const bool listed = at != moving.end() && *at == index;
    if (now_moving && !listed)
        moving.insert(at, index);
    else if (!now_moving && listed)
        moving.erase(at);
}

void World::State::Prepare_Colliders(float dt) {
    // Only the set of moving colliders changed, so the still ones keep their places and bounds,
    // and order is simply copied from moving.
    if (order_dirty && !still_stale && still_changed.empty()) {
        order = moving;
    } else if (order_dirty) {
        still_stale = false;
        still.clear();
        order.clear();
        for (uint32_t i = 0; i < colliders.Size(); ++i) {
            Collider& c = colliders[i];
            if (!colliders.Is_Live(i) || !c.enabled) continue;
            if (Still(c)) {
                Place_Collider(c);
                c.fresh = c.switched_on = false;  // as after a step: nothing sweeps from a still one
                still.push_back(i);
            } else {
                order.push_back(i);
            }
        }
        // Filled by rising index, as Note_Change's binary search in moving requires. Sweep later
        // sorts only order by z.
        moving = order;
        Sort_Still(false);
    } else if (!still_changed.empty()) {
        for (uint32_t i : still_changed) Place_Collider(colliders[i]);
        // A changed collider may have become long or short, so the long ones go back in and
        // Sort_Still divides them afresh.
        still.insert(still.end(), long_still.begin(), long_still.end());
        Sort_Still(true);
        // The next change that sets order_dirty then takes the full rebuild, not the plain copy of
        // moving.
        still_stale = true;
    }
    const float fall = 0.5f * glm::length(world.Gravity) * dt * dt;
    for (uint32_t i : order) {
        Collider& c = colliders[i];
        Refresh_World_Pose(c);
        Place_Collider(c);
        const Body* body = c.body == none ? nullptr : &bodies[c.body];
        const bool simulated = body && body->active;
        c.mover = c.trigger || simulated;
        // A moved trigger's bounds also cover its last pose, so what lay at either end is
        // considered. A jump beyond Max_Sweep_Distance counts as a placement, and only the new
        // pose is covered.
        if (c.trigger && !Same_Pose(c.last_world, c.world) &&
            glm::distance(c.last_world.Position, c.world.Position) <= world.Max_Sweep_Distance)
            c.bounds.Add(Bounds_Of(Place(c.shape, c.last_world)));
        if (simulated) {
            // The bounds grow on each side by the farthest the body may go in this step: its
            // speed, the fall, the turn times the box's diagonal, and the margin. At speed 3,
            // gravity 10, a step of 0.02 and no spin that is 0.06 + 0.002 + 0.05 = 0.112.
            const glm::vec3 reach = c.bounds.Max - c.bounds.Min;
            const float travel =
                glm::length(body->v) * dt + fall + glm::length(body->w) * dt * glm::length(reach) + bounds_margin;
            c.bounds.Min -= glm::vec3(travel);
            c.bounds.Max += glm::vec3(travel);
        }
    }
}

bool World::State::Pair_Allowed(const Collider& a, const Collider& b) const {
    if (a.body != none && a.body == b.body) return false;
    return (world.Layers_Collide(a.layer, b.layer));
}

// Callers have already matched the z ranges, so only x and y are compared. Boxes that just touch
// still count as overlapping.
void World::State::Consider(uint32_t ia, uint32_t ib) {
    const Collider& a = colliders[ia];
    const Collider& b = colliders[ib];
    if (a.bounds.Max.x < b.bounds.Min.x || b.bounds.Max.x < a.bounds.Min.x || a.bounds.Max.y < b.bounds.Min.y ||
        b.bounds.Max.y < a.bounds.Min.y)
        return;
    if (!Pair_Allowed(a, b)) return;
    // One trigger is enough to make it a trigger pair, never a contact. The trigger may be either
    // of the two, as the indices stay in the order given.
    if (a.trigger || b.trigger) {
        trigger_pairs.emplace_back(ia, ib);
        return;
    }
    // Simulated bodies meet the static world only.
    const bool a_sim = a.body != none && bodies[a.body].active;
    const bool b_sim = b.body != none && bodies[b.body].active;
    // The simulated body's collider comes first in a contact pair, whichever way round the two
    // arrived.
    if (a_sim && b.body == none) contact_pairs.emplace_back(ia, ib);
    if (b_sim && a.body == none) contact_pairs.emplace_back(ib, ia);
}

// By the low z of the bounds. Things move little between steps, so the order is nearly right and
// insertion sort is linear.
void World::State::Insertion_Sort(std::vector<uint32_t>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        const uint32_t item = list[i];
        const float key = colliders[item].bounds.Min.z;
        size_t j = i;
        for (; j > 0 && colliders[list[j - 1]].bounds.Min.z > key; --j) list[j] = list[j - 1];
        list[j] = item;
    }
}

void World::State::Sweep() {
    // Prepare_Colliders has refilled order by index, far from z order, so it needs a full sort.
    // Otherwise it still has last step's order.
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
    // Drops colliders that end below z; as z only rises along the sweep, they cannot meet a later
    // one. The last entry fills the hole, so k stays put to look at it too.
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
        for (uint32_t other : active_movers) Consider(other, index);
        // A collider that is not a mover is tested against movers only, so two such colliders
        // never form a pair.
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
        // With still_reach 2 and a mover starting at z 10 the search begins at 8: a collider
        // starting at 7.9 ends by 9.9 and cannot touch it.
        const float low = c.bounds.Min.z - still_reach;
        auto first = std::lower_bound(still.begin(), still.end(), low,
                                      [&](uint32_t i, float z) { return colliders[i].bounds.Min.z < z; });
        for (auto it = first; it != still.end() && colliders[*it].bounds.Min.z <= c.bounds.Max.z; ++it)
            if (colliders[*it].bounds.Max.z >= c.bounds.Min.z) Consider(index, *it);
        // These are not counted in still_reach, so the search above could miss them; each is
        // checked directly.
        for (uint32_t other : long_still)
            if (colliders[other].bounds.Min.z <= c.bounds.Max.z && colliders[other].bounds.Max.z >= c.bounds.Min.z)
                Consider(index, other);
    }
}

}  // namespace engine::physics
