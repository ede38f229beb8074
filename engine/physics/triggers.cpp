// Triggers: overlaps that began over the step (tested along the volume each swept) and their reports.
#include <algorithm>
#include <cmath>

#include "engine/physics/world_state.h"

namespace engine::physics {
namespace {

// Tests the candidate pairs at poses along the step and queues a report for overlaps the previous
// step did not have. Find_Trigger_Enters places the colliders of active bodies, asks
// Overlap_Over_Step about the pairs in `trigger_pairs`, and turns hits into keys with the
// trigger's index in the high half: trigger 2 with other 5 gives 0x0000000200000005. The sorted
// keys are compared with `overlaps` and then replace it, and Deliver_Reports later empties the
// queue.
uint64_t Pair_Key(uint32_t trigger, uint32_t other) { return (uint64_t(trigger) << 32) | other; }

}  // namespace

// Erasing keeps the remaining keys in order, which the binary search in Find_Trigger_Enters relies
// on. A forgotten pair found again counts as new.
void World::State::Forget_Overlaps(uint32_t index) {
    std::erase_if(overlaps, [index](uint64_t key) {
        return uint32_t(key >> 32) == index || uint32_t(key & 0xffffffffu) == index;
    });
}

bool World::State::Overlap_Over_Step(const Collider& a, const Collider& b) const {
    // The end poses come first because the sampling below stops short of t = 1.
    if (Overlap(a.placed, b.placed)) return true;
    const glm::vec3 move_a = a.world.Position - a.last_world.Position;
    const glm::vec3 move_b = b.world.Position - b.last_world.Position;
    if (glm::length(move_a) > world.Max_Sweep_Distance || glm::length(move_b) > world.Max_Sweep_Distance) return false;
    const bool a_moved = !Same_Pose(a.world, a.last_world), b_moved = !Same_Pose(b.world, b.last_world);
    if (!a_moved && !b_moved) return false;
    // Test in between at spacings smaller than the two shapes together, so neither passes through the
    // other.
    const float spacing = std::max(0.5f * (Thickness(a.placed) + Thickness(b.placed)), 1e-3f);
    // A turning shape sweeps its far end along an arc as well.
    auto arc = [](const Collider& c) {
        const Bounds bounds = Bounds_Of(c.placed);
        // q and -q are the same rotation, hence the abs; the min keeps rounding above 1 from
        // making acos return NaN.
        const float turn =
            2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(c.world.Rotation, c.last_world.Rotation))));
        return turn * 0.5f * glm::length(bounds.Max - bounds.Min);
    };
    const float travel = glm::length(move_a - move_b) + arc(a) + arc(b);
    // Travel 0.9 at spacing 0.2 gives 5 samples, at t = 0, 0.2, 0.4, 0.6 and 0.8.
    const int samples = std::clamp(int(std::ceil(travel / spacing)), 1, 64);
    for (int i = 0; i < samples; ++i) {
        const float t = float(i) / float(samples);
        const Placed_Shape pa = a_moved ? Place(a.shape, Interpolate(a.last_world, a.world, t)) : a.placed;
        const Placed_Shape pb = b_moved ? Place(b.shape, Interpolate(b.last_world, b.world, t)) : b.placed;
        if (Overlap(pa, pb)) return true;
    }
    return false;
}

void World::State::Find_Trigger_Enters() {
    // Simulate has moved these bodies since their colliders were last placed.
    for (uint32_t ci : order) {
        Collider& c = colliders[ci];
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
        if (std::binary_search(overlaps.begin(), overlaps.end(), key)) continue;
        const uint32_t t = uint32_t(key >> 32), o = uint32_t(key & 0xffffffffu);
        // The key still goes into `overlaps` with the swap, so later steps do not report it
        // either.
        if (colliders[t].switched_on && !colliders[t].report_on_enable) continue;  // there before it
        reports.push_back({colliders.Id_At(t), colliders.Id_At(o)});
    }
    overlaps.swap(next_overlaps);
}

const std::vector<Trigger_Report>& World::Pending_Reports() const { return state_->reports; }

void World::Deliver_Reports(const std::function<void(const Trigger_Report&)>& deliver) {
    std::vector<Trigger_Report> batch;
    // Taking the queue first lets `deliver` cause new reports without disturbing this loop; they
    // wait for the next call.
    batch.swap(state_->reports);
    for (const auto& report : batch) {
        const Collider* trigger = state_->Find(report.Trigger);
        const Collider* other = state_->Find(report.Other);
        if (!trigger || !other || !trigger->enabled || !other->enabled) continue;
        deliver(report);
    }
}

}  // namespace engine::physics
