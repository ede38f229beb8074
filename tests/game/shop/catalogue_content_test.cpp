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
#include "engine/render/draw_list_2d.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"
#include "game/player/crush_object.h"
#include "game/player/wear_item.h"
#include "game/player/wearing_control.h"
#include "game/shop/item_icons.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"

namespace {

using State = Shop_Item::e_Item_State;
using Group = Shop_Item::e_Shop_Toggle_Group;

// Loads the real content directory, so these tests fail on a mistake in the content as well as in
// the code. A failed assertion in SetUp makes gtest skip the test body, so the tests may use both
// pointers without checking them.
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

    // Indices run from 0 to 2; any other makes at() throw, which gtest reports as a failure.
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
            // insert() reports false in second when the name is already there. The set is new for
            // each list, so the same item may stand in several lists.
            EXPECT_TRUE(names.insert(item->Item_Name()).second)
                << "list " << list << ": " << item->Item_Name() << " twice";
            EXPECT_FALSE(item->Toggle_Groups.empty()) << item->Item_Name();
            if (item->State == State::In_Use) {
                for (auto group : item->Toggle_Groups) {
                    // A count starts at 0, so the first item in use in a group gives 1 and passes,
                    // and a second gives 2 and fails. An item with several groups counts in each
                    // of them.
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
    // Pairs of slot and tier that occur at least once. An item with two slots adds a pair for
    // each, both with its own tier.
    std::set<std::pair<Group, Shop_Item::e_Item_Tear>> slot_tiers;
    std::set<State> states;
    int suits = 0;
    for (auto* item : items) {
        for (auto group : item->Toggle_Groups) slot_tiers.insert({group, item->Item_Tier});
        states.insert(item->State);
        // Adds 1 for an item that fills two or more slots, which is what counts as a suit here.
        suits += item->Toggle_Groups.size() >= 2;
    }
    // All 18 pairings of six slots and three tiers must occur, so removing the last item of one
    // pairing fails here even if the list stays long enough.
    EXPECT_EQ(slot_tiers.size(), 6u * 3u);
    EXPECT_EQ(states.size(), 6u);
    EXPECT_GE(suits, 2);
}

// What a designer adding an item is told: the list's file and the item, and where its pieces go.
std::string Where(int list, const Shop_Item* item) {
    // The list's index is also the number in its file name: for the item Crown in list 1 the text
    // starts "content/shop/shop_list_1.json: Crown". It ends in a colon and a space, ready for the
    // fault to follow.
    return "content/shop/shop_list_" + std::to_string(list) + ".json: " + item->Item_Name() +
           " (CATALOGUE in content/shop/make_shop_lists.py): ";
}

TEST_F(Shipped_Catalogue, Every_Item_Has_An_Icon_And_Pieces_On_The_Giant_In_Its_Slots) {
    // Pieces that share a name are merged, so an item may cover its slots with several pieces.
    std::map<std::string, std::set<int>> pieces;  // item name: places of its pieces
    // True is needed because the pieces wait hidden on the giant.
    for (auto* piece : giant->Get_Components_In_Children<Wear_Item>(true))
        for (auto place : piece->Wear_Placements) pieces[piece->Owner().Name].insert(static_cast<int>(place));
    const std::string add_pieces = "add a piece named like the item to WARDROBES in content/shop/make_wardrobe.py";
    for (int list = 0; list < 3; ++list)
        for (auto* item : List(list)) {
            EXPECT_FALSE(item->Image.empty()) << Where(list, item) << "Shop_Item.Image is empty";
            EXPECT_TRUE(engine::Is_Sprite_Name(item->Image))
                << Where(list, item) << "Shop_Item.Image \"" << item->Image
                << "\" names no icon (content/shop/make_shop_lists.py writes its cell in item_icons.json)";
            // Fatal, and placed before the loop: the lookups by [] below would otherwise add an
            // empty set for the missing name and report each slot instead of the real cause.
            ASSERT_TRUE(pieces.count(item->Item_Name()))
                << Where(list, item) << "no piece on the giant: " << add_pieces;
            for (auto group : item->Toggle_Groups) {
                // Shop groups and wear placements are two different enums compared by number, so
                // their values must stay in step.
                EXPECT_TRUE(pieces[item->Item_Name()].count(static_cast<int>(group)))
                    << Where(list, item) << "Shop_Item.Toggle_Groups: no piece in slot " << static_cast<int>(group)
                    << ": give its piece in content/shop/make_wardrobe.py that Wear_Placements";
            }
        }
}

// The shipped icons' atlas and its index: every item of every list has a cell, drawn (something covers it)
// and kept inside it (its outermost pixels clear, so no neighbour bleeds in), and the atlas is drawn from the
// giant and the index as they are now.
struct Shipped_Icons : Shipped_Catalogue {
    Item_Icon_Atlas atlas;
    nlohmann::json index;
    void SetUp() override {
        Shipped_Catalogue::SetUp();
        std::vector<std::string> faults;
        // Every fault found while reading becomes a failure of its own, so one run reports them
        // all. Only a missing atlas stops the set-up.
        auto read = Read_Item_Icons(engine.Content(), faults);
        for (const auto& fault : faults) ADD_FAILURE() << fault;
        ASSERT_TRUE(read);
        atlas = *read;
        // The index is kept as raw JSON too, since the colour test takes each item's "Color"
        // straight from it.
        index = nlohmann::json::parse(*engine.Content().Read(Item_Icons_File));
    }
    // The item's pixels, RGBA from 0 to 1, row by row.
    std::vector<engine::Vec4> Cell(const std::string& item) const {
        std::vector<engine::Vec4> pixels;
        // at() throws for an item without a cell, so a test that wants a readable message checks
        // Cells first.
        const int cell = atlas.Cells.at(item), side = atlas.Cell_Pixels;
        // Cells are numbered row by row from 0. With 8 columns of 64 pixels, cell 10 is in column
        // 2 of row 1, so its corner is at x 128, y 64.
        const int x0 = (cell % atlas.Columns) * side, y0 = (cell / atlas.Columns) * side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Four bytes a pixel, in rows as wide as the whole atlas and not as the cell. The
                // cast comes before the multiplication, so the offset is worked out in size_t.
                const uint8_t* p =
                    &atlas.Texture->Pixels[(static_cast<size_t>(y0 + y) * atlas.Texture->Width + x0 + x) * 4];
                pixels.push_back(engine::Vec4(p[0], p[1], p[2], p[3]) / 255.0f);
            }
        return pixels;
    }
};

TEST_F(Shipped_Icons, Every_Item_Has_A_Cell_Of_The_Atlas_Drawn_Inside_It_From_The_Giant_As_He_Is) {
    std::string drawn = engine.Content().Read(Item_Icons_Drawn_File).value_or("");
    // Drops the spaces and newlines at the end, because the comparison with Source is exact. If
    // there is nothing else in the text, find_last_not_of gives npos, npos + 1 is 0, and
    // everything is erased.
    drawn.erase(drawn.find_last_not_of(" \n") + 1);
    EXPECT_EQ(drawn, atlas.Source) << "content/" << Item_Icons_Atlas_File
                                   << " is stale: drawn from other items or pieces than content/" << Item_Icons_File
                                   << " names (\"Source\"); `make icons` draws it anew (it needs EGL), commit it";
    for (int list = 0; list < 3; ++list)
        for (auto* item : List(list)) {
            ASSERT_TRUE(atlas.Cells.count(item->Item_Name()))
                << Where(list, item) << "no cell in content/" << Item_Icons_File << " (Items: " << item->Item_Name()
                << "): run `make content`";
            EXPECT_EQ(item->Image, "Item_" + item->Item_Name()) << Where(list, item) << "Shop_Item.Image";
            const auto pixels = Cell(item->Item_Name());
            const int side = atlas.Cell_Pixels;
            int covered = 0, edge = 0;
            // Two measures with different limits: a pixel counts as covered above half opacity,
            // but on the border of the cell even the faintest trace counts, as it could bleed into
            // a neighbour.
            for (int i = 0; i < side * side; ++i) {
                covered += pixels[i].a > 0.5f;
                const int x = i % side, y = i / side;
                edge += (x == 0 || y == 0 || x == side - 1 || y == side - 1) && pixels[i].a > 0;
            }
            // At least a sixteenth of the cell must be passed: for a side of 64 that is more than
            // 256 of 4096 pixels.
            EXPECT_GT(covered, side * side / 16) << Where(list, item) << "its icon is (nearly) empty";
            EXPECT_EQ(edge, 0) << Where(list, item) << "its icon reaches the edge of its cell";
        }
}

// Every icon shows on its white card, however pale the item: its rim (each covered pixel beside an uncovered
// one), laid on the card, contrasts with it.
TEST_F(Shipped_Icons, Every_Item_Icon_Contrasts_With_Its_Card) {
    // Works on each cell alone: finds the pixels on the item's outline, blends them with the
    // card's colour and counts those whose contrast falls below the game's own minimum.
    const int side = atlas.Cell_Pixels;
    for (int list = 0; list < 3; ++list)
        for (auto* item : List(list)) {
            const auto pixels = Cell(item->Item_Name());
            auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * side + x]; };
            int rim = 0, faint = 0;
            // The outermost pixels are left out because each pixel's four neighbours are read.
            for (int y = 1; y < side - 1; ++y)
                for (int x = 1; x < side - 1; ++x) {
                    const engine::Vec4 p = at(x, y);
                    // Passes over uncovered pixels and those whose four neighbours are all
                    // covered. What remains is the outline, including that of holes inside the
                    // item.
                    if (p.a < 0.5f || (at(x - 1, y).a >= 0.5f && at(x + 1, y).a >= 0.5f && at(x, y - 1).a >= 0.5f &&
                                       at(x, y + 1).a >= 0.5f))
                        continue;
                    ++rim;
                    const engine::Vec3 card(Item_Card_Color);
                    // Ordinary alpha blending, channel by channel: a value of 0.2 at opacity 0.5
                    // over a card value of 1.0 gives 0.6, and that is what the eye compares with
                    // the card.
                    const engine::Vec3 on_card = engine::Vec3(p) * p.a + card * (1 - p.a);
                    faint += Contrast_Ratio(engine::Color(on_card, 1), Item_Card_Color) < Item_Icon_Min_Contrast;
                }
            ASSERT_GT(rim, 0) << Where(list, item);
            // Fewer than a twentieth of the rim may be faint, by integer division: a rim of 200
            // pixels allows 9. A rim under 20 pixels gives a limit of 0, which no count can be
            // below.
            EXPECT_LT(faint, rim / 20) << Where(list, item) << faint << " of the " << rim
                                       << " pixels of its icon's rim are lost on its card";
        }
}

// An icon shows the item as it is worn: clothes in the colour of their pieces (overalls worn blue over his
// orange shirt show that blue, a bought hair its own colour, not his own hair's).
TEST_F(Shipped_Icons, Every_Clothes_Icon_Shows_The_Colour_Its_Pieces_Are_Worn_In) {
    // Looks for enough pixels close to the colour the index names, not for an average, so shading
    // and details in other colours do not spoil the result.
    for (auto* item : List(1)) {
        const auto& groups = item->Toggle_Groups;
        if (std::any_of(groups.begin(), groups.end(), [](Group g) { return g == Group::Tatoo || g == Group::Foot_FX; }))
            continue;  // small marks and trails: shown on their part of him and by their puffs
        // An entry without "Color" gives an empty text, which the length check turns into a
        // failure naming the item. Seven characters are a # and three pairs of hex digits.
        const std::string hex = index["Items"][item->Item_Name()].value("Color", "");
        ASSERT_EQ(hex.size(), 7u) << Where(1, item) << "no \"Color\" in content/" << Item_Icons_File;
        // Each pair is read in base 16 and scaled to the range 0 to 1: #3366cc gives 0.2, 0.4,
        // 0.8.
        const engine::Vec3 worn(std::stoi(hex.substr(1, 2), nullptr, 16) / 255.0f,
                                std::stoi(hex.substr(3, 2), nullptr, 16) / 255.0f,
                                std::stoi(hex.substr(5, 2), nullptr, 16) / 255.0f);
        int covered = 0, near = 0;
        for (const engine::Vec4& p : Cell(item->Item_Name())) {
            if (p.a < 0.4f) continue;
            ++covered;
            // Distance in RGB: a pixel 0.1 off in all three channels is about 0.17 away and
            // counts, while one 0.12 off in all three is about 0.21 away and does not.
            near += glm::length(engine::Vec3(p) - worn) < 0.2f;
        }
        EXPECT_GT(near, covered / 20) << Where(1, item) << "its icon hardly shows " << hex
                                      << ", the colour it is worn in";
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
    // Held in a named value because items() refers into it; a temporary would be destroyed before
    // the loop had run.
    const nlohmann::json prefabs = nlohmann::json::parse(*manifest).at("prefabs");
    for (const auto& [prefab, file] : prefabs.items()) {
        std::string error;
        engine::Object* prop = engine.Instantiate(prefab, nullptr, &error);
        ASSERT_NE(prop, nullptr) << error;
        auto* crush = prop->Get_Component<Crush_Object>();
        // Most checks concern only props that put something on; a prefab without a Crush_Object or
        // without an item is still instantiated, which proves that it loads.
        if (!crush || crush->Wear_Item.empty()) continue;
        worn.insert(crush->Wear_Item);
        // Starts each prop from a bare giant, so that an item left on by the prop before cannot
        // pass or fail this one.
        for (auto* piece : wearing->Wear_Items) piece->Hide_Item();
        wearing->Wear_Temporary(crush->Wear_Item);
        // Gathers the places of all the item's pieces. The second loop is separate because it
        // needs the complete set before it can judge any other piece.
        std::set<int> places;
        for (auto* piece : wearing->Wear_Items) {
            if (piece->Owner().Name != crush->Wear_Item) continue;
            EXPECT_TRUE(piece->Owner().Active_Self()) << prefab << ": " << piece->Owner().Path() << " stays hidden";
            for (auto place : piece->Wear_Placements) places.insert(static_cast<int>(place));
        }
        for (auto* piece : wearing->Wear_Items) {
            // Pieces of the same item may share places with each other, so only visible pieces
            // with another name are judged.
            if (piece->Owner().Name == crush->Wear_Item || !piece->Owner().Active_Self()) continue;
            for (auto place : piece->Wear_Placements) {
                EXPECT_FALSE(places.count(static_cast<int>(place)))
                    << prefab << ": " << piece->Owner().Path() << " shows beside it";
            }
        }
    }
    // The set must match exactly: a prop that loses its item fails here, and so does a prop with a
    // new one until its item is added to these names.
    EXPECT_EQ(worn, (std::set<std::string>{"Crown", "Gold_Boots", "Superhero_Cape", "Viking_Helmet"}));
}

// Without true the query would pass over inactive objects, the very ones this test expects.
TEST_F(Shipped_Catalogue, Pieces_Wait_Hidden_Until_The_Catalogue_Has_Their_Item_In_Use) {
    for (auto* piece : giant->Get_Components_In_Children<Wear_Item>(true))
        EXPECT_FALSE(piece->Owner().Active_Self()) << piece->Owner().Path();
}

}  // namespace
