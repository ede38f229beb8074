/*
 * Runs small simulations and checks where bodies come to rest: dropped shapes, bodies on a static
 * collider, limbs at their joint limits and a whole ragdoll. A test adds bodies and colliders to a
 * World, attaches them, switches the bodies from kinematic to simulated, and then calls Step a
 * fixed number of times. Bodies start out kinematic, so the ones that skip the switch hold still
 * and can serve as anchors. The tests look at settled results within a tolerance, not at the path
 * taken.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

// Fifty steps make one simulated second.
constexpr float step = 0.02f;

struct Drop_Case {
    const char* name;
    Shape shape;
    glm::quat rotation;
    float resting_centre_y;  // where its centre lies on the ground
};

TEST(Bodies, Dropped_Body_Rests_On_The_Ground_Within_Three_Seconds) {
    const glm::quat upright(1, 0, 0, 0);
    const glm::quat tilted = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 0, 1)));
    // Each height is half the thickness of the shape as it lies: the radius for the sphere and the
    // fallen capsule, 0.4 / 2 = 0.2 for the box, and 0.5 / 2 = 0.25 for the cube, whichever face
    // it lands on.
    const Drop_Case cases[] = {
        {"sphere", {Shape_Type::Sphere, {}, {}, 0.3f}, upright, 0.3f},
        {"box", {Shape_Type::Box, {}, {0.6f, 0.4f, 0.8f}}, upright, 0.2f},
        {"tilted box lands flat on some face", {Shape_Type::Box, {}, {0.5f, 0.5f, 0.5f}}, tilted, 0.25f},
        {"capsule falling sideways", {Shape_Type::Capsule, {}, {}, 0.15f, 1.0f, 0}, tilted, 0.15f},
    };
    for (const Drop_Case& c : cases) {
        World world;
        const Body_Id body = world.Add_Body({0, 2, 0}, c.rotation);
        const Collider_Id collider = world.Add_Collider(c.shape);
        world.Attach(collider, body);
        // Without this the body would hang at its starting height.
        world.Set_Kinematic(body, false);
        for (int i = 0; i < 150; ++i) world.Step(step);
        const glm::vec3 rested = world.Body_Position(body);
        EXPECT_NEAR(rested.y, c.resting_centre_y, 0.01f) << c.name;
        EXPECT_LT(glm::length(world.Velocity(body)), 0.01f) << c.name;
        // One more second, to catch a body that is slow enough to pass the speed check but still
        // creeps.
        for (int i = 0; i < 50; ++i) world.Step(step);
        EXPECT_LT(glm::distance(world.Body_Position(body), rested), 1e-3f) << c.name << " keeps still";
    }
}

TEST(Bodies, Rests_On_A_Static_Collider_And_On_A_Lowered_Ground) {
    World world;
    world.Ground_Height = -1.0f;
    // Attached to no body, so it stays where Set_Pose puts it. It is 1 high and centred at 0.5,
    // which puts its top at 1.
    const Collider_Id table = world.Add_Collider({Shape_Type::Box, {}, {2, 1, 2}});
    world.Set_Pose(table, {{0, 0.5f, 0}});
    const Body_Id on_table = world.Add_Body({0.3f, 3, 0}, {1, 0, 0, 0});
    // At x = 3 this one misses the table, whose edge is at x = 1, and falls to the lowered ground.
    const Body_Id beside = world.Add_Body({3, 3, 0}, {1, 0, 0, 0});
    for (Body_Id b : {on_table, beside}) {
        const Collider_Id ball = world.Add_Collider({Shape_Type::Capsule, {}, {}, 0.2f, 1.0f, 2});
        world.Attach(ball, b);
        world.Set_Kinematic(b, false);
    }
    for (int i = 0; i < 150; ++i) world.Step(step);
    // The capsule lies along z, so its centre rests one radius up: 1 + 0.2 on the table, and -1 +
    // 0.2 on the ground.
    EXPECT_NEAR(world.Body_Position(on_table).y, 1.2f, 0.01f);
    EXPECT_NEAR(world.Body_Position(beside).y, -0.8f, 0.01f);
    // The body must be asleep for the next part to mean anything, since that part checks that
    // losing its support wakes it.
    ASSERT_TRUE(world.Is_Sleeping(on_table));

    // The table switched off: what slept on it falls to the ground.
    world.Set_Enabled(table, false);
    for (int i = 0; i < 100; ++i) world.Step(step);
    EXPECT_NEAR(world.Body_Position(on_table).y, -0.8f, 0.01f);
}

TEST(Bodies, Kinematic_Bodies_Stay_Put_And_Switching_Back_Freezes_Where_It_Is) {
    World world;
    const Body_Id body = world.Add_Body({0, 5, 0}, {1, 0, 0, 0});
    world.Attach(world.Add_Collider({Shape_Type::Sphere, {}, {}, 0.2f}), body);
    for (int i = 0; i < 10; ++i) world.Step(step);
    // Compared exactly, as a kinematic body should not be moved at all.
    EXPECT_EQ(world.Body_Position(body), glm::vec3(0, 5, 0));

    world.Set_Kinematic(body, false);
    for (int i = 0; i < 25; ++i) world.Step(step);
    const glm::vec3 falling = world.Body_Position(body);
    // Makes sure it is really falling, and fast enough for the checks below to tell a stopped body
    // from a moving one.
    ASSERT_LT(falling.y, 4.0f);
    world.Set_Kinematic(body, true);
    for (int i = 0; i < 25; ++i) world.Step(step);
    EXPECT_EQ(world.Body_Position(body), falling);
    EXPECT_EQ(world.Velocity(body), glm::vec3(0.0f));

    // Simulated again, it starts from rest where it was.
    world.Set_Kinematic(body, false);
    // It fell more than 1 in half a second, so its old speed would carry it at least 0.04 in this
    // step, four times the tolerance.
    world.Step(step);
    EXPECT_NEAR(world.Body_Position(body).y, falling.y, 0.01f);
}

TEST(Bodies, Gravity_Off_Keeps_Its_Velocity) {
    World world;
    const Body_Id body = world.Add_Body({0, 5, 0}, {1, 0, 0, 0});
    world.Set_Kinematic(body, false);
    world.Set_Use_Gravity(body, false);
    world.Set_Velocity(body, {1, 0, 0});
    for (int i = 0; i < 50; ++i) world.Step(step);
    // 50 steps of 0.02 at speed 1 make 1, so nothing may slow the body down on the way.
    EXPECT_NEAR(world.Body_Position(body).x, 1.0f, 0.01f);
    EXPECT_NEAR(world.Body_Position(body).y, 5.0f, 1e-5f);
}

// A limb hanging from a fixed point, pulled sideways by gravity, stops at its swing limit.
TEST(Joints, Swing_Limit_Holds_A_Limb_Pulled_Sideways) {
    struct Case {
        float swing_1, swing_2;
        glm::vec3 hanging_axis;  // the limb's twist axis in its own space
        float expected_degrees;  // from the limit axis when it rests
    };
    // With the swing axis along z, the first swing is the one gravity pushes against. The last two
    // cases swap 20 and 60 to show that the result follows the first limit and not the second.
    for (auto c : {Case{30, 30, {1, 0, 0}, 30}, {20, 60, {1, 0, 0}, 20}, {60, 20, {1, 0, 0}, 60}}) {
        World world;
        // The limb swings below its pivot, and a ground could hold it up before the limit does.
        world.Has_Ground = false;
        // The anchor holds the limb pointing along +x; gravity wants it pointing down.
        const Body_Id anchor = world.Add_Body({0, 0, 0}, {1, 0, 0, 0});
        const Body_Id limb = world.Add_Body({0, 0, 0}, {1, 0, 0, 0});
        // The capsule's centre is half its length along x, so the body's origin is at the end
        // where the limb hangs.
        world.Attach(world.Add_Collider({Shape_Type::Capsule, {0.5f, 0, 0}, {}, 0.05f, 1.0f, 0}), limb);
        Joint_Limits limits;
        limits.Axis = c.hanging_axis;
        limits.Swing_Axis = {0, 0, 1};  // swing 1 turns the limb about z: in the vertical plane
        limits.Swing_1 = c.swing_1;
        limits.Swing_2 = c.swing_2;
        const Joint_Id joint = world.Add_Joint(limb, anchor, limits);
        world.Set_Kinematic(limb, false);
        for (int i = 0; i < 200; ++i) world.Step(step);
        const glm::vec3 axis = world.Body_Rotation(limb) * glm::vec3(1, 0, 0);
        // The anchor is not turned, so the limit axis is world x and axis.x is the cosine of the
        // angle. Rounding can take it just past 1, where acos gives no number, hence the clamp.
        const float degrees = glm::degrees(std::acos(std::clamp(axis.x, -1.0f, 1.0f)));
        EXPECT_NEAR(degrees, c.expected_degrees, 1.5f) << c.swing_1 << "/" << c.swing_2;
        // The cosine is the same above and below the axis, so the direction needs its own check.
        EXPECT_LT(axis.y, 0.0f);
        // The limb must be held by its joint as well as stopped by the limit.
        EXPECT_LT(world.Joint_Error(joint), 1e-3f);
    }
}

// A limb held level whose weight sits off its axis turns about that axis until the twist limit stops it.
TEST(Joints, Twist_Limit_Holds_An_Off_Centre_Weight) {
    auto rested_twist = [](float low, float high) {
        World world;
        world.Has_Ground = false;
        const Body_Id anchor = world.Add_Body({0, 0, 0}, {1, 0, 0, 0});
        const Body_Id limb = world.Add_Body({0, 0, 0}, {1, 0, 0, 0});
        // The 0.3 along z puts the weight beside the twist axis, which gives gravity something to
        // turn.
        world.Attach(world.Add_Collider({Shape_Type::Sphere, {0.5f, 0, 0.3f}, {}, 0.1f}), limb);
        Joint_Limits limits;
        // Half a degree of swing keeps the limb almost level, so nearly all of its motion is
        // twist.
        limits.Swing_1 = limits.Swing_2 = 0.5f;
        limits.Low_Twist = low;
        limits.High_Twist = high;
        world.Add_Joint(limb, anchor, limits);
        world.Set_Kinematic(limb, false);
        for (int i = 0; i < 200; ++i) world.Step(step);
        const glm::vec3 side = world.Body_Rotation(limb) * glm::vec3(0, 0, 1);
        // A turn by t about +x takes +z to (0, -sin t, cos t), so this gives back t with its sign.
        return glm::degrees(std::atan2(-side.y, side.z));  // about +x, from +z
    };
    // The weight turns the limb forward about +x, so the high limit is the one that holds it.
    EXPECT_NEAR(rested_twist(-25, 25), 25.0f, 1.5f);
    // Uneven limits show that the high one decides: 40 with a low of -10, and 10 with a low of
    // -40.
    EXPECT_NEAR(rested_twist(-10, 40), 40.0f, 1.5f);
    EXPECT_NEAR(rested_twist(-40, 10), 10.0f, 1.5f);
}

// Ten bodies in the shape of a person, origins at their joints like a rig's bones.
struct Ragdoll {
    std::vector<Body_Id> bodies;
    std::vector<Joint_Id> joints;

    Ragdoll(World& world, glm::vec3 at) {
        // Puts the body's origin at the joint and the capsule's centre half a length further
        // along. The left upper arm starts at x = -0.22 and is 0.3 long, so it ends at -0.52,
        // where the forearm starts.
        auto limb = [&](glm::vec3 joint, glm::vec3 along, float length, float radius) {
            const Body_Id b = world.Add_Body(at + joint, {1, 0, 0, 0});
            // Limbs run along x or y, and the capsule needs that axis as an index.
            const int axis = along.x != 0 ? 0 : 1;
            Shape capsule{Shape_Type::Capsule, along * (0.5f * length), {}, radius, length, axis};
            world.Attach(world.Add_Collider(capsule), b);
            // Mass follows length: 0.9 for an arm piece of 0.3, and 1.35 for a leg piece of 0.45.
            world.Set_Mass(b, length * 3.0f);
            bodies.push_back(b);
            return b;
        };
        const Body_Id pelvis = world.Add_Body(at + glm::vec3(0, 1.0f, 0), {1, 0, 0, 0});
        world.Attach(world.Add_Collider({Shape_Type::Box, {}, {0.35f, 0.2f, 0.2f}}), pelvis);
        world.Set_Mass(pelvis, 3.0f);
        bodies.push_back(pelvis);
        const Body_Id chest = world.Add_Body(at + glm::vec3(0, 1.1f, 0), {1, 0, 0, 0});
        world.Attach(world.Add_Collider({Shape_Type::Box, {0, 0.3f, 0}, {0.4f, 0.5f, 0.22f}}), chest);
        world.Set_Mass(chest, 3.0f);
        bodies.push_back(chest);
        const Body_Id arm_l = limb({-0.22f, 1.5f, 0}, {-1, 0, 0}, 0.3f, 0.06f);
        const Body_Id fore_l = limb({-0.52f, 1.5f, 0}, {-1, 0, 0}, 0.3f, 0.05f);
        const Body_Id arm_r = limb({0.22f, 1.5f, 0}, {1, 0, 0}, 0.3f, 0.06f);
        const Body_Id fore_r = limb({0.52f, 1.5f, 0}, {1, 0, 0}, 0.3f, 0.05f);
        const Body_Id thigh_l = limb({-0.1f, 0.92f, 0}, {0, -1, 0}, 0.45f, 0.08f);
        const Body_Id shin_l = limb({-0.1f, 0.47f, 0}, {0, -1, 0}, 0.45f, 0.06f);
        const Body_Id thigh_r = limb({0.1f, 0.92f, 0}, {0, -1, 0}, 0.45f, 0.08f);
        const Body_Id shin_r = limb({0.1f, 0.47f, 0}, {0, -1, 0}, 0.45f, 0.06f);
        auto join = [&](Body_Id child, Body_Id parent, glm::vec3 axis, float swing, float low, float high) {
            Joint_Limits limits;
            limits.Axis = axis;
            // The swing axis must not run along the twist axis, so upright limbs take x and level
            // ones take y. Both swings get the same limit, so which is which makes no difference
            // here.
            limits.Swing_Axis = std::abs(axis.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            limits.Swing_1 = swing;
            limits.Swing_2 = swing;
            limits.Low_Twist = low;
            limits.High_Twist = high;
            joints.push_back(world.Add_Joint(child, parent, limits));
        };
        // No joint position is passed: the child comes first, and its origin is where the two
        // meet.
        join(chest, pelvis, {0, 1, 0}, 30, -20, 20);
        join(arm_l, chest, {-1, 0, 0}, 80, -40, 40);
        join(fore_l, arm_l, {-1, 0, 0}, 10, -10, 120);
        join(arm_r, chest, {1, 0, 0}, 80, -40, 40);
        join(fore_r, arm_r, {1, 0, 0}, 10, -10, 120);
        join(thigh_l, pelvis, {0, -1, 0}, 60, -20, 20);
        join(shin_l, thigh_l, {0, -1, 0}, 10, -120, 5);
        join(thigh_r, pelvis, {0, -1, 0}, 60, -20, 20);
        join(shin_r, thigh_r, {0, -1, 0}, 10, -120, 5);
    }
    // Has to be called before a push, as a kinematic body would not be moved by it.
    void Go_Limp(World& world) {
        for (Body_Id b : bodies) world.Set_Kinematic(b, false);
    }
};

TEST(Ragdoll, Falls_Stays_Joined_And_Comes_To_Rest) {
    World world;
    Ragdoll ragdoll(world, {0, 0, 5});
    ASSERT_EQ(ragdoll.bodies.size(), 10u);
    // A push so that it topples instead of folding straight down.
    ragdoll.Go_Limp(world);
    world.Set_Velocity(ragdoll.bodies[1], {0, 0, 1.5f});
    // Each starts at a value the first step will replace or that stands for no trouble at all.
    float worst_gap = 0.0f, lowest = 1e9f, farthest = 0.0f;
    for (int i = 0; i < 250; ++i) {
        world.Step(step);
        // Taken over all steps, so a joint that springs apart in the fall and closes again still
        // fails.
        for (Joint_Id j : ragdoll.joints) worst_gap = std::max(worst_gap, world.Joint_Error(j));
        for (Body_Id b : ragdoll.bodies) {
            lowest = std::min(lowest, world.Body_Position(b).y);
            // Measured from where the ragdoll was placed; a simulation that blows up would fling
            // parts beyond the limit.
            farthest = std::max(farthest, glm::distance(world.Body_Position(b), glm::vec3(0, 0, 5)));
        }
    }
    EXPECT_LT(worst_gap, 0.01f);
    EXPECT_GT(lowest, -0.02f);
    EXPECT_LT(farthest, 3.0f);
    std::vector<glm::vec3> rested;
    for (Body_Id b : ragdoll.bodies) {
        EXPECT_LT(glm::length(world.Velocity(b)), 0.05f);
        EXPECT_LT(world.Body_Position(b).y, 0.6f);  // it lies on the ground
        rested.push_back(world.Body_Position(b));
    }
    // Two more seconds, in which each body must stay within a thousandth of where it lay.
    for (int i = 0; i < 100; ++i) world.Step(step);
    for (size_t i = 0; i < rested.size(); ++i)
        EXPECT_LT(glm::distance(world.Body_Position(ragdoll.bodies[i]), rested[i]), 1e-3f) << "body " << i;
}

TEST(Ragdoll, Kinematic_Ragdoll_Follows_Its_Poses_And_Drops_When_Limp) {
    World world;
    Ragdoll ragdoll(world, {0, 0, 0});
    for (int i = 1; i <= 20; ++i) {
        for (Body_Id b : ragdoll.bodies) {
            const glm::vec3 p = world.Body_Position(b);
            // Each pose is the position read back plus 0.05, so 20 rounds make 1. The joints and
            // gravity must leave kinematic bodies alone, or the error would add up from step to
            // step.
            world.Set_Body_Pose(b, p + glm::vec3(0, 0, 0.05f), {1, 0, 0, 0});
        }
        world.Step(step);
    }
    EXPECT_NEAR(world.Body_Position(ragdoll.bodies[0]).z, 1.0f, 1e-4f);
    EXPECT_NEAR(world.Body_Position(ragdoll.bodies[0]).y, 1.0f, 1e-4f);
    ragdoll.Go_Limp(world);
    // A push sideways, so that it topples rather than balancing on its legs. Two seconds later the
    // pelvis must be at less than half its starting height of 1.
    world.Set_Velocity(ragdoll.bodies[1], {0.5f, 0, 0});
    for (int i = 0; i < 100; ++i) world.Step(step);
    EXPECT_LT(world.Body_Position(ragdoll.bodies[0]).y, 0.5f);
}

}  // namespace
}  // namespace engine::physics
