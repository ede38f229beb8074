/*
 * Opens the list shop, clicks its item buttons and slot tabs, and checks the results in four
 * places: the recorded events, the item states, the view each button shows and the scroll
 * position. The tests load their own catalogue first, then open the shop either through Open,
 * which discards the opening sound, or through Show, when that sound is part of the check. Buttons
 * are found by item name in the row that Show builds and Hide clears. Frames are run between steps
 * because layout, camera movement and the removal of old buttons are finished only as the host
 * advances.
 */
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "engine/services/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/shop/category_buttons_v02.h"
#include "game/shop/shop_character_view.h"
#include "game/shop/shop_item_button_v01.h"
#include "game/util/ui_extensions.h"
#include "tests/game/shop/shop_screen_fixture.h"

namespace shop_screen_test {
namespace {

using Strings = std::vector<std::string>;

struct List_Shop_Test : Shop_Screen_Fixture {
    engine::Object& Content() const { return *List_Shop().Shop_Menu_Content; }
    // The shop names each button after its item, so "Hat" is looked up as "Hat_Button". The shop
    // must be open, since a closed one has no row.
    Shop_Item_Button_v01& Button(const std::string& item) const {
        engine::Object* found = Content().Find_Child(item + "_Button");
        EXPECT_NE(found, nullptr) << item;
        return *found->Get_Component<Shop_Item_Button_v01>();
    }
    // The one view that shows on the item's button.
    std::string Shown_View(const std::string& item) const {
        std::string shown;
        // If more than one view is active their names are joined, as in "Owned+Confirm", so a
        // comparison with a single name fails and prints what was showing. If none is active the
        // result is empty.
        for (const char* view : {"In_Use", "Owned", "Buyable", "Confirm", "Watch", "Locked"})
            if (Button(item).Owner().Find_Child(view)->Active_Self())
                shown += (shown.empty() ? "" : "+") + std::string(view);
        return shown;
    }
    // Show plays the menu click, and clearing the list afterwards leaves only what the test itself
    // causes.
    void Open() {
        List_Shop().Show();
        host->Run_Frames(1);
        events.clear();
    }
};

// The nine items run through six groups and three tiers, so a row holding all of them in order
// shows that this shop filters by neither. Prices are ten times the index, hence "40" on Item_4.
TEST_F(List_Shop_Test, The_Row_Holds_Every_Item_In_List_Order_Scrolled_To_The_Left) {
    std::vector<Item_Spec> items;
    for (int i = 0; i < 9; ++i)
        items.push_back({"Item_" + std::to_string(i), State::Buyable, {static_cast<Group>(i % 6)}, i % 3, 10 * i});
    Load(items);
    // Moved to the right end beforehand, so finding 0 later shows that opening the shop scrolled
    // the row back.
    List_Shop().Scroll_Rect->Set_Horizontal_Normalized_Position(1);
    List_Shop().Show();
    // Checked before any frame has run: the sound belongs to Show itself.
    EXPECT_EQ(events, Strings{"sound:Menu_Click"});
    host->Run_Frames(1);
    Strings names;
    for (engine::Object* child : Content().Children()) names.push_back(child->Name);
    EXPECT_EQ(names, (Strings{"Item_0_Button", "Item_1_Button", "Item_2_Button", "Item_3_Button", "Item_4_Button",
                              "Item_5_Button", "Item_6_Button", "Item_7_Button", "Item_8_Button"}));
    EXPECT_NEAR(List_Shop().Scroll_Rect->Horizontal_Normalized_Position(), 0, 1e-5f);
    EXPECT_TRUE(List_Shop().Character_View_Setup->Active_Self());
    EXPECT_EQ(Button("Item_4").Item_Price->Get_Text(), "40");
    EXPECT_EQ(Button("Item_4").Item_Icon->Sprite, "Star");
}

TEST_F(List_Shop_Test, Show_On_An_Open_Shop_Builds_Nothing_Twice) {
    Load({{"Hat", State::Owned}, {"Cap", State::Buyable, {Group::Hair}, 0, 10}});
    List_Shop().Show();
    host->Run_Frames(1);
    // The second Show on the open shop must leave both the row and the event list alone, which is
    // why a single sound is expected after the two calls.
    List_Shop().Show();
    host->Run_Frames(1);
    Strings names;
    for (engine::Object* child : Content().Children())
        if (child->Active_Self()) names.push_back(child->Name);
    EXPECT_EQ(names, (Strings{"Hat_Button", "Cap_Button"}));
    EXPECT_EQ(events, Strings{"sound:Menu_Click"});
    List_Shop().Hide();
    List_Shop().Show();  // open again after closing: one new row
    host->Run_Frames(1);
    names.clear();
    // Inactive children are counted here too, unlike above, so a button left over from the first
    // row would be noticed.
    for (engine::Object* child : Content().Children()) names.push_back(child->Name);
    EXPECT_EQ(names, (Strings{"Hat_Button", "Cap_Button"}));
}

// The slot tabs are jumps along the one row: a tab scrolls it to the first item of its slot (a suit
// counts in both of its slots) and changes no item, plays nothing and hides no button; the lit tab
// follows the slot in view as the row is swiped; wearing an item leaves the row where it was.
TEST_F(List_Shop_Test, Slot_Tabs_Scroll_The_One_Row_To_Their_Slot_And_Light_While_It_Shows) {
    // The row is six hats, Tee, Suit and six jeans. Suit is also Lower_Wear and stands before the
    // jeans, so it is Suit, not Jeans_0, that the second tab must bring to the left.
    std::vector<Item_Spec> items;
    for (int i = 0; i < 6; ++i) items.push_back({"Hat_" + std::to_string(i), i == 0 ? State::In_Use : State::Owned});
    items.push_back({"Tee", State::Owned, {Group::Upper_Wear}});
    items.push_back({"Suit", State::Owned, {Group::Upper_Wear, Group::Lower_Wear}});
    for (int i = 0; i < 6; ++i) items.push_back({"Jeans_" + std::to_string(i), State::Owned, {Group::Lower_Wear}});
    // The tiered shop's two tabs stand in for the list shop's: hair, then bottoms.
    Load(items, 0, Json::object(),
         {{"Slot_Groups", {{{"Group", {"Hair"}}}, {{"Group", {"Lower_Wear"}}}}},
          {"Slot_Buttons", "Canvas/Shop_v02/Categories"}});
    auto all_active = [&] {
        Strings names;
        for (engine::Object* child : Content().Children())
            if (child->Active_Self()) names.push_back(child->Name);
        return names.size() == items.size();
    };
    // Gives one character per tab, so "*-" means that the first is lit and the second is not.
    auto lit = [&] {
        std::string tabs;
        for (engine::Image* tab : List_Shop().Slot_Buttons->Buttons) tabs += tab->Sprite == "Pill" ? "*" : "-";
        return tabs;
    };
    const engine::Rect_Transform& view = *List_Shop().Scroll_Rect->Owner().Get_Component<engine::Rect_Transform>();
    // Measures in the scroll view's own space, so the value changes as the row moves. The bounds
    // hold a centre and a size, and the left edge is the centre less half the width.
    auto left_edge = [&](const std::string& item) {
        const auto bounds =
            UIExtensions::TransformBoundsTo(Button(item).Owner().Get_Component<engine::Rect_Transform>(), &view);
        return bounds.Center.x - bounds.Size.x * 0.5f;
    };
    Open();
    host->Run_Frames(1);
    EXPECT_TRUE(all_active());
    EXPECT_EQ(lit(), "*-");
    // Where the first button sits with the row at its left end. Comparing Suit with this after the
    // jump avoids working out padding or the view's origin.
    const float first_at_left_end = left_edge("Hat_0");
    // The jump needs room. With 14 buttons of 200 the row is about 2800 wide and can travel 1800
    // in a view of 1000; Suit, at index 7, needs about 1400. In a shorter row the right end would
    // stop it before it reached the left edge.
    ASSERT_GT(Content().Get_Component<engine::Rect_Transform>()->Rect().Size.x, 2 * view.Rect().Size.x);

    List_Shop().Slot_Button_Clicked(1);
    // Half a second is time enough for the character camera, which moves over several frames, to
    // arrive at the pose compared below.
    host->Run_Seconds(0.5);
    EXPECT_EQ(events, Strings{});  // no sound, no item changed
    EXPECT_TRUE(all_active());
    EXPECT_NEAR(left_edge("Suit"), first_at_left_end, 0.5f);
    EXPECT_EQ(lit(), "-*");
    // The tab index also picks the camera pose, so the second tab ends at Cameras[1].
    auto* camera = List_Shop().Character_View_Setup->Get_Component<Shop_Character_View>();
    EXPECT_NEAR(glm::distance(camera->Render_Cam->Owner().Position(), camera->Cameras.at(1)->Owner().Position()), 0,
                1e-4f);

    List_Shop().Slot_Button_Clicked(0);
    host->Run_Frames(1);
    EXPECT_NEAR(List_Shop().Scroll_Rect->Horizontal_Normalized_Position(), 0, 1e-5f);
    EXPECT_EQ(lit(), "*-");
    // The shop has two tabs, and an index past them must leave the row where it is.
    List_Shop().Slot_Button_Clicked(7);  // no such tab
    host->Run_Frames(1);
    EXPECT_NEAR(List_Shop().Scroll_Rect->Horizontal_Normalized_Position(), 0, 1e-5f);

    // Swiped by hand to the right end and back: the lit tab follows the row.
    List_Shop().Scroll_Rect->Set_Horizontal_Normalized_Position(1);
    host->Run_Frames(2);
    EXPECT_EQ(lit(), "-*");
    // A tenth of a travel of about 1800 is 180, less than one button, so the hats still fill the
    // left of the view and the first tab lights again.
    List_Shop().Scroll_Rect->Set_Horizontal_Normalized_Position(0.1f);
    host->Run_Frames(2);
    EXPECT_EQ(lit(), "*-");

    const float scrolled = List_Shop().Scroll_Rect->Horizontal_Normalized_Position();
    // Wearing Hat_1 puts Hat_0 back to Owned, since both are hair. Two buttons are redrawn, and
    // the scroll position must survive that.
    Button("Hat_1").Click_Button();
    host->Run_Frames(1);
    EXPECT_EQ(Item("Hat_1").State, State::In_Use);
    EXPECT_EQ(Shown_View("Hat_0"), "Owned");
    EXPECT_TRUE(all_active());
    EXPECT_NEAR(List_Shop().Scroll_Rect->Horizontal_Normalized_Position(), scrolled, 1e-5f);
    List_Shop().Hide();
    host->Run_Frames(1);
    EXPECT_TRUE(Content().Children().empty());
}

// The three kinds of plain lock share the Locked view, while a video lock has its own. The level
// text is written only for a level above 0, so Level_0 and Buy keep the template's text.
TEST_F(List_Shop_Test, Each_State_Shows_One_View_And_A_Level_Locked_Item_Its_Level) {
    Load({{"Locked", State::Locked},
          {"Level_7", State::Level_Locked, {Group::Hair}, 0, 0, false, 7},
          {"Level_0", State::Level_Locked, {Group::Hair}, 0, 0, false, 0},
          {"Video", State::RV_Locked},
          {"Buy", State::Buyable},
          {"Mine", State::Owned, {Group::Shoes}},
          {"Worn", State::In_Use, {Group::Tatoo}}});
    Open();
    const std::pair<const char*, const char*> cases[] = {
        {"Locked", "Locked"}, {"Level_7", "Locked"}, {"Level_0", "Locked"}, {"Video", "Watch"},
        {"Buy", "Buyable"},   {"Mine", "Owned"},     {"Worn", "In_Use"}};
    for (auto [item, view] : cases) EXPECT_EQ(Shown_View(item), view) << item;
    EXPECT_EQ(Button("Level_7").Unlock_Level->Get_Text(), "Lvl 7");
    EXPECT_EQ(Button("Level_0").Unlock_Level->Get_Text(), "template");
    EXPECT_EQ(Button("Buy").Unlock_Level->Get_Text(), "template");
}

// A click on a video item starts a wait of five seconds in which further clicks neither ask for a
// video nor play a sound. After the wait a click asks again, and a successful video puts the item
// on at once.
TEST_F(List_Shop_Test, Two_Clicks_On_A_Video_Item_Within_Five_Seconds_Ask_For_One_Video) {
    Load({{"Video", State::RV_Locked}});
    Open();
    Button("Video").Click_Button();
    // The host runs 60 frames a second, so the second click comes at 240 frames, inside the wait.
    host->Run_Frames(60 * 4);  // 4 s
    Button("Video").Click_Button();
    EXPECT_EQ(ads->Pending_Count(), 1);
    EXPECT_EQ(Count("sound:Menu_Click"), 1);
    ASSERT_TRUE(ads->Answer_Oldest("fail"));
    // Another 70 frames make 310 since the first click, about 5.2 seconds, which is just past the
    // wait.
    host->Run_Frames(60 * 1 + 10);  // past 5 s since the first click
    Button("Video").Click_Button();
    EXPECT_EQ(ads->Pending_Count(), 1);
    ASSERT_TRUE(ads->Answer_Oldest("success"));
    EXPECT_EQ(Count("design:Watch_Ads_On_Shop:Video"), 1);
    EXPECT_EQ(Item("Video").State, State::In_Use);
    EXPECT_EQ(Shown_View("Video"), "In_Use");
}

// The price of 120 leaves 80 of the 200 coins. The bought hat is worn straight away, so Old_Hat,
// in the same group, becomes Owned and its button must change too.
TEST_F(List_Shop_Test, Buying_Plays_The_Click_Then_The_Buy_Sound_And_Redraws_The_Row) {
    Load({{"Hat", State::Buyable, {Group::Hair}, 0, 120}, {"Old_Hat", State::In_Use, {Group::Hair}}}, 200);
    Open();
    Button("Hat").Click_Button();
    EXPECT_EQ(Game().Coins, 80);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "sound:Menu_Click");
    // Only the first event and the last two are fixed. The state changes of the two hats fall
    // between them, and their order is left open.
    const Strings tail(events.end() - 2, events.end());
    EXPECT_EQ(tail, (Strings{"sound:Buy_Item", "design:Buy_Now_On_Shop:Hat"}));
    EXPECT_EQ(Item("Hat").State, State::In_Use);
    EXPECT_EQ(Shown_View("Hat"), "In_Use");
    EXPECT_EQ(Shown_View("Old_Hat"), "Owned");
}

TEST_F(List_Shop_Test, Clicks_By_State) {
    struct Case {
        State initial;
        bool removable;
        Strings heard;  // sounds and analytics
        State after;
    };
    const Case cases[] = {
        {State::Locked, false, {"sound:Menu_Click"}, State::Locked},
        {State::Level_Locked, false, {"sound:Menu_Click"}, State::Level_Locked},
        {State::Owned, false, {"sound:Menu_Click"}, State::In_Use},  // swaps with Other: both redraw
        {State::In_Use, true, {"sound:Menu_Click"}, State::Owned},   // taken off: the sound comes after
        {State::In_Use, false, {}, State::In_Use},
    };
    for (const auto& c : cases) {
        Load({{"Hat", c.initial, {Group::Hair}, 0, 0, c.removable, 3}, {"Other", State::In_Use, {Group::Hair}}});
        // Both items are loaded as in use, but they share a group and only Hat should be worn in
        // these cases. This comes before Open so that its event is cleared away.
        if (c.initial == State::In_Use) Item("Other").Set_State(State::Owned);
        Open();
        Button("Hat").Click_Button();
        Strings heard;
        // Keeps sounds and analytics only; rfind with position 0 matches just at the start of the
        // string, so it works as a prefix test.
        for (const auto& e : events)
            if (e.rfind("state:", 0) != 0) heard.push_back(e);
        const std::string where = Shop_Item::State_Name(c.initial) + std::string(c.removable ? " removable" : "");
        EXPECT_EQ(heard, c.heard) << where;
        EXPECT_EQ(Item("Hat").State, c.after) << where;
        // The expected view follows from the final state. Whatever is neither in use nor owned in
        // this table is a kind of lock, so one name covers the rest.
        EXPECT_EQ(Shown_View("Hat"), c.after == State::In_Use  ? "In_Use"
                                     : c.after == State::Owned ? "Owned"
                                                               : "Locked")
            << where;
        if (c.initial == State::Owned) {
            EXPECT_EQ(Shown_View("Other"), "Owned");
        }
    }
}

TEST_F(List_Shop_Test, Closing_Saves_And_Clears_The_Row) {
    Load({{"Hat", State::Owned}});
    Open();
    List_Shop().Hide();
    // Hide plays the click, hides the screen and character view and writes the save within the
    // call, so all of this is checked before a frame runs.
    EXPECT_EQ(events, Strings{"sound:Menu_Click"});
    EXPECT_FALSE(List_Shop().Owner().Active_Self());
    EXPECT_FALSE(List_Shop().Character_View_Setup->Active_Self());
    EXPECT_FALSE(engine::Services::Prefs().Get_String("Shop_Data", "").empty());
    // The old buttons are gone from the row only after a frame, unlike the results above.
    host->Run_Frames(1);
    EXPECT_EQ(Content().Child_Count(), 0);
    // The new button exists as soon as Show returns, with no frame needed.
    List_Shop().Show();  // rebuilt from the list
    EXPECT_EQ(Content().Child_Count(), 1);
}

}  // namespace
}  // namespace shop_screen_test
