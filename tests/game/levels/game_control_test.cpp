/*
 * Runs the game control through whole starts and checks how it loads, saves, spends, earns and
 * picks the next level scene. A test first lays down its inputs (stored prefs, authored fields,
 * level lists, remote values) and then calls Start(), because the control reads them while it
 * comes up; the tests about saves then call Load_Game_State() themselves. Results are read back
 * from the live control, from the store and from the recorded log lines. Popups and the level are
 * reached through the Zorv globals, which are there after a start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include <unistd.h>

#include "engine/services/native/file_prefs.h"
#include "game/levels/designer_level.h"
#include "game/levels/level_control.h"
#include "game/levels/level_list.h"
#include "game/shop/shop_screen_v02.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

// Game() follows the global on each call, so it may be used once Start() has set it and keeps
// naming the current control after a restart of the fixture.
struct Game_State : Flow_Fixture {
    Game_Control& Game() { return *Zorv::Game_Control; }
    // Writes the same five keys as Save_Game_Data. The unlock counts 4, 5, 6 differ from each
    // other and from the fresh 0, so a test can tell a loaded save from a default one.
    void Store_Save(int version, int coins, int index) {
        prefs->Set_Int("Save_Data_Version", version);
        prefs->Set_Int("Coins", coins);
        prefs->Set_Int("Current_Level_Index", index);
        prefs->Set_String("Shop_Data", R"({"Shop_Items":[]})");
        prefs->Set_String("Shop_Screen_v02_Data", R"({"Unlock_Counts":[4,5,6]})");
    }
    // The authored list at position 1, the one in force until the remote value arrives.
    std::vector<std::string>& Active_List() { return *Game().Levels; }
};

struct Save_Case {
    int stored_version;  // 0: nothing stored (a fresh install)
    // Whether Load_Game_State is expected to accept the save; the expected coins, index and unlock
    // counts below all follow from it.
    bool loaded;
};

struct Save_Version : Game_State, ::testing::WithParamInterface<Save_Case> {};

TEST_P(Save_Version, Only_A_Save_Of_Version_3_Is_Loaded_And_A_Rejected_One_Stays_Whole_Until_The_Next_Save) {
    const Save_Case c = GetParam();
    if (c.stored_version) Store_Save(c.stored_version, 500, 2);
    // The authored 12 differs from the stored 500, so Coins tells which source won: 12 after a
    // rejected or absent save, 500 after a loaded one.
    game_control_fields = {{"Coins", 12}};
    Start();
    Game().Load_Game_State();

    EXPECT_EQ(Logged("Game data invalid!"), !c.loaded);
    EXPECT_EQ(Logged("Game Data Loaded!"), c.loaded);
    EXPECT_EQ(Game().Coins, c.loaded ? 500 : 12);
    EXPECT_EQ(Game().Current_Level_Index, c.loaded ? 2 : 0);
    EXPECT_EQ(Zorv::UI_Control->Shop_Screen_v02->Unlock_Counts[1], c.loaded ? 5 : 0);
    if (c.stored_version) {
        // Rejecting a save must not touch the store: the 500 coins of version 2 or 4 are still
        // there although the game runs with 12.
        EXPECT_EQ(prefs->Get_Int("Coins"), 500) << "nothing is deleted";
    }

    std::vector<std::string> written;
    // Attached after the load, so the list holds just the keys that the save below writes, in
    // their order.
    prefs->Set_Observer({[&](const std::string& key, const engine::Prefs_Value&) { written.push_back(key); }});
    Game().Save_Game_Data();
    // The order is part of the check: the version comes last, so the store is marked as version 3
    // once the four data keys are in place.
    EXPECT_EQ(written, (std::vector<std::string>{"Coins", "Current_Level_Index", "Shop_Data", "Shop_Screen_v02_Data",
                                                 "Save_Data_Version"}));
    EXPECT_EQ(prefs->Get_Int("Save_Data_Version"), 3);
    // For a rejected save this is where the stored 500 gives way to the 12 in play.
    EXPECT_EQ(prefs->Get_Int("Coins"), Game().Coins);
    EXPECT_EQ(prefs->Get_String("Shop_Data"), R"({"Shop_Items":[]})");
    EXPECT_EQ(prefs->Get_String("Shop_Screen_v02_Data"),
              c.loaded ? R"({"Unlock_Counts":[4,5,6]})" : R"({"Unlock_Counts":[0,0,0]})");
    EXPECT_TRUE(Logged("Game Data Saved!"));
}

// Both neighbours of 3 are covered, so a newer version is turned down just like an older one.
INSTANTIATE_TEST_SUITE_P(Versions, Save_Version,
                         ::testing::Values(Save_Case{0, false}, Save_Case{2, false}, Save_Case{4, false},
                                           Save_Case{3, true}),
                         [](const auto& info) {
                             // The test name comes from the version alone, so two cases may not
                             // share a version: GoogleTest demands unique names within a suite.
                             return "Stored_Version_" + std::to_string(info.param.stored_version);
                         });

TEST_F(Game_State, An_Authored_Starting_Index_Wins_Over_The_Saved_One) {
    Store_Save(3, 80, 2);
    // The index is taken from here while the coins still come from the save, so the authored field
    // overrides one value and does not reject the rest.
    game_control_fields = {{"Current_Level_Index", 1}};
    Start();
    Game().Load_Game_State();
    EXPECT_EQ(Game().Coins, 80);
    EXPECT_EQ(Game().Current_Level_Index, 1);
}

// A store file near the size a start reads, most of it an entry the game does not read: a level's save
// must not make it larger than that, or the next start sets the player's own save aside with it.
TEST_F(Game_State, A_Save_Into_A_Store_File_Near_Its_Limit_Is_Read_At_The_Next_Start) {
    // The process id keeps test processes that run side by side out of each other's folder;
    // leftovers under the same name are removed first.
    const std::string folder = ::testing::TempDir() + "zorv_store_limit_" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    const std::string path = folder + "/prefs.json";
    const size_t limit = static_cast<size_t>(engine::File_Prefs_Store::Max_File_Size);
    {
        // The old store lives in a block of its own, so it is gone before the file is measured and
        // opened again by another store.
        engine::File_Prefs_Store old_store(path);
        old_store.Set_Int("Save_Data_Version", 3);
        old_store.Set_Int("Coins", 652);
        old_store.Set_Int("Current_Level_Index", 2);
        // The filler takes all but 130 characters of the limit; the three short entries and the
        // file's punctuation go into that remainder.
        old_store.Set_String("Zz_Other_Program", std::string(limit - 130, 'j'));
        old_store.Commit_If_Dirty();
    }
    // Pins the set-up: fewer than 60 bytes stay free, too few for the two shop entries that a full
    // save adds. Without this the test could pass with nothing having to be left out.
    ASSERT_GT(std::filesystem::file_size(path), limit - 60);
    ASSERT_LE(std::filesystem::file_size(path), limit);
    // Installed before Start() so that the game reads and writes this file. Services owns the
    // store from here on; the reference serves for the explicit commit.
    auto& store = engine::Services::Install(std::make_unique<engine::File_Prefs_Store>(path));
    Start();
    Game().Load_Game_State();
    ASSERT_EQ(Game().Coins, 652);
    // 652 + 48 = 700, the total looked for at the next start.
    Game().Earn_Coins(48);
    Game().Finish_Current_Level();  // the save of a completed level, larger than the keys it replaces
    store.Commit_If_Dirty();
    EXPECT_LE(std::filesystem::file_size(path), limit);
    int told = 0;
    // The line is found by a part of its text and then passed to Expect_Warning in full. Counting
    // the matches shows that the loss is reported, and not repeated.
    for (const auto& [level, text] : logs)
        if (level == engine::Log_Level::Warning && text.find("left out: \"Zz_Other_Program\"") != std::string::npos) {
            Expect_Warning(text);
            ++told;
        }
    EXPECT_EQ(told, 1) << "the entry left out is named once";

    // A second store on the same file plays the next launch. An empty set-aside path means the
    // file was accepted, and the values then show that the game's entries outlived the foreign
    // one.
    engine::File_Prefs_Store next_start(path);
    EXPECT_TRUE(next_start.Set_Aside_Path().empty()) << next_start.Set_Aside_Path();
    EXPECT_EQ(next_start.Get_Int("Coins"), 700);
    EXPECT_EQ(next_start.Get_Int("Current_Level_Index"), 3);
    EXPECT_EQ(next_start.Get_String("Shop_Screen_v02_Data"), R"({"Unlock_Counts":[0,0,0]})");
    EXPECT_FALSE(next_start.Has_Key("Zz_Other_Program"));
    std::filesystem::remove_all(folder);
}

TEST_F(Game_State, Saved_Coins_Or_Index_Below_0_Read_As_0_With_A_Warning) {
    // Version 3, so the save as a whole is accepted and the two bad values are corrected one by
    // one, each with its own warning.
    Store_Save(3, -50, -4);
    Start();
    Game().Load_Game_State();
    EXPECT_EQ(Game().Coins, 0);
    EXPECT_EQ(Game().Current_Level_Index, 0);
    // Index 0 must also lead to a real scene; -4 used as a position would lie outside the list.
    EXPECT_EQ(Game().Get_Current_Level_Scene_Name(), "Level_1_A");
    EXPECT_TRUE(Warned("Game_Control: saved Coins is -50; read as 0"));
    EXPECT_TRUE(Warned("Game_Control: saved Current_Level_Index is -4; read as 0"));
}

TEST_F(Game_State, A_Negative_Spend_Is_Refused_And_Pays_Nothing) {
    Start();
    Game().Coins = 5000;
    // Subtracting -500 would raise 5000 to 5500, so a negative amount has to be turned down before
    // the sum is made. Both overloads are tried.
    EXPECT_FALSE(Game().Spend_Coins(-500));
    EXPECT_FALSE(Game().Spend_Coins(-500, [] {}));
    EXPECT_EQ(Game().Coins, 5000);
    Expect_Warning("Game_Control: a spend of -500 coins is refused");
    // Two refused calls, two identical lines: the overload with the offer warns as well.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Game_Control: a spend of -500 coins is refused"), 2);
    EXPECT_FALSE(Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Ad_Watch_Callback) << "no offer for it either";
}

TEST_F(Game_State, Spending_Takes_From_The_Total_Only_When_It_Suffices) {
    struct Case {
        int amount;
        bool with_offer;
        bool spent;
    };
    Start();
    // The order matters. Amounts 100 and 101 start from a total of 100; the spend of exactly 100
    // leaves 0, and the last two cases go on from there: 0 coins can be spent from an empty total,
    // 1 coin cannot.
    for (const Case& c : {Case{101, false, false}, Case{101, true, false}, Case{100, true, true}, Case{0, false, true},
                          Case{1, false, false}}) {
        SCOPED_TRACE(c.amount);
        if (c.amount == 101 || c.amount == 100) Game().Coins = 100;
        const int before = Game().Coins;
        Game().Current_Level_Coins = 40;
        // Clears what the previous case left on the popups; otherwise the callback of a refused
        // spend with an offer would still be set and count as an offer in the next case.
        Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Ad_Watch_Callback = {};
        Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Owner().Set_Active(false);
        Zorv::UI_Control->Message_Popup_Control->State = 0;
        int retried = 0;
        const bool spent =
            c.with_offer ? Game().Spend_Coins(c.amount, [&] { ++retried; }) : Game().Spend_Coins(c.amount);
        EXPECT_EQ(spent, c.spent);
        EXPECT_EQ(Game().Coins, c.spent ? before - c.amount : before);
        EXPECT_EQ(Game().Current_Level_Coins, 40) << "spending leaves the level's coins";
        // The offer is recognised by its callback: it is set when a spend with a retry function is
        // refused, and stays empty when the spend succeeds or no function was given.
        const bool offered = static_cast<bool>(Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Ad_Watch_Callback);
        EXPECT_EQ(offered, !c.spent && c.with_offer);
        EXPECT_EQ(Zorv::UI_Control->Message_Popup_Control->State == 1, !c.spent && !c.with_offer)
            << "\"NOT ENOUGH COINS!\" without the offer";
    }
    EXPECT_EQ(Game().Coins, 0);
}

TEST_F(Game_State, Earning_Raises_Both_Totals_And_Saturates_Instead_Of_Wrapping) {
    Start();
    Game().Coins = 10;
    Game().Current_Level_Coins = 3;
    Game().Earn_Coins(7);
    EXPECT_EQ(Game().Coins, 17);
    EXPECT_EQ(Game().Current_Level_Coins, 10);
    Game().Coins = INT_MAX - 5;
    // INT_MAX - 5 + 10 would overflow, so the total stops at INT_MAX. The level's coins go from 10
    // to 20 in the same call: the two totals are capped independently.
    Game().Earn_Coins(10);
    EXPECT_EQ(Game().Coins, INT_MAX);
    EXPECT_EQ(Game().Current_Level_Coins, 20);
    Game().Current_Level_Coins = INT_MAX;
    Game().Earn_Coins(INT_MAX);
    EXPECT_EQ(Game().Current_Level_Coins, INT_MAX);
    EXPECT_FALSE(prefs->Has_Key("Coins")) << "earning saves nothing";
}

TEST_F(Game_State, Finishing_The_Last_Level_Of_A_List_Reshuffles_It_Once_And_Plays_Position_0) {
    lists[1].clear();
    // With 20 entries there are 20! orders, so a shuffle that happens to give the authored one,
    // and fails the comparison below, is practically ruled out.
    for (int i = 0; i < 20; ++i) lists[1].push_back("Level_1_" + std::to_string(i));
    // Position 19 is the last of 20. Finishing it makes the index 20, equal to the length, which
    // triggers the reshuffle; 20 % 20 = 0 then names the first scene of the new order.
    game_control_fields = {{"Current_Level_Index", 19}};
    Start();
    const std::vector<std::string> authored = Active_List();

    Game().Finish_Current_Level();
    EXPECT_EQ(Game().Current_Level_Index, 20);
    EXPECT_NE(Active_List(), authored) << "reshuffled at 20";
    EXPECT_TRUE(std::is_permutation(authored.begin(), authored.end(), Active_List().begin()));
    // Finishing a level saves by itself; the test makes no call to save.
    EXPECT_EQ(prefs->Get_Int("Current_Level_Index"), 20);
    EXPECT_EQ(Game().Get_Current_Level_Scene_Name(), Active_List()[0]);

    const std::vector<std::string> shuffled = Active_List();
    // From 20 to 21 the index is already past the length, so the order must hold for the whole
    // second round.
    Game().Finish_Current_Level();
    EXPECT_EQ(Game().Current_Level_Index, 21);
    EXPECT_EQ(Active_List(), shuffled) << "only reaching the length exactly reshuffles";
}

TEST_F(Game_State, A_Saved_Index_Past_The_End_Reshuffles_At_Load_But_Not_When_It_Then_Advances) {
    lists[1].clear();
    for (int i = 0; i < 20; ++i) lists[1].push_back("Level_1_" + std::to_string(i));
    // 39 lies past the 20 entries, so the load shuffles, and 39 % 20 = 19 picks the last scene of
    // the shuffled list.
    Store_Save(3, 0, 39);
    Start();
    const std::vector<std::string> authored = Active_List();
    Game().Load_Game_State();
    EXPECT_NE(Active_List(), authored);
    EXPECT_EQ(Game().Get_Current_Level_Scene_Name(), Active_List()[19]);
    const std::vector<std::string> shuffled = Active_List();
    // The index becomes 40, again a multiple of 20 but not equal to the length, so no second
    // shuffle follows.
    Game().Finish_Current_Level();
    EXPECT_EQ(Game().Current_Level_Index, 40);
    EXPECT_EQ(Active_List(), shuffled);
}

struct Remote_Case {
    engine::Remote_Value value;
    // False leaves the remote values unset; `value` is then not used and the default has to hold.
    bool present;
    const char* list_log;     // info line, or "" when the list stays
    const char* warning;      // "" when none
    std::string first_scene;  // of the list in force afterwards
};

struct Remote_Level_List : Game_State, ::testing::WithParamInterface<Remote_Case> {};

TEST_P(Remote_Level_List, The_Remote_Value_Picks_A_List_Or_Keeps_The_Current_One_With_A_Warning) {
    const Remote_Case c = GetParam();
    if (c.present) remote->Set_Remote_Values({{"level_list", c.value}});
    Start();
    EXPECT_TRUE(Logged("Game_Control: Remote config level list: 1")) << "the default, applied when created";
    host->Run_Frames(1);
    // The start has already logged list 1. With the lines dropped, a "level list: 1" found
    // afterwards can only come from the finished fetch.
    infos.clear();
    remote->Complete_Now();
    host->Run_Frames(1);
    // An empty text means that nothing is expected; looking at the first character tests for that.
    if (*c.list_log) {
        EXPECT_TRUE(Logged(c.list_log)) << c.list_log;
    }
    if (*c.warning) {
        EXPECT_TRUE(Warned(c.warning)) << c.warning;
    }
    // Counts just the warnings that start with Game_Control or name the key, so unrelated ones do
    // not disturb the result. A bad value must give exactly one, not one from the reading and
    // another from the list choice.
    const auto about_the_level_list = std::count_if(warnings.begin(), warnings.end(), [](const std::string& w) {
        return w.rfind("Game_Control", 0) == 0 || w.find("\"level_list\"") != std::string::npos;
    });
    EXPECT_EQ(about_the_level_list, *c.warning ? 1 : 0);
    EXPECT_EQ(Game().Get_Current_Level_Scene_Name(), c.first_scene);
    EXPECT_EQ(Game().Current_Level_Index, 0);
}

// Lists 0 to 2 exist, so 3 is the first index too high and -1 the first too low. The text "2" is
// read as the number 2, while "two" is already dropped by the reading, hence the other warning.
INSTANTIATE_TEST_SUITE_P(
    Values, Remote_Level_List,
    ::testing::Values(
        Remote_Case{5, true, "", "Game_Control: Remote config level list index is out of range: 5", "Level_1_A"},
        Remote_Case{-1, true, "", "Game_Control: Remote config level list index is out of range: -1", "Level_1_A"},
        Remote_Case{3, true, "", "Game_Control: Remote config level list index is out of range: 3", "Level_1_A"},
        Remote_Case{2, true, "Game_Control: Remote config level list: 2", "", "Level_2_A"},
        Remote_Case{"2", true, "Game_Control: Remote config level list: 2", "", "Level_2_A"},
        Remote_Case{
            "two", true, "",
            "Remote_Config_Control: Remote config value of \"level_list\" is not a whole number: \"two\"; it is "
            "ignored",
            "Level_1_A"},
        Remote_Case{1, false, "Game_Control: Remote config level list: 1", "", "Level_1_A"}),
    // Stable names, so that the test runner finds each case again.
    [](const auto& info) { return "Case_" + std::to_string(info.index); });

TEST_F(Game_State, A_List_Switched_During_Play_Applies_From_The_Next_Level_At_The_Same_Index) {
    remote->Set_Remote_Values({{"level_list", 0}});
    // Holds the remote answer back until Complete_Now(), so play begins on list 1, the default,
    // and the switch to list 0 falls in the middle of a level.
    remote->Set_Wait_For_Script(true);
    Start_And_Play();
    EXPECT_EQ(Game().Current_Scene_Name, "Level_1_A");
    remote->Complete_Now();
    host->Run_Frames(1);
    EXPECT_EQ(Game().Current_Scene_Name, "Level_1_A") << "the level being played is not touched";
    // A failed level does not advance the index, so the next scene is position 0 again, this time
    // of list 0: Level_0_A instead of Level_1_A.
    Zorv::Level_Control->Level_Failed();
    Zorv::UI_Control->Level_Failed_Screen->Next_Clicked();
    Run_Until([&] { return Game().Playing; });
    EXPECT_EQ(Game().Current_Scene_Name, "Level_0_A");
    EXPECT_EQ(Game().Current_Level_Index, 0);
}

// A designer's flag: the named level through the usual flow, again after every end, whatever list the remote
// value picks, on a store of its own (the player's saved coins and place are not read). A name the content
// lacks leaves the lists as they are.
TEST_F(Game_State, A_Designers_Level_Is_Played_Alone_On_A_Store_Of_Its_Own) {
    struct Case {
        const char* level;
        const char* played;
        const char* next;  // after the remote value picks list 0
    };
    // The second name is not in the content, so that run behaves like an ordinary one: list 1
    // first, then list 0 once the remote value has arrived.
    for (const Case c : {Case{"Level_2_A", "Level_2_A", "Level_2_A"}, Case{"Level_9_Z", "Level_1_A", "Level_0_A"}}) {
        SCOPED_TRACE(c.level);
        // Both cases share one test body, so the fixture is torn down and set up by hand; the save
        // and the remote values have to be laid down again after it.
        TearDown();
        SetUp();
        Store_Save(3, 500, 2);
        remote->Set_Remote_Values({{"level_list", 0}});
        remote->Set_Wait_For_Script(true);
        // Must come before the start, since it swaps the store that the game will read: the 500
        // coins saved above then stay out of play.
        Designer_Level::Open(*engine, c.level);
        EXPECT_NE(&engine::Services::Prefs(), prefs) << "a store of its own";
        // Points the fixture at the store now in force, so that its later steps do not work on the
        // one that was replaced.
        prefs = dynamic_cast<engine::Memory_Prefs_Store*>(&engine::Services::Prefs());
        ASSERT_NE(prefs, nullptr);
        Start_And_Play();
        EXPECT_EQ(Game().Current_Scene_Name, c.played);
        EXPECT_EQ(Game().Coins, 0);
        remote->Complete_Now();
        host->Run_Frames(1);
        Zorv::Level_Control->Level_Failed();
        Zorv::UI_Control->Level_Failed_Screen->Next_Clicked();
        Run_Until([&] { return Game().Playing; });
        EXPECT_EQ(Game().Current_Scene_Name, c.next);
    }
}

TEST_F(Game_State, The_Game_Scenes_Own_Notification_Is_Ignored) {
    Start();
    engine::Scene* game_scene = engine->Scenes().front();
    // The first scene is the game's own. Taken for a level, it would become the current level
    // scene; the empty name and the null Level_Control show that it was passed over.
    Game().On_Scene_Loaded(game_scene, 0);
    EXPECT_FALSE(Logged("Cannot link to level scene!"));
    EXPECT_EQ(Game().Current_Level_Scene.Name, "");
    EXPECT_EQ(Zorv::Level_Control, nullptr);
}

}  // namespace
