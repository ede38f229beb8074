/*
 * Checks the level control and the finish configurator on small levels put together by hand. A
 * test adds crushables, hazards or blocks, then calls Make_Level() and, where the level has to
 * run, Init(). The level's two end callbacks write into the same log as the recorded outside
 * calls, so one list shows the order in which flow, analytics and interstitial are reached.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/levels/level_control.h"
#include "game/levels/level_finish_configurator.h"
#include "tests/game/player/play_fixture.h"

namespace {

using Strings = std::vector<std::string>;

struct Level_Fixture : Play_Fixture {
    // Null until Make_Level(), which has to come before Init().
    Level_Control* level = nullptr;
    Level_Fixture() {}
    // The controller goes on last, as a loaded scene has everything below it when it is set up.
    void Make_Level() {
        level = level_root->Add_Component<Level_Control>();
        // Linked by hand here, since no scene file fills in the field.
        level->Player_Control = player;
    }
    void Init() {
        // The entries go into calls.Log and not into a list of their own, so that their place
        // among the outside calls can be compared.
        level->Init_Level([this] { calls.Log.push_back("flow completed"); },
                          [this] { calls.Log.push_back("flow failed"); });
    }
};

// Joins the names in list order, so one-letter names make the order readable as a single word.
std::string Names(const std::vector<Crush_Object*>& list) {
    std::string out;
    for (auto* c : list) out += c->Owner().Name;
    return out;
}

TEST(Level_Control_Crush_List, Sorted_Along_The_Walk_Without_Inactive_Ones) {
    struct Case {
        bool far_one_inactive;
        const char* order;
        const char* last;
    };
    // The positions are A 1, B 5, C 3 and D 9, so the walk meets A, C, B, D whatever the order of
    // adding. With D inactive the list ends at B, which then becomes the last one.
    for (auto c : {Case{false, "ACBD", "D"}, Case{true, "ACB", "B"}}) {
        Level_Fixture play;
        play.Add_Crushable("A", 1);
        play.Add_Crushable("B", 5);
        play.Add_Crushable("C", 3);
        auto* d = play.Add_Crushable("D", 9);
        // Switched off before Init(), so the list is built without it.
        if (c.far_one_inactive) d->Owner().Set_Active(false);
        play.Make_Level();
        play.Init();
        EXPECT_EQ(Names(play.level->Crush_Objects), c.order);
        ASSERT_NE(play.level->Last_Crush_Object(), nullptr);
        EXPECT_EQ(play.level->Last_Crush_Object()->Owner().Name, c.last);
    }
}

TEST(Level_Control_Setup, Init_Links_The_Player_Hides_Words_And_Reports_The_Start) {
    Level_Fixture play;
    play.Add_Crushable("A", 1);
    play.Make_Level();
    // Set to something other than 0, so that the reset by Init_Level can be seen.
    play.player->Character_Control->Selected_Foot_Index = 1;
    play.Init();
    // The whole log is compared, so it also shows that neither end callback fires during the
    // set-up.
    EXPECT_EQ(play.calls.Log, (Strings{"hide_words", "analytics Start"}));
    EXPECT_EQ(play.character->Player_Control, play.player);
    EXPECT_EQ(play.character->Selected_Foot_Index, 0);
}

TEST(Level_Control_Setup, The_Sky_Changes_Only_When_The_Level_Has_One) {
    Level_Fixture play;
    auto* sky = engine::Create_Object("Sky")->Add_Component<engine::Sky_Material>();
    play.Add_Crushable("A", 1);
    play.Make_Level();
    engine::Set_Sky(sky);
    // A level without a sky must leave the current one alone instead of clearing it.
    play.level->Sky_Material = nullptr;
    play.Init();
    EXPECT_EQ(engine::Current_Sky(), sky);
    auto* own = engine::Create_Object("Own_Sky")->Add_Component<engine::Sky_Material>();
    play.level->Sky_Material = own;
    play.level->Set_Sky_Material();
    EXPECT_EQ(engine::Current_Sky(), own);
    // The current sky is global; it is cleared so that no pointer to this test's object outlives
    // the test.
    engine::Set_Sky(nullptr);
}

TEST(Level_Control_End, A_Completion_Reaches_The_Flow_Before_Analytics_And_The_Interstitial) {
    Level_Fixture play;
    play.Add_Crushable("A", 1);
    play.Make_Level();
    play.Init();
    // Drops the entries of the start, so that the positions below count from the end of the level.
    play.calls.Log.clear();
    play.player->Finish_Reached(1, true);
    const Strings& log = play.calls.Log;
    // The log's first entry is left out of the comparison; the three after it must follow one
    // another directly, with the flow told first.
    EXPECT_EQ(Strings(log.begin() + 1, log.begin() + 4),
              (Strings{"flow completed", "analytics Complete", "interstitial"}));
}

TEST(Level_Control_End, A_Failure_Asks_For_The_Interstitial_After_A_Second_And_A_Half_Even_When_The_Level_Is_Gone) {
    Level_Fixture play;
    auto* hazard = play.Add_Hazard("Spikes", false, false);
    play.Make_Level();
    play.Init();
    play.calls.Log.clear();
    hazard->Crush();
    EXPECT_EQ(Strings(play.calls.Log.begin(), play.calls.Log.begin() + 2), (Strings{"flow failed", "analytics Fail"}));
    EXPECT_EQ(play.calls.Count("interstitial"), 0);
    // The global is cleared before the level goes, so nothing can reach the player through it in
    // the frames that follow.
    Zorv::Player_Control = nullptr;
    engine::Destroy(play.level_root);  // the player pressed continue: the level scene goes
    // A second and a half is 90 frames at 60 a second: after 89 the request must still be waiting,
    // after 91 it must have been made, once. It comes although the level is destroyed, so the wait
    // may not hang on the level's own objects.
    play.Frames(89);
    EXPECT_EQ(play.calls.Count("interstitial"), 0);
    play.Frames(2);
    EXPECT_EQ(play.calls.Count("interstitial"), 1);
}

struct Finish_Case {
    std::optional<engine::Remote_Value> remote;  // none: the key is absent
    std::string shown;                           // in the information line
    // Expected state of Set_A and Set_B, in that order.
    std::vector<bool> active_after;
    Strings warnings;
};

// Every value read is logged; one outside the sets leaves them as authored without a warning, and only a
// value that is no number at all is warned about (by the reading, naming the key).
TEST(Level_Finish_Configurator, The_Remote_Type_Picks_A_Set_Or_Leaves_The_Authored_Ones) {
    // With two sets, 0 keeps the first and 1 the second; an absent key reads as 0. The values 2, 3
    // and -1 match no set, so both stay on. The 20-digit text is a number too large to be an index
    // and is treated like those, without a warning, while "abc" is no number and gets one.
    for (const auto& c :
         {Finish_Case{1, "1", {false, true}, {}}, Finish_Case{0, "0", {true, false}, {}},
          Finish_Case{1.0, "1", {false, true}, {}}, Finish_Case{std::nullopt, "0", {true, false}, {}},
          Finish_Case{2, "2", {true, true}, {}}, Finish_Case{3, "3", {true, true}, {}},
          Finish_Case{-1, "-1", {true, true}, {}},
          Finish_Case{"99999999999999999999", "99999999999999999999", {true, true}, {}},
          Finish_Case{"abc",
                      "\"abc\"",
                      {true, true},
                      {"Remote_Config_Control: Remote config value of \"level_finish\" is not a whole number: "
                       "\"abc\"; it is ignored"}}}) {
        Level_Fixture play;
        if (c.remote) play.calls.Remote["level_finish"] = *c.remote;
        std::vector<std::string> lines;
        Strings warnings;
        // Sorts lines by level, so the information line and the warnings can each be compared as a
        // whole. An extra line of either kind fails the case.
        const int sink = engine::Add_Log_Sink([&](engine::Log_Level level, const std::string& line) {
            (level == engine::Log_Level::Warning ? warnings : lines).push_back(line);
        });
        engine::Object* a = engine::Create_Object("Set_A", play.level_root);
        engine::Object* b = engine::Create_Object("Set_B", play.level_root);
        auto* configurator = play.level_root->Add_Component<Level_Finish_Configurator>();
        configurator->Finish_Sets = {a, b};
        // The choice is made during the first frame, not when the component is added, which leaves
        // time to fill in Finish_Sets.
        play.Frames(1);
        // The sink holds references to the two local lists, so it is removed before they go out of
        // scope.
        engine::Remove_Log_Sink(sink);
        EXPECT_EQ(std::vector<bool>({a->Active_Self(), b->Active_Self()}), c.active_after) << c.shown;
        EXPECT_EQ(lines, Strings{"Level_Finish_Configurator: Remote config finish type: " + c.shown});
        EXPECT_EQ(warnings, c.warnings) << c.shown;
        for (const auto& w : c.warnings) play.Expect_Warning(w);
    }
}

TEST(Level_Finish_Configurator, Blocks_Of_A_Switched_Off_Set_Are_No_Longer_Handed_Out) {
    Level_Fixture play;
    play.calls.Remote["level_finish"] = 1;
    engine::Object* a = engine::Create_Object("Set_A", play.level_root);
    engine::Object* b = engine::Create_Object("Set_B", play.level_root);
    play.Add_Block("A_x2", 10, 2, true, a);
    play.Add_Block("B_x5", 10, 5, true, b);
    play.level_root->Add_Component<Level_Finish_Configurator>()->Finish_Sets = {a, b};
    play.Make_Level();
    // The frame lets the configurator switch Set_A off; both blocks stand at the same place, so
    // what tells them apart afterwards is the set they belong to.
    play.Frames(1);
    const auto blocks = play.level->Get_Finish_Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->Owner().Name, "B_x5");
}

// Where the finish row begins, for the progress bar: the nearest active block along the walk; none, infinity.
TEST(Level_Control_Finish, The_Row_Begins_At_The_Nearest_Active_Block) {
    Level_Fixture play;
    play.Make_Level();
    // Infinity puts the row beyond any position, so a level without blocks needs no special case
    // in a comparison.
    EXPECT_EQ(play.level->Finish_Z(), std::numeric_limits<float>::infinity());
    // The farther block is added first, so 12 is found by comparing and not by order; the hidden
    // block at 8 would win if inactive ones counted. All three come after a first call to
    // Finish_Z(), so its earlier answer must not be kept.
    play.Add_Block("x3", 14, 3, true);
    play.Add_Block("x2", 12, 2, true);
    play.Add_Block("Hidden", 8, 5, true)->Owner().Set_Active(false);
    EXPECT_FLOAT_EQ(play.level->Finish_Z(), 12);
}

}  // namespace
