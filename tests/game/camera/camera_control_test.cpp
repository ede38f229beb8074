/*
 * Runs the camera controller and its follow rig on a headless engine and checks where the view
 * ends up frame by frame. Each test builds a fresh Rig_Fixture, calls Camera_Control or
 * Game_Camera_Control as the game would, steps the host, and then reads world positions through
 * View() and Rig(). Choices take effect only when frames run, so a Run_Frames call stands between
 * a request and its check. The fixture also publishes its controller in the global
 * Zorv::Camera_Control, so only one fixture may be alive at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "engine/render/components.h"
#include "game/camera/camera_control.h"
#include "game/camera/game_camera_control.h"
#include "game/core/zorv.h"

namespace {

// The camera rig of the game scene: the view, a follow rig with three game poses and a home pose.
struct Rig_Fixture {
    // The engine is declared before the host because members are built in this order and the
    // host's constructor takes a reference to the engine.
    engine::Engine engine;
    engine::Headless_Host host;
    Camera_Control* cameras = nullptr;
    Game_Camera_Control* rig = nullptr;
    engine::Object* target = nullptr;

    explicit Rig_Fixture(double fps = 60) : host(engine, fps) {
        engine::Object* root = engine::Create_Object("Camera_Rig");
        auto* view = engine::Create_Object("Main_Camera", root)->Add_Component<engine::Camera>();
        engine::Object* follow = engine::Create_Object("Follow_Rig", root);
        rig = follow->Add_Component<Game_Camera_Control>();
        cameras = root->Add_Component<Camera_Control>();
        cameras->Camera = view;
        for (int i = 0; i < 3; ++i) {
            engine::Object* pose = engine::Create_Object("Game_Pose_" + std::to_string(i), follow);
            // Poses differ in both place and pitch: pose 2 stands at x 2 with a pitch of 32
            // degrees. A test can therefore tell which pose was copied from either value.
            pose->Set_Local_Position(engine::Vec3(i, 3, -3));
            pose->Set_Local_Euler_Angles({30.0f + i, 0, 0});
            cameras->Game_Cameras.push_back(pose->Add_Component<engine::Camera>());
        }
        cameras->Game_Camera = cameras->Game_Cameras[0];
        engine::Object* home = engine::Create_Object("Home_Pose", follow);
        home->Set_Local_Position(engine::Vec3(0, 2, 4));
        cameras->Home_Camera = home->Add_Component<engine::Camera>();
        cameras->Game_Camera_Control = rig;
        target = engine::Create_Object("Camera_Target");
        Zorv::Camera_Control = cameras;
    }
    // Clears the global before the engine member goes, so code running in a later fixture can't
    // reach a controller of this one. Tests that loop over cases build several fixtures in turn.
    ~Rig_Fixture() { Zorv::Camera_Control = nullptr; }

    // The position of the camera object itself. A kick is held apart in View_Offset and does not
    // show here.
    engine::Vec3 View() const { return cameras->Camera->Owner().Position(); }
    engine::Vec3 Rig() const { return rig->Owner().Position(); }
};

TEST(Camera_Control, A_Level_Camera_Is_Copied_From_The_Next_Set_Game_Camera) {
    Rig_Fixture f;
    f.host.Run_Frames(1);
    EXPECT_EQ(f.View(), engine::Vec3(0));  // nothing to copy yet: the authored pose stays
    // Choosing a level camera only changes which pose is the game camera. Target_Cam stays null,
    // so the view is not moved until Set_Game_Camera asks for it.
    f.cameras->Set_Level_Game_Camera(2);
    f.host.Run_Frames(1);
    EXPECT_EQ(f.cameras->Target_Cam, nullptr);
    f.cameras->Set_Game_Camera();
    f.host.Run_Frames(1);
    EXPECT_EQ(f.View(), f.cameras->Game_Cameras[2]->Owner().Position());
    EXPECT_EQ(f.cameras->Camera->Owner().Rotation(), f.cameras->Game_Cameras[2]->Owner().Rotation());
    f.cameras->Set_Home_Camera();
    f.host.Run_Frames(1);
    // The rig and its parent stand at the origin without a target, so the home pose's local
    // position is also its world position.
    EXPECT_EQ(f.View(), engine::Vec3(0, 2, 4));
}

TEST(Camera_Control, A_Camera_Choice_Outside_The_Poses_Keeps_The_Current_One) {
    Rig_Fixture f;
    // The valid choices are 0 to 2. For 7 the controller has to keep pose 0, which the fixture
    // set.
    f.cameras->Set_Level_Game_Camera(7);
    EXPECT_EQ(f.cameras->Game_Camera, f.cameras->Game_Cameras[0]);
}

TEST(Camera_Control, Shakes_Last_Their_Duration_Over_The_Decrease_Factor_And_Start_Over) {
    struct Case {
        float decrease_factor;
        bool second_shake_at_a_tenth;
        double expected_seconds;
    };
    // The base length is 0.2 s, divided by the factor: 0.2 / 2 gives 0.1 s. In the third case the
    // second shake comes at frame 6, 0.1 s in, and starts a full 0.2 s again, so the total is 0.3
    // s. If durations were added up, it would be 0.4 s.
    for (auto c : {Case{1, false, 0.2}, Case{2, false, 0.1}, Case{1, true, 0.3}}) {
        Rig_Fixture f;
        f.cameras->decreaseFactor = c.decrease_factor;
        f.cameras->Set_Game_Camera();
        f.host.Run_Frames(1);
        const engine::Vec3 still = f.View();
        f.cameras->Camera_Shake();
        int shaken = 0;
        for (int frame = 0; frame < 60; ++frame) {
            if (c.second_shake_at_a_tenth && frame == 6) f.cameras->Camera_Shake();
            f.host.Run_Frames(1);
            const float off = glm::length(f.View() - still);
            // The small extra allows for float rounding when the two positions are subtracted.
            EXPECT_LE(off, 0.05f + 1e-5f);
            if (off > 0) ++shaken;
        }
        // Shaken frames are counted and turned into seconds, so 0.2 s is 12 frames, with a
        // tolerance of a frame and a half.
        EXPECT_NEAR(shaken / 60.0, c.expected_seconds, 1.5 / 60) << c.decrease_factor;
        // A quaternion and its negative are the same rotation, hence the absolute value: equal
        // rotations give 1 whichever sign was stored.
        const float same =
            std::abs(glm::dot(f.cameras->Camera->Owner().Rotation(), f.cameras->Game_Camera->Owner().Rotation()));
        EXPECT_NEAR(same, 1, 1e-5) << "the rotation never shakes";
        EXPECT_EQ(f.cameras->shakeDuration, 0);
    }
}

// A kick jolts only what is drawn: the camera object stays on its pose, and a failure's shake ends the
// kick, so then only the shake moves the view, for its 0.2 s.
TEST(Camera_Control, A_Kick_Moves_Only_The_Drawn_View_And_A_Shake_Ends_It) {
    Rig_Fixture f;
    f.cameras->Set_Game_Camera();
    f.host.Run_Frames(1);
    const engine::Vec3 pose = f.cameras->Game_Camera->Owner().Position();
    f.cameras->Kick(0.05f);
    float drawn = 0;
    for (int frame = 0; frame < 6; ++frame) {
        f.host.Run_Frames(1);
        EXPECT_EQ(f.View(), pose) << frame;
        drawn = std::max(drawn, glm::length(f.cameras->Camera->View_Offset));
    }
    EXPECT_GT(drawn, 0.01f) << "the kick shows";
    f.cameras->Camera_Shake();
    int shaken = 0;
    for (int frame = 0; frame < 60; ++frame) {
        f.host.Run_Frames(1);
        EXPECT_EQ(f.cameras->Camera->View_Offset, engine::Vec3(0)) << frame;
        // Adds one for each frame in which the camera object is off its pose, so about 12 are
        // expected for 0.2 s.
        shaken += f.View() != pose;
    }
    EXPECT_NEAR(shaken / 60.0, 0.2, 1.5 / 60);
}

TEST(Game_Camera_Control, A_Jump_Of_One_Is_Nine_Tenths_Covered_In_About_Four_Tenths_Of_A_Second) {
    // Both frame rates must give the same timing, so the smoothing may not depend on the length of
    // a step.
    for (double fps : {30.0, 60.0}) {
        Rig_Fixture f(fps);
        f.rig->Set_Target(f.target);
        f.target->Set_Position({0, 1.5f, 1});
        // Stays negative if the rig never gets to 0.9, which then fails the timing check below.
        double covered_at = -1;
        float farthest = 0;
        for (int frame = 1; frame <= fps * 3; ++frame) {
            f.host.Run_Frames(1);
            farthest = std::max(farthest, f.Rig().z);
            EXPECT_EQ(f.Rig().y, 0) << fps;  // pinned to the ground, whatever the target's height
            // Keeps the first frame only. At 60 frames a second, 0.4 s is frame 24, and the
            // tolerance of 0.05 s is three frames; at 30 it is frame 12.
            if (covered_at < 0 && f.Rig().z >= 0.9f) covered_at = frame / fps;
        }
        EXPECT_NEAR(covered_at, 0.4, 0.05) << fps;
        EXPECT_LE(farthest, 1.0f) << fps;  // never past the target
        EXPECT_NEAR(f.Rig().z, 1.0f, 1e-3) << fps;
    }
}

TEST(Game_Camera_Control, Stop_Follow_Holds_The_Rig_And_A_Gone_Target_Counts_As_None) {
    Rig_Fixture f;
    f.cameras->Game_Camera_Control->Set_Target(f.target);
    f.target->Set_Position({0, 0, 2});
    f.host.Run_Frames(10);
    f.cameras->Stop_Follow();
    const engine::Vec3 held = f.Rig();
    f.host.Run_Frames(30);
    EXPECT_EQ(f.Rig(), held);

    // A target in a level scene that is unloaded: the rig stays where it is.
    auto content = std::make_shared<engine::Memory_Content>();
    content->Put("manifest.json", R"({"scenes": {"Level": "level.json"}})");
    content->Put("level.json", R"({"objects": [{"name": "Camera_Target", "position": [0, 1, 6]}]})");
    f.engine.Set_Content(content);
    ASSERT_TRUE(f.engine.Load_Manifest());
    engine::Scene* level = f.engine.Load_Scene("Level");
    ASSERT_NE(level, nullptr);
    f.rig->Set_Target(level->Find("Camera_Target"));
    f.host.Run_Frames(3);
    const engine::Vec3 before = f.Rig();
    // The rig stood still after Stop_Follow, so moving on towards z 6 shows that setting a new
    // target starts following again.
    EXPECT_GT(before.z, held.z);
    f.engine.Unload_Scene_Async(level);
    f.host.Run_Frames(5);
    EXPECT_EQ(f.rig->Camera_Target, nullptr);
    // Taken after the unload rather than before it, because the rig may still move until the
    // target is really gone.
    const engine::Vec3 after = f.Rig();
    f.host.Run_Frames(5);
    EXPECT_EQ(f.Rig(), after);
}

// Something on the target, as the giant's pelvis has.
class Marker : public engine::Component {};

TEST(Game_Camera_Control, A_Target_Destroyed_On_Its_Own_Counts_As_None_And_The_Next_Is_Followed) {
    // Run with a bare object and with one carrying a component, since the rig has to notice the
    // loss in both cases.
    for (bool with_component : {false, true}) {
        Rig_Fixture f;
        if (with_component) f.target->Add_Component<Marker>();
        f.rig->Set_Target(f.target);
        f.target->Set_Position({0, 0, 2});
        f.host.Run_Frames(3);
        engine::Destroy(f.target);
        f.host.Run_Frames(2);
        EXPECT_EQ(f.rig->Camera_Target, nullptr) << with_component;
        const engine::Vec3 held = f.Rig();
        f.host.Run_Frames(5);
        EXPECT_EQ(f.Rig(), held) << with_component;

        // The next target set in the step the last one went: it may stand where that one stood.
        engine::Object* last = engine::Create_Object("Last");
        if (with_component) last->Add_Component<Marker>();
        f.rig->Set_Target(last);
        f.host.Run_Frames(1);
        engine::Destroy(last);
        // Removes the object at once, without a frame in between. The rig gets no update in which
        // to see the loss before the next target is created and set.
        f.engine.Flush_Destroyed();
        engine::Object* next = engine::Create_Object("Next");
        if (with_component) next->Add_Component<Marker>();
        next->Set_Position({0, 0, 8});
        f.rig->Set_Target(next);
        f.host.Run_Frames(10);
        EXPECT_EQ(f.rig->Camera_Target, next) << with_component;
        // The held position is at most about z 2, where the first target stood, so getting beyond
        // it means that the target at z 8 is being followed.
        EXPECT_GT(f.Rig().z, held.z) << with_component;
    }
}

}  // namespace
