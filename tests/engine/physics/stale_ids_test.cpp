// An id kept past the removal of its collider, body or joint finds nothing, also once a new one has taken
// its place: it reads as invalid, and every call made with it leaves the newcomer alone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

constexpr float step = 0.02f;
const Shape crate{Shape_Type::Box, {}, {1, 1, 1}};

TEST(Stale_Ids, A_Removed_Collider_s_Id_Leaves_The_One_In_Its_Place_Alone) {
    World world;
    int first = 1, second = 2;
    const Collider_Id gone = world.Add_Collider(crate, &first);
    world.Remove_Collider(gone);
    const Collider_Id now = world.Add_Collider(crate, &second);
    world.Set_Pose(now, {{0, 0.5f, 3}, {1, 0, 0, 0}, {1, 1, 1}});
    ASSERT_EQ(now.Index, gone.Index) << "the slot is reused, or this test shows nothing";

    EXPECT_FALSE(world.Is_Valid(gone));
    EXPECT_EQ(world.User(gone), nullptr);
    world.Set_Pose(gone, {{9, 9, 9}, {1, 0, 0, 0}, {1, 1, 1}});
    world.Set_Enabled(gone, false);
    world.Set_Trigger(gone, true);
    world.Set_Layer(gone, 7);
    world.Remove_Collider(gone);
    EXPECT_TRUE(world.Is_Valid(now));
    EXPECT_EQ(world.User(now), &second);
    EXPECT_EQ(world.Get_Pose(now).Position, glm::vec3(0, 0.5f, 3));
    EXPECT_TRUE(world.Is_Enabled(now));
    EXPECT_FALSE(world.Is_Trigger(now));
    EXPECT_EQ(world.Layer(now), 0);
    EXPECT_EQ(world.Collider_Count(), 1);
    EXPECT_FALSE(world.Is_Valid(Collider_Id{}));
}

TEST(Stale_Ids, A_Report_About_A_Removed_Collider_Is_Not_Delivered_For_The_One_In_Its_Place) {
    World world;
    const Collider_Id foot = world.Add_Collider({Shape_Type::Box, {}, {0.2f, 0.2f, 0.2f}});
    world.Set_Trigger(foot, true);
    world.Set_Pose(foot, {{0, 0.5f, 0}, {1, 0, 0, 0}, {1, 1, 1}});
    const Collider_Id gone = world.Add_Collider(crate);
    world.Set_Pose(gone, {{0, 0.5f, 0}, {1, 0, 0, 0}, {1, 1, 1}});
    world.Step(step);
    ASSERT_EQ(world.Pending_Reports().size(), 1u);
    world.Remove_Collider(gone);
    const Collider_Id now = world.Add_Collider(crate);  // far away, in the removed one's slot
    world.Set_Pose(now, {{0, 0.5f, 50}, {1, 0, 0, 0}, {1, 1, 1}});
    ASSERT_EQ(now.Index, gone.Index);
    std::vector<Trigger_Report> delivered;
    world.Deliver_Reports([&](const Trigger_Report& r) { delivered.push_back(r); });
    EXPECT_TRUE(delivered.empty());
}

TEST(Stale_Ids, A_Removed_Body_s_And_Joint_s_Ids_Leave_The_Ones_In_Their_Place_Alone) {
    World world;
    int first = 1, second = 2;
    const glm::quat upright(1, 0, 0, 0);
    const Body_Id gone = world.Add_Body({0, 1, 0}, upright, &first);
    world.Remove_Body(gone);
    const Body_Id now = world.Add_Body({0, 1, 4}, upright, &second);
    ASSERT_EQ(now.Index, gone.Index);
    EXPECT_FALSE(world.Is_Valid(gone));
    EXPECT_EQ(world.User(gone), nullptr);
    world.Set_Body_Pose(gone, {9, 9, 9}, upright);
    world.Set_Kinematic(gone, false);
    world.Set_Mass(gone, 40);
    world.Remove_Body(gone);
    EXPECT_TRUE(world.Is_Valid(now));
    EXPECT_EQ(world.User(now), &second);
    EXPECT_EQ(world.Body_Position(now), glm::vec3(0, 1, 4));
    EXPECT_TRUE(world.Is_Kinematic(now));
    EXPECT_EQ(world.Mass(now), 1.0f);
    EXPECT_EQ(world.Body_Count(), 1);

    const Body_Id other = world.Add_Body({0, 2, 4}, upright);
    const Joint_Id gone_joint = world.Add_Joint(now, other, {});
    world.Remove_Joint(gone_joint);
    const Joint_Id joint = world.Add_Joint(now, other, {});
    ASSERT_EQ(joint.Index, gone_joint.Index);
    EXPECT_FALSE(world.Is_Valid(gone_joint));
    world.Remove_Joint(gone_joint);
    EXPECT_TRUE(world.Is_Valid(joint));
}

}  // namespace
}  // namespace engine::physics
