/*
 * Runs tweens through a headless host at a fixed 60 frames a second and checks values and
 * callbacks at known frames, so 30 frames are half a second. A tween is started by a static
 * function of Tweens, which returns a small handle for setting it up, asking about it or killing
 * it. The host's frames move the tween on. The tests go from easing, delays and loops to
 * sequences, then to what happens when targets, handles or the whole engine go away while tweens
 * remain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/host/headless_host.h"
#include "engine/tween/tween.h"

using engine::Ease;
using engine::Object;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;
using engine::Vec4;

namespace {

// Has one float field and one Vec4 field, so tweens on a member pointer are tried with both value
// types.
struct Part : engine::Component {
    float Alpha = 1;
    Vec4 Tint = Vec4(1);
};

// 60 frames a second; tweens made before the first frame start counting from time 0.
struct Tween_Fixture : ::testing::Test {
    // The host holds a reference to the engine, so the engine must be declared first: it is then
    // built before the host and destroyed after it.
    engine::Engine engine;
    engine::Headless_Host host{engine, 60};
    Object* box = nullptr;
    std::vector<std::string> log;

    Tween_Fixture() {
        engine.Set_Content(std::make_shared<engine::Memory_Content>());
        // A fixed seed makes whatever is drawn at random, as for the shakes, the same on every
        // run.
        engine::Random_Seed(7);
        box = engine::Create_Object("Box");
    }
    // Returns a callback that adds an entry such as "done@60" to the log. The frame number is read
    // when the callback runs, not when it is made. It holds a pointer to the fixture, which
    // outlives the tweens of the test.
    auto Note(const std::string& what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(engine::Frame_Count())); };
    }
};

TEST_F(Tween_Fixture, Move_Follows_Out_Quad_By_Default_And_Lands_Exactly) {
    Tween move = Tweens::Move(*box, Vec3(10, 0, -4), 1.0f).On_Complete(Note("done"));
    host.Run_Frames(30);
    EXPECT_NEAR(box->Position().x, 7.5f, 1e-3f);  // out-quad at half time is 3/4 of the way
    host.Run_Frames(30);
    // Compared exactly and not with a tolerance: the last step must set the end value itself, not
    // a sum with rounding errors.
    EXPECT_EQ(box->Position(), Vec3(10, 0, -4));
    EXPECT_EQ(log, std::vector<std::string>{"done@60"});
    EXPECT_FALSE(move.Is_Active());
    // The handle of an ended tween stays harmless.
    move.Set_Ease(Ease::In_Back).Set_Delay(1).Kill(true);
    // A handle whose tween has ended reports no length, although the tween was made with 1 second.
    EXPECT_EQ(move.Duration(), 0);
}

TEST_F(Tween_Fixture, Local_Moves_Scales_And_Generic_Values_Reach_Their_Ends) {
    Object* child = engine::Create_Object("Child", box);
    // Moving the parent makes local and world positions differ, so a local move that wrote world
    // positions would be noticed.
    box->Set_Local_Position(Vec3(100, 0, 0));
    float fov = 60;
    Vec4 colour(1, 1, 1, 1);
    Tweens::Move_Local(*child, Vec3(1, 2, 3), 0.5f).Set_Ease(Ease::Linear);
    Tweens::Scale(*child, 2.0f, 0.5f);
    Tweens::To([&] { return fov; }, [&](float v) { fov = v; }, 35.0f, 0.5f);
    Tweens::To([&] { return colour; }, [&](const Vec4& v) { colour = v; }, Vec4(0, 0, 0, 1), 0.5f);
    host.Run_Frames(15);
    // Halfway through a linear move from 0 to 2, so y is 1.
    EXPECT_NEAR(child->Local_Position().y, 1.0f, 1e-3f);
    // This tween keeps the default ease, so the check only asks for a value strictly between start
    // and end.
    EXPECT_GT(fov, 35.0f);
    EXPECT_LT(fov, 60.0f);
    host.Run_Frames(15);
    EXPECT_EQ(child->Local_Position(), Vec3(1, 2, 3));
    EXPECT_EQ(child->Position(), Vec3(101, 2, 3));
    EXPECT_EQ(child->Local_Scale(), Vec3(2));
    EXPECT_EQ(fov, 35.0f);
    EXPECT_EQ(colour, Vec4(0, 0, 0, 1));
}

TEST_F(Tween_Fixture, Component_Fields_Tween_And_Stop_With_Their_Component) {
    auto* part = box->Add_Component<Part>();
    Tweens::To(*part, &Part::Alpha, 0.0f, 0.5f).Set_Ease(Ease::Linear);
    Tween tint = Tweens::To(*part, &Part::Tint, Vec4(1, 0, 0, 1), 1.0f);
    host.Run_Frames(15);
    // 15 frames are 0.25 s, half of the tween's 0.5 s, which takes Alpha from 1 to 0.5.
    EXPECT_NEAR(part->Alpha, 0.5f, 1e-3f);
    host.Run_Frames(15);
    EXPECT_EQ(part->Alpha, 0.0f);
    // Counts only what still runs. The Alpha tween ended at frame 30, so the Tint tween is the one
    // left.
    EXPECT_EQ(Tweens::Kill_All_Of(*part), 1);
    EXPECT_FALSE(tint.Is_Active());
    Tween again = Tweens::To(*part, &Part::Alpha, 1.0f, 1.0f);
    engine::Destroy(part);
    // The frames after Destroy give the engine the chance to notice that the target is gone.
    host.Run_Frames(2);
    EXPECT_FALSE(again.Is_Active());
}

TEST_F(Tween_Fixture, Rotation_Takes_Each_Angle_The_Short_Way) {
    // The rotation never strays further from the start than the whole turn asked for.
    struct Case {
        Vec3 from, to;
        float turn;
    };
    // The turn from 350 to 10 degrees is 20 through zero, not 340 back, and 0 to 270 is 90 the
    // other way. Pitches beyond 90 matter because the same rotation can also be written with a
    // different set of angles, and a tween between mismatched sets would swing far off its path.
    for (auto [from, to, turn] : {Case{{0, 350, 0}, {0, 10, 0}, 20},
                                  {{170, 0, 0}, {160, 0, 0}, 10},
                                  {{100, 30, 0}, {80, 30, 0}, 20},
                                  {{0, 0, 0}, {0, 0, 270}, 90}}) {
        box->Set_Euler_Angles(from);
        // Both are kept as quaternions, so the checks do not depend on which angles describe a
        // rotation.
        const engine::Quat start = box->Rotation(), goal = engine::Euler_Degrees(to);
        Tweens::Rotate(*box, to, 1.0f).Set_Ease(Ease::Linear);
        float farthest = 0;
        for (int i = 0; i < 60; ++i) {
            host.Run_Frames(1);
            // The dot product of two unit quaternions is the cosine of half the angle between
            // them. The absolute value is taken because q and -q are the same rotation, and the
            // cap at 1 keeps rounding from making acos return NaN.
            const float cos_half = std::min(1.0f, std::abs(glm::dot(box->Rotation(), start)));
            farthest = std::max(farthest, 2 * std::acos(cos_half) * engine::Rad_To_Deg);
        }
        EXPECT_LE(farthest, turn + 0.5f) << to.x << " " << to.y << " " << to.z;
        // A dot product of 0.99999 allows about half a degree between the final rotation and the
        // goal.
        EXPECT_GT(std::abs(glm::dot(box->Rotation(), goal)), 0.99999f) << to.x << " " << to.y << " " << to.z;
    }
}

TEST_F(Tween_Fixture, Unscaled_Tweens_Run_While_Game_Time_Stands_Still) {
    float scaled = 0, unscaled = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f).Set_Unscaled();
    // Frames still run at a time scale of 0, but game time does not advance, so only the unscaled
    // tween can get anywhere.
    engine::Set_Time_Scale(0);
    host.Run_Frames(30);
    engine::Set_Time_Scale(1);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(Tween_Fixture, Delay_Reads_The_Start_Value_When_It_Runs_Out) {
    Tweens::Move(*box, Vec3(4, 0, 0), 0.5f).Set_Delay(0.5f).Set_Ease(Ease::Linear);
    // After 0.25 s the delay of 0.5 s is still running, so the box must not have moved.
    host.Run_Frames(15);
    EXPECT_EQ(box->Position(), Vec3(0));
    box->Set_Position(Vec3(2, 0, 0));  // moved by someone else during the delay
    host.Run_Frames(30);
    // At 0.75 s the move is halfway. From the start of 2 read at the end of the delay, that is 3;
    // with the start of 0 read when the tween was made, it would be 2.
    EXPECT_NEAR(box->Position().x, 3.0f, 1e-3f);
    host.Run_Frames(15);
    EXPECT_EQ(box->Position(), Vec3(4, 0, 0));
}

TEST_F(Tween_Fixture, Loops_Restart_Or_Go_Back_And_Forth) {
    struct Case {
        engine::Loop_Type type;
        float end;
    };
    for (auto [type, end] : {Case{engine::Loop_Type::Restart, 1}, {engine::Loop_Type::Yoyo, 0}}) {
        float value = 0;
        Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.25f)
            .Set_Ease(Ease::Linear)
            .Set_Loops(2, type);
        host.Run_Frames(21);  // 0.35 s: a fifth... into the second loop
        // After 0.35 s, 0.1 s of the second loop has passed, which is 0.4 of its 0.25 s. Restart
        // climbs from 0 again and gives 0.4, while Yoyo comes down from 1 and gives 0.6.
        EXPECT_NEAR(value, type == engine::Loop_Type::Restart ? 0.4f : 0.6f, 1e-3f);
        host.Run_Frames(9);
        // Frame 30 is 0.5 s, exactly two loops. Restart stops at the top of its second climb, and
        // Yoyo is back where it began.
        EXPECT_EQ(value, end);
    }
}

TEST_F(Tween_Fixture, Punch_And_Shake_End_Exactly_On_The_Start_Scale) {
    struct Case {
        const char* name;
        std::function<Tween(Object&)> make;
    };
    const Case cases[] = {
        {"punch", [](Object& o) { return Tweens::Punch_Scale(o, Vec3(0.1f), 0.2f, 10, 1); }},
        {"punch, no elasticity", [](Object& o) { return Tweens::Punch_Scale(o, Vec3(0.5f, 0, 0.2f), 0.7f, 4, 0); }},
        {"shake", [](Object& o) { return Tweens::Shake_Scale(o, 1.0f, 1.0f, 10, 90, true); }},
        {"shake, no fade",
         [](Object& o) { return Tweens::Shake_Scale(o, 0.45f, Vec3(0.3f, 0.6f, 0), 25, 180, false); }},
    };
    for (const auto& c : cases) {
        // The three parts differ from each other and from 1, so a tween that came back to a plain
        // scale of 1 would fail.
        const Vec3 start(1.3f, 0.7f, 2.1f);
        box->Set_Local_Scale(start);
        Tween tween = c.make(*box);
        float moved = 0;
        // The longest case takes 1 s, or 60 frames, so 70 leaves a margin and still ends the loop
        // if a tween never finishes.
        for (int i = 0; i < 70 && tween.Is_Active(); ++i) {
            host.Run_Frames(1);
            moved = std::max(moved, glm::length(box->Local_Scale() - start));
        }
        EXPECT_FALSE(tween.Is_Active()) << c.name;
        // Makes sure the scale really left its start, since a tween that did nothing would pass
        // the other checks.
        EXPECT_GT(moved, 0.05f) << c.name;
        EXPECT_EQ(box->Local_Scale(), start) << c.name;
    }
}

TEST_F(Tween_Fixture, Killed_Shake_Stays_Where_It_Was) {
    Tween shake = Tweens::Shake_Scale(*box, 1.0f).On_Complete(Note("complete")).On_Kill(Note("kill"));
    host.Run_Frames(10);
    const Vec3 midway = box->Local_Scale();
    // If the shake happened to stand at the start scale here, the check after the kill could not
    // tell staying from going back.
    ASSERT_NE(midway, Vec3(1));
    shake.Kill();
    host.Run_Frames(60);
    EXPECT_EQ(box->Local_Scale(), midway);
    // A plain Kill calls the kill callback but not the complete one, and the 60 further frames add
    // nothing.
    EXPECT_EQ(log, std::vector<std::string>{"kill@10"});
}

TEST_F(Tween_Fixture, Kill_Stops_Without_Completing_And_Complete_Jumps_To_The_End) {
    struct Case {
        bool complete;
        float x;
        std::vector<std::string> calls;
    };
    // Both are killed at 0.5 s of a linear second, at x = 5. Kill(false) leaves the box there.
    // Kill(true) puts it at 10 and calls complete before kill.
    for (const auto& c : {Case{false, 5, {"kill"}}, Case{true, 10, {"complete", "kill"}}}) {
        std::vector<std::string> calls;
        box->Set_Position(Vec3(0));
        Tween move = Tweens::Move(*box, Vec3(10, 0, 0), 1.0f).Set_Ease(Ease::Linear);
        move.On_Complete([&] { calls.push_back("complete"); }).On_Kill([&] { calls.push_back("kill"); });
        host.Run_Frames(30);
        move.Kill(c.complete);
        EXPECT_FALSE(move.Is_Active());
        EXPECT_EQ(calls, c.calls) << "complete " << c.complete;
        // 30 + 40 frames go past the tween's full second, so a tween that was still moving would
        // show in the position.
        host.Run_Frames(40);
        EXPECT_NEAR(box->Position().x, c.x, 1e-3f) << "complete " << c.complete;
        move.Kill(true);  // again: nothing
        EXPECT_EQ(calls, c.calls) << "complete " << c.complete;
    }
}

TEST_F(Tween_Fixture, Sequence_Callback_Fires_At_Its_Time) {
    double fired_at = -1;
    int fired = 0;
    auto sequence = Tweens::Sequence();
    sequence.Insert(0, Tweens::Punch_Scale(*box, Vec3(0.1f), 0.2f, 10, 1))
        .Insert_Callback(0.7f,
                         [&] {
                             fired_at = engine::Time();
                             ++fired;
                         })
        .On_Complete(Note("done"));
    // The length is set by whatever ends last. The punch is over at 0.2 s, so the callback at 0.7
    // s decides.
    EXPECT_NEAR(sequence.Duration(), 0.7f, 1e-6f);
    // 0.7 s is frame 42. Frame 41 is at about 0.683 s and must still be too early.
    host.Run_Frames(41);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(box->Local_Scale(), Vec3(1));  // the punch is over by 0.2 s
    host.Run_Frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(fired_at, 0.7, 1e-6);
    EXPECT_EQ(log, std::vector<std::string>{"done@42"});
    // Runs on past the end to show that the callback does not fire a second time.
    host.Run_Frames(30);
    EXPECT_EQ(fired, 1);
}

TEST_F(Tween_Fixture, Appended_Tweens_Run_One_After_Another) {
    Vec4 colour(0.5f, 0.5f, 0.5f, 1);
    // All four tweens read and write the same colour through this one pair of functions, so any
    // overlap between them would disturb the values checked below.
    auto get = [&] { return colour; };
    auto set = [&](const Vec4& v) { colour = v; };
    const Vec4 white(1, 1, 1, 1), black(0, 0, 0, 1);
    auto flash = Tweens::Sequence();
    for (const Vec4& to : {white, black, white, black}) flash.Append(Tweens::To(get, set, to, 0.2f));
    flash.Append_Callback(Note("shine off"));
    EXPECT_NEAR(flash.Duration(), 0.8f, 1e-6f);
    host.Run_Frames(12);
    EXPECT_EQ(colour, white);
    host.Run_Frames(6);  // 0.3 s: half way down to black
    EXPECT_GT(colour.r, 0.1f);
    EXPECT_LT(colour.r, 0.9f);
    host.Run_Frames(30);
    EXPECT_EQ(colour, black);
    // Four tweens of 0.2 s end at 0.8 s, which is frame 48 (12 + 6 + 30), and the appended
    // callback fires there.
    EXPECT_EQ(log, std::vector<std::string>{"shine off@48"});
}

TEST_F(Tween_Fixture, Joins_Intervals_And_Delayed_Calls_Land_Where_Expected) {
    Object* other = engine::Create_Object("Other");
    auto sequence = Tweens::Sequence();
    sequence.Append(Tweens::Move(*box, Vec3(1), 0.2f))
        .Join(Tweens::Move(*other, Vec3(2), 0.3f))
        .Append_Interval(0.1f)
        .Append_Callback(Note("sequence"));
    Tweens::Delayed_Call(0.25f, Note("delayed"));
    // Join starts the second move together with the first, so the longer one, 0.3 s, sets where
    // the interval begins. Adding 0.1 s gives 0.4 s, or frame 24. The delayed call is not part of
    // the sequence and comes at 0.25 s, frame 15.
    EXPECT_NEAR(sequence.Duration(), 0.4f, 1e-6f);
    host.Run_Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"delayed@15", "sequence@24"}));
    EXPECT_EQ(other->Position(), Vec3(2));
}

TEST_F(Tween_Fixture, Inserted_Tweens_Run_Side_By_Side) {
    float fov = 60;
    Object* camera = engine::Create_Object("Camera");
    camera->Set_Euler_Angles(Vec3(10, 0, 0));
    auto move = Tweens::Sequence();
    // All three are inserted at time 0, so the sequence lasts as long as one of them, 0.5 s, and
    // not their sum.
    move.Insert(0, Tweens::To([&] { return fov; }, [&](float v) { fov = v; }, 40.0f, 0.5f))
        .Insert(0, Tweens::Move(*camera, Vec3(0, 5, -5), 0.5f))
        .Insert(0, Tweens::Rotate(*camera, Vec3(30, 90, 0), 0.5f));
    host.Run_Frames(15);
    EXPECT_GT(camera->Position().y, 0);
    EXPECT_LT(fov, 60);
    host.Run_Frames(15);
    EXPECT_EQ(fov, 40);
    EXPECT_EQ(camera->Position(), Vec3(0, 5, -5));
    const Vec3 angles = camera->Euler_Angles();
    // Delta_Angle compares around the circle, so an angle read back a full turn away still counts
    // as equal.
    EXPECT_NEAR(engine::Delta_Angle(angles.x, 30), 0, 1e-2f);
    EXPECT_NEAR(engine::Delta_Angle(angles.y, 90), 0, 1e-2f);
    EXPECT_FALSE(move.Is_Active());
}

TEST_F(Tween_Fixture, Killing_A_Targets_Tweens_Reaches_Into_Sequences) {
    Object* other = engine::Create_Object("Other");
    auto sequence = Tweens::Sequence();
    sequence.Insert(0, Tweens::Move(*box, Vec3(1, 0, 0), 0.5f))
        .Insert(0, Tweens::Move(*other, Vec3(1, 0, 0), 0.5f))
        .Insert_Callback(0.5f, Note("callback"));
    Tweens::Scale(*box, 3.0f, 0.5f);
    host.Run_Frames(10);
    const Vec3 box_at = box->Position();
    // The two are the move inside the sequence and the free scale tween. The sequence itself and
    // the other object's move are not counted and go on.
    EXPECT_EQ(Tweens::Kill_All_Of(*box), 2);
    host.Run_Frames(30);
    EXPECT_EQ(box->Position(), box_at);
    EXPECT_EQ(other->Position(), Vec3(1, 0, 0));
    // The callback still comes at 0.5 s, so killing a member does not shorten the sequence or
    // shift what follows.
    EXPECT_EQ(log, std::vector<std::string>{"callback@30"});
}

TEST_F(Tween_Fixture, Destroyed_Targets_Stop_Their_Tweens_Quietly) {
    Object* doomed = engine::Create_Object("Doomed");
    Object* holder = engine::Create_Object("Holder");
    auto* part = holder->Add_Component<Part>();
    float value = 0;
    Tween move = Tweens::Move(*doomed, Vec3(5), 1.0f).On_Complete(Note("move done"));
    // A tween made from two functions has no object of its own to watch. Set_Target ties it to the
    // component, so that it stops when the component is destroyed.
    Tween generic = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).Set_Target(*part);
    auto sequence = Tweens::Sequence();
    sequence.Insert(0, Tweens::Punch_Scale(*doomed, Vec3(1), 1.0f)).Insert_Callback(0.5f, Note("callback"));
    host.Run_Frames(10);
    engine::Destroy(doomed);
    engine::Destroy(part);
    host.Run_Frames(1);
    EXPECT_FALSE(move.Is_Active());
    EXPECT_FALSE(generic.Is_Active());
    // Even a request to complete must not call "move done" once the target is gone. The log at the
    // end would show it.
    move.Kill(true);
    host.Run_Frames(60);
    EXPECT_EQ(log, std::vector<std::string>{"callback@30"});  // the sequence itself goes on
}

TEST_F(Tween_Fixture, A_Tweened_Object_Keeps_Its_Components_As_They_Were) {
    box->Add_Component<Part>();
    Tweens::Move(*box, Vec3(1), 0.5f);
    Tweens::Sequence().Append(Tweens::Scale(*box, 2.0f, 0.5f));
    host.Run_Frames(10);
    // Tweening must not add a helper component to the object, as code that walks the components
    // would then find one it did not put there.
    ASSERT_EQ(box->Component_Count(), 1);
    EXPECT_NE(dynamic_cast<Part*>(box->Component_At(0)), nullptr);
}

TEST_F(Tween_Fixture, A_Tween_On_A_Destroyed_Object_Stays_Stopped_When_A_New_Object_Takes_Its_Place) {
    Object* doomed = engine::Create_Object("Doomed");
    Tween move = Tweens::Move(*doomed, Vec3(5), 1.0f);
    engine::Destroy(doomed);
    host.Run_Frames(1);
    Object* next = engine::Create_Object("Next");  // may reuse the gone object's memory and slot
    host.Run_Frames(30);
    EXPECT_FALSE(move.Is_Active());
    // If the tween knew its target by address or slot alone, it would now be pulling the new
    // object towards (5, 5, 5).
    EXPECT_EQ(next->Position(), Vec3(0));
}

// The engine's first tween takes slot 0, the empty handle's index; the next one takes the ended one's slot.
TEST_F(Tween_Fixture, Ended_And_Empty_Handles_Leave_The_Tween_In_Their_Slot_Alone) {
    Tween ended = Tweens::Move(*box, Vec3(1, 0, 0), 0.1f).On_Complete(Note("ended"));
    host.Run_Frames(10);
    ASSERT_FALSE(ended.Is_Active());
    Tween now = Tweens::Move(*box, Vec3(0, 5, 0), 0.5f).On_Complete(Note("now"));
    ASSERT_EQ(now.Id().Index, ended.Id().Index) << "the slot is reused, or this test shows nothing";
    // Both handles carry the index of the tween now running, so the index alone cannot tell them
    // apart from its real handle.
    for (Tween handle : {ended, Tween{}}) {
        // Each call would leave a trace if it reached the running tween: the delay or the loops
        // would move its end, the callback would log "stale", and the kill would stop it.
        handle.Set_Delay(1).Set_Loops(3).On_Complete(Note("stale")).Kill(true);
        handle.Kill();
        EXPECT_FALSE(handle.Is_Active());
        EXPECT_EQ(handle.Duration(), 0);
    }
    EXPECT_TRUE(now.Is_Active());
    host.Run_Frames(40);
    EXPECT_EQ(box->Position(), Vec3(0, 5, 0));
    // The first move ends after 0.1 s, at frame 6. The second starts at frame 10 and takes 30
    // frames, so its end at frame 40 shows that it was not delayed.
    EXPECT_EQ(log, (std::vector<std::string>{"ended@6", "now@40"}));
}

TEST_F(Tween_Fixture, Callbacks_May_Start_And_Kill_Tweens) {
    Tween second;
    // The callback runs while the engine is updating tweens, so both starting and killing have to
    // work in the middle of that pass.
    Tweens::Move(*box, Vec3(1, 0, 0), 0.25f).On_Complete([&] {
        second = Tweens::Move(*box, Vec3(1, 1, 0), 0.25f).On_Complete(Note("second"));
        Tweens::Kill_All_Of(*box);  // kills the new one; the finishing one is already complete
    });
    host.Run_Frames(60);
    EXPECT_FALSE(second.Is_Active());
    EXPECT_TRUE(log.empty());
    // The second move would have taken y to 1. It was killed before its first step, so the box
    // stays at the end of the first move.
    EXPECT_EQ(box->Position(), Vec3(1, 0, 0));
    EXPECT_EQ(Tweens::Active_Count(), 0);
}

TEST_F(Tween_Fixture, Sequences_Refuse_Running_Tweens_And_Keep_Them_Running) {
    Tween running = Tweens::Move(*box, Vec3(1, 0, 0), 0.5f);
    host.Run_Frames(1);
    auto sequence = Tweens::Sequence();
    // The running tween and the empty handle are both turned down without breaking the chain, so
    // only the interval of 0.1 s adds to the length.
    sequence.Append(running).Append(Tween{}).Append_Interval(0.1f);
    EXPECT_NEAR(sequence.Duration(), 0.1f, 1e-6f);
    host.Run_Frames(30);
    // With the first frame, 31 frames have run, enough for the 0.5 s move, so the refused tween
    // kept its own course.
    EXPECT_EQ(box->Position(), Vec3(1, 0, 0));
}

TEST(Tween_Engines, Tweens_Of_A_Gone_Engine_Are_Dropped_And_The_Next_Engine_Runs_Its_Own) {
    {
        engine::Engine first;
        first.Set_Content(std::make_shared<engine::Memory_Content>());
        Tweens::Move(*engine::Create_Object("A"), Vec3(1), 10.0f);
        // The first engine goes away at the end of this block with a move of 10 s barely begun.
        EXPECT_EQ(Tweens::Active_Count(), 1);
    }
    engine::Engine second;
    second.Set_Content(std::make_shared<engine::Memory_Content>());
    engine::Headless_Host host(second, 60);
    Object* b = engine::Create_Object("B");
    Tweens::Move(*b, Vec3(2), 0.5f);
    // A count of 1 and not 2 shows that the tween of the first engine was not carried over.
    EXPECT_EQ(Tweens::Active_Count(), 1);
    host.Run_Frames(30);
    EXPECT_EQ(b->Position(), Vec3(2));
}

}  // namespace
