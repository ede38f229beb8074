/*
 * Runs drop sections and the starter that chains them inside a headless engine, against a real
 * input control and game screen. A test describes its level as JSON, loads it over the game scene,
 * then starts a section directly or lets a starter do so. It taps by calling the button's handler
 * and moves time only by running host frames. Sections reach input and the start button through
 * the Zorv globals, so what one level leaves there is seen by the next. Scenes unload
 * asynchronously, which is why two frames run before the result is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/host/headless_host.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/drop_small_items.h"
#include "game/levels/game_control.h"
#include "game/levels/level_section.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "tests/game/game_fixture.h"

namespace {

// The game scene's pieces a section calls (input, game screen with its tap-to-start button), and a
// level scene loaded on top holding the sections a test describes.
struct Section_Fixture : Game_Fixture {
    // The scene loaded last. Each Load_Level replaces the pointer without unloading the scene it
    // pointed to, so a test that needs the older one must keep its own copy.
    engine::Scene* level = nullptr;
    int completions = 0;
    // Engine time of the latest completion. It means something only once completions has gone up,
    // as nothing sets it back to -1.
    double completed_at = -1;

    void SetUp() override {
        Game_Fixture::SetUp();
        New_Game(false);
        engine::Random_Seed(7);
        // Input starts disabled and the start button inactive, so finding either one on later is
        // the work of a section. The slash-separated strings are paths through the object tree and
        // must change along with the object names.
        nlohmann::json game = {
            {"objects",
             {Main_Object({{"UI_Control", "Canvas"},
                           {"Input_Control", "Input"},
                           {"Game_Control", "Game"},
                           {"Analytics_Control", "Game"}}),
              {{"name", "Input"}, {"components", {{{"type", "Input_Control"}, {"Input_Enabled", false}}}}},
              [] {
                  // Built in a lambda that is called on the spot, because the helper's object
                  // needs one more component before it goes into the list.
                  nlohmann::json game = Game_Control_Object("Game");
                  game["components"].push_back({{"type", "Analytics_Control"}});
                  return game;
              }(),
              {{"name", "Canvas"},
               {"components",
                {{{"type", "Canvas"}},
                 {{"type", "Rect_Transform"}},
                 {{"type", "UI_Control"}, {"Game_Screen", "Canvas/Game_Screen"}}}},
               {"children",
                {{{"name", "Game_Screen"},
                  {"components",
                   {{{"type", "Rect_Transform"}},
                    {{"type", "Game_Screen"}, {"Tap_To_Start_Button", "Canvas/Game_Screen/Tap_To_Start_Button"}}}},
                  {"children",
                   {{{"name", "Tap_To_Start_Button"},
                     {"active", false},
                     {"components", {{{"type", "Rect_Transform"}}}}}}}}}}}}}};
        content->Put("game.json", game.dump());
        // The two prefabs are turned about different axes, 45 degrees on y and 30 on x, so a test
        // can tell whose rotation an object has kept.
        content->Put("pebble.json", R"({"name": "Pebble", "rotation": [0, 45, 0]})");
        content->Put("shell.json", R"({"name": "Shell", "rotation": [30, 0, 0]})");
        content->Put("manifest.json", R"({"scenes": {"Game": "game.json", "Level": "level.json"},
                                         "prefabs": {"Pebble": "pebble.json", "Shell": "shell.json"}})");
        std::string error;
        ASSERT_TRUE(engine->Load_Manifest(&error)) << error;
        ASSERT_NE(engine->Load_Scene("Game", &error), nullptr) << error;
        host->Run_Frames(1);  // the clock's first frame is at 0; from here on frames move it
    }

    // Rewrites level.json on every call, so one scene name serves every layout and can be loaded
    // again while an earlier copy is still up. It has to return void because ASSERT_NE leaves the
    // function with a plain return.
    void Load_Level(const std::vector<nlohmann::json>& objects) {
        nlohmann::json scene = nlohmann::json::object();
        scene["objects"] = objects;
        content->Put("level.json", scene.dump());
        // The scene loaded here is no level the game plays: its Game_Control says so.
        Expect_Warning(
            "Game_Control: level scene \"Level\" cannot be played (it has no root object \"Level_Control\" "
            "with a Level_Control) and no level of the active list can; no level is started");
        std::string error;
        level = engine->Load_Scene("Level", &error);
        ASSERT_NE(level, nullptr) << error;
    }

    // The section's object stands 6 along z and is turned by 90 degrees, so a mix-up of world and
    // local space shows: an object left at the world's origin would have a local position 6 away,
    // far outside the 1.6 disc the tests allow.
    static nlohmann::json Drop(const std::string& name, int count, bool randomize, bool active = true,
                               nlohmann::json templates = {"Pebble", "Shell"}) {
        return {{"name", name},
                {"active", active},
                {"position", {0, 0, 6}},
                {"rotation", {0, 90, 0}},
                {"components",
                 {{{"type", "Drop_Small_Items"},
                   {"Drop_Object_List", templates},
                   {"Drop_Count", count},
                   {"Randomize_Rotation", randomize}}}}};
    }

    // Looks only in the level loaded last, and the name must be one of its objects. The reference
    // is good until that level is unloaded.
    Drop_Small_Items& Section(const std::string& name) const {
        return *level->Find(name)->Get_Component<Drop_Small_Items>();
    }
    // Callbacks from separate calls share the fixture's counters, so completions of two sections
    // add up in one number.
    engine::Callback<> Count_Completion() {
        return [this] {
            ++completions;
            completed_at = engine::Time();
        };
    }
    bool Input_On() const { return Zorv::Input_Control->Input_Enabled; }
    bool Start_Button_Up() const { return Zorv::UI_Control->Game_Screen->Tap_To_Start_Button->Active_Self(); }
    // Calls the click handler directly, with no pointer event involved, so it does not depend on
    // the button being visible.
    void Tap_Start() { Zorv::UI_Control->Game_Screen->Start_Button_Clicked(); }
};

// The first checks run before any frame does, so a section saved as active must already be hidden
// when the load returns. The child count then shows that objects are not created ahead of the
// section's start.
TEST_F(Section_Fixture, A_Section_Left_Active_Is_Hidden_From_The_Moment_The_Level_Loads) {
    Load_Level({Drop("Drop", 5, true), Drop("Hidden_Drop", 5, true, false)});
    EXPECT_FALSE(level->Find("Drop")->Active_Self());
    EXPECT_FALSE(level->Find("Hidden_Drop")->Active_Self());
    host->Run_Seconds(2);
    EXPECT_FALSE(level->Find("Drop")->Active_Self());
    EXPECT_FALSE(Start_Button_Up());
    EXPECT_EQ(level->Find("Drop")->Child_Count(), 0);
}

TEST_F(Section_Fixture, Each_Run_Creates_Exactly_Drop_Count_Hidden_Objects_Over_The_Disc) {
    for (int count : {0, 1, 20, 57}) {
        Load_Level({Drop("Drop", count, true)});
        auto& drop = Section("Drop");
        // A second run replaces the list but leaves the earlier children in place: for a count of
        // 20, Objects holds 20 again while the owner has 40 children.
        for (int run = 1; run <= 2; ++run) {
            drop.Init_Objects();
            ASSERT_EQ(static_cast<int>(drop.Objects.size()), count) << count << " run " << run;
            EXPECT_EQ(drop.Owner().Child_Count(), count * run) << count;
            for (engine::Object* o : drop.Objects) {
                EXPECT_EQ(o->Parent(), &drop.Owner());
                EXPECT_FALSE(o->Active_Self());
                const engine::Vec3 p = o->Local_Position();
                EXPECT_LE(std::abs(p.x), 1.6f);
                EXPECT_LE(std::abs(p.z), 1.6f);
                // The limits on each axis alone would accept the corners of a square. A point at x
                // 1.5, z 1.5 passes both, but its 4.5 is more than the disc's 2.56. The small
                // extras here and below allow for float rounding.
                EXPECT_LE(p.x * p.x + p.z * p.z, 1.6f * 1.6f + 1e-4f);
                EXPECT_GE(p.y, 2.4f - 1e-5f);
                EXPECT_LE(p.y, 2.8f + 1e-5f);
            }
        }
        engine->Unload_Scene_Async(level);
        host->Run_Frames(2);
    }
}

TEST_F(Section_Fixture, Both_Templates_Are_Drawn_And_Rotation_Is_Kept_Unless_Randomized) {
    Load_Level({Drop("Kept", 40, false), Drop("Random", 40, true)});
    auto& kept = Section("Kept");
    kept.Init_Objects();
    int pebbles = 0, shells = 0;
    for (engine::Object* o : kept.Objects) {
        const engine::Vec3 euler = o->Local_Euler_Angles();
        // A match at position 0 means the name starts with Pebble, so anything added after the
        // prefab's name does no harm.
        if (o->Name.rfind("Pebble", 0) == 0) {
            ++pebbles;
            // The angle is local, so the owner's own 90 degree turn does not come into it.
            EXPECT_NEAR(euler.y, 45, 1e-3f);
        } else {
            ++shells;
            EXPECT_NEAR(euler.x, 30, 1e-3f);
        }
    }
    EXPECT_GT(pebbles, 0);
    EXPECT_GT(shells, 0);

    auto& random = Section("Random");
    random.Init_Objects();
    int turned = 0;
    for (engine::Object* o : random.Objects) {
        const engine::Vec3 euler = o->Local_Euler_Angles();
        // Adds one when neither angle is near a template's own. An unturned Pebble still has y at
        // 45 and an unturned Shell has x at 30, so each fails one half without the test asking
        // which template it came from.
        turned += std::abs(euler.y - 45) > 1 && std::abs(euler.x - 30) > 1;
    }
    // Not all 40 are required, since a random angle may land within a degree of a template's.
    EXPECT_GT(turned, 30);
}

// The count of 0 shows that the end depends on time since the tap and not on the objects: an empty
// section still waits for its tap and still takes its second.
TEST_F(Section_Fixture, The_Tap_Drops_Everything_Input_Goes_Off_And_The_Section_Ends_Once_A_Second_Later) {
    for (int count : {20, 0}) {
        completions = 0;
        Load_Level({Drop("Drop", count, true)});
        auto& drop = Section("Drop");
        drop.Start_Section(Count_Completion());
        EXPECT_TRUE(drop.Owner().Active_Self()) << count;
        EXPECT_TRUE(drop.Started_Section);
        EXPECT_TRUE(Input_On()) << count;
        EXPECT_TRUE(Start_Button_Up()) << count;
        ASSERT_EQ(static_cast<int>(drop.Objects.size()), count);
        host->Run_Seconds(3);  // waits for the tap as long as it takes
        EXPECT_EQ(completions, 0);

        const double tapped_at = engine::Time();
        Tap_Start();
        EXPECT_FALSE(Input_On()) << count;
        EXPECT_FALSE(Start_Button_Up());
        for (engine::Object* o : drop.Objects) EXPECT_TRUE(o->Active_Self());
        // Together the two runs bracket the end: nothing at 0.95 seconds, one completion by 1.05.
        host->Run_Seconds(0.95);
        EXPECT_EQ(completions, 0) << count;
        host->Run_Seconds(0.1);
        EXPECT_EQ(completions, 1) << count;
        // The callback runs on a frame, so it may come up to one frame late, a sixtieth of a
        // second here.
        EXPECT_NEAR(completed_at - tapped_at, 1.0, 1.0 / 60 + 1e-6) << count;
        EXPECT_FALSE(Input_On());
        EXPECT_TRUE(drop.Owner().Active_Self());
        host->Run_Seconds(2);
        EXPECT_EQ(completions, 1);
        engine->Unload_Scene_Async(level);
        host->Run_Frames(2);
        // The flag outlives the level. It must be off for the next pass, or the check after
        // Start_Section would not show that the section turned input on.
        Zorv::Input_Control->Input_Enabled = false;
    }
}

TEST_F(Section_Fixture, The_Start_Button_Goes_With_A_Level_Left_Before_The_Tap_But_Not_Another_Sections) {
    Load_Level({Drop("Drop", 2, true)});
    Section("Drop").Start_Section(Count_Completion());
    ASSERT_TRUE(Start_Button_Up());
    engine->Unload_Scene_Async(level);
    host->Run_Frames(2);
    EXPECT_FALSE(Start_Button_Up());
    // Hiding the button is not enough: a callback left behind would still lead to the section that
    // went with its level.
    EXPECT_FALSE(Zorv::UI_Control->Game_Screen->Tap_To_Start_Clicked_Callback);

    // The next level's section shows its button before the last level has quite gone.
    Load_Level({Drop("Drop", 2, true)});
    engine::Scene* first = level;
    Section("Drop").Start_Section(Count_Completion());
    // Two copies of the level are now loaded, and the second section takes over the button before
    // the first is unloaded. The first one's departure must leave the button and callback it no
    // longer owns.
    Load_Level({Drop("Drop", 2, true)});
    Section("Drop").Start_Section(Count_Completion());
    engine->Unload_Scene_Async(first);
    host->Run_Frames(2);
    EXPECT_TRUE(Start_Button_Up());
    Tap_Start();
    host->Run_Seconds(1.1);
    EXPECT_EQ(completions, 1);  // the live section's drop
}

// The section still starts, takes its tap and completes, so an empty list costs a level its
// objects but does not hold it up.
TEST_F(Section_Fixture, An_Empty_Template_List_Drops_Nothing_And_Says_Where) {
    Load_Level({Drop("Drop", 3, true, true, nlohmann::json::array())});
    auto& drop = Section("Drop");
    drop.Start_Section(Count_Completion());
    EXPECT_TRUE(drop.Objects.empty());
    EXPECT_TRUE(
        Logged(engine::Log_Level::Warning, "Drop_Small_Items: Drop: Drop_Object_List is empty; nothing is dropped"));
    Tap_Start();
    host->Run_Seconds(1.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(Section_Fixture, A_Starter_Runs_The_Sections_In_Turn_Once_The_Level_Is_Played_And_Gives_Input_Back) {
    // Set before the load, so that the starter finds the level being played when its first frame
    // comes.
    Zorv::Game_Control->Playing = true;
    Zorv::Input_Control->Input_Enabled = true;
    Load_Level({{{"name", "Level_Control"},
                 {"components", {{{"type", "Level_Section_Starter"}, {"Sections", {"First", "Second"}}}}}},
                Drop("First", 4, true),
                Drop("Second", 6, true)});
    host->Run_Frames(1);
    EXPECT_TRUE(level->Find("First")->Active_Self());
    EXPECT_FALSE(level->Find("Second")->Active_Self());
    Tap_Start();
    host->Run_Seconds(1.05);
    EXPECT_TRUE(level->Find("Second")->Active_Self());
    EXPECT_TRUE(Start_Button_Up());
    EXPECT_TRUE(Input_On());
    Tap_Start();
    EXPECT_FALSE(Input_On());
    host->Run_Seconds(1.05);
    EXPECT_TRUE(Input_On());  // the walk goes on
    // The index has moved past the last of the two sections, 0 and 1, which marks the list as
    // finished.
    EXPECT_EQ(level->Find("Level_Control")->Get_Component<Level_Section_Starter>()->Current_Section(), 2);
}

TEST_F(Section_Fixture,
       A_Starter_Leaves_Sections_Alone_When_The_Level_Is_Not_Played_And_Input_Stays_Off_After_The_End) {
    Load_Level(
        {{{"name", "Level_Control"}, {"components", {{{"type", "Level_Section_Starter"}, {"Sections", {"Drop"}}}}}},
         Drop("Drop", 4, true)});
    host->Run_Frames(2);
    EXPECT_FALSE(level->Find("Drop")->Active_Self());
    EXPECT_FALSE(Start_Button_Up());
    engine->Unload_Scene_Async(level);
    host->Run_Frames(2);

    Zorv::Game_Control->Playing = true;
    Load_Level(
        {{{"name", "Level_Control"}, {"components", {{{"type", "Level_Section_Starter"}, {"Sections", {"Drop"}}}}}},
         Drop("Drop", 4, true)});
    host->Run_Frames(1);
    Tap_Start();
    // Changed after the tap but before the section's second is up, so the starter must look at
    // Playing when the section ends, not only when it starts. Otherwise input would come back on
    // in a finished level.
    Zorv::Game_Control->Playing = false;  // the level ended while the objects fell
    host->Run_Seconds(1.05);
    EXPECT_FALSE(Input_On());
}

}  // namespace
