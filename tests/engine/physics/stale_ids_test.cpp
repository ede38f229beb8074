// An id kept past the removal of its collider, body or joint finds nothing, also once a new one has taken
// its place: it reads as invalid, and every call made with it leaves the newcomer alone. Such a call, or
// one with an empty id, is a caller's mistake: a debug build stops there (the death tests), a release build
// goes on and the call does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/physics/world.h"

namespace engine::physics {
namespace {

constexpr float step = 0.02f;
const Shape crate{Shape_Type::Box, {}, {1, 1, 1}};

using Calls = std::vector<std::pair<const char*, std::function<void()>>>;

// Each call is refused: it stops a debug build with `message`, and elsewhere does nothing.
void Expect_Refused(const Calls& calls, const char* message) {
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // In a debug build the call runs in a child process, so what it does never reaches the
        // world of this test. With NDEBUG it runs right here, and the checks after the calls see
        // whatever it changed.
        EXPECT_DEBUG_DEATH(call(), message);
    }
}

TEST(Stale_Ids, A_Removed_Collider_s_Id_Leaves_The_One_In_Its_Place_Alone) {
    World world;
    // Only the addresses matter: two different user pointers tell which collider User answers for.
    int first = 1, second = 2;
    const Collider_Id gone = world.Add_Collider(crate, &first);
    world.Remove_Collider(gone);
    const Collider_Id now = world.Add_Collider(crate, &second);
    world.Set_Pose(now, {{0, 0.5f, 3}, {1, 0, 0, 0}, {1, 1, 1}});
    ASSERT_EQ(now.Index, gone.Index) << "the slot is reused, or this test shows nothing";

    EXPECT_FALSE(world.Is_Valid(gone));
    // A good body, so that the collider id is the only thing wrong with the Attach call below.
    const Body_Id body = world.Add_Body({0, 1, 0}, {1, 0, 0, 0});
    for (const Collider_Id id : {gone, Collider_Id{}}) {
        // Where the call goes on, the answer must be null and not the newcomer's pointer. The
        // calls that set something use values the newcomer does not have, such as layer 7 against
        // its 0, so a call that got through to it would show in the checks after the loop.
        Expect_Refused({{"User", [&] { EXPECT_EQ(world.User(id), nullptr); }},
                        {"Set_Pose",
                         [&] {
                             world.Set_Pose(id, {{9, 9, 9}, {1, 0, 0, 0}, {1, 1, 1}});
                         }},
                        {"Set_Enabled", [&] { world.Set_Enabled(id, false); }},
                        {"Set_Trigger", [&] { world.Set_Trigger(id, true); }},
                        {"Set_Layer", [&] { world.Set_Layer(id, 7); }},
                        {"Attach", [&] { world.Attach(id, body); }},
                        {"Remove_Collider", [&] { world.Remove_Collider(id); }}},
                       "a removed or empty Collider_Id");
    }
    EXPECT_TRUE(world.Is_Valid(now));
    EXPECT_EQ(world.User(now), &second);
    EXPECT_EQ(world.Get_Pose(now).Position, glm::vec3(0, 0.5f, 3));
    EXPECT_TRUE(world.Is_Enabled(now));
    EXPECT_FALSE(world.Is_Trigger(now));
    EXPECT_EQ(world.Layer(now), 0);
    EXPECT_EQ(world.Collider_Count(), 1);
    EXPECT_FALSE(world.Is_Valid(Collider_Id{})) << "slot 0 is the newcomer's; the empty id is not it";
    EXPECT_EQ(world.Body_Of(now), Body_Id{});
}

TEST(Stale_Ids, A_Report_About_A_Removed_Collider_Is_Not_Delivered_For_The_One_In_Its_Place) {
    World world;
    const Collider_Id foot = world.Add_Collider({Shape_Type::Box, {}, {0.2f, 0.2f, 0.2f}});
    world.Set_Trigger(foot, true);
    world.Set_Pose(foot, {{0, 0.5f, 0}, {1, 0, 0, 0}, {1, 1, 1}});
    const Collider_Id gone = world.Add_Collider(crate);
    world.Set_Pose(gone, {{0, 0.5f, 0}, {1, 0, 0, 0}, {1, 1, 1}});
    // Finds the overlap and queues a report. Nothing is delivered until Deliver_Reports, which
    // leaves room to remove the collider in between.
    world.Step(step);
    ASSERT_EQ(world.Pending_Reports().size(), 1u);
    world.Remove_Collider(gone);
    const Collider_Id now = world.Add_Collider(crate);  // far away, in the removed one's slot
    world.Set_Pose(now, {{0, 0.5f, 50}, {1, 0, 0, 0}, {1, 1, 1}});
    ASSERT_EQ(now.Index, gone.Index);
    std::vector<Trigger_Report> delivered;
    // The queued report still carries the removed collider's id. Matching by slot alone would hand
    // the listener the new crate, 50 units away, as if it had entered.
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
    EXPECT_FALSE(world.Is_Valid(Body_Id{}));
    const Collider_Id collider = world.Add_Collider(crate);
    for (const Body_Id id : {gone, Body_Id{}}) {
        Expect_Refused({{"User", [&] { EXPECT_EQ(world.User(id), nullptr); }},
                        {"Set_Body_Pose",
                         [&] {
                             world.Set_Body_Pose(id, {9, 9, 9}, upright);
                         }},
                        {"Set_Kinematic", [&] { world.Set_Kinematic(id, false); }},
                        {"Set_Mass", [&] { world.Set_Mass(id, 40); }},
                        {"Add_Joint", [&] { EXPECT_FALSE(world.Add_Joint(id, now, {})); }},
                        {"Remove_Body", [&] { world.Remove_Body(id); }}},
                       "a removed or empty Body_Id");
    }
    // Here the collider is good and the body id is stale. The empty id is left out of this call
    // because Attach accepts it, as shown just below, to mean no body.
    Expect_Refused({{"Attach", [&] { world.Attach(collider, gone); }}}, "a removed or empty Body_Id");
    EXPECT_EQ(world.Body_Of(collider), Body_Id{});
    world.Attach(collider, Body_Id{});  // an empty Body_Id here: static, as it was
    EXPECT_TRUE(world.Is_Valid(now));
    EXPECT_EQ(world.User(now), &second);
    EXPECT_EQ(world.Body_Position(now), glm::vec3(0, 1, 4));
    // A body starts out kinematic with a mass of 1. The refused calls asked for false and 40, so
    // either getting through would show here.
    EXPECT_TRUE(world.Is_Kinematic(now));
    EXPECT_EQ(world.Mass(now), 1.0f);
    EXPECT_EQ(world.Body_Count(), 1);

    // A joint takes two bodies, so the surviving one needs a partner before a joint's slot can be
    // freed and used again.
    const Body_Id other = world.Add_Body({0, 2, 4}, upright);
    const Joint_Id gone_joint = world.Add_Joint(now, other, {});
    world.Remove_Joint(gone_joint);
    const Joint_Id joint = world.Add_Joint(now, other, {});
    ASSERT_EQ(joint.Index, gone_joint.Index);
    EXPECT_FALSE(world.Is_Valid(gone_joint));
    EXPECT_FALSE(world.Is_Valid(Joint_Id{}));
    // Both kinds of bad id must give an error of 0 and remove nothing: the joint now in the slot
    // is checked after the loop.
    for (const Joint_Id id : {gone_joint, Joint_Id{}})
        Expect_Refused({{"Joint_Error", [&] { EXPECT_EQ(world.Joint_Error(id), 0.0f); }},
                        {"Remove_Joint", [&] { world.Remove_Joint(id); }}},
                       "a removed or empty Joint_Id");
    EXPECT_TRUE(world.Is_Valid(joint));
}

}  // namespace
}  // namespace engine::physics
