// One physics step of a level in play: two foot triggers walking past 300 props, and a ten-body ragdoll
// either carried along kinematically (walking) or falling and settling (after a hazard). Goal: < 50 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics/world.h"

namespace {

using namespace engine::physics;

struct Level {
    World world;
    Body_Id feet[2];
    std::vector<Body_Id> ragdoll;
    std::vector<glm::vec3> standing;
    float walked = 0.0f;

    Level() {
        for (int i = 0; i < 300; ++i) {
            const Collider_Id prop = world.Add_Collider({Shape_Type::Box, {}, {0.4f, 0.3f, 0.4f}});
            world.Set_Pose(prop, {{float(i % 5 - 2) * 0.3f, 0.15f, 0.2f * float(i)}});
        }
        for (int f = 0; f < 2; ++f) {
            feet[f] = world.Add_Body({f ? 0.08f : -0.08f, 0.09f, 0}, {1, 0, 0, 0});
            const Collider_Id trigger = world.Add_Collider({Shape_Type::Box, {}, {0.12f, 0.1f, 0.3f}});
            world.Set_Trigger(trigger, true);
            world.Attach(trigger, feet[f]);
        }
        auto part = [&](glm::vec3 at, Shape shape, float mass) {
            const Body_Id b = world.Add_Body(at, {1, 0, 0, 0});
            world.Attach(world.Add_Collider(shape), b);
            world.Set_Mass(b, mass);
            ragdoll.push_back(b);
            standing.push_back(at);
            return b;
        };
        auto capsule = [](glm::vec3 along, float length, float radius) {
            return Shape{Shape_Type::Capsule, along * (0.5f * length), {}, radius, length,
                         along.x != 0 ? 0 : 1};
        };
        const Body_Id pelvis = part({0, 1, 0}, {Shape_Type::Box, {}, {0.35f, 0.2f, 0.2f}}, 3);
        const Body_Id chest = part({0, 1.1f, 0}, {Shape_Type::Box, {0, 0.3f, 0}, {0.4f, 0.5f, 0.22f}}, 3);
        const Body_Id arm_l = part({-0.22f, 1.5f, 0}, capsule({-1, 0, 0}, 0.3f, 0.06f), 1);
        const Body_Id fore_l = part({-0.52f, 1.5f, 0}, capsule({-1, 0, 0}, 0.3f, 0.05f), 1);
        const Body_Id arm_r = part({0.22f, 1.5f, 0}, capsule({1, 0, 0}, 0.3f, 0.06f), 1);
        const Body_Id fore_r = part({0.52f, 1.5f, 0}, capsule({1, 0, 0}, 0.3f, 0.05f), 1);
        const Body_Id thigh_l = part({-0.1f, 0.92f, 0}, capsule({0, -1, 0}, 0.45f, 0.08f), 1.5f);
        const Body_Id shin_l = part({-0.1f, 0.47f, 0}, capsule({0, -1, 0}, 0.45f, 0.06f), 1.5f);
        const Body_Id thigh_r = part({0.1f, 0.92f, 0}, capsule({0, -1, 0}, 0.45f, 0.08f), 1.5f);
        const Body_Id shin_r = part({0.1f, 0.47f, 0}, capsule({0, -1, 0}, 0.45f, 0.06f), 1.5f);
        auto join = [&](Body_Id child, Body_Id parent, glm::vec3 axis) {
            Joint_Limits limits;
            limits.Axis = axis;
            limits.Swing_Axis = std::abs(axis.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            world.Add_Joint(child, parent, limits);
        };
        join(chest, pelvis, {0, 1, 0});
        join(arm_l, chest, {-1, 0, 0});
        join(fore_l, arm_l, {-1, 0, 0});
        join(arm_r, chest, {1, 0, 0});
        join(fore_r, arm_r, {1, 0, 0});
        join(thigh_l, pelvis, {0, -1, 0});
        join(shin_l, thigh_l, {0, -1, 0});
        join(thigh_r, pelvis, {0, -1, 0});
        join(shin_r, thigh_r, {0, -1, 0});
    }

    void Walk() {
        walked += 0.025f;
        if (walked > 58.0f) walked = 0.0f;
        for (int f = 0; f < 2; ++f)
            world.Set_Body_Pose(feet[f], {f ? 0.08f : -0.08f, 0.09f, walked + (f ? 0.3f : 0.0f)},
                                {1, 0, 0, 0});
    }
    void Stand_Up_At(float z) {
        for (size_t i = 0; i < ragdoll.size(); ++i)
            world.Set_Body_Pose(ragdoll[i], standing[i] + glm::vec3(0, 0, z), {1, 0, 0, 0});
    }
};

void Physics_Step_Walking(benchmark::State& state) {
    Level level;
    int reports = 0;
    for (auto _ : state) {
        level.Walk();
        level.Stand_Up_At(level.walked);
        level.world.Step(0.02f);
        level.world.Deliver_Reports([&](const Trigger_Report&) { ++reports; });
    }
    benchmark::DoNotOptimize(reports);
}
BENCHMARK(Physics_Step_Walking)->Unit(benchmark::kMicrosecond);

// The ragdoll is stood up and dropped again every 1.5 s, so the figure covers falling, landing and settling.
void Physics_Step_Ragdoll_Falling(benchmark::State& state) {
    Level level;
    for (Body_Id b : level.ragdoll) level.world.Set_Kinematic(b, false);
    int steps = 0;
    for (auto _ : state) {
        level.Walk();
        if (steps++ % 75 == 0) {
            level.Stand_Up_At(level.walked);
            level.world.Set_Velocity(level.ragdoll[1], {0, 0, 1.5f});
        }
        level.world.Step(0.02f);
        level.world.Deliver_Reports([](const Trigger_Report&) {});
    }
}
BENCHMARK(Physics_Step_Ragdoll_Falling)->Unit(benchmark::kMicrosecond);

}  // namespace
