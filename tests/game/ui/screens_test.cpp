/*
 * Exercises whole screens through the calls their buttons and the game make: the loading cover and
 * its progress bar, the game screen with its coin row, the tutorial hint, the choice between two
 * shops and the failed screen. The fixtures author just enough objects for one screen and wire
 * them into UI_Control by path, so a test can go either through the screen or through
 * Zorv::UI_Control. Tables of cases build a fresh fixture for each row, which keeps one row's
 * state out of the next. Where a rule concerns touches, the test asks the UI hit test what lies
 * under a point instead of trusting the screen's own flag alone.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_screen_v01.h"
#include "game/shop/shop_screen_v02.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/loading_art.h"
#include "game/ui/loading_screen.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"
#include "tests/game/ui/ui_fixture.h"

using nlohmann::json;

namespace {

// Takes the fields by value, so adding the type changes a copy and the caller's JSON stays as it
// was. It lets a fixture combine a component type with fields passed in as a variable.
json With_Type(const std::string& type, json fields) {
    fields["type"] = type;
    return fields;
}

// A loading screen over a touch surface that catches whatever the screen lets through.
struct Loading_Fixture : UI_Fixture {
    // The touch surface comes before the loading screen in the array and so lies beneath it. The
    // surface is fully transparent but still an Image, which is what lets the hit test find it.
    explicit Loading_Fixture(json loading_fields = json::object())
        : UI_Fixture(json::array({UI_Object("Touch_Surface", {{{"type", "Image"}, {"Color", {0, 0, 0, 0}}}}),
                                  UI_Object("Loading_Screen", {{{"type", "Image"}, {"Color", {0, 0, 0, 1}}},
                                                               With_Type("Loading_Screen", loading_fields)})}),
                     {{"UI_Control", {{"Loading_Screen", "Canvas/Loading_Screen"}}}}) {}
    Loading_Screen& Screen() { return *Get<Loading_Screen>("Canvas/Loading_Screen"); }
    // Probes one point, the middle of a 1080 x 1920 screen. A miss gives null, which counts as not
    // reached.
    bool Touch_Reaches_Surface() {
        auto* hit = engine::UI_Hit_Test(engine::Vec2(540, 960));
        return hit && hit->Name == "Touch_Surface";
    }
};

TEST(Loading_Screen, Starts_Clear_Or_Black_As_Authored) {
    for (bool start_black : {false, true}) {
        Loading_Fixture f(json{{"Start_Black", start_black}});
        ASSERT_EQ(f.load_error, "");
        // Checked both before and after the first frame, so that neither loading nor the first
        // update may flash the wrong colour.
        EXPECT_FLOAT_EQ(f.Screen().Alpha(), start_black ? 1 : 0) << start_black;
        f.Run_Frames(1);
        EXPECT_FLOAT_EQ(f.Screen().Alpha(), start_black ? 1 : 0) << start_black;
        EXPECT_EQ(f.Touch_Reaches_Surface(), !start_black) << start_black;
    }
}

TEST(Loading_Screen, Show_At_Once_Covers_In_The_Same_Frame_And_Blocks_Only_When_Allowed) {
    for (bool prevent_touch : {true, false}) {
        Loading_Fixture f(json{{"Prevent_Touch", prevent_touch}});
        f.Run_Frames(1);
        // A duration of zero has to take effect inside the call: no frame runs before the checks.
        // Prevent_Touch decides whether the cover catches touches; the cover is opaque either way.
        f.Screen().Show(0);
        EXPECT_FLOAT_EQ(f.Screen().Alpha(), 1);
        EXPECT_EQ(f.Screen().Blocks(), prevent_touch);
        EXPECT_EQ(f.Touch_Reaches_Surface(), !prevent_touch) << prevent_touch;
    }
}

TEST(Loading_Screen, Hide_Lets_Touches_Through_From_The_Start_Of_Its_Fade) {
    Loading_Fixture f(json{{"Start_Black", true}});
    f.Run_Frames(1);
    f.Screen().Hide();
    // No frame has run since Hide, so the image is still black here and already lets touches
    // through.
    EXPECT_TRUE(f.Touch_Reaches_Surface());
    // Half the alpha after 0.125 s puts the default fade at about 0.25 s; the later check, at
    // 0.275 s, falls just past its end.
    f.Run_Seconds(0.125);
    EXPECT_NEAR(f.Screen().Alpha(), 0.5f, 0.05f);
    f.Run_Seconds(0.15);
    EXPECT_FLOAT_EQ(f.Screen().Alpha(), 0);
}

TEST(Loading_Screen, Touch_Blocking_Rules) {
    struct Case {
        bool prevent_touch, blocks_before, set;
        bool blocks_after;
    };
    // Setting false clears the blocking in both rows that try it. Setting true turns it on where
    // Prevent_Touch is true; where Prevent_Touch is false it leaves the state as it was, so an
    // already blocking image stays blocking and a clear one stays clear.
    for (auto c : {Case{true, false, true, true}, Case{true, true, false, false}, Case{false, false, true, false},
                   Case{false, true, true, true}, Case{false, true, false, false}}) {
        Loading_Fixture f(json{{"Prevent_Touch", c.prevent_touch}});
        // Written straight to the image, so the starting state does not depend on what Show or
        // Hide would have done.
        f.Screen().Fade_Image->Raycast_Target = c.blocks_before;
        f.Screen().Set_Prevent_Touch(c.set);
        EXPECT_EQ(f.Screen().Blocks(), c.blocks_after)
            << "Prevent_Touch " << c.prevent_touch << ", blocking " << c.blocks_before << ", set " << c.set;
    }
}

TEST(Loading_Screen, A_Fade_Started_Over_Another_Goes_On_From_Where_It_Had_Got_To) {
    Loading_Fixture f;
    f.Run_Frames(1);
    f.Screen().Show();
    f.Run_Seconds(0.1);
    const float reached = f.Screen().Alpha();
    EXPECT_GT(reached, 0.2f);
    // A one-second fade moves little in one frame, so alpha must land just below the value
    // reached. Starting again from full black would break the first check, and dropping to clear
    // would break the second.
    f.Screen().Hide(1);
    f.Run_Frames(1);
    EXPECT_LT(f.Screen().Alpha(), reached);
    EXPECT_GT(f.Screen().Alpha(), reached - 0.1f);
}

// The loading screen's bar goes on from what the host filled before the game started (a page's downloads),
// so one bar spans the whole loading; it never goes back, and is full when the game's loading is done.
TEST(Loading_Art, The_Bar_Carries_On_From_The_Share_The_Host_Filled) {
    struct Case {
        float start_fill;
        double seconds;
        float fill;
    };
    // The time fills what the host left open: with Start_Fill 0.3 and half of the 2 s gone, 0.3 +
    // 0.7 * 0.5 = 0.65. Start values outside 0 to 1 are clamped, so 1.5 counts as full and -1 as
    // empty, which gives 0.5 after one second.
    for (auto c : {Case{0, 0, 0}, Case{0, 1, 0.5f}, Case{0.3f, 0, 0.3f}, Case{0.3f, 1, 0.65f}, Case{0.3f, 3, 1},
                   Case{1.5f, 1, 1}, Case{-1, 1, 0.5f}}) {
        UI_Fixture f(json::array({UI_Object(
            "Art",
            {With_Type("Loading_Art",
                       {{"Progress_Fill", "Canvas/Art/Fill"}, {"Load_Seconds", 2.0}, {"Start_Fill", c.start_fill}})},
            json::array({UI_Object("Fill", {{{"type", "Image"}, {"Fill_Amount", 0}}})}))}));
        ASSERT_EQ(f.load_error, "");
        f.Run_Seconds(c.seconds);
        EXPECT_NEAR(f.Get<engine::Image>("Canvas/Art/Fill")->Fill_Amount, c.fill, 0.02f)
            << "Start_Fill " << c.start_fill << " after " << c.seconds << " s";
    }
}

// The game screen with its coin counter (coin icon, counter, trailing icon) and optional buttons.
struct Game_Screen_Fixture : UI_Fixture {
    // The row gives its children their widths: 100 for the icon, the text's own width for the
    // counter and 10 for the tail. The tail comes last, so its position shows whether the row has
    // been laid out again after the text changed.
    Game_Screen_Fixture()
        : UI_Fixture(
              json::array({UI_Object(
                  "Game_Screen",
                  {With_Type("Game_Screen", {{"Coins_Indicator", "Canvas/Game_Screen/Coins/Count"},
                                             {"Coins_Indicator_Group", "Canvas/Game_Screen/Coins"},
                                             {"Tap_To_Start_Button", "Canvas/Game_Screen/Tap_To_Start_Button"}})},
                  json::array(
                      {{{"name", "Coins"},
                        {"components",
                         {{{"type", "Rect_Transform"}, {"Size_Delta", {600, 100}}},
                          {{"type", "Horizontal_Layout_Group"}, {"Child_Control_Width", true}}}},
                        {"children",
                         {{{"name", "Icon"},
                           {"components",
                            {{{"type", "Rect_Transform"}}, {{"type", "Layout_Element"}, {"Preferred_Width", 100}}}}},
                          {{"name", "Count"},
                           {"components", {{{"type", "Rect_Transform"}}, {{"type", "Text"}, {"Text", "0"}}}}},
                          {{"name", "Tail"},
                           {"components",
                            {{{"type", "Rect_Transform"}}, {{"type", "Layout_Element"}, {"Preferred_Width", 10}}}}}}}},
                       UI_Object("Tap_To_Start_Button", {}, {}, false)}))}),
              {{"UI_Control", {{"Game_Screen", "Canvas/Game_Screen"}}}}) {}
    Game_Screen& Screen() { return *Get<Game_Screen>("Canvas/Game_Screen"); }
    engine::Object& Start_Button() { return *Find("Canvas/Game_Screen/Tap_To_Start_Button"); }
    float Tail_X() { return Find("Canvas/Game_Screen/Coins/Tail")->Local_Position().x; }
};

TEST(Game_Screen, Start_Button_Runs_Its_Callback_Once_And_Hides_Until_Shown_Again) {
    Game_Screen_Fixture f;
    ASSERT_EQ(f.load_error, "");
    int taps = 0;
    f.Screen().Show_Start_Button([&] { ++taps; });
    EXPECT_TRUE(f.Start_Button().Active_Self());
    // The button hides itself as part of the click, before anyone calls Hide_Start_Button; the
    // later explicit hide therefore meets an already hidden button and has to be harmless.
    f.Screen().Start_Button_Clicked();
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(f.Start_Button().Active_Self());
    f.Screen().Hide_Start_Button();
    f.Screen().Show_Start_Button(f.Screen().Tap_To_Start_Clicked_Callback);  // the stored callback stays
    f.Screen().Start_Button_Clicked();
    EXPECT_EQ(taps, 2);
}

TEST(Game_Screen, Optional_Buttons_Hide_On_Click_Even_Without_A_Callback) {
    Game_Screen_Fixture f;
    // An empty std::function throws when called, so the click has to test for it and still hide
    // the button.
    f.Screen().Show_Start_Button({});
    f.Screen().Start_Button_Clicked();
    EXPECT_FALSE(f.Start_Button().Active_Self());
    f.Screen().Rotate_Button_Clicked();  // no button authored: nothing to hide, nothing breaks
    f.Screen().Next_Button_Clicked();
}

TEST(Game_Screen, Coin_Change_Shows_At_Once_And_Lays_Out_After_The_Next_Physics_Step) {
    Game_Screen_Fixture f;
    // Lets the first layout settle, so that the tail position read below is a stable starting
    // point.
    f.Run_Frames(2);
    auto* count = f.Get<engine::Text>("Canvas/Game_Screen/Coins/Count");
    const float tail_before = f.Tail_X();
    count->Set_Text("99999999");  // a text change alone leaves its neighbours where they are
    f.Run_Frames(3);
    EXPECT_FLOAT_EQ(f.Tail_X(), tail_before);

    // No frame runs between the earning and the text check, so the counter must be written within
    // the call. The expected text equals the amount earned, which means the player starts this
    // test with no coins.
    Zorv::Game_Control->Earn_Coins(123456789);
    EXPECT_EQ(count->Get_Text(), "123456789");
    // Waits for a physics step to happen instead of counting frames, because a frame need not
    // contain one. The nine digits are far wider than the original "0", so the new layout pushes
    // the tail to the right.
    const long long steps = f.engine->Clock().physics_steps;
    while (f.engine->Clock().physics_steps == steps) f.Run_Frames(1);
    EXPECT_GT(f.Tail_X(), tail_before);
}

struct Tutorial_Fixture : UI_Fixture {
    explicit Tutorial_Fixture(int level_index)
        : UI_Fixture(
              json::array({UI_Object(
                  "Tutorial", {With_Type("Tutorial_Elements", {{"Tap_And_Hold", "Canvas/Tutorial/Tap_And_Hold"}})},
                  {UI_Object("Tap_And_Hold", {}, {}, false)})}),
              {{"Game_Control", {{"Current_Level_Index", level_index}}},
               {"UI_Control", {{"Tutorial_Elements", "Canvas/Tutorial"}}}}) {}
    bool Hint_Shown() { return Find("Canvas/Tutorial/Tap_And_Hold")->Active_Self(); }
};

TEST(Tutorial_Elements, Tap_And_Hold_Shows_On_The_First_Two_Levels_For_2_5_Seconds) {
    // Level indices start at 0, so 0 and 1 are the first two levels and 2 is the first without the
    // hint. The checks at 2.45 s and 2.55 s bracket its end.
    for (int level : {0, 1, 2}) {
        Tutorial_Fixture f(level);
        f.Run_Frames(1);
        Zorv::UI_Control->Tutorial_Elements->Show_Tap_And_Hold();
        EXPECT_EQ(f.Hint_Shown(), level <= 1) << "level " << level;
        f.Run_Seconds(2.45);
        EXPECT_EQ(f.Hint_Shown(), level <= 1) << "level " << level;
        f.Run_Seconds(0.1);
        EXPECT_FALSE(f.Hint_Shown()) << "level " << level;
    }
}

// Both shops start hidden, so whichever is active after the call is the one that was opened.
struct Shop_Choice_Fixture : UI_Fixture {
    Shop_Choice_Fixture()
        : UI_Fixture(
              json::array({UI_Object("Shop_Screen_v01", {{{"type", "Shop_Screen_v01"}}}, {}, false),
                           UI_Object("Shop_Screen_v02", {{{"type", "Shop_Screen_v02"}}}, {}, false)}),
              {{"UI_Control",
                {{"Shop_Screen_v01", "Canvas/Shop_Screen_v01"}, {"Shop_Screen_v02", "Canvas/Shop_Screen_v02"}}}}) {}
};

// Only a value that reads as 1 opens the tiered shop; any other opens the list shop without a word, and only
// a value that is no number at all is warned about (by the reading, naming the key).
TEST(UI_Control, Show_Shop_Screen_Opens_The_Tiered_Shop_Only_For_1) {
    struct Case {
        std::optional<engine::Remote_Value> value;
        bool tiered;
        std::string warning;
    };
    // The rows separate reading a number from matching it. The text "1" and the number 1.0 both
    // read as 1. The twenty-digit text is still a number, though too large for a 64-bit integer,
    // so it opens the list shop silently, while "abc" is no number and gives the one warning.
    for (const auto& c :
         {Case{1, true, ""}, Case{0, false, ""}, Case{1.0, true, ""}, Case{2, false, ""}, Case{-1, false, ""},
          Case{std::nullopt, false, ""}, Case{engine::Remote_Value("1"), true, ""},
          Case{engine::Remote_Value("99999999999999999999"), false, ""},
          Case{engine::Remote_Value("abc"), false, "Remote_Config_Control: Remote config value of \"shop_screen\""}}) {
        Shop_Choice_Fixture f;
        std::vector<std::string> warnings;
        // Added once the fixture is built, so warnings from loading are not counted, and other log
        // levels are ignored.
        const int sink = engine::Add_Log_Sink([&](engine::Log_Level level, const std::string& line) {
            if (level == engine::Log_Level::Warning) warnings.push_back(line);
        });
        ASSERT_EQ(f.load_error, "");
        auto& values = Zorv::Remote_Config_Control->Config_Values;
        if (c.value) {
            values["shop_screen"] = *c.value;
        } else {
            // Removes the key altogether, so the row without a value tests a missing entry and not
            // an empty one.
            values.erase("shop_screen");
        }
        Zorv::UI_Control->Show_Shop_Screen();
        engine::Remove_Log_Sink(sink);
        const std::string what = c.value ? c.value->Describe() : "no value";
        // An assertion and not an expectation, because the code below indexes the first warning.
        ASSERT_EQ(warnings.size(), c.warning.empty() ? 0u : 1u) << what;
        if (!c.warning.empty()) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test; the rest of the warning's wording is left free.
            EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
            f.Expect_Warning(warnings[0]);
        }
        EXPECT_EQ(f.Find("Canvas/Shop_Screen_v02")->Active_Self(), c.tiered) << what;
        EXPECT_EQ(f.Find("Canvas/Shop_Screen_v01")->Active_Self(), !c.tiered) << what;
    }
}

TEST(Level_Failed_Screen, Buttons_Only_Report_And_The_Screen_Stays) {
    UI_Fixture f(json::array({UI_Object("Level_Failed_Screen", {{{"type", "Level_Failed_Screen"}}}, {}, false)}));
    auto* screen = f.Get<Level_Failed_Screen>("Canvas/Level_Failed_Screen");
    // Before Show there is no callback to run, and the click has to do nothing.
    screen->Next_Clicked();  // nothing set yet
    int next = 0, revive = 0;
    screen->Show([&] { ++next; }, [&] { ++revive; });
    // A click neither closes the screen nor uses up its callback, so the second click reports
    // again. Closing is left to the code that receives the report.
    screen->Revive_Clicked();
    screen->Revive_Clicked();
    screen->Next_Clicked();
    EXPECT_EQ(revive, 2);
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(screen->Owner().Active_Self());
}

}  // namespace
