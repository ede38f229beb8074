/*
 * Drives items through clicks, uses, unlocks and purchases, and checks their state, the
 * announcements and when the click's callback runs. Item_Button_Clicked runs that callback once
 * the item has been put on or taken off: inside the click if nothing has to be awaited, or later
 * when a video pays out. The tests play the ad service by answering the oldest pending request.
 * Items that share a toggle group push each other off, so the expected announcements often name
 * two items, and their order matters.
 */
#include <gtest/gtest.h>

#include "game/ui/sound_switch.h"
#include "tests/game/shop/shop_fixture.h"

namespace shop_test {
namespace {

using Heard = std::vector<std::pair<std::string, State>>;

struct Item_Test : Shop_Fixture {
    // Runs on over all clicks of a test. Restart does not reset it, so a table of cases has to do
    // so itself.
    int clicks_completed = 0;
    engine::Callback<> Count_Completion() {
        return [this] { ++clicks_completed; };
    }
};

TEST_F(Item_Test, A_Click_Acts_By_State) {
    struct Case {
        State initial;
        bool removable;
        State after;     // once the click has done all it does at once
        bool completed;  // the click's callback ran inside the click
        bool video_requested;
        bool message;
    };
    // A click on a Locked item, or on a worn one that is not removable, does nothing at all, and
    // its callback is not run either.
    const Case cases[] = {
        {State::Locked, false, State::Locked, false, false, false},
        {State::Level_Locked, false, State::Level_Locked, false, false, true},
        {State::RV_Locked, false, State::RV_Locked, false, true, false},  // waits for the video
        {State::Buyable, false, State::In_Use, true, false, false},       // 100 coins of 500
        {State::Owned, false, State::In_Use, true, false, false},
        {State::In_Use, true, State::Owned, true, false, false},
        {State::In_Use, false, State::In_Use, false, false, false},
    };
    for (const auto& c : cases) {
        Restart();
        clicks_completed = 0;
        // One description serves every row: price 100 with 500 coins, unlock level 4. Only the
        // RV_Locked row may watch ads.
        Load({{{"Hat", c.initial, {Group::Hair}, 100, c.initial == State::RV_Locked, c.removable, 4}}}, 500);
        Item("Hat").Item_Button_Clicked(Count_Completion());
        const std::string where = std::string(Shop_Item::State_Name(c.initial)) + (c.removable ? " removable" : "");
        EXPECT_EQ(Item("Hat").State, c.after) << where;
        EXPECT_EQ(clicks_completed, c.completed ? 1 : 0) << where;
        EXPECT_EQ(ads->Pending_Count(), c.video_requested ? 1 : 0) << where;
        EXPECT_EQ(Message_Text(), c.message ? "Reach Level 4 to unlock!" : "") << where;
        // An unchanged state could also come from going there and back, so the announcements must
        // be empty too.
        if (c.after == c.initial) {
            EXPECT_TRUE(announcements->Heard.empty()) << where;
        }
    }
}

TEST_F(Item_Test, The_Level_Message_Joins_The_Level_Digits_With_Nothing_Between) {
    // Level 12 has two digits, so a gap between them would show; the single 4 in the table above
    // can't reveal one.
    Load({{{"Hat", State::Level_Locked, {Group::Hair}, 0, true, false, 12}}});
    Item("Hat").Item_Button_Clicked({});
    EXPECT_EQ(Message_Text(), "Reach Level 12 to unlock!");
}

TEST_F(Item_Test, Putting_On_Hair_Takes_Off_The_Other_Hair_First) {
    Load({{{"Hair_A", State::In_Use, {Group::Hair}},
           {"Hair_B", State::Owned, {Group::Hair}},
           {"Shirt", State::In_Use, {Group::Upper_Wear}}}});
    Heard at_completion;
    // The list is copied at the moment of the callback, so announcements made after it would be
    // missing from the copy.
    Item("Hair_B").Item_Button_Clicked([&] { at_completion = announcements->Heard; });
    const Heard expected = {{"Hair_A", State::Owned}, {"Hair_B", State::In_Use}};
    EXPECT_EQ(announcements->Heard, expected);
    EXPECT_EQ(at_completion, expected);  // the callback comes after both announcements
    // The shirt shares no group with the hair, so it is left on.
    EXPECT_EQ(Item("Shirt").State, State::In_Use);
}

TEST_F(Item_Test, A_Suit_Takes_Off_Upper_Wear_Then_Lower_Wear) {
    // List order puts the trousers first; the suit's group order decides.
    Load({{{"Trousers", State::In_Use, {Group::Lower_Wear}},
           {"Shirt", State::In_Use, {Group::Upper_Wear}},
           {"Suit", State::Owned, {Group::Upper_Wear, Group::Lower_Wear}}}});
    Item("Suit").Use_Item();
    const Heard expected = {{"Shirt", State::Owned}, {"Trousers", State::Owned}, {"Suit", State::In_Use}};
    EXPECT_EQ(announcements->Heard, expected);
}

TEST_F(Item_Test, Items_Without_Groups_Are_Worn_Together) {
    // Without a group there is nothing to push off, so the first badge stays in use.
    Load({{{"Badge_A", State::In_Use}, {"Badge_B", State::Owned}}});
    Item("Badge_B").Use_Item();
    EXPECT_EQ(States(), (std::vector<State>{State::In_Use, State::In_Use}));
}

TEST_F(Item_Test, Using_An_Item_In_Use_Announces_Nothing_And_Taps_Once) {
    Load({{{"Hat", State::In_Use, {Group::Hair}}}});
    // The state is already In_Use, so nothing is announced, but the tap is still played.
    Item("Hat").Use_Item();
    EXPECT_TRUE(announcements->Heard.empty());
    EXPECT_EQ(Light_Haptics(), 1);
}

TEST_F(Item_Test, A_Switched_Off_Sound_And_Vibration_Switch_Silences_The_Items_Taps) {
    Load({{{"Hat", State::Owned, {Group::Hair}}, {"Cap", State::Owned, {Group::Hair}}}});
    // The switch silences only the tap; the item is put on all the same.
    engine::Services::Prefs().Set_Int(Sound_Switch::Key, 0);
    Item("Hat").Use_Item();
    EXPECT_EQ(Item("Hat").State, State::In_Use);
    EXPECT_EQ(Light_Haptics(), 0);
    // Written between two uses, the setting already counts for the next one: the total goes from 0
    // to 1 with the cap.
    engine::Services::Prefs().Set_Int(Sound_Switch::Key, 1);
    Item("Cap").Use_Item();
    EXPECT_EQ(Light_Haptics(), 1);
}

TEST_F(Item_Test, Unlocking_By_Level_Prefers_Video_Then_Price_Then_Free) {
    struct Case {
        bool watch_ads;
        int price;
        bool use_now;
        Heard heard;
    };
    // Watch_Ads wins over any price, then a price above 0 makes the item Buyable, and only a free
    // item becomes Owned. Using it at once works only in that last case: the row {true, 0, true}
    // stops at RV_Locked.
    const Case cases[] = {
        {true, 100, false, {{"Hat", State::RV_Locked}}},
        {false, 100, false, {{"Hat", State::Buyable}}},
        {false, 0, false, {{"Hat", State::Owned}}},
        {false, 0, true, {{"Hat", State::Owned}, {"Hat", State::In_Use}}},
        {true, 0, true, {{"Hat", State::RV_Locked}}},
    };
    for (const auto& c : cases) {
        Restart();
        Load({{{"Hat", State::Level_Locked, {Group::Hair}, c.price, c.watch_ads}}});
        Item("Hat").Unlock_Item(c.use_now);
        EXPECT_EQ(announcements->Heard, c.heard) << c.watch_ads << " " << c.price << " " << c.use_now;
    }
}

TEST_F(Item_Test, A_Random_Unlock_Owns_Then_Wears_Whatever_The_Price) {
    // There are no coins, and the item costs 900 and asks for a video, yet it is obtained. It is
    // announced twice, as Owned and as In_Use, with the old hat taken off in between.
    Load({{{"Hat_A", State::In_Use, {Group::Hair}}, {"Hat_B", State::Locked, {Group::Hair}, 900, true}}});
    Item("Hat_B").Random_Unlock_Item();
    const Heard expected = {{"Hat_B", State::Owned}, {"Hat_A", State::Owned}, {"Hat_B", State::In_Use}};
    EXPECT_EQ(announcements->Heard, expected);
}

TEST_F(Item_Test, Buying_With_Exactly_The_Price_Leaves_No_Coins) {
    // The edge case of 250 coins for a price of 250: having exactly enough is enough, and the
    // offer must not open.
    Load({{{"Hat", State::Buyable, {Group::Hair}, 250, false}}}, 250);
    Item("Hat").Item_Button_Clicked(Count_Completion());
    EXPECT_EQ(Game().Coins, 0);
    EXPECT_EQ(Item("Hat").State, State::In_Use);
    EXPECT_EQ(clicks_completed, 1);
    EXPECT_EQ(Light_Haptics(), 2);  // one from putting it on, one for the purchase
    EXPECT_FALSE(Offer_Shown());
}

TEST_F(Item_Test, Short_Of_Coins_The_Offer_Pays_The_Price_And_The_Purchase_Completes_Itself) {
    Load({{{"Hat", State::Buyable, {Group::Hair}, 300, false}}}, 120);
    Item("Hat").Item_Button_Clicked(Count_Completion());
    EXPECT_EQ(Game().Coins, 120);
    EXPECT_EQ(Item("Hat").State, State::Buyable);
    EXPECT_EQ(clicks_completed, 0);
    ASSERT_TRUE(Offer_Shown());
    // The offer is the full price of 300, not the missing 180.
    EXPECT_EQ(Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Offer_Amount, 300);

    Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Watch_Ad_Clicked();
    // No second click follows. The reward itself resumes the purchase and, with it, runs the
    // callback of the first click.
    ASSERT_TRUE(ads->Answer_Oldest("success"));
    EXPECT_EQ(Game().Coins, 120);  // 300 granted, 300 spent
    EXPECT_EQ(Item("Hat").State, State::In_Use);
    EXPECT_EQ(clicks_completed, 1);
}

TEST_F(Item_Test, A_Video_Puts_The_Item_On_Only_When_It_Pays_Out) {
    Load({{{"Hat", State::RV_Locked, {Group::Hair}}}});
    Item("Hat").Item_Button_Clicked(Count_Completion());
    EXPECT_EQ(Light_Haptics(), 1);  // at the request
    ASSERT_TRUE(ads->Answer_Oldest("fail"));
    EXPECT_EQ(Item("Hat").State, State::RV_Locked);
    EXPECT_EQ(clicks_completed, 0);

    // A failed video leaves the item as it was, so a new click makes a new request; only this one
    // completes.
    Item("Hat").Item_Button_Clicked(Count_Completion());
    ASSERT_TRUE(ads->Answer_Oldest("success"));
    EXPECT_EQ(Item("Hat").State, State::In_Use);
    EXPECT_EQ(clicks_completed, 1);
}

TEST_F(Item_Test, A_Late_Video_For_An_Item_Obtained_Otherwise_Does_Nothing) {
    Load({{{"Hat", State::RV_Locked, {Group::Hair}}, {"Cap", State::In_Use, {Group::Hair}}}});
    Item("Hat").Item_Button_Clicked(Count_Completion());
    // This makes the hat owned and worn while its video is still pending.
    Item("Hat").Random_Unlock_Item();
    Item("Cap").Use_Item();  // the player changed their mind before the video ended
    // Cleared so that whatever is heard from here on can only come from the late video. Had it
    // acted, the hat would have pushed the cap off.
    announcements->Heard.clear();
    ASSERT_TRUE(ads->Answer_Oldest("success"));
    EXPECT_TRUE(announcements->Heard.empty());
    EXPECT_EQ(Item("Cap").State, State::In_Use);
    EXPECT_EQ(clicks_completed, 0);
}

TEST_F(Item_Test, The_Latest_Click_Gets_The_Completion) {
    Load({{{"Hat", State::RV_Locked, {Group::Hair}}}});
    int first = 0, second = 0;
    Item("Hat").Item_Button_Clicked([&] { ++first; });
    // The second click replaces the waiting callback of the first. Both videos then pay out, but
    // the callback runs once.
    Item("Hat").Item_Button_Clicked([&] { ++second; });
    ads->Answer_Oldest("success");
    ads->Answer_Oldest("success");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(Item_Test, Taking_Off_Leaves_Every_Other_State_Alone) {
    Load({{{"Worn", State::In_Use}, {"Kept", State::Owned}, {"Locked", State::Buyable, {}, 5, false}}});
    // Called on every item, worn or not; only the one in use changes and is announced.
    for (auto* item : Shop().Get_Shop_Items()) item->Unuse_Item();
    EXPECT_EQ(States(), (std::vector<State>{State::Owned, State::Owned, State::Buyable}));
    EXPECT_EQ(announcements->Heard, (Heard{{"Worn", State::Owned}}));
}

}  // namespace
}  // namespace shop_test
