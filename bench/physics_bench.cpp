// One physics step of a level in play: two foot triggers walking past 300 props, and a ten-body ragdoll
// either carried along kinematically (walking) or falling and settling (after a hazard). Goal: < 50 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"

namespace {

using namespace engine::physics;

// The level built straight on the physics world, with no scene objects, so its figures leave out
// the cost of syncing transforms.
struct Level {
    World world;
    Body_Id feet[2];
    std::vector<Body_Id> ragdoll;
    std::vector<glm::vec3> standing;
    float walked = 0.0f;

    Level() {
        for (int i = 0; i < 300; ++i) {
            const Collider_Id prop = world.Add_Collider({Shape_Type::Box, {}, {0.4f, 0.3f, 0.4f}});
            // Five columns, x from -0.6 to 0.6, with each prop 0.2 further along z: prop 9 stands
            // at x 0.6, z 1.8, and the last at z 59.8. The y of 0.15 is half the box's height, so
            // the props rest on y = 0. They are attached to no body.
            world.Set_Pose(prop, {{float(i % 5 - 2) * 0.3f, 0.15f, 0.2f * float(i)}});
        }
        for (int f = 0; f < 2; ++f) {
            feet[f] = world.Add_Body({f ? 0.08f : -0.08f, 0.09f, 0}, {1, 0, 0, 0});
            // The foot box spans y 0.04 to 0.14, within the props' 0 to 0.3, so walking does
            // produce overlaps. The right foot covers x 0.02 to 0.14 and meets the middle column
            // (-0.2 to 0.2) and the next one (0.1 to 0.5).
            const Collider_Id trigger = world.Add_Collider({Shape_Type::Box, {}, {0.12f, 0.1f, 0.3f}});
            world.Set_Trigger(trigger, true);
            world.Attach(trigger, feet[f]);
        }
        // Adds one body with its collider and mass, and records it with its starting position at
        // the same index of `ragdoll` and `standing`. Stand_Up_At pairs the two lists by index, so
        // they must grow together.
        auto part = [&](glm::vec3 at, Shape shape, float mass) {
            const Body_Id b = world.Add_Body(at, {1, 0, 0, 0});
            world.Attach(world.Add_Collider(shape), b);
            world.Set_Mass(b, mass);
            ragdoll.push_back(b);
            standing.push_back(at);
            return b;
        };
        // The shape's centre lies half a length from the body's origin, which puts the origin at
        // the limb's joint end. The left upper arm starts at x -0.22 and runs 0.3 outwards to
        // -0.52, where the forearm's body is placed. The last value picks the long axis, 0 for x
        // and 1 for y, so `along` has to lie on one of those two.
        auto capsule = [](glm::vec3 along, float length, float radius) {
            return Shape{Shape_Type::Capsule, along * (0.5f * length), {}, radius, length, along.x != 0 ? 0 : 1};
        };
        // The order of creation matters: the chest must stay second, because the falling benchmark
        // pushes ragdoll[1].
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
        // The swing axis must not be parallel to the joint's own axis: joints along y swing about
        // x, and those along x swing about y.
        auto join = [&](Body_Id child, Body_Id parent, glm::vec3 axis) {
            Joint_Limits limits;
            limits.Axis = axis;
            limits.Swing_Axis = std::abs(axis.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            world.Add_Joint(child, parent, limits);
        };
        // Nine joints tie the ten bodies into one tree. The pelvis is its root and is joined to
        // nothing above it.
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

    // Moves both feet 0.025 along z, the right one 0.3 ahead of the left. The wrap just past 58
    // keeps the leading foot, at about 58.3, short of the last prop at 59.8, so a long run keeps
    // meeting props instead of walking off the end.
    void Walk() {
        walked += 0.025f;
        if (walked > 58.0f) walked = 0.0f;
        for (int f = 0; f < 2; ++f)
            world.Set_Body_Pose(feet[f], {f ? 0.08f : -0.08f, 0.09f, walked + (f ? 0.3f : 0.0f)}, {1, 0, 0, 0});
    }
    // Puts each body back at its recorded position, shifted by z, with the identity rotation (w
    // comes first).
    void Stand_Up_At(float z) {
        for (size_t i = 0; i < ragdoll.size(); ++i)
            world.Set_Body_Pose(ragdoll[i], standing[i] + glm::vec3(0, 0, z), {1, 0, 0, 0});
    }
};

// Each iteration places the feet and the whole ragdoll before the step, so the step sees the new
// poses, then hands out the trigger reports inside the timing. The count is kept so that the
// callback has a result that is used.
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
    // The step now moves the ragdoll's bodies, while the feet are left as they were made and are
    // still placed by Walk.
    for (Body_Id b : level.ragdoll) level.world.Set_Kinematic(b, false);
    int steps = 0;
    for (auto _ : state) {
        level.Walk();
        // The test reads the count before adding one, so the ragdoll is stood up on steps 0, 75,
        // 150 and so on; 75 steps of 0.02 s make the 1.5 s. Only the chest is given a forward
        // speed, which leaves the joints to pull the other parts along.
        if (steps++ % 75 == 0) {
            level.Stand_Up_At(level.walked);
            level.world.Set_Velocity(level.ragdoll[1], {0, 0, 1.5f});
        }
        level.world.Step(0.02f);
        level.world.Deliver_Reports([](const Trigger_Report&) {});
    }
}
BENCHMARK(Physics_Step_Ragdoll_Falling)->Unit(benchmark::kMicrosecond);

// The same level as scene objects and components: what a frame of the game pays, syncing transforms
// into the world and back. At 50 frames a second each frame runs one physics step. `lengths`: the props
// go on along z at the same spacing for that many times the walked stretch, as in a longer level.
struct Scene_Level {
    // The engine has to be declared before the host: members are built in this order and destroyed
    // in reverse, and the host is constructed from the engine.
    engine::Engine engine;
    engine::Headless_Host host{engine, 50};
    engine::Object* feet[2];
    std::vector<engine::Rigidbody*> ragdoll;
    std::vector<engine::Object*> bones;
    std::vector<glm::vec3> standing;
    float walked = 0.0f;

    explicit Scene_Level(int lengths = 1) {
        using namespace engine;
        Install_Physics(engine);
        Object* level = Create_Object("Level");
        // With `lengths` at 16 this makes 4,800 props, the last at z 959.8, while Walk still turns
        // back at 58.
        for (int i = 0; i < 300 * lengths; ++i) {
            Object* prop = Create_Object("Prop", level);
            prop->Set_Local_Position({float(i % 5 - 2) * 0.3f, 0.15f, 0.2f * float(i)});
            prop->Add_Component<Box_Collider>()->Set_Size({0.4f, 0.3f, 0.4f});
        }
        for (int f = 0; f < 2; ++f) {
            // The feet have no parent, so the local positions that Walk sets are their world
            // positions.
            feet[f] = Create_Object(f ? "Foot_R" : "Foot_L");
            auto* trigger = feet[f]->Add_Component<Box_Collider>();
            trigger->Set_Size({0.12f, 0.1f, 0.3f});
            trigger->Set_Is_Trigger(true);
            feet[f]->Add_Component<Rigidbody>()->Is_Kinematic = true;
        }
        // Takes a world position even for a bone with a parent, so the parent must already stand
        // in its place. `ragdoll` and `bones` are filled together and share their indices.
        auto bone = [&](const char* name, Object* parent, glm::vec3 world, float mass) {
            Object* o = Create_Object(name, parent);
            o->Set_Position(world);
            auto* body = o->Add_Component<Rigidbody>();
            body->Is_Kinematic = true;
            body->Mass = mass;
            ragdoll.push_back(body);
            bones.push_back(o);
            return o;
        };
        auto capsule = [](Object* o, glm::vec3 along, float length, float radius) {
            auto* c = o->Add_Component<Capsule_Collider>();
            c->Set_Center(along * (0.5f * length));
            c->Set_Height(length);
            c->Set_Radius(radius);
            c->Set_Direction(along.x != 0 ? 0 : 1);
        };
        // Looks up the parent's Rigidbody at once, so the parent must have come from `bone` before
        // it is joined to.
        auto join = [](Object* o, Object* parent, glm::vec3 axis) {
            auto* j = o->Add_Component<Character_Joint>();
            j->Connected_Body = parent->Get_Component<Rigidbody>();
            j->Axis = axis;
            j->Swing_Axis = std::abs(axis.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        };
        Object* pelvis = bone("Pelvis", nullptr, {0, 1, 0}, 3);
        pelvis->Add_Component<Box_Collider>()->Set_Size({0.35f, 0.2f, 0.2f});
        Object* chest = bone("Chest", pelvis, {0, 1.1f, 0}, 3);
        auto* chest_box = chest->Add_Component<Box_Collider>();
        chest_box->Set_Center({0, 0.3f, 0});
        chest_box->Set_Size({0.4f, 0.5f, 0.22f});
        join(chest, pelvis, {0, 1, 0});
        // The side mirrors x, so one pass builds the left limbs and the other the right. Pelvis
        // and chest were made first and hold indices 0 and 1, which Stand_Up_At and the falling
        // benchmark rely on.
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            Object* arm = bone("Arm", chest, {0.22f * s, 1.5f, 0}, 1);
            capsule(arm, {s, 0, 0}, 0.3f, 0.06f);
            join(arm, chest, {s, 0, 0});
            Object* fore = bone("Fore", arm, {0.52f * s, 1.5f, 0}, 1);
            capsule(fore, {s, 0, 0}, 0.3f, 0.05f);
            join(fore, arm, {s, 0, 0});
            Object* thigh = bone("Thigh", pelvis, {0.1f * s, 0.92f, 0}, 1.5f);
            capsule(thigh, {0, -1, 0}, 0.45f, 0.08f);
            join(thigh, pelvis, {0, -1, 0});
            Object* shin = bone("Shin", thigh, {0.1f * s, 0.47f, 0}, 1.5f);
            capsule(shin, {0, -1, 0}, 0.45f, 0.06f);
            join(shin, thigh, {0, -1, 0});
        }
        // The poses are kept relative to the parent: a shin at 0.47 under a thigh at 0.92 is
        // stored with y -0.45. Only the pelvis, which has no parent, keeps its world position.
        for (Object* o : bones) standing.push_back(o->Local_Position());
        // Setting up the new objects is paid for here, before a benchmark starts its loop.
        host.Run_Frames(2);
    }

    void Walk() {
        walked += 0.025f;
        if (walked > 58.0f) walked = 0.0f;
        for (int f = 0; f < 2; ++f)
            feet[f]->Set_Local_Position({f ? 0.08f : -0.08f, 0.09f, walked + (f ? 0.3f : 0.0f)});
    }
    // Restores every bone's pose within its parent, which also undoes whatever a fall did to the
    // joints' angles.
    void Stand_Up_At(float z) {
        for (size_t i = 0; i < bones.size(); ++i) {
            bones[i]->Set_Local_Position(standing[i]);
            bones[i]->Set_Local_Rotation({1, 0, 0, 0});
        }
        // Only the root bone takes the z, and the others follow through the hierarchy. Adding it
        // to every bone would shift the chest twice and a shin three times.
        bones[0]->Set_Local_Position({standing[0].x, standing[0].y, z});
    }
};

// The counterpart of Physics_Step_Walking: the same poses are set on objects, and a whole engine
// frame runs in place of a bare step.
void Physics_Frame_Scene_Walking(benchmark::State& state) {
    Scene_Level level;
    for (auto _ : state) {
        level.Walk();
        level.Stand_Up_At(level.walked);
        level.host.Run_Frames(1);
    }
}
BENCHMARK(Physics_Frame_Scene_Walking)->Unit(benchmark::kMicrosecond);

// The feet walk the first stretch of a level 1 and 16 times as long: props nothing reaches cost the
// frame nothing, so both take the same time (`still_props`: how many stand in the level). As the game's
// feet do, each foot's trigger is switched on as it comes down and off as it lifts, a step every 25 frames.
void Physics_Frame_Scene_Walking_Growth(benchmark::State& state) {
    const int lengths = static_cast<int>(state.range(0));
    Scene_Level level(lengths);
    // The triggers are looked up once, ahead of the loop, so the search is not timed.
    engine::Box_Collider* triggers[2] = {level.feet[0]->Get_Component<engine::Box_Collider>(),
                                         level.feet[1]->Get_Component<engine::Box_Collider>()};
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 25 == 0) {
            // `frames` has already been incremented here, so the switches fall at 1, 26, 51 and so
            // on, giving 0, 1, 0: the left foot comes down first, then they alternate. The other
            // foot's trigger goes off before this one goes on.
            const int down = frames / 25 % 2;
            triggers[1 - down]->Set_Enabled(false);
            triggers[down]->Set_Enabled(true);
        }
        level.Walk();
        level.Stand_Up_At(level.walked);
        level.host.Run_Frames(1);
    }
    state.counters["still_props"] = 300.0 * lengths;
}
BENCHMARK(Physics_Frame_Scene_Walking_Growth)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

void Physics_Frame_Scene_Ragdoll_Falling(benchmark::State& state) {
    Scene_Level level;
    // Only the ragdoll is released; the feet stay kinematic and keep following Walk.
    for (auto* body : level.ragdoll) body->Is_Kinematic = false;
    int frames = 0;
    for (auto _ : state) {
        level.Walk();
        // At the host's 50 frames a second, 75 frames are 1.5 s, the same cycle as in
        // Physics_Step_Ragdoll_Falling.
        if (frames++ % 75 == 0) {
            level.Stand_Up_At(level.walked);
            level.ragdoll[1]->Velocity = {0, 0, 1.5f};
        }
        level.host.Run_Frames(1);
    }
}
BENCHMARK(Physics_Frame_Scene_Ragdoll_Falling)->Unit(benchmark::kMicrosecond);

}  // namespace
