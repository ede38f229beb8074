// The shipped giant on its own: its rig, its ragdoll and its feet's contacts, with real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/host/app_start.h"
#include "engine/physics/physics.h"
#include "game/camera/camera_control.h"
#include "game/levels/level_control.h"
#include "game/player/crush_object.h"
#include "tests/game/player/play_fixture.h"

namespace {

// The giant prefab under a level controller, the camera rig of the game scene, play's calls recorded.
struct Giant_Fixture {
    engine::Engine engine;
    std::unique_ptr<engine::Headless_Host> host;
    Recorded_Play_Calls calls;
    engine::Object* level = nullptr;
    engine::Object* giant = nullptr;
    Player_Control* player = nullptr;
    Character_Control* character = nullptr;
    std::vector<std::string> outcomes;

    Giant_Fixture() {
        host = std::make_unique<engine::Headless_Host>(engine, 60);
        engine.Set_Content(std::make_shared<engine::Directory_Content>(engine::Default_Content_Dir()));
        engine::Install_Modules(engine);
        engine::Install_Physics(engine);
        std::string error;
        EXPECT_TRUE(engine.Load_Manifest(&error)) << error;
        Play_Calls::Install(&calls);
        Main_Game_Control::Start_Game_Override = [] {};
        engine.New_Runtime_Scene("Giant_Check");
        engine::Create_Object("Main")->Add_Component<Main_Game_Control>();
        engine::Object* rig = engine.Instantiate("Camera_Rig", nullptr, &error);
        EXPECT_NE(rig, nullptr) << error;
        Zorv::Camera_Control = rig->Get_Component<Camera_Control>();
        level = engine::Create_Object("Level_Control");
        Zorv::Level_Control = level->Add_Component<Level_Control>();
        giant = engine.Instantiate("Giant", level, &error);
        EXPECT_NE(giant, nullptr) << error;
        character = giant->Get_Component<Character_Control>();
        player = level->Add_Component<Player_Control>();
        player->Character_Control = character;
        player->Camera_Target = character->Camera_Target;
        Zorv::Player_Control = player;
        player->Init_Player([this] { outcomes.push_back("completed"); }, [this] { outcomes.push_back("failed"); });
        Zorv::Camera_Control->Set_Game_Camera();
        Frames(2);
        calls.Log.clear();
    }
    ~Giant_Fixture() {
        Play_Calls::Install(nullptr);
        Main_Game_Control::Start_Game_Override = {};
        Zorv::Player_Control = nullptr;
        Zorv::Level_Control = nullptr;
        Zorv::Camera_Control = nullptr;
    }

    void Frames(int n) { host->Run_Frames(n); }
    std::vector<engine::Vec3> Body_Positions() const {
        std::vector<engine::Vec3> out;
        for (auto* body : character->Ragdoll_Bodies) out.push_back(body->Owner().Position());
        return out;
    }
    // How far the ragdoll's bodies have come from `before`: the most any of them moved.
    float Moved_Since(const std::vector<engine::Vec3>& before) const {
        const auto now = Body_Positions();
        float most = 0;
        for (size_t i = 0; i < now.size(); ++i) most = std::max(most, glm::distance(now[i], before[i]));
        return most;
    }
    engine::Object* Foot(int index) const { return character->Foot_List[static_cast<size_t>(index)]; }
    // One step: press, hold for `hold` seconds, release and wait for the landing.
    void Step(float hold) {
        player->On_Pointer_Down({});
        Frames(static_cast<int>(hold * 60));
        player->On_Pointer_Up({});
        Frames(20);
    }
    // A crushable box of `size` standing on the ground at `at`.
    Crush_Object* Add_Prop(const std::string& name, engine::Vec3 at, engine::Vec3 size) {
        engine::Object* o = engine::Create_Object(name, level);
        o->Set_Position(at);
        auto* box = o->Add_Component<engine::Box_Collider>();
        box->Set_Size(size);
        box->Set_Center({0, size.y / 2, 0});
        return o->Add_Component<Crush_Object>();
    }
    // A flat block of the finish row on the ground at z, under both feet's lines.
    Finish_Block* Add_Block(const std::string& name, float z, int multiply) {
        engine::Object* o = engine::Create_Object(name, level);
        o->Set_Position({0, 0, z});
        auto* box = o->Add_Component<engine::Box_Collider>();
        box->Set_Size({0.6f, 0.1f, 0.3f});
        box->Set_Center({0, 0.05f, 0});
        auto* block = o->Add_Component<Finish_Block>();
        block->Multiply = multiply;
        block->Finish_On_Step = false;
        return block;
    }
};

TEST(Giant_Feet, A_Foot_Standing_On_A_Block_Does_Not_Touch_It_Again_At_The_Next_Release) {
    Giant_Fixture giant;
    giant.Add_Block("Block_x2", 0.9f, 2);
    giant.Add_Block("Block_x3", 1.2f, 3);
    giant.Step(0.75f);  // the right foot lands on the first block, its toe on the second
    ASSERT_NEAR(giant.Foot(1)->Position().z, 0.9f, 0.05f);
    const int words = giant.calls.Count("word");
    ASSERT_GE(words, 1);
    giant.Step(0.3f);  // the left foot steps; the right one stands on the blocks through the release
    EXPECT_EQ(giant.calls.Count("word"), words);
    EXPECT_EQ(giant.calls.Count("sound Sprinkle_02"), 1);  // the nearer block, once
}

TEST(Giant_Feet, A_Foot_Carried_Into_A_Tall_Prop_Crushes_It_Where_It_Comes_Down) {
    struct Case {
        float hold;  // seconds: how far into the prop the foot was carried before the release
        float z, height;
        bool crushed;
    };
    // A prop taller than the foot rises on its way there (0.35 per unit forward): the foot enters its side.
    // Held past 0.8 s the foot hovers at its full reach, 1.0 ahead and 0.44 up, until the release.
    for (auto c : {Case{0.2f, 0.62f, 0.5f, false}, Case{0.5f, 0.62f, 0.5f, true}, Case{0.6f, 0.62f, 0.5f, true},
                   Case{1.2f, 1.0f, 0.7f, true}}) {
        Giant_Fixture giant;
        auto* crush = giant.Add_Prop("Castle", {0.08f, 0, c.z}, {0.5f, c.height, 0.3f});
        giant.Step(c.hold);
        EXPECT_EQ(crush->Crushed, c.crushed) << c.hold << " s";
        giant.player->On_Pointer_Up({});  // a release after the landing comes down through nothing new
        giant.Frames(5);
        EXPECT_EQ(giant.calls.Count("word"), c.crushed ? 1 : 0) << c.hold << " s";
    }
}

// Poses of the walk: level feet, a step under way, hovering at full reach, landed a stride apart.
struct Walk_Pose {
    const char* name;
    float hold;    // seconds the press is held
    bool release;  // released and landed
};
const Walk_Pose Walk_Poses[] = {
    {"standing", 0, false},
    {"a step under way", 0.3f, false},
    {"hovering at full reach", 1.0f, false},
    {"landed a stride apart", 1.0f, true},
    {"a short step landed", 0.25f, true},
};

void Take_Pose(Giant_Fixture& giant, const Walk_Pose& pose) {
    if (pose.hold > 0) {
        giant.Step(0.8f);  // the right foot ahead, so the left one takes a whole stride
        giant.player->On_Pointer_Down({});
        giant.Frames(static_cast<int>(pose.hold * 60));
        if (pose.release) {
            giant.player->On_Pointer_Up({});
            giant.Frames(20);
        }
    }
}

// The parts of one body do not push each other apart: without gravity a ragdoll stays as it was posed.
TEST(Giant_Ragdoll, Without_Gravity_It_Stays_In_The_Pose_Of_The_Walk) {
    for (const auto& pose : Walk_Poses) {
        Giant_Fixture giant;
        Take_Pose(giant, pose);
        engine::Physics_World().Gravity = {0, 0, 0};
        const auto before = giant.Body_Positions();
        giant.character->Enable_Ragdoll();
        giant.Frames(30);
        EXPECT_LT(giant.Moved_Since(before), 0.002f) << pose.name;
    }
}

// A fall starts from the pose it was in: no part rises, even with the feet standing in crushed props.
TEST(Giant_Ragdoll, It_Falls_Without_Rising_Even_Over_Crushed_Props) {
    for (bool over_props : {false, true}) {
        Giant_Fixture giant;
        Take_Pose(giant, Walk_Poses[3]);
        if (over_props) {
            for (int foot = 0; foot < 2; ++foot) {
                const engine::Vec3 at = giant.Foot(foot)->Position();
                giant.Add_Prop("Crushed_Car", {at.x, 0, at.z}, {0.3f, 0.3f, 0.5f})->Crushed = true;
            }
            giant.Frames(1);
        }
        const auto before = giant.Body_Positions();
        giant.character->Enable_Ragdoll();
        float highest_rise = 0;
        for (int frame = 0; frame < 40; ++frame) {
            giant.Frames(1);
            const auto now = giant.Body_Positions();
            for (size_t i = 0; i < now.size(); ++i) highest_rise = std::max(highest_rise, now[i].y - before[i].y);
        }
        EXPECT_LT(highest_rise, 0.01f) << (over_props ? "over crushed props" : "on the bare ground");
        EXPECT_LT(giant.character->Pelvis->Position().y, before[0].y - 0.2f) << "the pelvis has come down";
    }
}

// The pose of every body about the pelvis, for comparing two giants.
std::vector<engine::Vec3> Pose_About_Pelvis(const Giant_Fixture& giant) {
    std::vector<engine::Vec3> out;
    const engine::Vec3 pelvis = giant.character->Pelvis->Position();
    for (auto* body : giant.character->Ragdoll_Bodies) {
        out.push_back(body->Owner().Position() - pelvis);
        out.push_back(body->Owner().Rotation() * engine::Vec3(0, 1, 0));
    }
    return out;
}

// A revive after a fall gives back the walking giant exactly as a level starts it, a metre before the mine.
TEST(Giant_Ragdoll, A_Revive_Stands_The_Giant_As_At_A_Level_Start_Before_The_Hazard) {
    Giant_Fixture fresh;
    Giant_Fixture giant;
    auto* hazard = giant.Add_Prop("Mine", {0, 0, 0.8f}, {0.22f, 0.08f, 0.22f});
    hazard->Fail = hazard->Ragdoll = true;
    giant.Step(0.7f);  // the right foot comes down on the mine
    ASSERT_EQ(giant.outcomes, std::vector<std::string>{"failed"});
    ASSERT_TRUE(giant.character->Ragdoll);
    giant.Frames(90);  // lying

    giant.player->Revive_Player();
    giant.Frames(2);  // as many frames as the fresh giant has stood
    EXPECT_FALSE(giant.character->Ragdoll);
    const float z = 0.8f - 1.0f;  // the left foot stood at 0, less than a metre before the mine
    EXPECT_EQ(giant.Foot(0)->Position(), engine::Vec3(-0.08f, 0.09f, z));
    EXPECT_EQ(giant.Foot(1)->Position(), engine::Vec3(0.08f, 0.09f, z));
    EXPECT_EQ(giant.character->Pelvis->Position(), engine::Vec3(0, 0.98f, z));
    EXPECT_EQ(giant.character->Camera_Target->Position(), engine::Vec3(0, 0.98f, z));
    EXPECT_EQ(giant.character->Foot_State, Character_Control::e_Foot_State::Wait);
    const auto revived = Pose_About_Pelvis(giant), started = Pose_About_Pelvis(fresh);
    for (size_t i = 0; i < revived.size(); ++i)
        EXPECT_LT(glm::distance(revived[i], started[i]), 1e-4f) << giant.character->Ragdoll_Bodies[i / 2]->Owner().Name;

    giant.Step(0.5f);  // the first stride does not meet the mine again
    EXPECT_EQ(giant.outcomes, std::vector<std::string>{"failed"});
    EXPECT_NEAR(giant.Foot(1)->Position().z, z + 0.625f, 0.03f);
}

// The shoe stays level with the ground whatever the shin does: a foot lands sole-flat.
TEST(Giant_Feet, Land_Sole_Flat) {
    for (const auto& pose : Walk_Poses) {
        Giant_Fixture giant;
        Take_Pose(giant, pose);
        for (const char* ankle : {"Pelvis/Thigh_L/Shin_L/Ankle_L", "Pelvis/Thigh_R/Shin_R/Ankle_R"}) {
            engine::Object* found = giant.giant->Find(ankle);
            ASSERT_NE(found, nullptr) << ankle;
            const engine::Vec3 up = found->Rotation() * engine::Vec3(0, 1, 0);
            const engine::Vec3 forward = found->Rotation() * engine::Vec3(0, 0, 1);
            EXPECT_GT(up.y, std::cos(glm::radians(2.0f))) << pose.name << ": " << ankle;
            EXPECT_GT(forward.z, std::cos(glm::radians(2.0f))) << pose.name << ": " << ankle;
        }
    }
}

}  // namespace
