#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/clock.h"

#include "tests/game/player/play_fixture.h"

namespace {

using State = Character_Control::e_Foot_State;

// Returns the number of frames run, including the one that changed the state: 0 if the state
// already holds, and the limit if it never comes, so a stuck foot fails a check and does not hang
// the test.
int Frames_Until(Play_Fixture& play, State state, int limit = 1000) {
    int frames = 0;
    while (play.character->Foot_State != state && frames < limit) {
        play.Frames(1);
        ++frames;
    }
    return frames;
}

// The first step of a level, at both frame rates the game runs at.
TEST(Walk, First_Step_Reaches_One_Ahead_Hovers_And_Lands_With_A_Footstep) {
    struct Case {
        double fps;
        int forward_frames, descent_frames;
    };
    // The counts include the frame that finds the limit (or the ground).
    for (auto c : {Case{60, 49, 7}, Case{30, 25, 4}}) {
        Play_Fixture play(c.fps);
        play.Frames(1);
        play.Press();
        EXPECT_EQ(play.character->Selected_Foot_Index, 1) << c.fps;  // the first press moves the right foot
        const int forward = Frames_Until(play, State::Wait);
        EXPECT_NEAR(forward, c.forward_frames, 1) << c.fps;
        const engine::Vec3 hover = play.Foot(1)->Position();
        // The foot stops on the first frame that finds the limit, so the tolerance is about one
        // frame of travel: 1.25 / 60 + 0.001 is 0.022, and at 30 frames a second 0.043. Height
        // rises by 0.35 over the same stride, from 0.09 to 0.44, so its tolerance is scaled by
        // that.
        EXPECT_NEAR(hover.z, 1.0, 1.25 / c.fps + 1e-3) << c.fps;
        EXPECT_NEAR(hover.y, 0.44, 0.35 * 1.25 / c.fps + 1e-3) << c.fps;
        EXPECT_FLOAT_EQ(hover.x, 0) << c.fps;
        play.Frames(static_cast<int>(c.fps));  // holding: the foot hovers where it is
        EXPECT_EQ(play.Foot(1)->Position(), hover) << c.fps;

        play.calls.Log.clear();
        play.Release();
        // Wait stands both for hovering at the limit and for resting on the ground. The release
        // has already moved the foot out of it, so this counts the descent.
        const int descent = Frames_Until(play, State::Wait);
        EXPECT_NEAR(descent, c.descent_frames, 1) << c.fps;
        const engine::Vec3 landed = play.Foot(1)->Position();
        EXPECT_FLOAT_EQ(landed.y, 0.09f) << c.fps;
        EXPECT_FLOAT_EQ(landed.z, hover.z) << c.fps;  // straight down
        EXPECT_EQ(play.calls.Count("sound Foot_Step"), 1) << c.fps;
        EXPECT_EQ(play.Foot(0)->Position(), engine::Vec3(-0.08f, 0.09f, 0)) << c.fps;
    }
}

TEST(Walk, Landing_Reports_The_Stepping_Foot_To_The_Listeners) {
    Play_Fixture play;
    std::vector<int> feet;
    play.player->Add_Step_Listener([&](int foot) { feet.push_back(foot); });
    for (int step = 0; step < 3; ++step) {
        play.Press();
        play.Frames(20);
        play.Release();
        // Ten frames let the foot land; a press made during the descent would be ignored and the
        // feet would stop alternating.
        play.Frames(10);
    }
    EXPECT_EQ(feet, (std::vector<int>{1, 0, 1}));
}

TEST(Walk, The_Stepping_Foot_Joins_The_Centre_Line_Over_Its_First_Three_Tenths) {
    Play_Fixture play;
    play.Press();
    float last_x = 0.08f;
    while (play.character->Foot_State == State::Move_Forward) {
        play.Frames(1);
        const engine::Vec3 p = play.Foot(1)->Position();
        // Progress is z over 0.3, so x goes from 0.08 at z 0 to the centre line at z 0.3 and stays
        // at 0 for the rest of the stride.
        const float expected = engine::Smooth_Step(0.08f, 0, p.z / 0.3f);
        EXPECT_NEAR(p.x, expected, 1e-5) << "at z " << p.z;
        EXPECT_LE(p.x, last_x);
        last_x = p.x;
    }
    EXPECT_FLOAT_EQ(last_x, 0);
    // The left foot passes the right one on the negative side.
    play.Release();
    play.Frames(10);
    play.Press();
    float most_left = 0;
    while (play.character->Foot_State == State::Move_Forward) {
        play.Frames(1);
        most_left = std::min(most_left, play.Foot(0)->Position().x);
    }
    // The farthest the left foot gets from the centre line is its own standing offset, so it does
    // not swing wider while passing.
    EXPECT_NEAR(most_left, -0.08f, 0.005f);
}

TEST(Walk, Pelvis_Height_Follows_The_Gap_Between_The_Feet) {
    struct Case {
        float gap, height;
    };
    // The pelvis sinks as the feet part, until it bottoms out: gaps of 2.38 and 3.0 both give
    // 0.36.
    for (auto c : {Case{0, 0.98f}, Case{1.0f, 0.744f}, Case{2.0f, 0.40f}, Case{2.38f, 0.36f}, Case{3.0f, 0.36f}}) {
        Play_Fixture play;
        play.character->Pelvis_Shake = false;
        // The left foot stands at z 0, so the z set here is the gap itself.
        play.Foot(1)->Set_Position({0.0f, 0.09f, c.gap});
        play.Frames(1);
        const engine::Vec3 pelvis = play.character->Pelvis->Position();
        EXPECT_NEAR(pelvis.y, c.height, 0.005) << "gap " << c.gap;
        EXPECT_FLOAT_EQ(pelvis.z, c.gap / 2) << "gap " << c.gap;  // without the spring: over the midpoint
        const engine::Vec3 target = play.character->Camera_Target->Position();
        EXPECT_EQ(target, engine::Vec3(pelvis.x, pelvis.y, c.gap / 2));
    }
}

TEST(Walk, Pelvis_Spring_Swings_Round_The_Midpoint) {
    Play_Fixture play;
    play.Foot(1)->Set_Position({0.0f, 0.09f, 1.0f});
    // Both start outside the possible range, so the first frame sets them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 120; ++i) {
        play.Frames(1);
        const float z = play.character->Pelvis->Position().z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    // With feet at z 0 and 1 the midpoint is 0.5. A pelvis that merely eased towards it would
    // never get past 0.7.
    EXPECT_GT(highest, 0.5f + 0.2f);  // passes the midpoint
    EXPECT_LT(lowest, 0.5f);
    EXPECT_FLOAT_EQ(play.character->Camera_Target->Position().z, 0.5f);  // the camera target has no spring
}

TEST(Walk, A_Press_During_A_Descent_Is_Ignored_And_A_Late_Release_Lands_Again) {
    Play_Fixture play;
    play.Press();
    play.Frames(30);
    play.Release();
    play.Frames(2);
    play.Press();  // still coming down
    EXPECT_EQ(play.character->Foot_State, State::Move_Downwarn);
    play.Frames(10);
    EXPECT_EQ(play.character->Selected_Foot_Index, 1);
    // Drops the sound of the first landing, so the count below belongs to the second one.
    play.calls.Log.clear();
    play.Release();  // sends the grounded foot down again
    play.Frames(1);
    EXPECT_EQ(play.calls.Count("sound Foot_Step"), 1);
    EXPECT_EQ(play.character->Foot_State, State::Wait);
}

TEST(Walk, A_Release_Mid_Step_Sets_The_Foot_Down_Where_It_Is_And_The_Next_Step_Starts_There) {
    Play_Fixture play;
    play.Press();
    play.Frames(20);
    const float reached = play.Foot(1)->Position().z;
    // Confirms that the release really comes in mid step, well short of the full reach of 1.0.
    EXPECT_LT(reached, 0.6f);
    play.Release();
    play.Frames(10);
    EXPECT_FLOAT_EQ(play.Foot(1)->Position().z, reached);
    play.Press();  // the left foot: a full stride ends 1.0 ahead of the right
    Frames_Until(play, State::Wait);
    // The limit is measured from the other foot, not from where this one starts: the left foot
    // sets off from z 0 and still ends 1.0 ahead of the right.
    EXPECT_NEAR(play.Foot(0)->Position().z, reached + 1.0f, 0.03f);
}

TEST(Walk, A_Slide_Runs_Along_The_Ground_For_Its_Amount) {
    for (double fps : {60.0, 30.0}) {
        Play_Fixture play(fps);
        play.Press();
        play.Frames(static_cast<int>(fps / 2));
        const engine::Vec3 start = play.Foot(1)->Position();
        auto* banana = play.Add_Crushable("Banana", 0);
        banana->Slide_Amount = 0.6f;
        play.character->Fail_Slide_Foot(banana);
        // A slide of 0.6 at 2.4 a second takes 0.25 seconds; two more frames cover rounding.
        play.Frames(static_cast<int>(fps * 0.25) + 2);
        const engine::Vec3 end = play.Foot(1)->Position();
        EXPECT_NEAR(end.z - start.z, 0.6f, 2.4f / fps + 1e-4) << fps;
        // The slide may overshoot by one frame of travel, 0.04 at 60 frames a second, but must not
        // stop short.
        EXPECT_GE(end.z - start.z, 0.6f - 1e-5f) << fps;
        EXPECT_FLOAT_EQ(end.y, 0.09f) << fps;
        play.Frames(30);
        EXPECT_EQ(play.Foot(1)->Position().z, end.z) << fps;  // it rests there
        EXPECT_EQ(play.character->Foot_State, State::Fail_Slide);
    }
}

// A rewarded video stops game time (the page holds its clock while the ad is up) but frames go on: the spring
// adds its whole displacement once a frame, so frames of no time must add nothing, or the pelvis comes back
// from the video flung metres off the feet.
TEST(Walk, Frames_While_Game_Time_Stands_Still_Change_Nothing_Of_The_Walk) {
    // Two giants slide alike; one of them then waits through ten seconds of a video at 60 frames a second.
    auto slide = [](Play_Fixture& play) {
        play.Press();
        play.Frames(30);
        auto* banana = play.Add_Crushable("Banana", 0);
        banana->Slide_Amount = 0.6f;
        play.character->Fail_Slide_Foot(banana);
        play.Frames(40);  // still swaying from the slide
    };
    std::vector<float> swings[2];
    for (int paused = 0; paused < 2; ++paused) {
        Play_Fixture play;
        slide(play);
        const engine::Vec3 pelvis = play.character->Pelvis->Position();
        if (paused) {
            engine::Set_Time_Scale(0);
            play.Frames(600);
            EXPECT_EQ(play.character->Pelvis->Position(), pelvis);
            engine::Set_Time_Scale(1);
        }
        for (int i = 0; i < 120; ++i) {
            play.Frames(1);
            swings[paused].push_back(play.character->Pelvis->Position().z);
        }
        EXPECT_EQ(play.character->Foot_State, State::Fail_Slide);  // the slide's state is kept
    }
    for (size_t i = 0; i < swings[0].size(); ++i)
        ASSERT_NEAR(swings[1][i], swings[0][i], 1e-5f) << "frame " << i << " after the video";
}

TEST(Walk, A_Ragdoll_Stops_The_Rules_But_Not_The_States) {
    Play_Fixture play;
    play.character->Enable_Ragdoll();
    const engine::Vec3 pelvis = play.character->Pelvis->Position();
    play.Press();
    play.Frames(30);
    // The press still changes the state under the ragdoll, while feet and pelvis stay put. Once
    // the ragdoll is off, the pending step moves the foot without another press.
    EXPECT_EQ(play.character->Foot_State, State::Move_Forward);
    EXPECT_EQ(play.Foot(1)->Position(), engine::Vec3(0.08f, 0.09f, 0));
    EXPECT_EQ(play.character->Pelvis->Position(), pelvis);
    play.character->Disable_Ragdoll();
    play.Frames(5);
    EXPECT_GT(play.Foot(1)->Position().z, 0);
}

}  // namespace
