// The shipped giant on its own: its rig, its ragdoll and its feet's contacts, with real physics.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/host/app_start.h"
#include "engine/physics/physics.h"
#include "game/camera/camera_control.h"
#include "game/levels/level_control.h"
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
    engine::Object* Foot(int index) const { return character->Foot_List[static_cast<size_t>(index)]; }
    // One step: press, hold for `hold` seconds, release and wait for the landing.
    void Step(float hold) {
        player->On_Pointer_Down({});
        Frames(static_cast<int>(hold * 60));
        player->On_Pointer_Up({});
        Frames(20);
    }
    // A flat block of the finish row on the ground at z, under both feet's lines.
    Finish_Block* Add_Block(const std::string& name, float z, int multiply) {
        engine::Object* o = engine::Create_Object(name, level);
        o->Set_Position({0, 0, z});
        auto* box = o->Add_Component<engine::Box_Collider>();
        box->Size = {0.6f, 0.1f, 0.3f};
        box->Center = {0, 0.05f, 0};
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

}  // namespace
