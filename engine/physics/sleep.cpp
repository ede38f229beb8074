// Sleep: bodies joined by joints form islands; a sleeping island wakes as one, and bodies that have
// barely moved for a while go to sleep.
#include <algorithm>
#include <numeric>

#include "engine/physics/world_state.h"

namespace engine::physics {
namespace {

constexpr float sleep_energy = 0.002f;  // kinetic energy per unit mass; about 0.06 units a second
constexpr float sleep_after = 0.5f;

}  // namespace

void World::State::Wake(Body& b) {
    b.sleeping = false;
    b.quiet_time = 0.0f;
}

// Something resting on a static collider that goes away has to fall again.
void World::State::Support_Gone(const Collider& c) {
    if (c.body != none || c.trigger) return;
    for (auto& b : bodies)
        if (b.sleeping) Wake(b);
}

uint32_t World::State::Island_Root(uint32_t i) {
    while (island_parent[i] != i) i = island_parent[i] = island_parent[island_parent[i]];
    return i;
}

void World::State::Prepare_Bodies(float dt) {
    island_parent.resize(bodies.Size());
    std::iota(island_parent.begin(), island_parent.end(), 0u);
    for (auto& j : joints) {
        Body& a = bodies[j.a];
        Body& b = bodies[j.b];
        if (!a.kinematic && !b.kinematic) {
            island_parent[Island_Root(j.a)] = Island_Root(j.b);
        } else {
            // A sleeping body hanging from a moving kinematic one wakes up.
            Body& k = a.kinematic ? a : b;
            Body& s = a.kinematic ? b : a;
            if (!s.kinematic && (k.x != k.step_x || k.q != k.step_q)) Wake(s);
        }
    }
    std::vector<uint8_t> island_awake(bodies.Size(), 0);
    for (uint32_t i = 0; i < bodies.Size(); ++i) {
        Body& b = bodies[i];
        if (!bodies.Is_Live(i) || b.kinematic) continue;
        b.island = Island_Root(i);
        if (!b.sleeping) island_awake[b.island] = 1;
    }
    for (auto& b : bodies) {
        if (b.kinematic) {
            b.active = false;
            b.Turn_Inertia();
            b.v = (b.x - b.step_x) / dt;
            glm::quat turn = b.q * glm::conjugate(b.step_q);
            if (turn.w < 0.0f) turn = -turn;
            b.w = 2.0f * glm::vec3(turn.x, turn.y, turn.z) / dt;
            continue;
        }
        if (island_awake[b.island]) b.sleeping = false;
        b.active = !b.sleeping;
        b.Turn_Inertia();
    }
}

// Bodies that have barely moved for a while go to sleep, a whole joined group at once, so a resting
// ragdoll stays exactly still instead of trembling.
void World::State::Settle(float dt) {
    std::vector<float> least_quiet(bodies.Size(), 1e9f);
    for (auto& b : bodies) {
        if (!b.active) continue;
        const glm::vec3 w_local = glm::conjugate(b.q) * b.w;
        const float energy = 0.5f * glm::dot(b.v, b.v) + 0.5f * glm::dot(w_local, w_local / b.inv_inertia) / b.mass;
        const bool quiet = energy < sleep_energy;
        b.quiet_time = quiet ? b.quiet_time + dt : 0.0f;
        least_quiet[b.island] = std::min(least_quiet[b.island], b.quiet_time);
    }
    for (auto& b : bodies) {
        if (!b.active || least_quiet[b.island] < sleep_after) continue;
        b.sleeping = true;
        b.v = b.w = glm::vec3(0.0f);
    }
}

}  // namespace engine::physics
