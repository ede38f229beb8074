/*
 * Builds a complete game scene as JSON, loads it and records what happens, so that a shop test
 * needs only a list of items and a few clicks. Small helpers make the objects and components, and
 * the fixture's static functions combine them into button prefabs, scroll views and the tiered
 * screen. Load joins all of this into one scene, loads it, starts recording item state changes and
 * empties the event list. The accessors then reach the screens and items through the Zorv
 * pointers, so a test calls Load before any of them. Links between objects are plain path strings,
 * so renaming an object means changing each path that runs through it.
 */
#pragma once
// The game scene with the catalogue and both shop screens on a canvas, built from small in-memory
// templates: game state, ads on a script, audio and analytics recorded into one ordered event list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_screen_v01.h"
#include "game/shop/shop_screen_v02.h"
#include "game/ui/ui_control.h"
#include "tests/game/game_fixture.h"

namespace shop_screen_test {

using State = Shop_Item::e_Item_State;
using Group = Shop_Item::e_Shop_Toggle_Group;
using Json = nlohmann::json;

// The tests fill this by position, so the field order matters: {"Hat", State::Buyable,
// {Group::Hair}, 0, 120} is a hair item of tier 0 with price 120. A new field belongs at the end,
// or the existing lists shift. With only a name it is a locked, free hair item.
struct Item_Spec {
    std::string Name;
    State Initial = State::Locked;
    std::vector<Group> Groups = {Group::Hair};
    // Picks the menu in the tiered shop; the list shop puts items of all tiers into its one row.
    int Tier = 0;
    // Taken when an item is bought in the list shop. The tiered shop charges its tier's unlock
    // cost instead.
    int Price = 0;
    // Decides what a click on the item in use does: a removable one is taken off and becomes
    // Owned, any other stays on.
    bool Removable = false;
    int Unlock_Level = 0;
};

// A braced list of one element is an array to g++ and the element itself to clang: take both.
inline Json As_List(Json list) { return list.is_object() ? Json::array({list}) : list; }

// Both lists go through As_List, so one component or child may be given without wrapping it in an
// array. The result is plain JSON, and callers add further keys such as "active" or "position" to
// it afterwards.
inline Json Obj(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
    components = As_List(components);
    children = As_List(children);
    Json o = {{"name", name}, {"components", components}};
    // Objects without children get no "children" key at all; lit_tab relies on being able to set
    // it later.
    if (!children.empty()) o["children"] = children;
    return o;
}
// The extra keys are merged at the top level: Rect({{"Size_Delta", {1000, 300}}}) replaces the
// whole 200 by 200 size, while keys such as "Pivot" are added beside it.
inline Json Rect(Json extra = Json::object()) {
    Json r = {{"type", "Rect_Transform"}, {"Size_Delta", {200, 200}}};
    r.update(extra);
    return r;
}
// A bare rectangle with no graphic is enough where the tests look only at whether the object is
// active.
inline Json View(const std::string& name) { return Obj(name, {Rect()}); }

// events: "sound:Menu_Click", "design:<id>", "state:Hat=In_Use"
struct Shop_Screen_Fixture : Game_Fixture {
    // Enums are stored as their numbers. Watch_Ads follows from the state, so an RV_Locked item is
    // also a video item without the spec saying so twice. Items all start with the image "Star",
    // and a test that must tell them apart by picture changes it after Load.
    static Json Item_Json(const Item_Spec& item_desc) {
        Json groups = Json::array();
        for (auto g : item_desc.Groups) groups.push_back(static_cast<int>(g));
        return Obj(item_desc.Name, {{{"type", "Shop_Item"},
                                     {"Image", "Star"},
                                     {"State", static_cast<int>(item_desc.Initial)},
                                     {"Item_Tier", item_desc.Tier},
                                     {"Toggle_Groups", groups},
                                     {"Price", item_desc.Price},
                                     {"Watch_Ads", item_desc.Initial == State::RV_Locked},
                                     {"Removable", item_desc.Removable},
                                     {"Unlock_Level", item_desc.Unlock_Level}}});
    }

    // An item button template: an image that clicks `type`'s Click_Button, with `type` and its links.
    static Json Item_Button(const std::string& type, Json links, Json children) {
        // The one type string names both the component and the method the click calls, so the two
        // can't drift apart. links is a copy, so adding the key leaves the caller's object alone.
        links["type"] = type;
        return Obj("Button",
                   {Rect(),
                    {{"type", "Image"}},
                    {{"type", "Button"}, {"On_Click", {{{"target", "."}, {"call", type + ".Click_Button"}}}}},
                    links},
                   children);
    }

    // Each link value is the name of a child built in the last argument, so the two lists must be
    // changed together. The Level text starts as "template", which lets a test see whether the
    // button wrote to it: level 7 turns it into "Lvl 7", while level 0 leaves it as it is.
    static Json Button_v01() {
        return Item_Button(
            "Shop_Item_Button_v01",
            {{"In_Use_View", "In_Use"},
             {"Owned_View", "Owned"},
             {"Buyable_View", "Buyable"},
             {"Buy_Confirm_Bg", "Confirm"},
             {"Watch_Ads_View", "Watch"},
             {"Locked_View", "Locked"},
             {"Item_Icon", "Icon"},
             {"Item_Price", "Price"},
             {"Unlock_Level", "Level"}},
            {View("In_Use"), View("Owned"), View("Buyable"), View("Confirm"), View("Watch"), View("Locked"),
             Obj("Icon", {Rect(), {{"type", "Image"}}}), Obj("Price", {Rect(), {{"type", "Text"}}}),
             Obj("Level", {Rect(), {{"type", "Text"}, {"Text", "template"}}})});
    }

    // This button has three state views and no price, confirm or video view, because the tiered
    // shop sells a random unlock per tier and not the single item.
    static Json Button_v02() {
        return Item_Button("Shop_Item_Button_v02",
                           {{"In_Use_View", "In_Use"},
                            {"Owned_View", "Owned"},
                            {"Locked_View", "Locked"},
                            {"Shine", "Shine"},
                            {"Item_Icon", "Icon"}},
                           {View("In_Use"), View("Owned"), View("Locked"), Obj("Shine", {Rect(), {{"type", "Image"}}}),
                            Obj("Icon", {Rect(), {{"type", "Image"}}})});
    }

    // A 1000-wide scroll view at `path` holding a row that grows with its buttons.
    static Json Scroll(const std::string& name, const std::string& path) {
        // The path must be the full scene path of the object being built, since the Content link
        // is made from it. Content has its pivot on its left edge, and -500 is half the view's
        // width of 1000, so the row begins at the view's left edge. Its width starts at 0 and the
        // fitter widens it to the right as buttons are added.
        return Obj(
            name, {Rect({{"Size_Delta", {1000, 300}}}), {{"type", "Scroll_Rect"}, {"Content", path + "/Content"}}},
            {Obj("Content", {Rect({{"Pivot", {0, 0.5}}, {"Anchored_Position", {-500, 0}}, {"Size_Delta", {0, 300}}}),
                             {{"type", "Horizontal_Layout_Group"}},
                             {{"type", "Content_Size_Fitter"}, {"Horizontal_Fit", "Preferred_Size"}}})});
    }

    // Makes the tiered screen with three tiers and two categories. The costs, prefabs, menus and
    // backgrounds are parallel arrays in which index t means tier t, so a fourth tier would need
    // an entry in each of them as well as a tab and a light.
    Json Screen_v02(const Json& screen_fields) const {
        const std::string s = "Canvas/Shop_v02";
        Json menus = Json::array(),
             screen = {{"type", "Shop_Screen_v02"},
                       {"Category_Groups", {{{"Group", {"Hair"}}}, {{"Group", {"Upper_Wear", "Shoes"}}}}},
                       {"Category_Buttons", s + "/Categories"},
                       {"Tier_Buttons", s + "/Tiers"},
                       {"Unlock_Costs",
                        {{{"Coins_Only", 1000}, {"Coins_With_RV", 500}},
                         {{"Coins_Only", 333}, {"Coins_With_RV", 100}},
                         {{"Coins_Only", 0}, {"Coins_With_RV", 0}}}},
                       {"Item_Button_Prefabs", {"Button_v02", "Button_v02", "Button_v02"}},
                       {"Unlock_Buttons", s + "/Unlock"},
                       {"Shop_Character_View", "Character_View"}};
        // Each pass adds the tier's objects and the links to them together, which keeps the
        // indices in step. The link arrays need no setup: reading a missing key gives a null
        // value, and push_back turns that into an array.
        for (int t = 0; t < 3; ++t) {
            const std::string tier = std::to_string(t);
            menus.push_back(Obj("Menu_" + tier, {Rect()}, {Scroll("Scroll", s + "/Menu_" + tier + "/Scroll")}));
            menus.push_back(View("Background_" + tier));
            screen["Backgrounds"].push_back(s + "/Background_" + tier);
            screen["Shop_Menu_Groups"].push_back(s + "/Menu_" + tier);
            screen["Scroll_Rects"].push_back(s + "/Menu_" + tier + "/Scroll");
            screen["Shop_Menu_Contents"].push_back(s + "/Menu_" + tier + "/Scroll/Content");
        }
        // Merged after the loop, so a test's fields also win over the arrays filled there. A key
        // is replaced as a whole: passing "Backgrounds" drops all three default entries.
        screen.update(screen_fields);
        auto tab = [](const std::string& name, bool shadow) {
            Json c = {Rect(), {{"type", "Image"}}, {{"type", "Button"}}};
            if (shadow) c.push_back({{"type", "Shadow"}});
            return Obj(name, c);
        };
        // The child is wrapped with Json::array explicitly, because a braced list of one object is
        // read differently by different compilers, as with As_List.
        auto lit_tab = [&](const std::string& name) {
            Json t = tab(name, false);
            t["children"] = Json::array({Obj("Light", {Rect(), {{"type", "Image"}}})});
            return t;
        };
        // Only the first tab carries a Shadow, so the category code runs on a tab with one and on
        // a tab without. The sprite names "Pill" and "Rect" are how the tests tell a lit tab from
        // an unlit one.
        menus.push_back(Obj("Categories",
                            {{{"type", "Category_Buttons_v02"},
                              {"Buttons", {s + "/Categories/Category_Button_0", s + "/Categories/Category_Button_1"}},
                              {"Active_BG", "Pill"},
                              {"Inactive_BG", "Rect"}}},
                            {tab("Category_Button_0", true), tab("Category_Button_1", false)}));
        // Buttons and Lights are matched by index, and each light is a child of its own button.
        menus.push_back(
            Obj("Tiers",
                {{{"type", "Tier_Buttons_v02"},
                  {"Buttons", {s + "/Tiers/Tier_Button_0", s + "/Tiers/Tier_Button_1", s + "/Tiers/Tier_Button_2"}},
                  {"Lights",
                   {s + "/Tiers/Tier_Button_0/Light", s + "/Tiers/Tier_Button_1/Light",
                    s + "/Tiers/Tier_Button_2/Light"}}}},
                {lit_tab("Tier_Button_0"), lit_tab("Tier_Button_1"), lit_tab("Tier_Button_2")}));
        // The price texts sit under their buttons, so they disappear with them, while Play_More
        // stands beside the buttons and can show when both are hidden.
        menus.push_back(Obj(
            "Unlock",
            {{{"type", "Unlock_Buttons_v02"},
              {"Coins_Only_Button", s + "/Unlock/Coins_Only_Button"},
              {"Coins_With_RV_Button", s + "/Unlock/Coins_With_RV_Button"},
              {"Play_More_Text", s + "/Unlock/Play_More"},
              {"Coins_Only_Text", s + "/Unlock/Coins_Only_Button/Price"},
              {"Coins_With_RV_Text", s + "/Unlock/Coins_With_RV_Button/Price"}}},
            {Obj("Coins_Only_Button", {Rect()}, {Obj("Price", {Rect(), {{"type", "Text"}}})}),
             Obj("Coins_With_RV_Button", {Rect()}, {Obj("Price", {Rect(), {{"type", "Text"}}})}), View("Play_More")}));
        Json o = Obj("Shop_v02", {Rect({{"Size_Delta", {1080, 1920}}}), screen}, menus);
        // The screen starts closed, so Show in a test is a real opening.
        o["active"] = false;
        return o;
    }

    // screen_fields overrides the tiered screen's component and list_fields the list screen's.
    // Tests with a table of cases call this once per case and count on each case starting with its
    // own items and coins and with unlock counts of zero.
    void Load(const std::vector<Item_Spec>& items, int coins = 0, const Json& screen_fields = Json::object(),
              const Json& list_fields = Json::object()) {
        New_Game(false);

        Json item_objects = Json::array();
        for (const auto& item : items) item_objects.push_back(Item_Json(item));
        // The object names are the names that follow "sound:" in the event list.
        auto sound = [](const std::string& name) { return Obj(name, {{{"type", "Sound_Source"}}}); };
        Json v01 = Obj("Shop_v01",
                       {Rect({{"Size_Delta", {1080, 1920}}}),
                        {{"type", "Shop_Screen_v01"},
                         {"Item_Button_Prefab", "Button_v01"},
                         {"Scroll_Rect", "Canvas/Shop_v01/Scroll"},
                         {"Shop_Menu_Content", "Canvas/Shop_v01/Scroll/Content"},
                         {"Character_View_Setup", "Character_View"}}},
                       {Scroll("Scroll", "Canvas/Shop_v01/Scroll")});
        // Index 1 is the Shop_Screen_v01 component, after the Rect at index 0. Putting another
        // component before it would send list_fields to the wrong one.
        v01["components"][1].update(list_fields);
        v01["active"] = false;
        auto camera = [](const std::string& name, engine::Vec3 position, float fov) {
            Json o = Obj(name, {{{"type", "Camera"}, {"Field_Of_View", fov}}});
            o["position"] = {position.x, position.y, position.z};
            return o;
        };
        // The two poses differ in height and field of view, 40 against 30, and the render camera
        // starts at 60, unlike both. A test can therefore tell which pose the camera has reached
        // from these numbers.
        Json character_view =
            Obj("Character_View",
                {{{"type", "Shop_Character_View"},
                  {"Render_Cam", "Character_View/Render"},
                  {"Cameras", {"Character_View/Cam_0", "Character_View/Cam_1"}}}},
                {camera("Render", {0, 0, 0}, 60), camera("Cam_0", {0, 1, -3}, 40), camera("Cam_1", {0, -1, -2}, 30)});
        // Inactive at first, so a test can see that opening a shop turns it on.
        character_view["active"] = false;
        Json scene = {{"objects",
                       {Main_Object(With_Services({{"UI_Control", "Canvas"},
                                                   {"Game_Control", "Game"},
                                                   {"Audio_Control", "Audio"},
                                                   {"Shop_Control", "Shop"}})),
                        Services_Object(), Game_Control_Object("Game", {{"Coins", coins}}),
                        Obj("Audio", {{{"type", "Audio_Control"}}}, {sound("Menu_Click"), sound("Buy_Item")}),
                        Obj("Canvas",
                            {{{"type", "Canvas"}},
                             {{"type", "Rect_Transform"}},
                             {{"type", "UI_Control"},
                              {"Shop_Screen_v01", "Canvas/Shop_v01"},
                              {"Shop_Screen_v02", "Canvas/Shop_v02"},
                              {"Message_Popup_Control", "Canvas/Message_Popup"},
                              {"Not_Enough_Coins_Popup_Control", "Canvas/Not_Enough_Coins_Popup"}}},
                            {v01, Screen_v02(screen_fields),
                             [] {
                                 // The popup is built in a lambda called on the spot, because
                                 // "active" can only be set once Obj has returned the object.
                                 Json p =
                                     Obj("Message_Popup",
                                         {{{"type", "Message_Popup"}, {"Message_Text", "Canvas/Message_Popup/Text"}}},
                                         {Obj("Text", {{{"type", "Text"}}})});
                                 p["active"] = false;
                                 return p;
                             }(),
                             [] {
                                 Json p = Obj("Not_Enough_Coins_Popup", {{{"type", "Not_Enough_Coins_Popup"}}});
                                 p["active"] = false;
                                 return p;
                             }()}),
                        character_view, Obj("Shop", {{{"type", "Shop_Control"}, {"Shop_Lists", {"Lists/List_0"}}}}),
                        Obj("Lists", Json::array(), {Obj("List_0", Json::array(), item_objects)})}}};
        // The file names must match the prefab index given to Load_Game_Scene below, and the
        // prefab names there must match the ones the two screens ask for.
        content->Put("button_v01.json", Button_v01().dump());
        content->Put("button_v02.json", Button_v02().dump());
        // ASSERT_EQ may only be used in a function that returns void, which is why Load returns
        // nothing. On a failure it leaves Load at once, before the listener is added.
        ASSERT_EQ(Load_Game_Scene(R"({"scenes": {"Game": "game.json"},
            "prefabs": {"Button_v01": "button_v01.json", "Button_v02": "button_v02.json"}})",
                                  scene),
                  "");
        // Added after the scene is loaded, because Shop_Control is one of the scene's own
        // components. A change is recorded as, for example, "state:Hat=In_Use", in the same list
        // as the sounds and analytics, which is what makes their order testable.
        Zorv::Shop_Control->Add_Item_Change_Listener([this](const std::string& name, State state) {
            events.push_back("state:" + name + "=" + Shop_Item::State_Name(state));
        });
        // The first frame runs before the list is emptied, so whatever starting up records doesn't
        // mix with the events a test causes.
        host->Run_Frames(1);
        events.clear();
    }

    Shop_Screen_v01& List_Shop() const { return *Zorv::UI_Control->Shop_Screen_v01; }
    Shop_Screen_v02& Tiered_Shop() const { return *Zorv::UI_Control->Shop_Screen_v02; }
    // Searches the first list, the only one the scene has. The name must be one given to the last
    // Load. A function with a return value can't use ASSERT macros, so a wrong name is printed by
    // EXPECT_NE before the pointer is used.
    Shop_Item& Item(const std::string& name) const {
        engine::Object* found = Zorv::Shop_Control->Shop_Lists.at(0)->Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found->Get_Component<Shop_Item>();
    }
    // Compares whole strings: "design:Watch_Ads_On_Shop" does not count
    // "design:Watch_Ads_On_Shop:Video".
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }
};

}  // namespace shop_screen_test
