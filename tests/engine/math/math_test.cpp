/*
 * Checks the easing, smoothing and angle helpers against values worked out by hand, including
 * inputs past their ends and angles that wrap around.
 */
#include <gtest/gtest.h>

#include "engine/math/math.h"

using engine::Vec3;

TEST(Smooth_Step, Clamps_And_Eases_Between_Its_Ends) {
    struct Case {
        float t, expected;
    };
    // Runs downwards from 0.08 to 0: halfway gives 0.04, and t of -1 or 3 gives the nearer end.
    for (auto [t, expected] : {Case{-1, 0.08f}, {0, 0.08f}, {0.5f, 0.04f}, {1, 0}, {3, 0}}) {
        EXPECT_NEAR(engine::Smooth_Step(0.08f, 0, t), expected, 1e-6f) << t;
    }
}

TEST(Smooth_Damp, Covers_Nine_Tenths_In_About_Two_Smoothing_Times_And_Never_Overshoots) {
    // Two frame rates, because the time taken should not depend on the step length.
    for (float dt : {1.0f / 30, 1.0f / 60}) {
        Vec3 position(0), velocity(0);
        const Vec3 target(0, 0, 1);
        float elapsed = 0;
        while (position.z < 0.9f) {
            // The velocity is passed back in on each call and carries the motion from step to
            // step. With a smoothing time of 0.2, nine tenths should take about 0.4 seconds, or 12
            // steps of 1/30.
            position = engine::Smooth_Damp(position, target, velocity, 0.2f, dt);
            elapsed += dt;
            ASSERT_LE(position.z, 1.0f);
        }
        EXPECT_NEAR(elapsed, 0.4f, 0.05f) << dt;
    }
}

TEST(Smooth_Damp, Stops_On_The_Target_When_It_Would_Pass_It) {
    // At this speed one step of 0.1 would cover 10 units with 0.01 left to go. The result must be
    // the target itself, with the velocity cleared so that the next call does not carry on past
    // it.
    Vec3 velocity(0, 0, 100);
    const Vec3 out = engine::Smooth_Damp(Vec3(0, 0, 0.99f), Vec3(0, 0, 1), velocity, 0.1f, 0.1f);
    EXPECT_EQ(out, Vec3(0, 0, 1));
    EXPECT_EQ(velocity, Vec3(0));
}

TEST(Euler_Angles, Round_Trip_In_Degrees) {
    // 270 and 300 have to come back as they are, not as -90 and -60, although both forms mean the
    // same turn.
    for (Vec3 angles : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(300, 45, 5)}) {
        const Vec3 back = engine::To_Euler_Degrees(engine::Euler_Degrees(angles));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], angles[i], 1e-3f) << i;
    }
}

TEST(Delta_Angle, Takes_The_Short_Way) {
    // 10 - 350 is -340, and a full turn more makes it 20.
    EXPECT_NEAR(engine::Delta_Angle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(engine::Delta_Angle(10, 350), -20, 1e-4f);
}
