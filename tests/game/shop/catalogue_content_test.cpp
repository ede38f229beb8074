// The shipped catalogue: the three shop lists, their items, icons and the giant's pieces for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_internal.h"
#include "game/player/crush_object.h"
#include "game/player/wear_item.h"
#include "game/player/wearing_control.h"
#include "game/shop/item_icons.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"

namespace {

using State = Shop_Item::e_Item_State;
using Group = Shop_Item::e_Shop_Toggle_Group;

struct Shipped_Catalogue : ::testing::Test {
    engine::Engine engine;
    engine::Object* catalogue = nullptr;
    engine::Object* giant = nullptr;

    void SetUp() override {
        engine.Set_Content(std::make_shared<engine::Directory_Content>(engine::Default_Content_Dir()));
        std::string error;
        ASSERT_TRUE(engine.Load_Manifest(&error)) << error;
        engine.New_Runtime_Scene("Catalogue_Check");
        catalogue = engine.Instantiate("Shop_Catalogue", nullptr, &error);
        ASSERT_NE(catalogue, nullptr) << error;
        giant = engine.Instantiate("Giant", nullptr, &error);
        ASSERT_NE(giant, nullptr) << error;
    }

    std::vector<Shop_Item*> List(int index) const {
        return catalogue->Get_Component<Shop_Control>()
            ->Shop_Lists.at(static_cast<size_t>(index))
            ->Get_Components_In_Children<Shop_Item>();
    }
};

TEST_F(Shipped_Catalogue, Three_Lists_Of_Uniquely_Named_Items_With_At_Most_One_In_Use_Per_Slot) {
    ASSERT_EQ(catalogue->Get_Component<Shop_Control>()->Shop_Lists.size(), 3u);
    for (int list = 0; list < 3; ++list) {
        std::set<std::string> names;
        std::map<Group, int> in_use;
        for (auto* item : List(list)) {
            EXPECT_TRUE(names.insert(item->Item_Name()).second)
                << "list " << list << ": " << item->Item_Name() << " twice";
            EXPECT_FALSE(item->Toggle_Groups.empty()) << item->Item_Name();
            if (item->State == State::In_Use) {
                for (auto group : item->Toggle_Groups) {
                    EXPECT_LE(++in_use[group], 1) << "list " << list << " " << item->Item_Name();
                }
            }
            if (item->State == State::Buyable) {
                EXPECT_GT(item->Price, 0) << item->Item_Name();
            }
        }
        EXPECT_GE(names.size(), 12u) << "list " << list;
    }
}

TEST_F(Shipped_Catalogue, The_Default_List_Has_Every_Slot_Tier_And_Kind_Of_Item) {
    const auto items = List(1);  // the default remote value
    EXPECT_GE(items.size(), 36u);
    std::set<std::pair<Group, Shop_Item::e_Item_Tear>> slot_tiers;
    std::set<State> states;
    int suits = 0;
    for (auto* item : items) {
        for (auto group : item->Toggle_Groups) slot_tiers.insert({group, item->Item_Tier});
        states.insert(item->State);
        suits += item->Toggle_Groups.size() >= 2;
    }
    EXPECT_EQ(slot_tiers.size(), 6u * 3u);
    EXPECT_EQ(states.size(), 6u);
    EXPECT_GE(suits, 2);
}

// What a designer adding an item is told: the list's file and the item, and where its pieces go.
std::string Where(int list, const Shop_Item* item) {
    return "content/shop/shop_list_" + std::to_string(list) + ".json: " + item->Item_Name() +
           " (CATALOGUE in content/shop/make_shop_lists.py): ";
}

TEST_F(Shipped_Catalogue, Every_Item_Has_An_Icon_And_Pieces_On_The_Giant_In_Its_Slots) {
    std::map<std::string, std::set<int>> pieces;  // item name: places of its pieces
    for (auto* piece : giant->Get_Components_In_Children<Wear_Item>(true))
        for (auto place : piece->Wear_Placements) pieces[piece->Owner().Name].insert(static_cast<int>(place));
    const std::string add_pieces = "add a piece named like the item to WARDROBES in content/shop/make_wardrobe.py";
    for (int list = 0; list < 3; ++list)
        for (auto* item : List(list)) {
            EXPECT_FALSE(item->Image.empty()) << Where(list, item) << "Shop_Item.Image is empty";
            EXPECT_TRUE(engine::Is_Sprite_Name(item->Image))
                << Where(list, item) << "Shop_Item.Image \"" << item->Image
                << "\" names no icon (the icons are described in ICONS in content/shop/make_shop_lists.py)";
            ASSERT_TRUE(pieces.count(item->Item_Name()))
                << Where(list, item) << "no piece on the giant: " << add_pieces;
            for (auto group : item->Toggle_Groups) {
                EXPECT_TRUE(pieces[item->Item_Name()].count(static_cast<int>(group)))
                    << Where(list, item) << "Shop_Item.Toggle_Groups: no piece in slot " << static_cast<int>(group)
                    << ": give its piece in content/shop/make_wardrobe.py that Wear_Placements";
            }
        }
}

// An icon drawn past its unit square is cut at the edge of its cell (the toolkit warns once per icon).
TEST_F(Shipped_Catalogue, Every_Item_Icon_Fits_Its_Square) {
    std::vector<std::string> warnings;
    const int sink = engine::Add_Log_Sink([&](engine::Log_Level level, const std::string& line) {
        if (level == engine::Log_Level::Warning) warnings.push_back(line);
    });
    for (int list = 0; list < 3; ++list)
        for (auto* item : List(list)) {
            const engine::Alpha_Texture* texture = nullptr;
            EXPECT_NE(engine::Find_Icon(item->Image, texture), nullptr)
                << Where(list, item) << "Shop_Item.Image \"" << item->Image
                << "\" names no icon (the icons are described in ICONS in content/shop/make_shop_lists.py)";
        }
    engine::Remove_Log_Sink(sink);
    for (const auto& line : warnings) EXPECT_EQ(line.find("reaches past"), std::string::npos) << line;
}

// Every icon shows on its card: its bottom layer against the card, each layer against the one under it.
TEST_F(Shipped_Catalogue, Every_Item_Icon_Contrasts_With_Its_Card) {
    const auto text = engine.Content().Read(Item_Icons_File);
    ASSERT_TRUE(text) << Item_Icons_File;
    std::vector<std::string> faults;
    std::map<std::string, Item_Icon> icons;
    for (auto& icon : Read_Item_Icons(*text, faults)) icons[icon.Item] = icon;
    for (const auto& fault : faults) ADD_FAILURE() << fault;
    for (int list = 0; list < 3; ++list)
        for (auto* item : List(list)) {
            const auto icon = icons.find(item->Item_Name());
            ASSERT_NE(icon, icons.end()) << Where(list, item) << "no entry in content/shop/item_icons.json";
            engine::Color under = Item_Card_Color;
            for (const auto& layer : icon->second.Layers) {
                EXPECT_GE(Contrast_Ratio(layer.Color, under), Item_Icon_Min_Contrast)
                    << Where(list, item) << "its icon's colour is lost on what lies under it";
                under = layer.Color;
            }
        }
}

// A crushed prop puts its item on for the rest of the level, each piece of the item hiding every piece of
// its places first: the item shows whole (both boots of a pair, not the last one alone) and alone in its places.
TEST_F(Shipped_Catalogue, An_Item_A_Crushed_Prop_Puts_On_Shows_Every_Piece_Of_It) {
    const auto manifest = engine.Content().Read("levels/manifest.json");
    ASSERT_TRUE(manifest);
    auto* wearing = giant->Get_Component<Wearing_Control>();
    ASSERT_NE(wearing, nullptr);
    std::set<std::string> worn;
    const nlohmann::json prefabs = nlohmann::json::parse(*manifest).at("prefabs");
    for (const auto& [prefab, file] : prefabs.items()) {
        std::string error;
        engine::Object* prop = engine.Instantiate(prefab, nullptr, &error);
        ASSERT_NE(prop, nullptr) << error;
        auto* crush = prop->Get_Component<Crush_Object>();
        if (!crush || crush->Wear_Item.empty()) continue;
        worn.insert(crush->Wear_Item);
        for (auto* piece : wearing->Wear_Items) piece->Hide_Item();
        wearing->Wear_Temporary(crush->Wear_Item);
        std::set<int> places;
        for (auto* piece : wearing->Wear_Items) {
            if (piece->Owner().Name != crush->Wear_Item) continue;
            EXPECT_TRUE(piece->Owner().Active_Self()) << prefab << ": " << piece->Owner().Path() << " stays hidden";
            for (auto place : piece->Wear_Placements) places.insert(static_cast<int>(place));
        }
        for (auto* piece : wearing->Wear_Items) {
            if (piece->Owner().Name == crush->Wear_Item || !piece->Owner().Active_Self()) continue;
            for (auto place : piece->Wear_Placements) {
                EXPECT_FALSE(places.count(static_cast<int>(place)))
                    << prefab << ": " << piece->Owner().Path() << " shows beside it";
            }
        }
    }
    EXPECT_EQ(worn, (std::set<std::string>{"Crown", "Gold_Boots", "Superhero_Cape", "Viking_Helmet"}));
}

TEST_F(Shipped_Catalogue, Pieces_Wait_Hidden_Until_The_Catalogue_Has_Their_Item_In_Use) {
    for (auto* piece : giant->Get_Components_In_Children<Wear_Item>(true))
        EXPECT_FALSE(piece->Owner().Active_Self()) << piece->Owner().Path();
}

}  // namespace
