/*
 * Tests the chain solver on bare points, with no engine or scene. Set_Rest fixes the bone lengths,
 * then Solve moves the points in place toward a target, with an optional pole to choose the side
 * of the bend. The checks are that the end reaches the target or stretches toward it, and that
 * bones keep their lengths; Rotation_Between is tested apart from the chain.
 */
#include "engine/physics/fabrik.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::physics {
namespace {

// A leg: hip, knee, ankle, thigh 0.45 and shin 0.45, standing straight.
std::vector<glm::vec3> Straight_Leg() { return {{0, 1, 0}, {0, 0.55f, 0}, {0, 0.1f, 0}}; }

void Expect_Lengths_Kept(const std::vector<glm::vec3>& leg, const char* name) {
    EXPECT_NEAR(glm::distance(leg[0], leg[1]), 0.45f, 1e-4f) << name;
    EXPECT_NEAR(glm::distance(leg[1], leg[2]), 0.45f, 1e-4f) << name;
}

TEST(Fabrik, Two_Bone_Leg_Reaches_A_Reachable_Foot_Target) {
    struct Case {
        const char* name;
        glm::vec3 target;
    };
    const Case cases[] = {
        {"foot raised", {0, 0.4f, 0}},
        {"foot forward and up", {0, 0.44f, 0.6f}},
        {"foot just inside reach", {0, 0.11f, 0}},
        {"foot sideways behind", {0.3f, 0.3f, -0.4f}},
        {"foot up at the hip", {0, 0.9f, 0.2f}},
    };
    Fabrik_Chain chain;
    chain.Set_Rest(Straight_Leg());
    // In the first case hip, knee and target lie on one vertical line, so the points alone give no
    // direction to bend in; the pole supplies it.
    const glm::vec3 pole(0, 0.55f, 2);  // the knee points forward
    for (const Case& c : cases) {
        std::vector<glm::vec3> leg = Straight_Leg();
        chain.Solve(leg, c.target, &pole);
        EXPECT_LT(glm::distance(leg[2], c.target), 1e-3f) << c.name;
        EXPECT_EQ(leg[0], glm::vec3(0, 1, 0)) << c.name;
        Expect_Lengths_Kept(leg, c.name);
        // Knee on the pole's side of the hip-to-foot line.
        const glm::vec3 line = glm::normalize(leg[2] - leg[0]);
        const glm::vec3 knee_side = (leg[1] - leg[0]) - line * glm::dot(line, leg[1] - leg[0]);
        const glm::vec3 pole_side = (pole - leg[0]) - line * glm::dot(line, pole - leg[0]);
        // A straight leg has its knee on the line and so no side to compare. The straightest case
        // here, with the foot 0.89 from the hip, still leaves the knee about 0.067 off it.
        if (glm::length(knee_side) > 1e-3f) {
            EXPECT_GT(glm::dot(knee_side, pole_side), 0.0f) << c.name;
        }
    }
}

TEST(Fabrik, Reaches_From_Its_Last_Pose_Each_Frame) {
    Fabrik_Chain chain;
    chain.Set_Rest(Straight_Leg());
    // Made once outside the loop, so each solve starts from the pose the last one left. No pole is
    // given: the target's x of 0.08 keeps it off the straight leg's line.
    std::vector<glm::vec3> leg = Straight_Leg();
    for (int frame = 0; frame <= 60; ++frame) {
        const float t = float(frame) / 60.0f;
        const glm::vec3 target(0.08f, 0.15f + 0.3f * t, 0.6f * t);  // a step forward and up
        chain.Solve(leg, target);
        ASSERT_LT(glm::distance(leg[2], target), 1e-3f) << "frame " << frame;
        Expect_Lengths_Kept(leg, "walking");
    }
}

TEST(Fabrik, Straightens_Toward_An_Unreachable_Target) {
    struct Case {
        const char* name;
        glm::vec3 target;
    };
    // The nearest of these targets is about 0.955 from the hip, just beyond the reach of 0.9.
    for (const Case& c :
         {Case{"far below", {0, -3, 0}}, {"far ahead", {0, 1, 5}}, {"just out of reach", {0, 0.05f, 0.1f}}}) {
        Fabrik_Chain chain;
        chain.Set_Rest(Straight_Leg());
        // These bones measure about 0.447, not 0.45, so the exact positions expected below show
        // that lengths come from the rest pose and not from the points passed in.
        std::vector<glm::vec3> leg = {{0, 1, 0}, {0, 0.6f, 0.2f}, {0, 0.2f, 0}};  // bent at the knee
        chain.Set_Rest(Straight_Leg());
        chain.Solve(leg, c.target);
        const glm::vec3 toward = glm::normalize(c.target - leg[0]);
        EXPECT_LT(glm::distance(leg[1], leg[0] + toward * 0.45f), 1e-4f) << c.name;
        EXPECT_LT(glm::distance(leg[2], leg[0] + toward * 0.9f), 1e-4f) << c.name;
    }
}

TEST(Fabrik, Longer_Chain_And_Mismatched_Input) {
    Fabrik_Chain chain;
    std::vector<glm::vec3> arm = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    chain.Set_Rest(arm);
    EXPECT_FLOAT_EQ(chain.Total_Length(), 4.0f);
    chain.Solve(arm, {1, 2, 1});
    EXPECT_LT(glm::distance(arm[4], glm::vec3(1, 2, 1)), 1e-3f);

    // Two points do not match the five of the rest pose, so Solve must leave them as they are.
    std::vector<glm::vec3> too_short = {{0, 0, 0}, {1, 0, 0}};
    chain.Solve(too_short, {0, 1, 0});
    EXPECT_EQ(too_short[1], glm::vec3(1, 0, 0));
}

TEST(Fabrik, Rotation_Between_Directions) {
    struct Case {
        glm::vec3 from, to;
    };
    // The second pair differs only in length, which must not matter. The third is exactly
    // opposite, where the cross product is zero and gives no axis to turn about.
    for (auto [from, to] :
         {Case{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 0, 5}}, {{1, 0, 0}, {-1, 0, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}}}) {
        const glm::vec3 turned = Rotation_Between(from, to) * glm::normalize(from);
        EXPECT_LT(glm::distance(turned, glm::normalize(to)), 1e-5f);
    }
}

}  // namespace
}  // namespace engine::physics
