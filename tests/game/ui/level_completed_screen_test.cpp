/*
 * Checks how the level-complete screen offers extra coins for a video and how it pays them.
 * Completed_Fixture builds a small canvas in JSON with the screen, its gauge and its fixed button,
 * and sets the coins and finish multiplier a test asks for. A test shows the screen, turns the
 * gauge's indicator by hand where the angle matters, clicks, lets time run and answers the pending
 * video itself. The result is read back from the labels and from the coins in the global
 * Zorv::Game_Control, which a new fixture fills again.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/ui/graphics.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/player/player_control.h"
#include "game/services/monetization_control.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/rv_gauge_claimer.h"
#include "tests/game/ui/ui_fixture.h"

using nlohmann::json;

namespace {

// A bare text object, so that the paths given to the screen and the gauge lead to a Text the tests
// can read back.
json Label(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "Rect_Transform"}}, {{"type", "Text"}}}}};
}

// The level-complete screen in either form, after a level that earned `level_coins` with a finish
// multiplier of `finish_multiplier`. Ads are answered by the test.
struct Completed_Fixture : UI_Fixture {
    // Coins starts as the sum of both amounts, because the level's coins already count in the
    // total when the screen opens: 1000 before and 120 earned give 1120. A payment therefore adds
    // just the difference between the offer and what was earned.
    Completed_Fixture(const std::string& form, int level_coins, int finish_multiplier, int coins_before_level = 0)
        : UI_Fixture(
              json::array({UI_Object(
                  "Level_Completed_Screen",
                  {{{"type", "Level_Completed_Screen"},
                    {"RV_Multiplier_Type", form},
                    {"Earned_Coins", "Canvas/Level_Completed_Screen/Earned_Coins"},
                    {"Offer_Coins", "Canvas/Level_Completed_Screen/Offer_Coins"},
                    {"Finish_Multiply_Text", "Canvas/Level_Completed_Screen/Finish_Multiply_Text"},
                    {"Offer_Buttons", "Canvas/Level_Completed_Screen/Offer_Buttons"},
                    {"After_Offer_Buttons", "Canvas/Level_Completed_Screen/After_Offer_Buttons"},
                    {"Button_3X", "Canvas/Level_Completed_Screen/Offer_Buttons/Button_3X"},
                    {"RV_Gauge_Claimer", "Canvas/Level_Completed_Screen/Offer_Buttons/Gauge"}}},
                  {Label("Earned_Coins"), Label("Offer_Coins"), Label("Finish_Multiply_Text"),
                   UI_Object(
                       "Offer_Buttons", {},
                       {UI_Object("Button_3X", {{{"type", "RV_Multiplier_Button"}}}),
                        UI_Object(
                            "Gauge",
                            {{{"type", "RV_Gauge_Claimer"},
                              {"Indicator_Animator", "Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Indicator"},
                              {"Instant_Offer_Amount", "Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Amount"}}},
                            {Label("Amount"), UI_Object("Indicator", {{{"type", "Animator"}}})})}),
                   UI_Object("After_Offer_Buttons", {}, {}, false)},
                  false)}),
              {{"Game_Control", {{"Coins", coins_before_level + level_coins}, {"Current_Level_Coins", level_coins}}}},
              json::array({{{"name", "Player"}, {"components", {{{"type", "Player_Control"}}}}}})) {
        // The base constructor has built the objects by now, so the player can be looked up. This
        // must come before Show, since the finish multiplier is set through the same pointer.
        Zorv::Player_Control = Get<Player_Control>("Player");
        Zorv::Player_Control->Multiply_Amount = finish_multiplier;
    }
    // A derived destructor's body runs before the base is destroyed, so the global is cleared
    // while the player it points to still belongs to a live fixture.
    ~Completed_Fixture() { Zorv::Player_Control = nullptr; }

    Level_Completed_Screen& Screen() { return *Get<Level_Completed_Screen>("Canvas/Level_Completed_Screen"); }
    RV_Gauge_Claimer& Gauge() { return *Get<RV_Gauge_Claimer>("Canvas/Level_Completed_Screen/Offer_Buttons/Gauge"); }
    engine::Object& Indicator() { return *Find("Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Indicator"); }
    std::string Text(const std::string& name) {
        return Get<engine::Text>("Canvas/Level_Completed_Screen/" + name)->Get_Text();
    }
    // Reads the object's own flag, not its parents', so a button's state can be told apart from
    // that of the group around it.
    bool Shown(const std::string& name) { return Find("Canvas/Level_Completed_Screen/" + name)->Active_Self(); }
    void Turn_Indicator_To(float degrees) { Indicator().Set_Local_Euler_Angles(engine::Vec3(0, 0, degrees)); }
};

TEST(RV_Gauge_Claimer, Multiplier_Follows_The_Folded_Angle) {
    struct Case {
        float degrees;
        int multiplier;
    };
    // Angles past 180 fold back: 300 counts as 60 and pays 2, 340 as 20 and pays 3, 341.1 as 18.9
    // and pays 5. The pairs 18.9 and 19, and 56 and 56.1, sit on either side of the two borders.
    for (auto [degrees, multiplier] :
         {Case{0, 5}, {18.9f, 5}, {19, 3}, {56, 3}, {56.1f, 2}, {300, 2}, {340, 3}, {341.1f, 5}, {180, 2}}) {
        Completed_Fixture f("Gauge", 10, 1);
        ASSERT_EQ(f.load_error, "");
        f.Screen().Show({});
        // With the animator off, nothing moves the indicator away from the angle set next, and the
        // frame after that lets the gauge read it.
        f.Get<engine::Animator>("Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Indicator")->Set_Enabled(false);
        f.Turn_Indicator_To(degrees);
        f.Run_Frames(1);
        EXPECT_EQ(f.Gauge().Current_Multiplier_Amount, multiplier) << degrees << " degrees";
        EXPECT_EQ(f.Text("Offer_Buttons/Gauge/Amount"), std::to_string(10 * multiplier)) << degrees << " degrees";
    }
}

TEST(RV_Gauge_Claimer, A_Claim_Stops_The_Indicator_Calls_Back_After_0_7_s_And_Locks_For_5_s) {
    Completed_Fixture f("Gauge", 10, 1);
    f.Run_Frames(1);
    std::vector<std::pair<int, double>> calls;
    // The gauge is driven directly with a callback that notes multiplier and time, so neither the
    // screen's payment nor a video takes part.
    f.Gauge().Show_Gauge(10, [&](int multiplier) { calls.push_back({multiplier, f.engine->Clock().time}); });
    f.Gauge().Owner().Set_Active(true);
    f.Screen().Owner().Set_Active(true);
    // The animator is left on here, unlike in the other gauge tests, because the press itself has
    // to switch it off.
    f.Turn_Indicator_To(30);
    f.Run_Frames(1);
    const double pressed_at = f.engine->Clock().time;
    f.Gauge().Offer_Clicked();
    EXPECT_FALSE(f.Get<engine::Animator>("Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Indicator")->Enabled());
    EXPECT_EQ(f.haptics->Played().back(), engine::Haptic_Type::Success);
    // Counted from the press, the later clicks come at 0.65, 1.0 and 5.1 s: two inside the 5 s
    // lock and one after it.
    f.Run_Seconds(0.65);
    EXPECT_TRUE(calls.empty());
    f.Gauge().Offer_Clicked();  // 1 s after the press, still locked
    f.Run_Seconds(0.35);
    f.Gauge().Offer_Clicked();
    f.Run_Seconds(2);
    // By now 3 s have passed, so a callback from either locked click would have arrived as well.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 3);
    // The slack is about two frames at 60 a second, as the callback can land on a frame just after
    // the exact time.
    EXPECT_NEAR(calls[0].second - pressed_at, 0.7, 0.034);
    f.Run_Seconds(2.1);  // 5 s after the press
    f.Gauge().Offer_Clicked();
    f.Run_Seconds(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, 3);  // the indicator stays where it stopped
}

TEST(Level_Completed_Screen, Gauge_Offer_Of_5_Multiplies_The_Level_Coins_After_The_Video) {
    Completed_Fixture f("Gauge", 120, 1, 1000);
    f.Screen().Show({});
    f.Get<engine::Animator>("Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Indicator")->Set_Enabled(false);
    f.Turn_Indicator_To(0);
    f.Run_Frames(1);
    EXPECT_EQ(f.Text("Offer_Buttons/Gauge/Amount"), "600");
    EXPECT_FALSE(f.Shown("Offer_Buttons/Button_3X"));
    f.Gauge().Offer_Clicked();
    // Runs past the 0.7 s between press and callback; the video is requested after that, and until
    // it is answered the total stays at 1120.
    f.Run_Seconds(0.8);
    ASSERT_EQ(f.ads->Pending_Count(), 1);
    EXPECT_EQ(Zorv::Game_Control->Coins, 1120);
    f.ads->Answer_Oldest("success");
    // The level's 120 coins become 600, and the total grows by the missing 480: 1120 + 480 = 1600.
    EXPECT_EQ(Zorv::Game_Control->Coins, 1600);
    EXPECT_EQ(Zorv::Game_Control->Current_Level_Coins, 600);
    EXPECT_EQ(f.Text("Earned_Coins"), "600");
    EXPECT_FALSE(f.Shown("Offer_Buttons"));
    EXPECT_TRUE(f.Shown("After_Offer_Buttons"));
}

TEST(Level_Completed_Screen, Fixed_Button_Shows_The_Finish_Multiplier_Then_The_Product) {
    Completed_Fixture f("Button", 50, 2);
    f.Screen().Show({});
    EXPECT_EQ(f.Text("Finish_Multiply_Text"), "2X");
    // The 50 coins are shown as they stand, not doubled by the finish multiplier of 2; the offer
    // is three times that, 150.
    EXPECT_EQ(f.Text("Earned_Coins"), "50");
    EXPECT_EQ(f.Text("Offer_Coins"), "150");
    EXPECT_TRUE(f.Shown("Offer_Buttons/Button_3X"));
    EXPECT_FALSE(f.Shown("Offer_Buttons/Gauge"));
    f.Get<RV_Multiplier_Button>("Canvas/Level_Completed_Screen/Offer_Buttons/Button_3X")->Clicked();
    // No time has to run first: the fixed button asks for its video at once, without the gauge's
    // delay.
    f.ads->Answer_Oldest("success");
    // The finish multiplier is multiplied too, 2 * 3 = 6, and the offer is worked out again from
    // the new amount, 150 * 3 = 450.
    EXPECT_EQ(f.Text("Finish_Multiply_Text"), "6X");
    EXPECT_EQ(f.Text("Earned_Coins"), "150");
    EXPECT_EQ(f.Text("Offer_Coins"), "450");
    EXPECT_EQ(Zorv::Game_Control->Coins, 150);
}

TEST(Level_Completed_Screen, A_Video_That_Does_Not_Pay_Leaves_The_Offer_Open) {
    Completed_Fixture f("Button", 50, 1);
    f.Screen().Show({});
    f.Screen().RV_Clicked(3);
    f.ads->Answer_Oldest("fail");
    EXPECT_EQ(Zorv::Game_Control->Coins, 50);
    EXPECT_TRUE(f.Shown("Offer_Buttons"));
    EXPECT_FALSE(f.Shown("After_Offer_Buttons"));
}

TEST(Level_Completed_Screen, Coins_Saturate_Instead_Of_Wrapping) {
    Completed_Fixture f("Button", 1000000000, 1);
    f.Screen().Show({});
    // Five times 1000000000 is 5000000000, beyond a 32-bit int, so both the total and the level's
    // coins must stop at 2147483647.
    f.Screen().RV_Clicked(5);
    f.ads->Answer_Oldest("success");
    EXPECT_EQ(Zorv::Game_Control->Coins, 2147483647);
    EXPECT_EQ(Zorv::Game_Control->Current_Level_Coins, 2147483647);
}

// The player claims and then presses "No, thanks" before the claim's callback: the screen is gone, and
// neither the claim nor a video that pays later may touch the coins of the level that follows. A punch
// cut short leaves the gauge at the size it had before the press, for every later screen.
TEST(Level_Completed_Screen, A_Claim_Or_A_Video_Outliving_The_Screen_Pays_Nothing) {
    struct Case {
        const char* what;
        bool ads_shown;
        double hide_after;  // seconds after the press
    };
    // The callback is due at 0.7 s, so hiding at 0.1 or 0.3 s catches the claim still waiting, and
    // hiding at 0.8 s catches the video it has asked for.
    for (const auto& c : {Case{"a claim cut short half-way through its punch", true, 0.1},
                          Case{"a claim pending when the screen hides", true, 0.3},
                          Case{"a video still playing when the screen hides", true, 0.8},
                          Case{"a claim pending with ads off", false, 0.3}}) {
        Completed_Fixture f("Gauge", 100, 1, 1000);
        Zorv::Monetization_Control->Show_Ads = c.ads_shown;
        f.Screen().Show({});
        f.Get<engine::Animator>("Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Indicator")->Set_Enabled(false);
        f.Turn_Indicator_To(0);
        // A size other than 1 shows whether the gauge returns to its own scale or merely to the
        // usual one.
        f.Gauge().Owner().Set_Local_Scale(engine::Vec3(0.8f));
        f.Run_Frames(1);
        f.Gauge().Offer_Clicked();
        f.Run_Seconds(c.hide_after);
        f.Screen().Hide();
        Zorv::Game_Control->Current_Level_Coins = 0;  // the next level starts
        // Even the earliest hide is then 1.1 s after the press, so a claim that was still alive
        // would have called back.
        f.Run_Seconds(1);
        // Pays the video left from the 0.8 s case, and would also pay one that a hidden screen had
        // wrongly asked for.
        if (f.ads->Pending_Count() > 0) f.ads->Answer_Oldest("success");
        EXPECT_EQ(f.ads->Pending_Count(), 0) << c.what;
        EXPECT_EQ(Zorv::Game_Control->Coins, 1100) << c.what;
        EXPECT_EQ(Zorv::Game_Control->Current_Level_Coins, 0) << c.what;
        EXPECT_EQ(f.Text("Earned_Coins"), "100") << c.what;
        f.Screen().Show({});
        f.Run_Frames(1);
        EXPECT_NEAR(glm::distance(f.Gauge().Owner().Local_Scale(), engine::Vec3(0.8f)), 0, 1e-5f) << c.what;
    }
}

TEST(Level_Completed_Screen, With_Ads_Off_The_Gauge_Pays_0_7_s_After_The_Press) {
    Completed_Fixture f("Gauge", 10, 1);
    Zorv::Monetization_Control->Show_Ads = false;
    f.Screen().Show({});
    f.Get<engine::Animator>("Canvas/Level_Completed_Screen/Offer_Buttons/Gauge/Indicator")->Set_Enabled(false);
    f.Turn_Indicator_To(90);
    f.Run_Frames(1);
    f.Gauge().Offer_Clicked();
    f.Run_Seconds(0.6);
    // At 90 degrees the multiplier is 2. Nothing is paid at 0.6 s; by 0.8 s the 10 coins have
    // become 20 with no video to answer.
    EXPECT_EQ(Zorv::Game_Control->Coins, 10);
    f.Run_Seconds(0.2);
    EXPECT_EQ(Zorv::Game_Control->Coins, 20);
}

}  // namespace
