/*
 * Checks the timed behaviour of small UI parts: a message that fades in, holds and fades out, a
 * popup that offers coins for a video, praise words that shake, an object that appears late and
 * one that spins. A test builds a tiny canvas from JSON through a fixture, calls the component
 * directly, then moves time on with Run_Frames or Run_Seconds and reads the visible state. Timings
 * are mostly pinned by a pair of checks, one shortly before the expected moment and one shortly
 * after it.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/ui/action_words.h"
#include "game/ui/delay_show_element.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/rotate_object.h"
#include "game/ui/ui_control.h"
#include "tests/game/ui/ui_fixture.h"

using nlohmann::json;

namespace {

struct Popup_Fixture : UI_Fixture {
    Popup_Fixture()
        : UI_Fixture(json::array({UI_Object("Message_Popup",
                                            {{{"type", "Canvas_Group"}, {"Alpha", 0}},
                                             {{"type", "Message_Popup"},
                                              {"Canvas_Group", "Canvas/Message_Popup"},
                                              {"Message_Text", "Canvas/Message_Popup/Text"}}},
                                            {UI_Object("Text", {{{"type", "Text"}}})}, false)})) {
        Run_Frames(1);
    }
    Message_Popup& Popup() { return *Get<Message_Popup>("Canvas/Message_Popup"); }
    float Alpha() { return Get<engine::Canvas_Group>("Canvas/Message_Popup")->Alpha; }
    bool Shown() { return Find("Canvas/Message_Popup")->Active_Self(); }
};

TEST(Message_Popup, Fades_In_Holds_And_Fades_Out) {
    Popup_Fixture f;
    f.Popup().Show_Mesage("NOT ENOUGH COINS!");
    EXPECT_EQ(f.Get<engine::Text>("Canvas/Message_Popup/Text")->Get_Text(), "NOT ENOUGH COINS!");
    // Alpha near one half after 0.075 s means a fade-in of about 0.15 s; the wide tolerance leaves
    // room for time moving in whole frames.
    f.Run_Seconds(0.075);
    EXPECT_NEAR(f.Alpha(), 0.5f, 0.12f);
    f.Run_Seconds(0.1);
    EXPECT_EQ(f.Popup().State, 0);
    EXPECT_FLOAT_EQ(f.Alpha(), 1);
    // The waits add up: 0.175 s so far, 0.825 s here with the message still held, 0.975 s at the
    // next check with State at -1, and 1.175 s when the object must be inactive. A changed hold
    // still has to end between 0.825 s and 0.975 s.
    f.Run_Seconds(0.65);
    EXPECT_EQ(f.Popup().State, 0);
    f.Run_Seconds(0.15);
    EXPECT_EQ(f.Popup().State, -1);
    f.Run_Seconds(0.2);
    EXPECT_FALSE(f.Shown());
}

TEST(Message_Popup, A_New_Message_While_Fading_Out_Fades_Back_In_And_Holds_In_Full) {
    Popup_Fixture f;
    f.Popup().Show_Mesage("A");
    f.Run_Seconds(0.2);
    f.Popup().Hide_Message();
    // Stops partway through the fade-out; the strict bounds below rule out both a finished fade
    // and one that has not begun.
    f.Run_Seconds(0.05);
    const float faded_to = f.Alpha();
    EXPECT_LT(faded_to, 1);
    EXPECT_GT(faded_to, 0);
    f.Popup().Show_Mesage("B");
    // One frame is enough to tell the direction. Alpha has to rise from where the fade-out left
    // it; a restart from zero would show as a drop.
    f.Run_Frames(1);
    EXPECT_GT(f.Alpha(), faded_to);
    f.Run_Seconds(0.1);
    EXPECT_EQ(f.Popup().State, 0);
    f.Run_Seconds(0.6);  // the full hold, from full opacity
    EXPECT_EQ(f.Popup().State, 0);
    EXPECT_TRUE(f.Shown());
}

TEST(Message_Popup, Hide_During_The_Fade_In_Reverses_It) {
    Popup_Fixture f;
    f.Popup().Show_Mesage("A");
    // A third of the way through the fade-in, so Hide_Message meets an unfinished fade and alpha
    // has to turn round from the value reached.
    f.Run_Seconds(0.05);
    const float reached = f.Alpha();
    f.Popup().Hide_Message();
    f.Run_Frames(1);
    EXPECT_LT(f.Alpha(), reached);
    f.Run_Seconds(0.1);
    EXPECT_FALSE(f.Shown());
}

// Starts the player with 100 coins, fewer than the 300 that the purchase below costs, and gives
// UI_Control the popup by its path.
struct Offer_Fixture : UI_Fixture {
    Offer_Fixture()
        : UI_Fixture(
              json::array({UI_Object("Not_Enough_Coins_Popup", {{{"type", "Not_Enough_Coins_Popup"}}}, {}, false)}),
              {{"Game_Control", {{"Coins", 100}}},
               {"UI_Control", {{"Not_Enough_Coins_Popup_Control", "Canvas/Not_Enough_Coins_Popup"}}}}) {}
    Not_Enough_Coins_Popup& Popup() { return *Get<Not_Enough_Coins_Popup>("Canvas/Not_Enough_Coins_Popup"); }
    bool Shown() { return Find("Canvas/Not_Enough_Coins_Popup")->Active_Self(); }
};

TEST(Not_Enough_Coins_Popup, A_Paid_Video_Grants_The_Offer_Repeats_The_Purchase_Once_And_Closes) {
    Offer_Fixture f;
    int repeats = 0;
    // Spend_Coins(300) can succeed here only if the popup adds its coins before it calls back: 100
    // + 300 = 400, then 400 - 300 = 100.
    f.Popup().Show_Offer(300, [&] {
        ++repeats;
        EXPECT_TRUE(Zorv::Game_Control->Spend_Coins(300));
    });
    EXPECT_TRUE(f.Shown());
    f.Popup().Watch_Ad_Clicked();
    // A failed video closes nothing and grants nothing, and the callback has to survive it for the
    // second try.
    f.ads->Answer_Oldest("fail");
    EXPECT_TRUE(f.Shown());
    EXPECT_EQ(Zorv::Game_Control->Coins, 100);
    f.Popup().Watch_Ad_Clicked();
    f.ads->Answer_Oldest("success");
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(Zorv::Game_Control->Coins, 100);  // granted 300, then the purchase spent them
    EXPECT_FALSE(f.Shown());
}

TEST(Not_Enough_Coins_Popup, The_Short_Form_Keeps_The_Earlier_Callback) {
    Offer_Fixture f;
    int repeats = 0;
    f.Popup().Show_Offer(300, [&] { ++repeats; });
    // Called without a callback, Show_Offer replaces the amount and leaves the first callback in
    // place, so Give_Coins brings 100 to 150 and still repeats the purchase once.
    f.Popup().Show_Offer(50);
    EXPECT_EQ(f.Popup().Offer_Amount, 50);
    f.Popup().Give_Coins();
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(Zorv::Game_Control->Coins, 150);
}

TEST(Action_Words, Leave_Exactly_One_Word_Shown_At_Full_Scale_When_Shown) {
    json words = json::array();
    for (const char* w : {"COOL!", "AWESOME!", "GREAT!", "WOW!"})
        words.push_back(UI_Object(w, {{{"type", "Text"}, {"Text", w}}}, {}, false));
    UI_Fixture f(json::array({UI_Object("Action_Words", {{{"type", "Action_Words"}}}, words)}));
    auto* action_words = f.Get<Action_Words>("Canvas/Action_Words");
    ASSERT_EQ(action_words->Words.size(), 4u);
    EXPECT_EQ(action_words->Words[1]->Name, "AWESOME!");
    for (int i = 0; i < 3; ++i) {
        // Two frames leave the shake unfinished, so the next Show_Word has to interrupt it without
        // leaving a word at a half-shaken scale.
        action_words->Show_Word();
        f.Run_Frames(2);
    }
    // No frame runs after this call: the chosen word must stand at exactly full scale at once,
    // with the words of the three earlier calls hidden.
    action_words->Show_Word();
    int shown = 0;
    for (auto* word : action_words->Words) {
        if (!word->Active_Self()) continue;
        ++shown;
        EXPECT_EQ(word->Local_Scale(), engine::Vec3(1));
    }
    EXPECT_EQ(shown, 1);
    f.Run_Seconds(1.1);  // the shake ends where it began
    for (auto* word : action_words->Words) {
        if (word->Active_Self()) {
            EXPECT_NEAR(word->Local_Scale().x, 1, 1e-4);
        }
    }
    action_words->Hide_All_Words();
    for (auto* word : action_words->Words) EXPECT_FALSE(word->Active_Self());
}

TEST(Action_Words, Without_Words_Shows_Nothing) {
    UI_Fixture f(json::array({UI_Object("Action_Words", {{{"type", "Action_Words"}}})}));
    auto* action_words = f.Get<Action_Words>("Canvas/Action_Words");
    EXPECT_TRUE(action_words->Words.empty()) << "its own object is no word";
    // With an empty list there is no word to pick, so the call must neither index the list nor
    // start a tween.
    action_words->Show_Word();
    f.Run_Frames(30);
    EXPECT_FALSE(action_words->Anim_Tween.Is_Active());
    engine::Object& holder = action_words->Owner();
    EXPECT_TRUE(holder.Active_Self());
    EXPECT_EQ(holder.Local_Scale(), engine::Vec3(1)) << "nothing shakes";
    EXPECT_EQ(holder.Child_Count(), 0);
}

TEST(Delay_Show_Element, Shows_Its_Own_Object_1_5_s_After_Creation) {
    UI_Fixture f(json::array({UI_Object("Skip", {{{"type", "Delay_Show_Element"}, {"Trigger_On_Awake", true}}})}));
    auto* skip = f.Find("Canvas/Skip");
    // The object is already inactive here, and its delay still has to run out while it is. The
    // checks at 1.45 s and 1.55 s bracket the 1.5 s.
    EXPECT_FALSE(skip->Active_Self());
    f.Run_Seconds(1.45);
    EXPECT_FALSE(skip->Active_Self());
    f.Run_Seconds(0.1);
    EXPECT_TRUE(skip->Active_Self());
}

TEST(Rotate_Object, Turns_A_Quarter_Per_Second_At_90_And_Clears_Other_Tilts) {
    UI_Fixture f(json::array(), json::object(),
                 json::array({{{"name", "Spinner"},
                               {"rotation", {20, 30, 0}},
                               {"components", {{{"type", "Rotate_Object"}, {"Speed", 90}}}}}}));
    f.Run_Seconds(1.0);
    const engine::Vec3 angles = f.Find("Spinner")->Local_Euler_Angles();
    EXPECT_NEAR(angles.x, 0, 1e-3);
    EXPECT_NEAR(angles.y, 0, 1e-3);
    // At 90 degrees a second, 1.6 degrees is about 0.018 s of turning, roughly one frame of slack
    // at 60 frames a second.
    EXPECT_NEAR(angles.z, 90, 1.6);
}

}  // namespace
