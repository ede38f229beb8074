/*
 * Turns short lists of items and unlock entries into a JSON scene, loads it, and gives tests
 * handles on the running controls. Load comes first in a test: it writes the specs out as objects
 * and paths, puts the real screen prefab beside them, loads the scene and then empties the event
 * list. The accessors after it reach the controls through the Zorv globals, so they only work once
 * a Load has succeeded. A test then runs an unlock pass and reads completions, events and what the
 * screen shows.
 */
#pragma once
// A game scene with the catalogue, the unlock schedule and the unlock screen as the game lays it out
// (the screen prefab of content/unlocks), plus what items and the screen call: game state, ads on a
// script, analytics, audio and haptics recorded, the message popup and the not-enough-coins offer.
// Everything they report lands in one ordered list of events, so orders can be checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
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
#include "engine/ui/graphics.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/ui_control.h"
#include "game/unlocks/achievement_control.h"
#include "game/unlocks/achievement_show_screen.h"
#include "tests/game/game_fixture.h"

namespace unlocks_test {

using State = Shop_Item::e_Item_State;

// Name becomes the object's name in the scene, so it is both what Item() looks up and the last
// part of the path an unlock entry refers to.
struct Item_Spec {
    std::string Name;
    State Initial = State::Level_Locked;
    bool Watch_Ads = false;
    int Price = 0;
};

struct Entry_Spec {
    // Must name an item of the same List_Spec, since the path is built under that list's own shop
    // list. Left empty, the entry is written with a null Shop_Item, for testing an entry that has
    // no item.
    std::string Item;
    int Unlock_Level = 0;
};

// One shop list and the unlock list paired with it.
struct List_Spec {
    std::vector<Item_Spec> Items;
    std::vector<Entry_Spec> Entries;
};

struct Unlocks_Fixture : Game_Fixture {
    // events: "sound:New_Item", "haptic:success", "design:Skip_On_Unlock:Hat", "state:Hat=In_Use"
    int completions = 0;

    // The item's own Unlock_Level is 99 whatever its Entry_Spec says, so the two levels stay
    // distinguishable in a test. The triple braces matter: they make "components" an array holding
    // one object, where one pair fewer would make it the object itself.
    static nlohmann::json Item_Json(const Item_Spec& item_desc) {
        return {{"name", item_desc.Name},
                {"components",
                 {{{"type", "Shop_Item"},
                   {"Image", "Star"},
                   {"State", static_cast<int>(item_desc.Initial)},
                   {"Watch_Ads", item_desc.Watch_Ads},
                   {"Price", item_desc.Price},
                   {"Unlock_Level", 99}}}}};
    }

    static nlohmann::json Sound(const std::string& name) {
        return {{"name", name}, {"components", {{{"type", "Sound_Source"}}}}};
    }

    // A new game with these lists and coins; `level_index` is the index of the level just completed.
    void Load(const std::vector<List_Spec>& lists, int coins = 0, int level_index = 0) {
        New_Game(true);
        // Reset here because a test may call Load again, and its count should start from zero.
        completions = 0;

        // Started as arrays because a default json is null: a Load with no lists, or a list with
        // no items, then still writes [] in the scene.
        nlohmann::json shop_roots = nlohmann::json::array(), shop_paths = nlohmann::json::array();
        nlohmann::json unlock_roots = nlohmann::json::array(), unlock_paths = nlohmann::json::array();
        for (size_t i = 0; i < lists.size(); ++i) {
            // The index pairs the lists: lists[0] becomes Shop_List_0 and Unlock_List_0, and its
            // item Hat is referred to as "Lists/Shop_List_0/Hat".
            const std::string shop = "Shop_List_" + std::to_string(i), unlock = "Unlock_List_" + std::to_string(i);
            nlohmann::json items = nlohmann::json::array(), entries = nlohmann::json::array();
            for (const auto& item : lists[i].Items) items.push_back(Item_Json(item));
            for (const auto& entry : lists[i].Entries)
                entries.push_back(
                    {{"Shop_Item", entry.Item.empty() ? nlohmann::json(nullptr)
                                                      : nlohmann::json("Lists/" + shop + "/" + entry.Item)},
                     {"Unlock_Level", entry.Unlock_Level}});
            shop_roots.push_back({{"name", shop}, {"children", items}});
            shop_paths.push_back("Lists/" + shop);
            unlock_roots.push_back(
                {{"name", unlock}, {"components", {{{"type", "Achievement_List"}, {"Achievements", entries}}}}});
            unlock_paths.push_back("Unlocks/" + unlock);
        }
        // References are paths from the scene's root objects, so renaming an object here, or
        // moving it to another parent, means changing the paths that mention it, including those
        // built in the loop above.
        nlohmann::json scene = {
            {"objects",
             {Main_Object(With_Services({{"UI_Control", "Canvas"},
                                         {"Game_Control", "Game"},
                                         {"Audio_Control", "Audio"},
                                         {"Shop_Control", "Shop"},
                                         {"Achievement_Control", "Unlocks"}})),
              Services_Object(),
              Game_Control_Object("Game", {{"Coins", coins}, {"Current_Level_Index", level_index}}),
              {{"name", "Audio"},
               {"components", {{{"type", "Audio_Control"}}}},
               {"children", {Sound("New_Item"), Sound("Menu_Click"), Sound("Buy_Item")}}},
              {{"name", "Canvas"},
               {"components",
                {{{"type", "Canvas"}},
                 {{"type", "Rect_Transform"}},
                 {{"type", "UI_Control"},
                  {"Achievement_Show_Screen", "Canvas/Achievement_Show_Screen"},
                  {"Message_Popup_Control", "Canvas/Message_Popup"},
                  {"Not_Enough_Coins_Popup_Control", "Canvas/Not_Enough_Coins_Popup"}}}},
               {"children",
                {{{"name", "Achievement_Show_Screen"}, {"prefab", "Achievement_Show_Screen"}},
                 {{"name", "Message_Popup"},
                  {"active", false},
                  {"components", {{{"type", "Message_Popup"}, {"Message_Text", "Canvas/Message_Popup/Text"}}}},
                  {"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}},
                 {{"name", "Not_Enough_Coins_Popup"},
                  {"active", false},
                  {"components", {{{"type", "Not_Enough_Coins_Popup"}}}}}}}},
              {{"name", "Shop"}, {"components", {{{"type", "Shop_Control"}, {"Shop_Lists", shop_paths}}}}},
              {{"name", "Lists"}, {"children", shop_roots}},
              {{"name", "Unlocks"},
               {"components", {{{"type", "Achievement_Control"}, {"Achievement_Lists", unlock_paths}}}},
               {"children", unlock_roots}}}}};

        // The prefab is read from the built content and copied into the test's own under the file
        // name the manifest below gives it, so the tests run against the layout the game uses. A
        // failed ASSERT here returns from Load only; the calling test carries on.
        engine::Directory_Content built(engine::Default_Content_Dir());
        auto screen = built.Read("unlocks/achievement_show_screen.json");
        ASSERT_TRUE(screen.has_value()) << "the unlock screen prefab is missing from " << built.Describe();
        content->Put("screen.json", *screen);
        ASSERT_EQ(Load_Game_Scene(R"({"layers": ["Default", "UI"], "scenes": {"Game": "game.json"},
            "prefabs": {"Achievement_Show_Screen": "screen.json"}})",
                                  scene),
                  "");
        ASSERT_NE(Zorv::Achievement_Control, nullptr);
        // Added after loading, because the listener belongs to the Shop_Control this scene has
        // just made.
        Zorv::Shop_Control->Add_Item_Change_Listener([this](const std::string& name, State state) {
            events.push_back("state:" + name + "=" + Shop_Item::State_Name(state));
        });
        // The frame runs before the clear so that whatever the scene reports while starting is
        // dropped, and a test sees only what its own steps cause.
        host->Run_Frames(1);
        events.clear();
    }

    Achievement_Control& Unlocks() const { return *Zorv::Achievement_Control; }
    Achievement_Show_Screen& Screen() const { return *Zorv::UI_Control->Achievement_Show_Screen; }
    Shop_Item& Item(const std::string& name, int list = 0) const {
        engine::Object* found = Zorv::Shop_Control->Shop_Lists.at(static_cast<size_t>(list))->Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found->Get_Component<Shop_Item>();
    }

    // The unlock section's call.
    void Run_Unlock_Pass() {
        // Counted rather than flagged, so a completion called twice for one pass shows up as 2.
        Unlocks().Unlock_Achievements([this] { ++completions; });
    }

    void Set_Remote_Achievement_List(engine::Remote_Value value) {
        // The value goes in before the call, so the unlock control finds the new list when it is
        // told of the change.
        Zorv::Remote_Config_Control->Config_Values["achievement_list"] = std::move(value);
        Unlocks().Remote_Config_Changed();
    }

    // Takes the parents into account: a screen that is active itself under an inactive canvas is
    // not visible.
    bool Screen_Visible() const { return Screen().Owner().Active_In_Hierarchy(); }
    // The path starts below the screen's own object. An unknown path fails the test as well as
    // returning false, so a mistyped name cannot pass for a hidden element.
    bool Visible(const std::string& path) const {
        engine::Object* object = Screen().Owner().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object && object->Active_In_Hierarchy();
    }
    std::string Info() const { return Screen().Info_Text->Get_Text(); }
    std::string Shown_Item() const {
        return Screen().Unlocked_Shop_Item ? Screen().Unlocked_Shop_Item->Item_Name() : "";
    }

    // Keeps the order and length of the entries, with "" for one without an item, so positions
    // still match: Hat, no item, Shoes gives {"Hat", "", "Shoes"}.
    std::vector<std::string> Shown_Names(const std::vector<Unlock_Info>& entries) const {
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.Shop_Item ? e.Shop_Item->Item_Name() : "");
        return names;
    }

    int Count(const std::string& event) const {
        int n = 0;
        // Compares the whole text, adding 1 for a match: "state:Hat" does not count
        // "state:Hat=In_Use".
        for (const auto& e : events) n += e == event;
        return n;
    }
};

}  // namespace unlocks_test
