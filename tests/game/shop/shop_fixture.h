/*
 * Turns short descriptions of items into a complete JSON scene, has the engine load it from
 * in-memory content, and gives tests helpers to change and read the result. Load must come before
 * the other helpers, because they reach the shop, the remote values and the popups through the
 * global pointers in Zorv. Load also attaches the recorder of announcements. Restart begins a new
 * game, after which Load has to be called again.
 */
#pragma once
// A game scene with the catalogue and what its items call: the game state (coins), the monetization
// controller on scripted ads, the message popup and the not-enough-coins offer. Items are described
// per list; the flow is not started, and the remote fetch waits until a test completes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "tests/game/game_fixture.h"

namespace shop_test {

using State = Shop_Item::e_Item_State;
using Group = Shop_Item::e_Shop_Toggle_Group;

// What a test may say of one item. Item_Json writes each of these fields into the scene, so the
// defaults here take the place of the component's own.
struct Item_Spec {
    std::string Name;
    State Initial = State::RV_Locked;
    std::vector<Group> Groups = {};
    int Price = 0;
    bool Watch_Ads = true;
    bool Removable = false;
    int Unlock_Level = 0;
};

// States and groups are written as their numbers. In nlohmann's brace lists, a list made only of
// pairs that start with a text becomes an object and other lists become arrays; the additional
// braces around the component make an array of one object, so they must stay.
inline nlohmann::json Item_Json(const Item_Spec& item_desc) {
    nlohmann::json groups = nlohmann::json::array();
    for (auto g : item_desc.Groups) groups.push_back(static_cast<int>(g));
    return {{"name", item_desc.Name},
            {"components",
             {{{"type", "Shop_Item"},
               {"State", static_cast<int>(item_desc.Initial)},
               {"Toggle_Groups", groups},
               {"Price", item_desc.Price},
               {"Watch_Ads", item_desc.Watch_Ads},
               {"Removable", item_desc.Removable},
               {"Unlock_Level", item_desc.Unlock_Level}}}}};
}

// Hears the catalogue's announcements; a named receiver (a component, as callbacks to a receiver
// check that it lives) so that equal callbacks can be built anew.
struct Announcements : engine::Component {
    // In the order of arrival, so tests can check the sequence as well as the content.
    std::vector<std::pair<std::string, State>> Heard;
    void Item_Changed(const std::string& name, State state) { Heard.emplace_back(name, state); }
    Shop_Control::Item_Change_Callback Callback() { return {this, &Announcements::Item_Changed}; }
};

struct Shop_Fixture : Game_Fixture {
    // Null until Load. The component belongs to the Probes object in the engine; this is only a
    // pointer to it.
    Announcements* announcements = nullptr;

    void SetUp() override { New_Game(false); }

    // A new game from nothing, for tables of cases.
    void Restart() {
        // Cleared because the recorder belonged to the game being replaced; the next Load makes a
        // new one.
        announcements = nullptr;
        New_Game(false);
    }

    // Loads the game scene with these lists; the catalogue's announcements are heard from here on.
    void Load(const std::vector<std::vector<Item_Spec>>& lists, int coins = 0) {
        nlohmann::json list_roots = nlohmann::json::array(), list_paths = nlohmann::json::array();
        for (size_t i = 0; i < lists.size(); ++i) {
            // An empty list still gets its root object, so it counts as a list that can be chosen
            // by index.
            nlohmann::json items = nlohmann::json::array();
            for (const auto& item_desc : lists[i]) items.push_back(Item_Json(item_desc));
            const std::string name = "List_" + std::to_string(i);
            list_roots.push_back({{"name", name}, {"children", items}});
            // Must match the place of the root in the scene: for the first list, the object List_0
            // under Lists gives "Lists/List_0".
            list_paths.push_back("Lists/" + name);
        }
        // The first object ties each control to the path of the object that carries it, so a
        // renamed object needs its path changed too. Both popups start inactive, which is how
        // Message_Text and Offer_Shown tell that nothing has been shown yet.
        nlohmann::json scene = {
            {"objects",
             {Main_Object({{"UI_Control", "UI"},
                           {"Game_Control", "Game"},
                           {"Remote_Config_Control", "Remote"},
                           {"Monetization_Control", "Ads"},
                           {"Shop_Control", "Shop"}}),
              {{"name", "Remote"}, {"components", {{{"type", "Remote_Config_Control"}}}}},
              {{"name", "Ads"}, {"components", {{{"type", "Monetization_Control"}}}}},
              Game_Control_Object("Game", {{"Coins", coins}}),
              {{"name", "UI"},
               {"components",
                {{{"type", "UI_Control"},
                  {"Message_Popup_Control", "UI/Message_Popup"},
                  {"Not_Enough_Coins_Popup_Control", "UI/Not_Enough_Coins_Popup"}}}},
               {"children",
                {{{"name", "Message_Popup"},
                  {"active", false},
                  {"components", {{{"type", "Message_Popup"}, {"Message_Text", "UI/Message_Popup/Text"}}}},
                  {"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}},
                 {{"name", "Not_Enough_Coins_Popup"},
                  {"active", false},
                  {"components", {{{"type", "Not_Enough_Coins_Popup"}}}}}}}},
              {{"name", "Shop"}, {"components", {{{"type", "Shop_Control"}, {"Shop_Lists", list_paths}}}}},
              {{"name", "Lists"}, {"children", list_roots}}}}};
        content->Put("manifest.json", Manifest());
        content->Put("game.json", scene.dump());
        // The fatal checks of GoogleTest return from the function without a value, so Load has to
        // stay void.
        ASSERT_TRUE(engine->Load_Manifest());
        ASSERT_NE(engine->Load_Scene("Game"), nullptr);
        ASSERT_NE(Zorv::Shop_Control, nullptr);
        announcements = engine->Create_Object("Probes", nullptr)->Add_Component<Announcements>();
        Zorv::Shop_Control->Add_Item_Change_Listener(announcements->Callback());
    }

    // A derived fixture may supply other scenes, but must keep one named "Game" that points to
    // game.json, since Load writes and opens that one.
    virtual std::string Manifest() const { return R"({"scenes": {"Game": "game.json"}})"; }

    Shop_Control& Shop() const { return *Zorv::Shop_Control; }

    // The item of that name in list `list` (active or not).
    Shop_Item& Item(const std::string& name, int list = -1) const {
        // A negative index, the default, stands for the list active at the time of the call.
        if (list < 0) list = Shop().Active_List_Index();
        engine::Object* found = Shop().Shop_Lists.at(static_cast<size_t>(list))->Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found->Get_Component<Shop_Item>();
    }

    void Set_Remote_Shop_List(engine::Remote_Value value) {
        // Sets the value and calls the handler directly, without a fetch or a frame, so the
        // outcome can be checked as soon as this returns.
        Zorv::Remote_Config_Control->Config_Values["shop_list"] = std::move(value);
        Shop().Remote_Config_Changed();
    }

    int Light_Haptics() const {
        int n = 0;
        // The comparison adds 1 for a light impact and 0 for other types.
        for (auto type : haptics->Played()) n += type == engine::Haptic_Type::Light_Impact;
        return n;
    }

    std::string Message_Text() const {
        auto* popup = Zorv::UI_Control->Message_Popup_Control;
        // A hidden popup gives an empty text whatever its label still holds, so tests can tell a
        // message on show from an old one.
        if (!popup->Owner().Active_Self()) return "";
        return popup->Owner().Find_Child("Text")->Get_Component<engine::Text>()->Get_Text();
    }

    bool Offer_Shown() const { return Zorv::UI_Control->Not_Enough_Coins_Popup_Control->Owner().Active_Self(); }

    std::vector<State> States() const {
        // A copy in the order of the active list; it does not follow later changes, so it can be
        // kept and compared with a later one.
        std::vector<State> out;
        for (auto* item : Shop().Get_Shop_Items()) out.push_back(item->State);
        return out;
    }
};

}  // namespace shop_test
