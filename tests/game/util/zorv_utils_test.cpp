/*
 * Checks two helpers: turning vectors by an angle in degrees, and collecting the objects below a
 * parent by tag. The first runs through a table of turns; the second builds a small tree and
 * compares the exact order of the result.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/util/zorv_utils.h"

namespace {

TEST(Zorv_Utils_Test, Turns_Are_Counter_Clockwise_In_Degrees) {
    struct Case {
        engine::Vec2 v;
        float delta;
        engine::Vec2 expected;
    };
    // (1, 0) turned by 90 gives (0, 1), which fixes the direction; (0, 2) becoming (-2, 0) shows
    // that the length is kept.
    const Case cases[] = {
        {{1, 0}, 90, {0, 1}},   {{1, 0}, 180, {-1, 0}}, {{0, 2}, 90, {-2, 0}},
        {{1, 1}, -90, {1, -1}}, {{3, 4}, 0, {3, 4}},
    };
    for (const auto& c : cases) {
        const engine::Vec2 turned = Zorv_Utils::Rotate(c.v, c.delta);
        // A tolerance is needed, as the cosine of 90 degrees does not come out as exactly 0 in
        // floating point.
        EXPECT_NEAR(turned.x, c.expected.x, 1e-5f) << c.delta;
        EXPECT_NEAR(turned.y, c.expected.y, 1e-5f) << c.delta;
    }
    const engine::Vec3 about_z = Zorv_Utils::Rotate_Z({1, 0, 5}, 180);
    EXPECT_NEAR(about_z.x, -1, 1e-5f);
    EXPECT_NEAR(about_z.y, 0, 1e-5f);
    // Compared exactly, because a turn about the z axis passes z through without arithmetic.
    EXPECT_EQ(about_z.z, 5);
}

TEST(Zorv_Utils_Test, Tagged_Objects_Come_Depth_First_Each_Before_What_Lies_Below_It) {
    engine::Engine engine;
    engine::Object* parent = engine::Create_Object("Parent");
    parent->Tag = "Pick";  // never part of the result
    engine::Object* a = engine::Create_Object("A", parent);
    engine::Object* a1 = engine::Create_Object("A1", a);
    engine::Object* a2 = engine::Create_Object("A2", a);
    engine::Object* b = engine::Create_Object("B", parent);
    engine::Object* b1 = engine::Create_Object("B1", b);
    a->Tag = a1->Tag = b->Tag = "Pick";
    a2->Tag = "Pick ";  // an exact match only
    b1->Tag = "Pick";
    b->Set_Active(false);  // inactive ones are found as well
    // A breadth-first walk would give a, b, a1, b1 instead. The trailing space in its tag keeps a2
    // out.
    EXPECT_EQ(Zorv_Utils::FindObjectsWithTag(parent, "Pick"), (std::vector<engine::Object*>{a, a1, b, b1}));
    EXPECT_TRUE(Zorv_Utils::FindObjectsWithTag(parent, "None").empty());
    EXPECT_TRUE(Zorv_Utils::FindObjectsWithTag(nullptr, "Pick").empty());
}

}  // namespace
