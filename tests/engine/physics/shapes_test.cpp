/*
 * Checks collision geometry: Place puts a shape described in its own space into the world, and the
 * placed results are tested for overlap, bounds and penetration. Small builders fill in a Shape or
 * a Pose, and a table pairs them with the expected answer. The remaining tests pin how a pose
 * moves a shape's centre and which way a ball is pushed out of a box.
 */
#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

namespace engine::physics {
namespace {

Shape Box(glm::vec3 size) { return {Shape_Type::Box, {}, size}; }
Shape Sphere(float radius) { return {Shape_Type::Sphere, {}, {}, radius}; }
// The direction picks the long axis: 0 is x, 1 is y and 2 is z.
Shape Capsule(float radius, float height, int direction = 1) {
    return {Shape_Type::Capsule, {}, {}, radius, height, direction};
}
Pose At(glm::vec3 position, glm::quat rotation = {1, 0, 0, 0}, glm::vec3 scale = glm::vec3(1)) {
    return {position, rotation, scale};
}

TEST(Shapes, Overlap_Of_Every_Pairing) {
    const glm::quat turned_45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        Shape a;
        Pose pa;
        Shape b;
        Pose pb;
        bool overlap;
    };
    // A sphere centred at (0.8, 0.8) is 0.424 from the box corner at (0.5, 0.5), so radius 0.5
    // overlaps and 0.4 does not. The box stretched to 3 reaches x = 1.5, while the sphere at 1.9
    // begins at 1.4.
    const Case cases[] = {
        {"boxes apart", Box({1, 1, 1}), At({0, 0, 0}), Box({1, 1, 1}), At({1.01f, 0, 0}), false},
        {"boxes touching faces", Box({1, 1, 1}), At({0, 0, 0}), Box({1, 1, 1}), At({0.99f, 0, 0}), true},
        // The turned box's corner reaches 0.707 along x: it only touches from nearer than 1.207.
        {"turned box corner short", Box({1, 1, 1}), At({0, 0, 0}), Box({1, 1, 1}), At({1.25f, 0, 0}, turned_45), false},
        {"turned box corner in", Box({1, 1, 1}), At({0, 0, 0}), Box({1, 1, 1}), At({1.15f, 0, 0}, turned_45), true},
        {"edge pair apart", Box({1, 1, 1}), At({0, 0, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0))),
         Box({1, 1, 1}), At({0, 1.25f, 0.9f}, turned_45), false},
        {"scaled box reaches", Box({1, 1, 1}), At({0, 0, 0}, {1, 0, 0, 0}, {3, 1, 1}), Sphere(0.5f), At({1.9f, 0, 0}),
         true},
        {"sphere near box corner", Box({1, 1, 1}), At({0, 0, 0}), Sphere(0.5f), At({0.8f, 0.8f, 0}), true},
        {"sphere off box corner", Box({1, 1, 1}), At({0, 0, 0}), Sphere(0.4f), At({0.8f, 0.8f, 0.0f}), false},
        {"spheres", Sphere(0.5f), At({0, 0, 0}), Sphere(0.5f), At({0, 0.99f, 0}), true},
        {"capsule side and sphere", Capsule(0.25f, 2), At({0, 0, 0}), Sphere(0.25f), At({0.49f, 0.7f, 0}), true},
        {"beyond capsule end", Capsule(0.25f, 2), At({0, 0, 0}), Sphere(0.25f), At({0, 1.51f, 0}), false},
        {"crossed capsules", Capsule(0.1f, 2, 0), At({0, 0, 0}), Capsule(0.1f, 2, 2), At({0, 0.19f, 0}), true},
        {"capsule through box", Capsule(0.05f, 4, 2), At({0, 0, 0}), Box({1, 1, 0.1f}), At({0, 0, 0.5f}), true},
        {"capsule above box", Capsule(0.05f, 4, 2), At({0, 0.56f, 0}), Box({1, 1, 0.1f}), At({0, 0, 0.5f}), false},
    };
    for (const Case& c : cases) {
        const Placed_Shape a = Place(c.a, c.pa), b = Place(c.b, c.pb);
        EXPECT_EQ(Overlap(a, b), c.overlap) << c.name;
        // Mixed pairs must give the same answer whichever shape comes first.
        EXPECT_EQ(Overlap(b, a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(Shapes, Centre_And_Scale_Follow_The_Pose) {
    Shape box = Box({1, 2, 1});
    box.Center = {0, 1, 0};
    // Scale applies first, then the turn, then the position: the centre (0, 1, 0) becomes (0, 2,
    // 0), then (-2, 0, 0), and x ends at 5 - 2 = 3.
    const Placed_Shape placed =
        Place(box, At({5, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), {2, 2, 2}));
    EXPECT_NEAR(placed.Center.x, 3.0f, 1e-5f);  // the centre is turned to -x and doubled
    const Bounds bounds = Bounds_Of(placed);
    EXPECT_NEAR(bounds.Max.x - bounds.Min.x, 4.0f, 1e-5f);
    EXPECT_NEAR(bounds.Max.y - bounds.Min.y, 2.0f, 1e-5f);
}

TEST(Shapes, Ball_Inside_A_Box_Leaves_Through_The_Nearest_Face) {
    const Placed_Shape box = Place(Box({4, 1, 4}), At({0, 0.5f, 0}));
    // The ball's centre is 0.1 below the top face at y = 1, so leaving upwards takes 0.1 plus the
    // radius 0.2. The nearest side face is a whole unit away.
    const Penetration p = Ball_Into(box, {1.0f, 0.9f, 0.0f}, 0.2f);
    ASSERT_TRUE(p.Hit);
    EXPECT_NEAR(p.Normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.Depth, 0.3f, 1e-5f);
}

}  // namespace
}  // namespace engine::physics
