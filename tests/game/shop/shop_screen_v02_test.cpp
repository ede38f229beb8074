/*
 * Tests the tiered shop, where items lie in one menu per tier, filtered by category, and coins or
 * coins with a video buy a random item of the tier on show. A test loads a catalogue, opens the
 * screen, presses tabs, unlock buttons or item buttons, and compares coins, item states, events
 * and the text of the unlock offer. The number of unlocks per tier links most of it: it raises
 * that tier's price, is shared by the categories, and is saved when the shop closes. The last
 * tests feed damaged saves to that count and check both the value read and the warning logged.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/render/components.h"
#include "engine/services/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/shop/category_buttons_v02.h"
#include "game/shop/shop_character_view.h"
#include "game/shop/shop_item_button_v02.h"
#include "game/shop/tier_buttons_v02.h"
#include "game/shop/unlock_buttons_v02.h"
#include "game/shop/unlock_spin.h"
#include "tests/game/shop/shop_screen_fixture.h"

namespace shop_screen_test {
namespace {

using Strings = std::vector<std::string>;

// Tier 0 costs 1000 or 500 with a video, tier 1 333 or 100, tier 2 nothing. Category 0 is hair,
// category 1 upper wear and shoes.
struct Tiered_Shop_Test : Shop_Screen_Fixture {
    // The at call throws for a tier outside the three, so a wrong number in a test stops it here.
    engine::Object& Menu_Content(int tier) const {
        return *Tiered_Shop().Shop_Menu_Contents.at(static_cast<size_t>(tier));
    }
    // Lists active children only, so the result is right directly after a category change, before
    // a frame has run.
    Strings Buttons(int tier) const {
        Strings names;
        for (engine::Object* child : Menu_Content(tier).Children())
            if (child->Active_Self()) names.push_back(child->Name);
        return names;
    }
    // Only items of the current category have buttons, so the category must be chosen before an
    // item is looked up.
    Shop_Item_Button_v02& Button(int tier, const std::string& item) const {
        engine::Object* found = Menu_Content(tier).Find_Child(item + "_Button");
        EXPECT_NE(found, nullptr) << item;
        return *found->Get_Component<Shop_Item_Button_v02>();
    }
    // Names are joined without a separator: two active views would read "OwnedLocked", which
    // matches no expected value.
    std::string Shown_View(int tier, const std::string& item) const {
        std::string shown;
        for (const char* view : {"In_Use", "Owned", "Locked"})
            if (Button(tier, item).Owner().Find_Child(view)->Active_Self()) shown += view;
        return shown;
    }
    Unlock_Buttons_v02& Unlock() const { return *Tiered_Shop().Unlock_Buttons; }
    // "buttons 1000/500", "play more", or what else shows.
    std::string Unlock_Offer() const {
        // Reads three separate flags and accepts two combinations: both buttons without the text,
        // or the text alone. Anything else, such as one button without the other, becomes "mixed"
        // and fails the comparison.
        const bool buttons = Unlock().Coins_Only_Button->Active_Self(),
                   rv = Unlock().Coins_With_RV_Button->Active_Self();
        const bool more = Unlock().Play_More_Text->Active_Self();
        if (buttons && rv && !more)
            return "buttons " + Unlock().Coins_Only_Text->Get_Text() + "/" + Unlock().Coins_With_RV_Text->Get_Text();
        if (!buttons && !rv && more) return "play more";
        return "mixed";
    }
    // Drops the sound played by Show, so the tests compare only what follows. The tier and
    // category chosen on an earlier visit stay.
    void Open() {
        Tiered_Shop().Show();
        host->Run_Frames(1);
        events.clear();
    }
};

TEST_F(Tiered_Shop_Test, Show_On_An_Open_Shop_Builds_Nothing_Twice) {
    // The two items lie in different tiers, and one Show fills both menus, not just the visible
    // one.
    Load({{"Hat", State::Owned}, {"Wig", State::Locked, {Group::Hair}, 1}});
    Tiered_Shop().Show();
    host->Run_Frames(1);
    Tiered_Shop().Show();
    host->Run_Frames(1);
    EXPECT_EQ(Buttons(0), Strings{"Hat_Button"});
    EXPECT_EQ(Buttons(1), Strings{"Wig_Button"});
    EXPECT_EQ(events, Strings{"sound:Menu_Click"});
}

// The price is base * (1 + 0.5 * count), rounded down: 333 after one unlock is 499.5 and becomes
// 499. The result is held between 0 and 2147483647. A count of -3 gives 1000 * -0.5, so 0, while
// 4294967 gives 2147484500, just over the limit, so the limit itself.
TEST_F(Tiered_Shop_Test, Prices_Grow_By_Half_The_Base_For_Each_Earlier_Unlock) {
    struct Case {
        int base, count, expected;
    };
    const Case cases[] = {{1000, 0, 1000},
                          {1000, 1, 1500},
                          {1000, 2, 2000},
                          {1000, 3, 2500},
                          {333, 1, 499},
                          {333, 0, 333},
                          {0, 5, 0},
                          {1, 1, 1},
                          // Never negative, never past the largest balance, never undefined on the way.
                          {1000, -3, 0},
                          {-100, 0, 0},
                          {1000, 2147483647, 2147483647},
                          {1000, 4294967, 2147483647},
                          {2000000000, 3, 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(Shop_Screen_v02::Unlock_Cost(c.base, 0.5f, c.count), c.expected) << c.base << " after " << c.count;
}

// Checks the two sorting steps together: the category decides which items appear and the tier
// decides in which menu. Suit has two groups but only Upper_Wear belongs to category 1, and it
// must appear there once, after Shirt as in the list.
TEST_F(Tiered_Shop_Test, Items_Go_To_Their_Tier_Menu_By_Category_In_List_Order) {
    Load({{"Hair_A", State::Locked, {Group::Hair}, 0},
          {"Shirt", State::Locked, {Group::Upper_Wear}, 0},
          {"Hair_B", State::Owned, {Group::Hair}, 1},
          {"Boots", State::Locked, {Group::Shoes}, 2},
          {"Hair_C", State::In_Use, {Group::Hair}, 0},
          {"Suit", State::Locked, {Group::Upper_Wear, Group::Lower_Wear}, 0}});
    Open();
    EXPECT_EQ(Buttons(0), (Strings{"Hair_A_Button", "Hair_C_Button"}));
    EXPECT_EQ(Buttons(1), (Strings{"Hair_B_Button"}));
    EXPECT_TRUE(Buttons(2).empty());
    EXPECT_EQ(Shown_View(0, "Hair_A"), "Locked");
    EXPECT_EQ(Shown_View(0, "Hair_C"), "In_Use");
    EXPECT_EQ(Shown_View(1, "Hair_B"), "Owned");

    // A category change refills the menus of all tiers, so Boots appears in tier 2 although tier 0
    // stays selected.
    Tiered_Shop().Category_Button_Clicked(1);
    EXPECT_EQ(Buttons(0), (Strings{"Shirt_Button", "Suit_Button"}));
    EXPECT_EQ(Buttons(2), (Strings{"Boots_Button"}));
    EXPECT_EQ(Tiered_Shop().Current_Tier, 0);
    EXPECT_EQ(events, Strings{"sound:Menu_Click"});
    events.clear();
    // One below the first and one past the last index, for two categories and three tiers. Such
    // presses are ignored without a sound and leave the selection as it was.
    for (int bad : {-1, 2}) Tiered_Shop().Category_Button_Clicked(bad);
    for (int bad : {-1, 3}) Tiered_Shop().Tier_Button_Clicked(bad);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Tiered_Shop().Current_Category, 1);
}

TEST_F(Tiered_Shop_Test, Tabs_Menus_And_Backgrounds_Follow_The_Selection) {
    Load({{"Hair_A", State::Locked}});
    Open();
    // The tier is chosen first and the category second, so the checks below also show that
    // changing category keeps the tier.
    Tiered_Shop().Tier_Button_Clicked(2);
    Tiered_Shop().Category_Button_Clicked(1);
    auto& tiers = *Tiered_Shop().Tier_Buttons;
    for (int t = 0; t < 3; ++t) {
        // The chosen tier's button sits 10 units higher than the other two.
        EXPECT_EQ(tiers.Buttons[static_cast<size_t>(t)]->Owner().Local_Position().y, t == 2 ? -60 : -70) << t;
        EXPECT_EQ(tiers.Lights[static_cast<size_t>(t)]->Active_Self(), t == 2) << "only the chosen tier is lit";
        EXPECT_EQ(Tiered_Shop().Shop_Menu_Groups[static_cast<size_t>(t)]->Active_Self(), t == 2) << t;
        EXPECT_EQ(Tiered_Shop().Backgrounds[static_cast<size_t>(t)]->Active_Self(), t == 2) << t;
    }
    auto& categories = *Tiered_Shop().Category_Buttons;
    // The sprites are the Inactive_BG and Active_BG names from the fixture. Category 1 is
    // selected, so button 0 has the inactive one.
    EXPECT_EQ(categories.Buttons[0]->Sprite, "Rect");
    EXPECT_EQ(categories.Buttons[1]->Sprite, "Pill");
    // Only the first tab has a Shadow in the fixture, so it alone is checked: off while another
    // category is selected, on again when its own returns.
    EXPECT_FALSE(categories.Buttons[0]->Owner().Get_Component<engine::Shadow>()->Enabled());
    Tiered_Shop().Category_Button_Clicked(0);
    EXPECT_TRUE(categories.Buttons[0]->Owner().Get_Component<engine::Shadow>()->Enabled());

    // The selection stays for the next visit; the tabs' own buttons reach the screen.
    Tiered_Shop().Hide();
    Open();
    EXPECT_EQ(Tiered_Shop().Current_Tier, 2);
    // The fixture gives the tabs no On_Click entries, so a click that changes the tier shows that
    // the shop's own code connected them to the screen.
    tiers.Buttons[1]->Owner().Get_Component<engine::Button>()->On_Click.Invoke();
    EXPECT_EQ(Tiered_Shop().Current_Tier, 1);
}

// Opening in category 0 leads to the pose of Cam_0, with field of view 40, and category 1 to
// Cam_1, with 30 and a height of -1. The 30 frames give the camera half a second to get there.
TEST_F(Tiered_Shop_Test, The_Character_View_Moves_To_The_Pose_Of_The_Category) {
    Load({{"Hair_A", State::Locked}});
    Open();
    host->Run_Frames(30);
    auto& view = *Tiered_Shop().Shop_Character_View;
    EXPECT_NEAR(view.Render_Cam->Field_Of_View, 40, 1e-3f);
    Tiered_Shop().Category_Button_Clicked(1);
    host->Run_Frames(30);
    EXPECT_NEAR(view.Render_Cam->Field_Of_View, 30, 1e-3f);
    EXPECT_NEAR(view.Render_Cam->Owner().Position().y, -1, 1e-3f);
    // There are two poses, so index 5 must leave the camera resting at the last one.
    view.Set_Camera(5);  // no such pose
    host->Run_Frames(30);
    EXPECT_NEAR(view.Render_Cam->Field_Of_View, 30, 1e-3f);
}

TEST_F(Tiered_Shop_Test, The_Unlock_Buttons_Follow_The_Coins) {
    struct Case {
        int coins;
        std::string offer;
        int spent_by_coins_only;  // -1: nothing happens
    };
    // Tier 0 costs 1000, or 500 with a video. With 400 coins neither price can be paid, with 500
    // only the video price, with 1000 both. The offer shows both buttons as soon as the lower
    // price can be paid.
    const Case cases[] = {
        {400, "play more", -1},
        {500, "buttons 1000/500", -1},  // between the prices: the coins-only press does nothing
        {1000, "buttons 1000/500", 1000},
    };
    for (const auto& c : cases) {
        Load({{"Hair_A", State::Locked}, {"Hair_B", State::RV_Locked}}, c.coins);
        Open();
        EXPECT_EQ(Unlock_Offer(), c.offer) << c.coins;
        // Calls the handler directly, so it runs even when the button is hidden or the coins fall
        // short. The handler must therefore check the balance itself.
        Tiered_Shop().Unlock_With_Coins_Only_Clicked();
        // The -1 that marks an ignored press counts as 0 coins spent.
        EXPECT_EQ(Game().Coins, c.coins - std::max(0, c.spent_by_coins_only)) << c.coins;
        EXPECT_EQ(Tiered_Shop().Unlock_Counts[0], c.spent_by_coins_only > 0 ? 1 : 0) << c.coins;
        if (c.spent_by_coins_only < 0) {
            EXPECT_TRUE(events.empty()) << c.coins;
        }
    }
}

TEST_F(Tiered_Shop_Test, A_Random_Unlock_Swaps_The_Hair_In_Use_And_Raises_The_Tier_Price) {
    // The random choice has one possible result: Hair_A is already in use and Hair_T1 belongs to
    // tier 1, which leaves Hair_B. That is why the test can name the winner without fixing a seed.
    Load({{"Hair_A", State::In_Use, {Group::Hair}, 0},
          {"Hair_B", State::Buyable, {Group::Hair}, 0},
          {"Hair_T1", State::Locked, {Group::Hair}, 1}},
         5000);
    Open();
    Tiered_Shop().Unlock_With_Coins_Only_Clicked();
    EXPECT_EQ(Game().Coins, 4000);
    EXPECT_EQ(Item("Hair_B").State, State::In_Use);
    EXPECT_EQ(Item("Hair_A").State, State::Owned);
    EXPECT_EQ(Shown_View(0, "Hair_B"), "In_Use");
    EXPECT_EQ(Shown_View(0, "Hair_A"), "Owned");
    EXPECT_TRUE(Button(0, "Hair_B").Shine->Owner().Active_Self());
    // The sound and the analytics event come last, after the state changes of the two items, whose
    // order isn't checked.
    const Strings tail(events.end() - 2, events.end());
    EXPECT_EQ(tail, (Strings{"sound:Buy_Item", "design:Unlock_With_Coins_On_Shop:random"}));
    EXPECT_EQ(Tiered_Shop().Unlock_Counts, (std::vector<int>{1, 0, 0}));
    // Both prices grow by half of their own base: 1000 + 500 and 500 + 250.
    EXPECT_EQ(Unlock_Offer(), "buttons 1500/750");
    Tiered_Shop().Tier_Button_Clicked(1);
    // Tier 1 still asks its base prices, since the unlock was counted for tier 0 only.
    EXPECT_EQ(Unlock_Offer(), "buttons 333/100");
    Tiered_Shop().Category_Button_Clicked(1);
    Tiered_Shop().Tier_Button_Clicked(0);
    EXPECT_EQ(Unlock_Offer(), "buttons 1500/750") << "counts are shared by all categories";
    host->Run_Frames(60);
    EXPECT_EQ(engine::Services::Prefs().Get_String("Shop_Screen_v02_Data", ""), "");  // saved only on closing
    Tiered_Shop().Hide();
    EXPECT_EQ(engine::Services::Prefs().Get_String("Shop_Screen_v02_Data", ""), R"({"Unlock_Counts":[1,0,0]})");
}

// The unlock is made at the press; its spin is drawn after it: the overlay runs past the tier's other
// candidates, comes to rest on the item won and goes, adding no sound, event or change of its own.
TEST_F(Tiered_Shop_Test, A_Random_Unlock_Spins_Through_The_Tier_After_It_Is_Made) {
    // The three items are locked in three different ways, and all of them can be won by a random
    // unlock.
    Load({{"Hair_A", State::Buyable, {Group::Hair}, 0},
          {"Hair_B", State::Locked, {Group::Hair}, 0},
          {"Hair_C", State::RV_Locked, {Group::Hair}, 0}},
         5000);
    // The fixture gives items the same image, so they get different ones here; otherwise the
    // sprites seen during the spin couldn't be told apart.
    Item("Hair_A").Image = "Heart";
    Item("Hair_B").Image = "Lock";
    Item("Hair_C").Image = "Check";
    // The fixture's scene has no spin, so the other tests unlock without one. Here it is built by
    // hand and linked to the screen before opening: Panel is the part that is shown and hidden,
    // and Icon is the image whose sprite changes.
    engine::Object* holder = engine::Create_Object("Spin", &Tiered_Shop().Owner());
    auto* spin = holder->Add_Component<Unlock_Spin>();
    spin->Panel = engine::Create_Object("Panel", holder);
    spin->Icon = engine::Create_Object("Icon", spin->Panel)->Add_Component<engine::Image>();
    Tiered_Shop().Unlock_Spin = spin;
    Open();

    Tiered_Shop().Unlock_With_Coins_Only_Clicked();
    std::string won;
    // The winner is random, so it is found by its state. It must already be in use, although the
    // spin has not yet moved.
    for (const char* name : {"Hair_A", "Hair_B", "Hair_C"})
        if (Item(name).State == State::In_Use) won = Item(name).Image;
    ASSERT_FALSE(won.empty()) << "unlocked at the press, before the spin";
    // Copies taken at the press. Comparing them after the spin shows that the animation only draws
    // and neither records events nor counts another unlock.
    const Strings at_press = events;
    const std::vector<int> counts = Tiered_Shop().Unlock_Counts;
    EXPECT_TRUE(spin->Panel->Active_Self());
    std::set<std::string> seen;
    while (spin->Spinning() && seen.size() < 100) {
        // The sprite is read before the frame runs, so the one shown at the moment of the press is
        // counted too.
        seen.insert(spin->Icon->Sprite);
        host->Run_Frames(1);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Heart", "Lock", "Check"})) << "every candidate runs past";
    EXPECT_EQ(spin->Icon->Sprite, won) << "it rests on the item won";
    EXPECT_FALSE(spin->Panel->Active_Self());
    EXPECT_EQ(events, at_press);
    EXPECT_EQ(Tiered_Shop().Unlock_Counts, counts);
}

TEST_F(Tiered_Shop_Test, Nothing_Left_To_Unlock_Makes_Both_Presses_Do_Nothing) {
    Load({{"Hair_A", State::In_Use}, {"Hair_B", State::Owned}}, 5000);
    Open();
    // The offer depends on the coins and not on what is left to win, so the buttons still show
    // with nothing to unlock.
    EXPECT_EQ(Unlock_Offer(), "buttons 1000/500");
    Tiered_Shop().Unlock_With_Coins_Only_Clicked();
    // With no candidate the press must stop before asking for a video, or the player would watch
    // one for nothing.
    Tiered_Shop().Unlock_With_Coins_And_RV_Clicked();
    EXPECT_EQ(Game().Coins, 5000);
    EXPECT_EQ(ads->Pending_Count(), 0);
    EXPECT_TRUE(events.empty());
}

// The balance is checked twice, at the press and again when the video has been answered. The third
// case starts with 600 coins, enough for the price of 500, but has 400 at the answer, so even a
// successful video unlocks nothing and takes nothing.
TEST_F(Tiered_Shop_Test, A_Video_Unlock_Takes_The_Coins_After_The_Video) {
    struct Case {
        const char* status;
        int coins_at_answer;
        bool unlocked;
    };
    for (const auto& c : {Case{"success", 600, true}, Case{"fail", 600, false}, Case{"success", 400, false}}) {
        Load({{"Hair_A", State::Locked}}, 600);
        Open();
        Tiered_Shop().Unlock_With_Coins_And_RV_Clicked();
        EXPECT_EQ(ads->Pending_Count(), 1);
        // Changes the balance while the video is pending, as spending elsewhere would.
        Game().Coins = c.coins_at_answer;
        ASSERT_TRUE(ads->Answer_Oldest(c.status));
        EXPECT_EQ(Item("Hair_A").State, c.unlocked ? State::In_Use : State::Locked) << c.status << c.coins_at_answer;
        EXPECT_EQ(Game().Coins, c.coins_at_answer - (c.unlocked ? 500 : 0));
        // The analytics event is sent only for a completed unlock, not for a watched video whose
        // unlock fell through.
        EXPECT_EQ(Count("design:Watch_Ads_On_Shop:random"), c.unlocked ? 1 : 0);
        EXPECT_EQ(Tiered_Shop().Unlock_Counts[0], c.unlocked ? 1 : 0);
    }
}

TEST_F(Tiered_Shop_Test, A_Free_Tier_Is_Always_Offered) {
    // The player has no coins at all. Tier 2 has a base of 0, and half of 0 adds nothing, so the
    // price stays 0 however many unlocks there are.
    Load({{"Hair_V", State::Locked, {Group::Hair}, 2}}, 0);
    Open();
    Tiered_Shop().Tier_Button_Clicked(2);
    EXPECT_EQ(Unlock_Offer(), "buttons 0/0");
    Tiered_Shop().Unlock_With_Coins_Only_Clicked();
    EXPECT_EQ(Item("Hair_V").State, State::In_Use);
}

TEST_F(Tiered_Shop_Test, Item_Clicks_Act_Only_On_Obtained_Items) {
    struct Case {
        State initial;
        bool removable;
        State after;
        Strings heard;
    };
    // Only owned items and the removable one in use react. Locked items stay silent here, while in
    // the list shop a click on one plays the menu sound.
    const Case cases[] = {
        {State::Locked, false, State::Locked, {}},
        {State::RV_Locked, false, State::RV_Locked, {}},
        {State::Buyable, false, State::Buyable, {}},
        {State::Level_Locked, false, State::Level_Locked, {}},
        {State::Owned, false, State::In_Use, {"sound:Menu_Click"}},
        {State::In_Use, false, State::In_Use, {}},
        {State::In_Use, true, State::Owned, {"sound:Menu_Click"}},
    };
    for (const auto& c : cases) {
        // The item costs 100 and the player has 1000, so the unchanged balance below shows that a
        // click here doesn't buy even a Buyable item the player can afford.
        Load({{"Hat", c.initial, {Group::Hair}, 0, 100, c.removable, 2}}, 1000);
        Open();
        Button(0, "Hat").Click_Button();
        Strings heard;
        for (const auto& e : events)
            if (e.rfind("state:", 0) != 0) heard.push_back(e);
        const std::string where = Shop_Item::State_Name(c.initial) + std::string(c.removable ? " removable" : "");
        EXPECT_EQ(Item("Hat").State, c.after) << where;
        EXPECT_EQ(heard, c.heard) << where;
        EXPECT_EQ(ads->Pending_Count(), 0) << where;
        EXPECT_EQ(Game().Coins, 1000) << where;
        // The button has three views, so Buyable and the video and level locks are all drawn as
        // Locked.
        EXPECT_EQ(Shown_View(0, "Hat"), c.after == State::In_Use  ? "In_Use"
                                        : c.after == State::Owned ? "Owned"
                                                                  : "Locked");
    }
}

TEST_F(Tiered_Shop_Test, A_Negative_Saved_Count_Is_Read_As_0_And_An_Unlock_Costs_Its_Base_Price) {
    Load({{"Hair_A", State::Locked}}, 5000);
    std::vector<std::string> warnings;
    // Collects only warnings. The sink writes to a local variable by reference, so it is removed
    // right after the call under test and never outlives the vector.
    const int sink = engine::Add_Log_Sink([&](engine::Log_Level level, const std::string& line) {
        if (level == engine::Log_Level::Warning) warnings.push_back(line);
    });
    Tiered_Shop().Set_Save_Data(R"({"Unlock_Counts":[-3,0,0]})");
    engine::Remove_Log_Sink(sink);
    EXPECT_EQ(warnings, Strings{"Shop_Screen_v02: saved unlock count of tier 0 is -3, outside 0 to 10000; read as 0"});
    Expect_Warning(warnings.at(0));
    // A count of 0 gives the base price, and 5000 - 1000 leaves 4000. Used as it stood, -3 would
    // have made the price 0, and the unlock would have taken the count to -2 instead of 1.
    Open();
    Tiered_Shop().Unlock_With_Coins_Only_Clicked();
    EXPECT_EQ(Game().Coins, 4000);
    EXPECT_EQ(Tiered_Shop().Unlock_Counts, (std::vector<int>{1, 0, 0}));
}

TEST_F(Tiered_Shop_Test, Each_Saved_Count_That_Cannot_Be_Read_Is_Named_In_A_Warning) {
    Load({{"Hair_A", State::Locked}}, 5000);
    std::vector<std::string> warnings;
    const int sink = engine::Add_Log_Sink([&](engine::Log_Level level, const std::string& line) {
        if (level == engine::Log_Level::Warning) warnings.push_back(line);
    });
    // One entry of each sort: a number too large even for 32 bits is cut to 10000, a string counts
    // as 0, and 7.0 is a whole number in spite of its decimal point, so it is read as 7 without a
    // warning.
    Tiered_Shop().Set_Save_Data(R"({"Unlock_Counts":[99999999999,"x",7.0]})");
    engine::Remove_Log_Sink(sink);
    EXPECT_EQ(
        warnings,
        Strings({"Shop_Screen_v02: saved unlock count of tier 0 is 99999999999, outside 0 to 10000; read as 10000",
                 "Shop_Screen_v02: saved unlock count of tier 1 is \"x\", not a whole number; read as 0"}));
    for (const auto& warning : warnings) Expect_Warning(warning);
    EXPECT_EQ(Tiered_Shop().Unlock_Counts, (std::vector<int>{10000, 0, 7}));
    // Saving writes back the cleaned values, so 7.0 becomes 7 and the same warnings don't return
    // at the next load.
    EXPECT_EQ(Tiered_Shop().Get_Save_Data(), R"({"Unlock_Counts":[10000,0,7]})") << "saved as the game writes them";
}

TEST_F(Tiered_Shop_Test, Saved_Counts) {
    struct Case {
        const char* loaded;
        std::vector<int> counts;
        // The price expected from the count of tier 0: 1000 + 500 * count, so 3 gives 2500 and the
        // largest count, 10000, gives 5001000.
        int tier_0_price;
        std::vector<const char*> warnings;  // none: the counts read cleanly
    };
    // A save with too few tiers fills the rest with 0, and one with too many drops the extra, so
    // [1,0,2,9] is read as 1, 0, 2. Both give a warning. Text that can't be parsed leaves the
    // counts as they were, here the zeros of a new game. Whole numbers written as 7.0 or 1e1 are
    // accepted, and values such as 1e300 must be compared with the limits before being turned into
    // an int.
    const Case cases[] = {
        {R"({"Unlock_Counts":[2,0,1]})", {2, 0, 1}, 2000, {}},
        {"", {0, 0, 0}, 1000, {}},
        {"{broken", {0, 0, 0}, 1000, {"saved unlock counts cannot be read; the counts stay"}},
        {R"({"Unlock_Counts":[3]})", {3, 0, 0}, 2500, {"saved unlock counts hold 1 tiers instead of 3"}},
        {R"({"Unlock_Counts":[1,0,2,9]})", {1, 0, 2}, 1500, {"saved unlock counts hold 4 tiers instead of 3"}},
        // Each count is read on its own: one that is no whole number counts no unlocks, the others load.
        {R"({"Unlock_Counts":[1,"x",0]})",
         {1, 0, 0},
         1500,
         {"saved unlock count of tier 1 is \"x\", not a whole number; read as 0"}},
        {R"({"Unlock_Counts":[1.5,2,null]})",
         {0, 2, 0},
         1000,
         {"saved unlock count of tier 0 is 1.5, not a whole number; read as 0",
          "saved unlock count of tier 2 is null, not a whole number; read as 0"}},
        {R"({"Unlock_Counts":[[4],{"a":1},true]})",
         {0, 0, 0},
         1000,
         {"saved unlock count of tier 0 is array, not a whole number; read as 0",
          "saved unlock count of tier 1 is object, not a whole number; read as 0",
          "saved unlock count of tier 2 is true, not a whole number; read as 0"}},
        {R"({"Unlock_Counts":[7.0,1e1,0]})", {7, 10, 0}, 4500, {}},
        // Damaged whole numbers of any size are clamped to what a tier can hold, with a warning.
        {R"({"Unlock_Counts":[-3,0,0]})",
         {0, 0, 0},
         1000,
         {"saved unlock count of tier 0 is -3, outside 0 to 10000; read as 0"}},
        {R"({"Unlock_Counts":[2147483647,0,0]})",
         {10000, 0, 0},
         5001000,
         {"saved unlock count of tier 0 is 2147483647, outside 0 to 10000; read as 10000"}},
        {R"({"Unlock_Counts":[4294967,0,0]})",
         {10000, 0, 0},
         5001000,
         {"saved unlock count of tier 0 is 4294967, outside 0 to 10000; read as 10000"}},
        {R"({"Unlock_Counts":[5,3,99999999999]})",
         {5, 3, 10000},
         3500,
         {"saved unlock count of tier 2 is 99999999999, outside 0 to 10000; read as 10000"}},
        {R"({"Unlock_Counts":[18446744073709551615,-99999999999,1e300]})",
         {10000, 0, 10000},
         5001000,
         {"saved unlock count of tier 0 is 18446744073709551615, outside 0 to 10000; read as 10000",
          "saved unlock count of tier 1 is -99999999999, outside 0 to 10000; read as 0",
          "saved unlock count of tier 2 is 1e+300, outside 0 to 10000; read as 10000"}},
        {R"({"Unlock_Counts":[-1e300,4.0e4,2]})",
         {0, 10000, 2},
         1000,
         {"saved unlock count of tier 0 is -1e+300, outside 0 to 10000; read as 0",
          "saved unlock count of tier 1 is 40000.0, outside 0 to 10000; read as 10000"}},
    };
    for (const auto& c : cases) {
        Load({{"Hair_A", State::Locked}}, 100000);
        // The save is applied before the shop opens, since opening works out the price from the
        // counts.
        Tiered_Shop().Set_Save_Data(c.loaded);
        EXPECT_EQ(Tiered_Shop().Unlock_Counts, c.counts) << c.loaded;
        for (const char* warning : c.warnings)
            EXPECT_TRUE(Logged(engine::Log_Level::Warning, std::string("Shop_Screen_v02: ") + warning))
                << c.loaded << ": " << warning;
        Open();
        // The price is set whether or not it can be paid: 5001000 is far above the 100000 coins of
        // these cases.
        EXPECT_EQ(Tiered_Shop().Current_Coins_Only_Cost, c.tier_0_price) << c.loaded;
    }
    // Even with an empty catalogue and no save applied there is one count per tier, so the saved
    // text has three zeros.
    Load({});
    EXPECT_EQ(Tiered_Shop().Get_Save_Data(), R"({"Unlock_Counts":[0,0,0]})");
    EXPECT_EQ(Unlock_Counts_Snapshot(), Json::array({0, 0, 0}));
}

}  // namespace
}  // namespace shop_screen_test
