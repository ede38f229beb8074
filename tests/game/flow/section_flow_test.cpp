/*
 * Drives the game through its sections from outside: loading, playing, level completed, level
 * failed, and the way back into play. Tests start the flow with Flow_Fixture, press the same
 * screen methods a player would reach, and run frames until a condition holds. They then compare
 * the shared state behind the Zorv links with the recorded scene events, log lines and saved
 * preferences. Level_Control is null until a level is linked, so helpers that act on the level may
 * be called only once it is playing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/game_section.h"
#include "game/core/level_failed_section.h"
#include "game/core/section_control.h"
#include "game/input/input_control.h"
#include "game/input/pointer_up_listener.h"
#include "game/levels/level_control.h"
#include "game/player/player_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_control.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

struct Section_Flow : Flow_Fixture {
    Game_Control& Game() { return *Zorv::Game_Control; }
    // A missing screen counts as not visible. Only the owner's own active flag is read, not that
    // of its parents.
    bool Visible(engine::Component* screen) { return screen && screen->Owner().Active_Self(); }

    int Count_Events(const std::string& op, const std::string& name) const {
        int n = 0;
        for (auto& e : scene_events) n += e.op == op && e.name == name;
        return n;
    }
    // The result points into scene_events and is null when nothing matches, so callers assert on
    // it before reading its time.
    const Scene_Event* First_Event(const std::string& op, const std::string& name) const {
        for (auto& e : scene_events)
            if (e.op == op && e.name == name) return &e;
        return nullptr;
    }
    // nth counts matches from zero: 1 asks for the second one. The decrement stands last in the
    // condition, so it runs only for events that match both op and name. Gives -1 when there are
    // too few.
    int Event_Position(const std::string& op, const std::string& name, int nth = 0) const {
        for (size_t i = 0; i < scene_events.size(); ++i)
            if (scene_events[i].op == op && scene_events[i].name == name && nth-- == 0) return static_cast<int>(i);
        return -1;
    }

    // Goes through the link to the level in play, so it needs a linked level, as Complete_Level
    // does with the player.
    void Fail_Level() { Zorv::Level_Control->Level_Failed(); }
    void Complete_Level() { Zorv::Player_Control->Finish_Reached(1, true); }
    void Press_Continue_After_Completion() { Zorv::UI_Control->Level_Completed_Screen->Next_Clicked(); }
};

// Registered by raw pointer from a test's stack, so the test must remove it before it goes out of
// scope.
struct Up_Recorder : Pointer_Up_Listener {
    std::vector<engine::Vec2> ups;
    void On_Pointer_Up(engine::Vec2 pos) override { ups.push_back(pos); }
};

TEST_F(Section_Flow, Fresh_Install_Loads_The_First_Level_Of_The_Second_List_After_The_Loading_Screen) {
    Start();
    host->Run_Frames(1);
    EXPECT_FLOAT_EQ(Zorv::UI_Control->Loading_Screen->Alpha(), 1.0f) << "opaque at once";
    EXPECT_TRUE(Zorv::UI_Control->Loading_Screen->Blocks());

    // One frame plus 1.9 s comes to about 1.92 s, still short of the 2.0 s at which the save is
    // read.
    host->Run_Seconds(1.9);
    EXPECT_FALSE(Logged("Game data invalid!")) << "the save is read after 2.0 s";
    Run_Until([&] { return Logged("Game data invalid!"); });
    EXPECT_NEAR(engine->Clock().time, 2.0, 0.02);
    EXPECT_FALSE(Logged("Game Data Loaded!"));

    Run_Until([&] { return Game().Playing; });
    const Scene_Event* load = First_Event("load", "Level_1_A");
    ASSERT_NE(load, nullptr);
    // Each of the three waits ends on the frame that reaches its time; the first starts on the first frame.
    EXPECT_NEAR(load->time, 2.0 + 0.1 + 0.25, 1.0 / 60 + 1e-9) << "2.0 s, then 0.1 s, then the fade duration";
    EXPECT_EQ(Game().Coins, 0);
    EXPECT_EQ(Game().Current_Level_Index, 0);
    EXPECT_EQ(Game().Current_Scene_Name, "Level_1_A");
    EXPECT_TRUE(Zorv::Input_Control->Input_Enabled);
    EXPECT_TRUE(Visible(Zorv::UI_Control->Game_Screen));
    EXPECT_FALSE(Zorv::UI_Control->Loading_Screen->Blocks());
    EXPECT_EQ(Zorv::Level_Control, Game().Level_Control);
    EXPECT_EQ(Zorv::Player_Control, Game().Player_Control);
    EXPECT_TRUE(prefs->Entries().empty()) << "nothing is saved by starting";
}

TEST_F(Section_Flow, Input_Is_Off_From_The_Level_Start_Until_The_Level_Is_Ready) {
    Start();
    // Stops at the moment the scene is asked for, before its controllers are linked; this is the
    // gap in which input must stay off.
    Run_Until([&] { return First_Event("load", "Level_1_A") != nullptr; });
    EXPECT_FALSE(Zorv::Input_Control->Input_Enabled);
    EXPECT_FALSE(Game().Playing);
    EXPECT_EQ(Zorv::Level_Control, nullptr);
    Run_Until([&] { return Game().Playing; });
    EXPECT_TRUE(Zorv::Input_Control->Input_Enabled);
}

TEST_F(Section_Flow, Completion_Closes_A_Held_Press_Then_Continue_Advances_Once_Saves_And_Plays_The_Next_Level) {
    Start_And_Play();
    Up_Recorder recorder;
    Zorv::Input_Control->Add_Pointer_Up_Listener(&recorder);
    // The press is left open on purpose. The drag is a movement and not a position, so the release
    // that completion has to send lands at 100 + 5, 200 - 7, which is (105, 193).
    Zorv::Input_Control->On_Pointer_Down({100, 200});
    Zorv::Input_Control->On_Drag({5, -7});

    Complete_Level();
    ASSERT_EQ(recorder.ups.size(), 1u) << "one release, before input goes off";
    EXPECT_EQ(recorder.ups[0], engine::Vec2(105, 193));
    EXPECT_FALSE(Zorv::Input_Control->Input_Enabled);
    EXPECT_FALSE(Game().Playing);
    EXPECT_FALSE(Visible(Zorv::UI_Control->Game_Screen));
    EXPECT_TRUE(Visible(Zorv::UI_Control->Level_Completed_Screen));
    EXPECT_NE(Zorv::Level_Control, nullptr) << "the links stay for the level-complete screen";
    // Completion alone neither advances nor saves; both happen when the player continues.
    EXPECT_EQ(Game().Current_Level_Index, 0);
    EXPECT_FALSE(Logged("Game Data Saved!"));

    Press_Continue_After_Completion();
    EXPECT_EQ(Game().Current_Level_Index, 1);
    EXPECT_EQ(Count_Info("Game Data Saved!"), 1);
    EXPECT_FALSE(Visible(Zorv::UI_Control->Level_Completed_Screen));
    host->Run_Frames(1);
    // Read a frame after the click, and with a commit count of 1, so that one continue writes to
    // the preferences once.
    EXPECT_EQ(prefs->Get_Int("Save_Data_Version"), 3);
    EXPECT_EQ(prefs->Get_Int("Current_Level_Index"), 1);
    EXPECT_EQ(prefs->Commit_Count(), 1);

    Run_Until([&] { return Game().Playing; });
    EXPECT_EQ(Game().Current_Scene_Name, "Level_1_B");
    EXPECT_EQ(Count_Events("unloaded", "Level_1_A"), 1);
    Zorv::Input_Control->Remove_Pointer_Up_Listener(&recorder);
}

TEST_F(Section_Flow, Continue_After_A_Failure_Reloads_The_Same_Scene_While_The_Old_Copy_Unloads) {
    Start_And_Play();
    Game().Earn_Coins(25);
    // Both copies of the level have the same scene name, so only the handle can tell the new one
    // from the failed one. It has to be taken before the reload replaces it.
    const int failed_handle = Game().Current_Level_Scene.Id;

    Fail_Level();
    EXPECT_FALSE(Game().Playing);
    EXPECT_TRUE(Zorv::Input_Control->Input_Enabled) << "a failure leaves input on";
    EXPECT_TRUE(Visible(Zorv::UI_Control->Level_Failed_Screen));
    EXPECT_FALSE(Visible(Zorv::UI_Control->Game_Screen));

    Zorv::UI_Control->Level_Failed_Screen->Next_Clicked();
    EXPECT_FALSE(Visible(Zorv::UI_Control->Level_Failed_Screen));
    Run_Until([&] { return Game().Playing; });

    // Event "unload" marks the start of unloading, "unloaded" its end. Index 1 for the load skips
    // the one from the game's start and finds the reload.
    const int unload = Event_Position("unload", "Level_1_A");
    const int reload = Event_Position("load", "Level_1_A", 1);
    ASSERT_GE(unload, 0);
    ASSERT_GE(reload, 0);
    EXPECT_LT(unload, reload) << "the failed copy starts unloading before the new copy is asked for";
    EXPECT_NE(Game().Current_Level_Scene.Id, failed_handle);
    // The linked controller must belong to the new copy; a link left on the failed copy would act
    // on a scene that is going away.
    EXPECT_EQ(Zorv::Level_Control->Owner().Owning_Scene()->Handle(), Game().Current_Level_Scene.Id);
    EXPECT_EQ(Game().Current_Level_Index, 0);
    EXPECT_EQ(Game().Coins, 25) << "coins of the failed attempt stay in memory";
    EXPECT_EQ(Game().Current_Level_Coins, 0);
    EXPECT_FALSE(Logged("Game Data Saved!"));
    // Only two scenes are left, so the failed copy is really gone and has not piled up beside the
    // new one.
    EXPECT_EQ(engine->Scenes().size(), 2u);
}

TEST_F(Section_Flow, Revive_Keeps_Coins_And_Scene_And_The_Completion_After_It_Advances_Once) {
    Start_And_Play();
    Game().Earn_Coins(30);
    const int handle = Game().Current_Level_Scene.Id;
    Fail_Level();
    Zorv::UI_Control->Level_Failed_Screen->Revive_Clicked();
    EXPECT_FALSE(Game().Playing) << "only the paid-out video revives";
    // Gives the scripted video time to pay out; the revive follows from that and not from the
    // click.
    host->Run_Frames(2);

    EXPECT_TRUE(Game().Playing);
    EXPECT_TRUE(Zorv::Input_Control->Input_Enabled);
    EXPECT_TRUE(Visible(Zorv::UI_Control->Game_Screen));
    EXPECT_FALSE(Visible(Zorv::UI_Control->Level_Failed_Screen));
    EXPECT_EQ(Game().Current_Level_Scene.Id, handle);
    EXPECT_EQ(Game().Coins, 30);
    // Here the level's coins survive too, unlike a reload after a failure, which sets them back to
    // 0.
    EXPECT_EQ(Game().Current_Level_Coins, 30);
    EXPECT_EQ(Count_Events("load", "Level_1_A"), 1) << "nothing reloaded";

    // The same attempt has now both failed and completed. The index must rise by one and the save
    // must happen once, with nothing left over from the failure.
    Complete_Level();
    EXPECT_TRUE(Visible(Zorv::UI_Control->Level_Completed_Screen));
    EXPECT_FALSE(Visible(Zorv::UI_Control->Game_Screen));
    Press_Continue_After_Completion();
    EXPECT_EQ(Game().Current_Level_Index, 1);
    EXPECT_EQ(Count_Info("Game Data Saved!"), 1);
}

TEST_F(Section_Flow, A_Video_That_Does_Not_Pay_Out_Leaves_The_Failed_Screen_With_Both_Choices) {
    // Set before the flow starts, so every video in this test ends without a payout.
    ads->Set_Mode(engine::Scripted_Ads::Mode::Always_Fail);
    Start_And_Play();
    Fail_Level();
    Zorv::UI_Control->Level_Failed_Screen->Revive_Clicked();
    host->Run_Frames(3);
    EXPECT_FALSE(Game().Playing);
    EXPECT_TRUE(Visible(Zorv::UI_Control->Level_Failed_Screen));
    Zorv::UI_Control->Level_Failed_Screen->Next_Clicked();
    Run_Until([&] { return Game().Playing; });
    // One load from the start and one from Continue: the failed video itself must not reload the
    // level.
    EXPECT_EQ(Count_Events("load", "Level_1_A"), 2);
}

// The index may run past the end of the list while the scene wraps around: with three levels,
// index 3 plays 3 mod 3 = 0, Level_1_A, and going back to 2 plays Level_1_C. Going back from 0
// stays at 0 but still loads the level again.
TEST_F(Section_Flow, Level_Jumps_Change_The_Index_Without_Saving_And_Never_Below_Zero) {
    struct Case {
        bool next;
        int index_after;
        const char* scene;
    };
    Start_And_Play();
    auto* game_section = dynamic_cast<Game_Section*>(Zorv::Section_Control->Game_Section);
    ASSERT_NE(game_section, nullptr);
    for (const Case& c : {Case{false, 0, "Level_1_A"}, Case{true, 1, "Level_1_B"}, Case{true, 2, "Level_1_C"},
                          Case{true, 3, "Level_1_A"}, Case{false, 2, "Level_1_C"}}) {
        if (c.next)
            game_section->Load_Next_Level();
        else
            game_section->Load_Prev_Level();
        EXPECT_EQ(Game().Current_Level_Index, c.index_after);
        EXPECT_FALSE(Zorv::Input_Control->Input_Enabled);
        // Counted after the jump, so the wait below needs a newer scene event as well as a linked
        // level and input on. Without it, a state left from the level before could end the wait
        // too early.
        const size_t loads = scene_events.size();
        Run_Until(
            [&] { return scene_events.size() > loads && Zorv::Level_Control && Zorv::Input_Control->Input_Enabled; });
        EXPECT_EQ(Game().Current_Scene_Name, c.scene);
    }
    EXPECT_TRUE(prefs->Entries().empty());
}

struct Unplayable_Level : Section_Flow, ::testing::WithParamInterface<std::string> {};

// A level scene that cannot be played (no level controller, one that names no player controller, a
// broken file, a name the manifest lacks) is skipped with a warning naming it: the player is never left
// before an empty screen.
TEST_P(Unplayable_Level, Is_Skipped_With_A_Warning_And_The_Next_Level_Plays) {
    const std::string bad = GetParam();
    // List 1 is the one that the remote default picks. Both the list and the starting index have
    // to be set before Start, which builds the game from them; starting at 1 puts the bad level
    // first in line.
    lists[1] = {"Level_1_A", bad, "Level_1_C"};
    game_control_fields["Current_Level_Index"] = 1;
    Start();
    Run_Until([&] { return Game().Playing; });
    EXPECT_EQ(Game().Current_Scene_Name, "Level_1_C");
    EXPECT_EQ(Game().Current_Level_Index, 2);
    EXPECT_NE(Zorv::Level_Control, nullptr);
    EXPECT_TRUE(Zorv::Input_Control->Input_Enabled);
    EXPECT_TRUE(Visible(Zorv::UI_Control->Game_Screen));
    const std::string skipped = "Game_Control: level scene \"" + bad + "\" cannot be played (";
    EXPECT_EQ(
        std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.rfind(skipped, 0) == 0; }),
        1);
    // The loader may add lines of its own, and those for the broken file start with its file name
    // and need not hold the level's name, so both forms are registered as expected.
    for (const auto& w : warnings)  // the skip, and the loader naming what is wrong with the scene
        if (w.find("\"" + bad + "\"") != std::string::npos || w.rfind("corrupt.json: ", 0) == 0) Expect_Warning(w);
    EXPECT_TRUE(prefs->Entries().empty()) << "a skip saves nothing";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Unplayable_Level,
                         ::testing::Values("Broken_Level", "No_Player_Level", "Corrupt_Level", "Missing_Level"));

TEST_F(Section_Flow, A_List_Of_Nothing_But_Unplayable_Levels_Says_So_Once_And_Stops) {
    lists[1] = {"Broken_Level", "Missing_Level"};
    Start();
    Run_Until([&] { return Logged("Cannot link to level scene!"); });
    // Three more seconds give a repeated attempt the chance to show itself, as a second warning or
    // as an index that keeps climbing.
    host->Run_Seconds(3);
    EXPECT_FALSE(Game().Playing);
    EXPECT_EQ(std::count_if(
                  warnings.begin(), warnings.end(),
                  [](const std::string& w) { return w.find("no level of the active list can") != std::string::npos; }),
              1);
    for (const auto& w : warnings)
        if (w.find("\"Broken_Level\"") != std::string::npos || w.find("\"Missing_Level\"") != std::string::npos)
            Expect_Warning(w);
    // Two levels can be skipped once each, from 0 to at most 2; a higher index would mean that the
    // list was gone through again.
    EXPECT_LE(Game().Current_Level_Index, 2) << "no endless skipping";
}

}  // namespace
