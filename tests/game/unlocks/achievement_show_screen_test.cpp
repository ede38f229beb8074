/*
 * Plays the unlock screen through the headless host, from the item's appearance to the callback
 * that ends the pass. A test loads a shop list with its unlock entries, runs the unlock pass, then
 * presses visible buttons by name and answers queued videos by hand. Item states, coins, the
 * ordered events and the completions counter tell what happened. Game time passes through
 * Run_Seconds, so whatever is checked right after a press without it must have happened inside
 * that press.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/controls.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/sound_switch.h"
#include "tests/game/unlocks/unlocks_fixture.h"

namespace unlocks_test {
namespace {

using Names = std::vector<std::string>;

struct Screen_Test : Unlocks_Fixture {
    // The one visible control of that name on the screen; presses it as a finger would (its authored click).
    bool Press(const std::string& name) {
        std::vector<engine::Object*> found;
        // A std::function, because the lambda calls itself and needs a name to capture.
        std::function<void(engine::Object*)> walk = [&](engine::Object* o) {
            // Stops at a hidden object and so leaves out its whole subtree. Both the video group
            // and the priced group have a Skip_Button, and this is what makes the bare name mean
            // the one on show.
            if (!o->Active_In_Hierarchy()) return;
            if (o->Name == name) found.push_back(o);
            for (auto* child : o->Children()) walk(child);
        };
        walk(&Screen().Owner());
        EXPECT_LE(found.size(), 1u) << name << " is visible more than once";
        // No match returns false without a failure of its own, so callers wrap Press in
        // ASSERT_TRUE.
        if (found.size() != 1) return false;
        auto* button = found[0]->Get_Component<engine::Button>();
        EXPECT_NE(button, nullptr) << name;
        // EXPECT_NE records the failure but carries on, so the null still has to be stopped here.
        if (!button) return false;
        button->On_Click.Invoke();
        return true;
    }

    // Which groups are up: "rv", "free", "buy".
    std::string Group() const {
        // The names are joined, so two groups up at once would give "rvfree" and match no expected
        // value.
        std::string g;
        if (Visible("RV_Claim_Buttons")) g += "rv";
        if (Visible("Free_Claim_Buttons")) g += "free";
        if (Visible("Buy_Now_Buttons")) g += "buy";
        return g;
    }
};

// The defaults leave it without a video and at price 0, which is what makes it free.
const Item_Spec Free_Cap{"Cap"};
const Item_Spec Video_Hat{"Hat", State::Level_Locked, true};
Item_Spec Priced(const std::string& name, int price) { return {name, State::Level_Locked, false, price}; }

TEST_F(Screen_Test, A_Free_Item_Is_Claimed_Worn_And_Completes_At_Once) {
    Load({{{Free_Cap}, {{"Cap", 0}}}});
    Run_Unlock_Pass();
    EXPECT_EQ(Info(), "Free");
    EXPECT_EQ(Group(), "free");
    // The pass already makes a free item Owned; the claim below only moves it on to In_Use.
    EXPECT_EQ(Item("Cap").State, State::Owned);
    events.clear();

    ASSERT_TRUE(Press("Claim_Button"));
    EXPECT_EQ(Item("Cap").State, State::In_Use);
    EXPECT_EQ(events, (Names{"state:Cap=In_Use", "haptic:light_impact", "sound:Menu_Click"}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Screen_Visible());
}

TEST_F(Screen_Test, A_Switched_Off_Sound_And_Vibration_Switch_Leaves_Out_Every_Haptic) {
    Load({{{Free_Cap}, {{"Cap", 0}}}});
    // Set before the pass, because the item's appearance already gives a haptic of its own.
    engine::Services::Prefs().Set_Int(Sound_Switch::Key, 0);
    Run_Unlock_Pass();
    ASSERT_TRUE(Press("Claim_Button"));
    EXPECT_EQ(events, (Names{"state:Cap=Owned", "sound:New_Item", "state:Cap=In_Use", "sound:Menu_Click"}));
}

TEST_F(Screen_Test, Every_Item_Shown_Plays_The_New_Item_Sound_And_Haptic_And_Its_Picture_Grows_In) {
    Load({{{Free_Cap}, {{"Cap", 0}}}});
    Run_Unlock_Pass();
    EXPECT_EQ(events, (Names{"state:Cap=Owned", "sound:New_Item", "haptic:success"}));
    engine::Object& picture = Screen().Item_Image->Owner();
    EXPECT_EQ(Screen().Item_Image->Sprite, "Star");
    EXPECT_FLOAT_EQ(picture.Local_Scale().x, 0.3f);
    // Halfway through, only growth is checked, not an exact size on the curve.
    host->Run_Seconds(0.4);
    EXPECT_GT(picture.Local_Scale().y, 0.3f);
    // 0.4 + 0.45 = 0.85 s after the item appeared, the picture rests at 1.05 on each axis.
    host->Run_Seconds(0.45);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(picture.Local_Scale()[axis], 1.05f, 1e-4f) << axis;
}

TEST_F(Screen_Test, A_Video_Item_Reads_Free_Its_Skip_Comes_After_1_5_s_And_Two_Presses_Ask_For_One_Video) {
    Load({{{Video_Hat}, {{"Hat", 0}}}});
    Run_Unlock_Pass();
    EXPECT_EQ(Info(), "Free");
    EXPECT_EQ(Group(), "rv");
    EXPECT_FALSE(Visible("RV_Claim_Buttons/Skip_Button"));
    host->Run_Seconds(1.4);
    EXPECT_FALSE(Visible("RV_Claim_Buttons/Skip_Button"));
    // 1.4 s and then 1.55 s in total bracket the 1.5 s delay from both sides.
    host->Run_Seconds(0.15);
    EXPECT_TRUE(Visible("RV_Claim_Buttons/Skip_Button"));

    ASSERT_TRUE(Press("Watch_Ad_Button"));
    // The button stays visible and pressable during the interval, so Press still returns true; the
    // ignored press shows in the unchanged pending and analytics counts.
    host->Run_Seconds(4.9);
    ASSERT_TRUE(Press("Watch_Ad_Button"));  // within 5 s: ignored
    EXPECT_EQ(ads->Pending_Count(), 1);
    EXPECT_EQ(Count("design:Watch_Ads_On_Unlock:Hat"), 1);
    // 4.9 + 0.2 = 5.1 s since the first press. The ignored press at 4.9 s did not start the
    // interval again, or this one would be ignored too.
    host->Run_Seconds(0.2);
    ASSERT_TRUE(Press("Watch_Ad_Button"));  // the interval has run out
    EXPECT_EQ(ads->Pending_Count(), 2);

    events.clear();
    ASSERT_TRUE(ads->Answer_Oldest(engine::Ad_Success));
    EXPECT_EQ(Item("Hat").State, State::In_Use);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Count("sound:Menu_Click"), 1);
    ASSERT_TRUE(ads->Answer_Oldest(engine::Ad_Success));  // the second video pays out too: nothing moves again
    EXPECT_EQ(completions, 1);
}

TEST_F(Screen_Test, A_Failed_Video_Keeps_The_Item_Up_With_Its_Skip) {
    Load({{{Video_Hat}, {{"Hat", 0}}}});
    Run_Unlock_Pass();
    ASSERT_TRUE(Press("Watch_Ad_Button"));
    ASSERT_TRUE(ads->Answer_Oldest(engine::Ad_Fail));
    EXPECT_EQ(Item("Hat").State, State::RV_Locked);
    EXPECT_EQ(Shown_Item(), "Hat");
    // Past both the 1.5 s before the skip shows and the 5 s between two video requests.
    host->Run_Seconds(5.1);
    ASSERT_TRUE(Press("Skip_Button"));
    EXPECT_EQ(Item("Hat").State, State::RV_Locked);
    EXPECT_EQ(Count("design:Skip_On_Unlock:Hat"), 1);
    // Skipping counts as finishing with the item, so the pass completes although the hat is still
    // locked.
    EXPECT_EQ(completions, 1);
}

TEST_F(Screen_Test, A_Video_That_Pays_Out_After_A_Skip_Wears_The_Item_But_Does_Not_Move_The_Screen) {
    Load({{{Video_Hat, Free_Cap}, {{"Hat", 0}, {"Cap", 0}}}});
    Run_Unlock_Pass();
    ASSERT_TRUE(Press("Watch_Ad_Button"));
    host->Run_Seconds(1.6);
    // The hat's video is still unanswered here, so its reward arrives while the cap is on the
    // screen.
    ASSERT_TRUE(Press("Skip_Button"));
    ASSERT_EQ(Shown_Item(), "Cap");
    ASSERT_TRUE(ads->Answer_Oldest(engine::Ad_Success));
    EXPECT_EQ(Item("Hat").State, State::In_Use);
    EXPECT_EQ(Shown_Item(), "Cap");
    // The cap has not been claimed yet; a late reward that advanced the screen would have
    // completed the pass.
    EXPECT_EQ(completions, 0);
}

TEST_F(Screen_Test, A_Priced_Item_Bought_With_Enough_Coins_Moves_On_Inside_The_Press) {
    Load({{{Priced("Boots", 250), Free_Cap}, {{"Boots", 0}, {"Cap", 0}}}}, 300);
    Run_Unlock_Pass();
    EXPECT_EQ(Info(), "$250");
    EXPECT_EQ(Group(), "buy");
    events.clear();

    ASSERT_TRUE(Press("Buy_Now_Button"));
    // 300 - 250 = 50.
    EXPECT_EQ(Game().Coins, 50);
    EXPECT_EQ(Item("Boots").State, State::In_Use);
    EXPECT_EQ(Shown_Item(), "Cap");
    // The next item's sound and haptic come before the click sound and the analytics event,
    // because the screen moves on while the purchase is still being handled. The cap has no state
    // event here, as showing it changes no state.
    EXPECT_EQ(events,
              (Names{"state:Boots=In_Use", "haptic:light_impact", "haptic:light_impact", "sound:Buy_Item",
                     "sound:New_Item", "haptic:success", "sound:Menu_Click", "design:Buy_Now_On_Unlock:Boots"}));
}

TEST_F(Screen_Test, A_Priced_Item_Short_Of_Coins_Opens_The_Offer_And_Its_Video_Completes_The_Purchase) {
    Load({{{Priced("Boots", 250)}, {{"Boots", 0}}}}, 100);
    Run_Unlock_Pass();
    ASSERT_TRUE(Press("Buy_Now_Button"));
    // The offer lies outside the unlock screen's subtree, where Press does not look, so its
    // handler is called directly.
    auto* offer = Zorv::UI_Control->Not_Enough_Coins_Popup_Control;
    EXPECT_TRUE(offer->Owner().Active_Self());
    EXPECT_EQ(Shown_Item(), "Boots");
    EXPECT_EQ(completions, 0);

    offer->Watch_Ad_Clicked();
    ASSERT_TRUE(ads->Answer_Oldest(engine::Ad_Success));
    // The video stands in for the whole price: the 100 coins are neither spent nor added to.
    EXPECT_EQ(Game().Coins, 100);
    EXPECT_EQ(Item("Boots").State, State::In_Use);
    EXPECT_EQ(completions, 1);
}

TEST_F(Screen_Test, Skipping_A_Priced_Item_Leaves_It_Buyable) {
    // 1000 coins would cover the price, so the item stays unbought because of the skip and not for
    // want of money.
    Load({{{Priced("Boots", 250)}, {{"Boots", 0}}}}, 1000);
    Run_Unlock_Pass();
    ASSERT_TRUE(Press("Skip_Button"));  // the priced group's own skip, at once
    EXPECT_EQ(Item("Boots").State, State::Buyable);
    EXPECT_EQ(Game().Coins, 1000);
    EXPECT_EQ(Count("design:Skip_On_Unlock:Boots"), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(Screen_Test, Three_Items_Are_Shown_In_Order_And_Complete_Once_After_The_Third) {
    Load({{{Free_Cap, Video_Hat, Priced("Boots", 250)}, {{"Cap", 0}, {"Hat", 0}, {"Boots", 0}}}});
    Run_Unlock_Pass();
    Names shown{Shown_Item()};
    ASSERT_TRUE(Press("Claim_Button"));
    shown.push_back(Shown_Item());
    host->Run_Seconds(1.6);
    ASSERT_TRUE(Press("Skip_Button"));
    shown.push_back(Shown_Item());
    EXPECT_EQ(completions, 0);
    // This is the skip of the priced group, which needs no wait, unlike the hat's above.
    ASSERT_TRUE(Press("Skip_Button"));
    EXPECT_EQ(shown, (Names{"Cap", "Hat", "Boots"}));
    EXPECT_EQ(Count("sound:New_Item"), 3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Screen_Visible());
}

TEST_F(Screen_Test, The_Watch_Countdown_Starts_Free_For_Every_New_Item) {
    Load({{{Video_Hat, {"Scarf", State::Level_Locked, true}}, {{"Hat", 0}, {"Scarf", 0}}}});
    Run_Unlock_Pass();
    ASSERT_TRUE(Press("Watch_Ad_Button"));
    host->Run_Seconds(1.6);
    ASSERT_TRUE(Press("Skip_Button"));
    ASSERT_EQ(Shown_Item(), "Scarf");
    ASSERT_TRUE(Press("Watch_Ad_Button"));
    // The hat's unanswered video and the scarf's. Only 1.6 s have passed since the first press, so
    // a countdown carried over from the hat would have left this at 1.
    EXPECT_EQ(ads->Pending_Count(), 2);
}

}  // namespace
}  // namespace unlocks_test
