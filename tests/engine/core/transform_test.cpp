#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "tests/engine/core/core_fixture.h"

using namespace engine;

namespace {

// The world matrix composed afresh along the parents, as the pose is defined.
Mat4 Composed(const Object& o) {
    Mat4 local = glm::translate(Mat4(1), o.Local_Position) * glm::mat4_cast(o.Local_Rotation);
    local = glm::scale(local, o.Local_Scale);
    return o.Parent() ? Composed(*o.Parent()) * local : local;
}

void Expect_Near(const Mat4& a, const Mat4& b, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

struct Chain {
    Object *grandparent, *parent, *child, *other;
};

}  // namespace

struct Transforms : Core_Fixture, ::testing::Test {};

// Every case reads the child's world pose first (so it is kept), changes something in its chain, and
// reads it again: the kept pose must follow.
TEST_F(Transforms, A_Kept_World_Pose_Follows_Every_Change_In_Its_Chain) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
    };
    const std::vector<Case> cases = {
        {"the parent moves", [](Chain& c) { c.parent->Local_Position += Vec3(0, 2, 0); }},
        {"the grandparent turns", [](Chain& c) { c.grandparent->Local_Rotation = Euler_Degrees(Vec3(0, 90, 0)); }},
        {"the grandparent grows", [](Chain& c) { c.grandparent->Local_Scale = Vec3(2, 1, 3); }},
        {"the child moves itself", [](Chain& c) { c.child->Local_Position.z = 5; }},
        {"the child goes under another, keeping its local pose", [](Chain& c) { c.child->Set_Parent(c.other, false); }},
        {"the child becomes a root, keeping its local pose", [](Chain& c) { c.child->Set_Parent(nullptr, false); }},
        {"the parent goes under another", [](Chain& c) { c.parent->Set_Parent(c.other, false); }},
        {"the other moves after the child went under it",
         [](Chain& c) {
             c.child->Set_Parent(c.other, false);
             (void)c.child->World_Matrix();
             c.other->Local_Position = Vec3(-4, 0, 1);
         }},
    };
    for (const Case& test : cases) {
        Chain c;
        c.grandparent = Create_Object("Grandparent");
        c.grandparent->Local_Position = Vec3(1, 0, 0);
        c.parent = Create_Object("Parent", c.grandparent);
        c.parent->Local_Rotation = Euler_Degrees(Vec3(0, 0, 30));
        c.parent->Local_Scale = Vec3(1.5f);
        c.child = Create_Object("Child", c.parent);
        c.child->Local_Position = Vec3(0, 1, 2);
        c.other = Create_Object("Other");
        c.other->Local_Position = Vec3(0, 0, 10);
        c.other->Local_Rotation = Euler_Degrees(Vec3(45, 0, 0));

        Expect_Near(c.child->World_Matrix(), Composed(*c.child), std::string(test.name) + ", before");
        (void)c.child->Position();
        (void)c.child->Rotation();
        test.change(c);
        const Mat4 expected = Composed(*c.child);
        Expect_Near(c.child->World_Matrix(), expected, test.name);
        const Vec3 position = c.child->Position();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(position[i], expected[3][i], 1e-4f) << test.name;
        const Vec3 forward = c.child->Forward(), expected_forward = glm::normalize(Vec3(expected[2]));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(forward[i], expected_forward[i], 1e-4f) << test.name;
        for (Object* o : {c.grandparent, c.other})
            if (!o->Parent()) Destroy(o);
        if (!c.child->Parent()) Destroy(c.child);
        host.Run_Frames(1);
    }
}

TEST_F(Transforms, Placing_A_Child_In_The_World_After_Its_Parent_Moved_Lands_It_There) {
    Object* parent = Create_Object("Parent");
    Object* child = Create_Object("Child", parent);
    child->Set_Position(Vec3(1, 2, 3));  // keeps the parent's inverse
    parent->Local_Position = Vec3(10, 0, 0);
    parent->Local_Rotation = Euler_Degrees(Vec3(0, 90, 0));
    child->Set_Position(Vec3(1, 2, 3));
    const Vec3 at = child->Position();
    EXPECT_NEAR(at.x, 1, 1e-4f);
    EXPECT_NEAR(at.y, 2, 1e-4f);
    EXPECT_NEAR(at.z, 3, 1e-4f);
}

TEST_F(Transforms, A_Still_Period_Trusts_Poses_Only_While_It_Lasts) {
    Object* parent = Create_Object("Parent");
    Object* child = Create_Object("Child", parent);
    {
        const Still_World still;
        EXPECT_EQ(child->Position(), Vec3(0));
    }
    parent->Local_Position = Vec3(0, 3, 0);
    {
        const Still_World still;
        EXPECT_EQ(child->Position(), Vec3(0, 3, 0));
        const uint64_t stamp = child->World_Stamp();
        EXPECT_EQ(child->World_Stamp(), stamp);
    }
    parent->Local_Position = Vec3(0, 4, 0);
    EXPECT_EQ(child->Position(), Vec3(0, 4, 0));
}
