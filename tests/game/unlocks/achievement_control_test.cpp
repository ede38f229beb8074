/*
 * Checks which scheduled items an unlock pass grants and shows after a level, and how the schedule
 * reacts to remote values. Load sets up one or more lists, pairing shop items with schedule
 * entries of item name and level, and may also set the current level. Run_Unlock_Pass then goes
 * through the active list, and the tests read item states, the screen's queue, the log and the
 * number of completion calls. Item states decide what a pass may touch, so a test sets them up
 * before running it.
 */
#include <gtest/gtest.h>

#include "tests/game/unlocks/unlocks_fixture.h"

namespace unlocks_test {
namespace {

using Names = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct Schedule_Test : Unlocks_Fixture {};

TEST_F(Schedule_Test, Every_Due_Entry_Is_Unlocked_In_List_Order_And_Shown_In_That_Order) {
    // Listed out of level order on purpose: the list's order is the order of presentation.
    Load({{{{"Shoes"}, {"Cap"}, {"Shirt"}}, {{"Shoes", 2}, {"Cap", 0}, {"Shirt", 5}}}}, 0, 2);
    // The current level is 2, so Shoes at 2 and Cap at 0 are due, while Shirt at 5 stays locked.
    // Being equal to the level is enough.
    Run_Unlock_Pass();

    EXPECT_EQ(Shown_Names(Unlocks().Current_Unlocked_Items), (Names{"Shoes", "Cap"}));
    EXPECT_EQ(Shown_Names(Screen().Unlocked_Items), (Names{"Shoes", "Cap"}));
    EXPECT_EQ(Item("Shoes").State, State::Owned);
    EXPECT_EQ(Item("Cap").State, State::Owned);
    EXPECT_EQ(Item("Shirt").State, State::Level_Locked);
    EXPECT_TRUE(Screen_Visible());
    EXPECT_EQ(Shown_Item(), "Shoes");
    // The caller has not been told to go on yet, because the screen is still up with items to
    // present.
    EXPECT_EQ(completions, 0);
}

// The entry at level 1 is due at level 2, so the item's state is the sole reason for skipping it.
// With nothing to show, the completion comes during the pass, with no screen and no sound.
TEST_F(Schedule_Test, Items_That_Left_Level_Locked_Are_Skipped_And_The_Caller_Goes_On_At_Once) {
    struct Case {
        const char* what;
        State state;
    };
    for (auto c : {Case{"in use", State::In_Use},
                   {"owned", State::Owned},
                   {"video", State::RV_Locked},
                   {"buyable", State::Buyable},
                   {"locked", State::Locked}}) {
        Load({{{{"Cap", c.state}}, {{"Cap", 1}}}}, 0, 2);
        Run_Unlock_Pass();
        EXPECT_EQ(Item("Cap").State, c.state) << c.what;
        EXPECT_TRUE(Unlocks().Current_Unlocked_Items.empty()) << c.what;
        EXPECT_EQ(completions, 1) << c.what;
        EXPECT_FALSE(Screen_Visible()) << c.what;
        EXPECT_EQ(Count("sound:New_Item"), 0) << c.what;
    }
}

TEST_F(Schedule_Test, An_Item_Won_At_Random_Before_Its_Level_Is_Not_Shown_When_The_Level_Comes) {
    Load({{{{"Cap"}, {"Scarf"}}, {{"Cap", 3}, {"Scarf", 3}}}}, 0, 1);
    Item("Cap").Random_Unlock_Item();
    // Both entries fall due at level 3, but Cap left Level_Locked when it was won at random, so
    // Scarf is shown alone and Cap stays in use.
    Game().Current_Level_Index = 3;
    Run_Unlock_Pass();
    EXPECT_EQ(Shown_Names(Screen().Unlocked_Items), (Names{"Scarf"}));
    EXPECT_EQ(Item("Cap").State, State::In_Use);
}

TEST_F(Schedule_Test, The_Pass_Unlocks_By_The_Items_Own_Rules) {
    // After the name come the state, the video flag and the price. Video has both the flag and a
    // price of 300 and must end as RV_Locked, so the flag outranks the price.
    Load({{{{"Free"}, {"Video", State::Level_Locked, true, 300}, {"Priced", State::Level_Locked, false, 250}},
           {{"Free", 0}, {"Video", 0}, {"Priced", 0}}}});
    Run_Unlock_Pass();
    EXPECT_EQ(Item("Free").State, State::Owned);  // not worn until claimed on the screen
    EXPECT_EQ(Item("Video").State, State::RV_Locked);
    EXPECT_EQ(Item("Priced").State, State::Buyable);
    // Looks at the recorded state changes as well as the final state, so an item put on briefly
    // and taken off again would still be caught.
    EXPECT_EQ(Count("state:Free=In_Use"), 0);
}

TEST_F(Schedule_Test, An_Entry_At_Level_0_Follows_The_First_Completed_Level) {
    // Levels count from 0, so the pass after the first level runs with index 0 and an entry at 0
    // is already due.
    Load({{{{"Cap"}}, {{"Cap", 0}}}}, 0, 0);
    Run_Unlock_Pass();
    EXPECT_EQ(Shown_Names(Screen().Unlocked_Items), (Names{"Cap"}));
}

TEST_F(Schedule_Test, Levels_Are_Copied_Into_The_Items_And_The_Last_Entry_For_An_Item_Wins) {
    // Cap is listed at 4 and again at 9, and the later entry overwrites the earlier. The levels
    // are in place after Load, before a pass has run.
    Load({{{{"Cap"}, {"Shirt"}, {"Unlisted"}}, {{"Cap", 4}, {"Shirt", 7}, {"Cap", 9}}}});
    EXPECT_EQ(Item("Cap").Unlock_Level, 9);
    EXPECT_EQ(Item("Shirt").Unlock_Level, 7);
    EXPECT_EQ(Item("Unlisted").Unlock_Level, 99);  // as authored
}

TEST_F(Schedule_Test, A_Remote_Switch_Writes_The_New_Lists_Levels_And_Leaves_The_Old_Ones) {
    Load({{{{"Cap"}}, {{"Cap", 4}}}, {{{"Hat"}}, {{"Hat", 6}}}, {{{"Boots"}}, {{"Boots", 8}}}});
    // Index 1 picks the second of three lists. Hat gets its level 6, Cap keeps the 4 written when
    // list 0 was active, and Boots keeps its authored 99 because list 2 was never active.
    Set_Remote_Achievement_List(1);
    EXPECT_EQ(Unlocks().Active_List_Index(), 1);
    EXPECT_TRUE(Logged(engine::Log_Level::Info, "Achievement_Control: Remote config achievement list: 1"));
    EXPECT_EQ(Item("Hat", 1).Unlock_Level, 6);
    EXPECT_EQ(Item("Cap", 0).Unlock_Level, 4);
    EXPECT_EQ(Item("Boots", 2).Unlock_Level, 99);
    ASSERT_EQ(Unlocks().Achievements.size(), 1u);
    EXPECT_EQ(Unlocks().Achievements[0].Shop_Item, &Item("Hat", 1));
}

TEST_F(Schedule_Test, A_Remote_Index_Outside_The_Lists_Is_Logged_And_The_List_Stays) {
    struct Case {
        engine::Remote_Value value;
        const char* warning;
    };
    // With two lists the valid indexes are 0 and 1, so 2 is the first one too high. The last case
    // arrives as text and must be read as a number before it is checked.
    const Case cases[] = {
        {2, "Achievement_Control: Remote config achievement list index is out of range: 2"},
        {-1, "Achievement_Control: Remote config achievement list index is out of range: -1"},
        {"7", "Achievement_Control: Remote config achievement list index is out of range: 7"},
    };
    for (const auto& c : cases) {
        Load({{{{"Cap"}}, {{"Cap", 4}}}, {{{"Hat"}}, {{"Hat", 6}}}});
        Set_Remote_Achievement_List(c.value);
        EXPECT_TRUE(Logged(engine::Log_Level::Warning, c.warning)) << c.warning;
        EXPECT_EQ(Unlocks().Active_List_Index(), 0) << c.warning;
        EXPECT_EQ(Item("Hat", 1).Unlock_Level, 99) << c.warning;
    }
}

TEST_F(Schedule_Test, A_Switch_After_The_Save_Has_Loaded_Keeps_Every_Grant_And_Catches_Up_On_Passed_Levels) {
    // Paired lists with the same item names; the player's save (Cap granted and worn, Boots skipped
    // for later) was loaded into list 0 before the slow remote values switch both to list 1.
    const std::vector<Item_Spec> items = {{"Cap"}, {"Shirt"}, {"Boots", State::Level_Locked, true}};
    Load({{items, {{"Cap", 0}, {"Shirt", 6}, {"Boots", 1}}}, {items, {{"Cap", 8}, {"Shirt", 2}, {"Boots", 1}}}}, 0, 4);
    Zorv::Shop_Control->Set_Save_Data(
        R"({"Shop_Items":[{"Item_Name":"Cap","Item_State":5},{"Item_Name":"Boots","Item_State":2}]})");
    // The shop switches to its list 1 first and the unlock schedule follows. The saved states must
    // reach the items of the same names in list 1, as the next checks confirm.
    Zorv::Remote_Config_Control->Config_Values["shop_list"] = 1;
    Zorv::Shop_Control->Remote_Config_Changed();
    Set_Remote_Achievement_List(1);

    EXPECT_EQ(Item("Cap", 1).State, State::In_Use);
    EXPECT_EQ(Item("Boots", 1).State, State::RV_Locked);
    EXPECT_EQ(Item("Cap", 1).Unlock_Level, 8);
    Run_Unlock_Pass();  // after level 4: Shirt, due at 2 in the new list, comes although 2 has passed
    // Boots is due as well, at 1, but it was left as RV_Locked and is not offered again. Cap keeps
    // its use although the new list puts it at 8, beyond the current level 4.
    EXPECT_EQ(Shown_Names(Screen().Unlocked_Items), (Names{"Shirt"}));
    EXPECT_EQ(Item("Cap", 1).State, State::In_Use);
    EXPECT_EQ(Item("Boots", 1).State, State::RV_Locked);
}

TEST_F(Schedule_Test, Entries_Without_An_Item_Are_Named_And_Skipped) {
    // The warning is already logged by Load and gives the list and entry by index. The entry
    // without an item must not stop Cap, which comes after it, from being unlocked.
    Load({{{{"Cap"}}, {{"", 0}, {"Cap", 0}}}});
    EXPECT_TRUE(Logged(engine::Log_Level::Warning,
                       "Achievement_Control: unlock list 0 entry 0 names no shop item; it is skipped"));
    Run_Unlock_Pass();
    EXPECT_EQ(Shown_Names(Screen().Unlocked_Items), (Names{"Cap"}));
}

}  // namespace
}  // namespace unlocks_test
