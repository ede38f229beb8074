/*
 * Checks that the main game controller is reachable under both static names and makes delayed and
 * next-frame calls at the right time. The fixture loads a one-object game scene from memory and
 * swaps the start of the game for a counter. Nothing advances until a Headless_Host runs frames;
 * several hosts may drive the same engine in turn, since the waiting calls belong to the game and
 * not to the host.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"

namespace {

// A game scene with only the main game controller; the flow is replaced by a counter.
struct Registry_Fixture : ::testing::Test {
    engine::Engine engine;
    std::shared_ptr<engine::Memory_Content> content = std::make_shared<engine::Memory_Content>();
    int started = 0;

    void SetUp() override {
        engine.Set_Content(content);
        content->Put("manifest.json", R"({"scenes": {"Game": "game.json", "Level": "level.json"}})");
        content->Put("game.json", R"({"objects": [{"name": "Main", "components": [{"type": "Main_Game_Control"}]}]})");
        content->Put("level.json", R"({"objects": [{"name": "Level_Thing", "components": [{"type": "Settings"}]}]})");
        ASSERT_TRUE(engine.Load_Manifest());
        // Set before the scene loads, so the real start cannot run. The override is static and
        // captures this fixture, so TearDown has to clear it.
        Main_Game_Control::Start_Game_Override = [this] { ++started; };
        ASSERT_NE(engine.Load_Scene("Game"), nullptr);
    }
    void TearDown() override { Main_Game_Control::Start_Game_Override = {}; }
};

TEST_F(Registry_Fixture, Both_Names_Hold_One_Controller_And_No_Level_Is_Linked) {
    ASSERT_NE(Zorv::MGC, nullptr);
    EXPECT_EQ(Zorv::MGC, Zorv::Main_Game_Control);
    EXPECT_EQ(Zorv::Level_Control, nullptr);
    EXPECT_EQ(Zorv::Player_Control, nullptr);
    EXPECT_EQ(started, 0);  // before its first frame, not when created
    engine::Headless_Host(engine).Run_Frames(1);
    EXPECT_EQ(started, 1);
}

TEST_F(Registry_Fixture, A_Zero_Second_Delay_Runs_Only_When_Resumed) {
    int calls = 0;
    Zorv::MGC->Call_Delay([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    engine::Headless_Host(engine).Run_Frames(1);
    EXPECT_EQ(calls, 1);
    // Five more frames show that the call is made once and not repeated.
    engine::Headless_Host(engine).Run_Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(Registry_Fixture, Next_Frame_Waits_For_A_Physics_Step_Not_A_Rendered_Frame) {
    engine::Headless_Host fast(engine, 240);  // about five frames to a physics step
    fast.Run_Frames(1);
    const long long steps = engine.Clock().physics_steps;
    long long ran_after = -1;
    Zorv::MGC->Call_Next_Frame([&] { ran_after = engine.Clock().physics_steps; });
    // While the step count stands still, the call must still be waiting. The frame that ends the
    // loop has to run one step and the call with it.
    while (engine.Clock().physics_steps == steps) {
        EXPECT_EQ(ran_after, -1);
        fast.Run_Frames(1);
    }
    EXPECT_EQ(ran_after, steps + 1);
}

TEST_F(Registry_Fixture, A_Call_Asked_For_By_A_Level_Object_Outlives_Its_Scene) {
    engine::Headless_Host host(engine);
    engine::Scene* level = engine.Load_Scene("Level");
    ASSERT_NE(level, nullptr);
    int calls = 0;
    // What a level object does: ask the main game controller, which lives as long as the game.
    Zorv::MGC->Call_Delay([&] { ++calls; }, 1.5f);
    engine.Unload_Scene_Async(level);
    host.Run_Frames(2);
    EXPECT_TRUE(engine.Scenes().size() == 1);
    host.Run_Seconds(1.5);
    EXPECT_EQ(calls, 1);
}

}  // namespace
