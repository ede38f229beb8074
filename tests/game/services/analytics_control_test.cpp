/*
 * Checks the events the game sends to analytics and the texts in them. Level names are tested
 * without a scene; the other tests build one with a player and a crushable object, send through
 * the global Zorv::Analytics_Control and read the recorded events back from the service. Level
 * number and last crushed object are not arguments of the calls: they are taken from the game and
 * player controls, so a test sets them there before it sends.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/player/crush_object.h"
#include "game/player/player_control.h"
#include "game/services/analytics_control.h"
#include "tests/game/ui/ui_fixture.h"

using nlohmann::json;

namespace {

// Three digits are a minimum width, not a limit: 7 is padded to Level007, while 1000 keeps all
// four digits.
TEST(Analytics_Control, Level_Text_Has_At_Least_Three_Digits) {
    struct Case {
        int index;
        const char* text;
    };
    // Only the first entry names Case: that is enough to deduce the list's type, and the others
    // convert to it.
    for (auto c : {Case{0, "Level000"},
                   {7, "Level007"},
                   {42, "Level042"},
                   {999, "Level999"},
                   {1000, "Level1000"},
                   {1234, "Level1234"}})
        EXPECT_EQ(Analytics_Control::Level_Text(c.index), c.text);
}

struct Analytics_Fixture : UI_Fixture {
    // The scene starts at level index 999, the last one that fits three digits. The global player
    // pointer is set by hand to the player of this scene.
    Analytics_Fixture()
        : UI_Fixture(json::array(), {{"Game_Control", {{"Current_Level_Index", 999}}}},
                     json::array({{{"name", "Player"}, {"components", {{{"type", "Player_Control"}}}}},
                                  {{"name", "Spike Wall 2"}, {"components", {{{"type", "Crush_Object"}}}}}})) {
        Zorv::Player_Control = Get<Player_Control>("Player");
    }
    // The global outlives the fixture, so it is cleared before the scene goes; otherwise the next
    // test would start with a pointer to a destroyed player.
    ~Analytics_Fixture() { Zorv::Player_Control = nullptr; }
    // Needs at least one event; the Initialize event sent while the scene loads provides it.
    const engine::Analytics_Event& Last() { return analytics->Events().back(); }
};

TEST(Analytics_Control, Initializes_Once_Then_Sends_Progression_With_The_Current_Level) {
    Analytics_Fixture f;
    ASSERT_EQ(f.load_error, "");
    ASSERT_EQ(f.analytics->Events().size(), 1u);
    EXPECT_EQ(f.analytics->Events()[0].Event_Kind, engine::Analytics_Event::Kind::Initialize);
    Zorv::Analytics_Control->Send_Level_Start();
    // Compares the whole line, so the unused parts are fixed too: a start carries an empty sub
    // level and a score of -1.
    EXPECT_EQ(engine::Analytics_Line(f.Last()),
              R"({"event":"progression","type":"Start","level":"Level999","sub_level":"","score":-1})");
    // The index is read when an event is sent, so this change shows in the very next event without
    // a reload.
    Zorv::Game_Control->Current_Level_Index = 1000;
    Zorv::Analytics_Control->Send_Level_Complete();
    EXPECT_EQ(f.Last().Type, "Complete");
    EXPECT_EQ(f.Last().Level, "Level1000");
}

TEST(Analytics_Control, A_Failure_Names_The_Last_Crushed_Object_With_Underscores) {
    Analytics_Fixture f;
    Zorv::Player_Control->Last_Crush_Object = f.Get<Crush_Object>("Spike Wall 2");
    Zorv::Analytics_Control->Send_Level_Fail();
    EXPECT_EQ(f.Last().Type, "Fail");
    // Spaces turn into underscores in a progression event's sub level, whereas design events below
    // keep them, as in "Red Cap".
    EXPECT_EQ(f.Last().Sub_Level, "Spike_Wall_2");
    EXPECT_EQ(f.Last().Score, -1);
}

TEST(Analytics_Control, Design_Events_Keep_The_Item_Name_As_It_Is) {
    Analytics_Fixture f;
    struct Case {
        void (Analytics_Control::*send)(const std::string&);
        const char* item;
        const char* id;
    };
    for (auto c : {Case{&Analytics_Control::Send_Buy_Now_Clicked_On_Shop, "Red Cap", "Buy_Now_On_Shop:Red Cap"},
                   Case{&Analytics_Control::Send_Unlock_With_Coins_Clicked_On_Shop, "random",
                        "Unlock_With_Coins_On_Shop:random"},
                   Case{&Analytics_Control::Send_Watch_Ad_Clicked_On_Shop, "random", "Watch_Ads_On_Shop:random"},
                   Case{&Analytics_Control::Send_Watch_Ad_Clicked_On_Unlock_Screen, "Big Boots",
                        "Watch_Ads_On_Unlock:Big Boots"},
                   Case{&Analytics_Control::Send_Skip_Clicked_On_Unlock_Screen, "Hat", "Skip_On_Unlock:Hat"},
                   Case{&Analytics_Control::Send_Buy_Now_Clicked_On_Unlock_Screen, "Hat", "Buy_Now_On_Unlock:Hat"}}) {
        (Zorv::Analytics_Control->*c.send)(c.item);
        EXPECT_EQ(f.Last().Event_Kind, engine::Analytics_Event::Kind::Design);
        EXPECT_EQ(f.Last().Id, c.id);
        EXPECT_EQ(f.Last().Value, "");
    }
    // Section events are expected to send nothing, so the count must stay the same after both
    // calls.
    const auto before = f.analytics->Events().size();
    Zorv::Analytics_Control->Send_Level_Section_Start();
    Zorv::Analytics_Control->Send_Level_Section_Complete();
    EXPECT_EQ(f.analytics->Events().size(), before);
}

}  // namespace
