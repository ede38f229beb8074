/*
 * Checks that the pieces on a level's character follow the shop's items. A test first loads a
 * catalogue, then a level scene written as JSON whose character has a Wearing_Control above its
 * pieces; that order lets the control find the items' states when it configures. It then uses
 * items, switches lists or wears something temporarily, and compares which pieces are active, in
 * the order they were given.
 */
#include <gtest/gtest.h>

#include "game/player/wear_item.h"
#include "game/player/wearing_control.h"
#include "tests/game/shop/shop_fixture.h"

namespace shop_test {
namespace {

using Place = e_Wear_Placement;

// Active is how the piece is authored in the scene. Setting it to the opposite of what a test
// expects proves that the control changed it.
struct Piece {
    std::string Name;
    std::vector<Place> Placements;
    bool Active = true;
};

// The catalogue in the game scene, and a level whose character carries these pieces.
struct Wearing_Test : Shop_Fixture {
    // Null until Load_Level, and no longer to be used once the scene is unloaded; Shown and
    // Wearing both go through it.
    engine::Scene* level = nullptr;

    // Gives the scene name "Level" its file, level.json, which Load_Level writes before it loads
    // the scene.
    std::string Manifest() const override { return R"({"scenes": {"Game": "game.json", "Level": "level.json"}})"; }

    void Load_Level(const std::vector<Piece>& pieces) {
        nlohmann::json children = nlohmann::json::array();
        for (const auto& p : pieces) {
            nlohmann::json places = nlohmann::json::array();
            for (auto place : p.Placements) places.push_back(static_cast<int>(place));
            // In nlohmann's brace lists, pairs that start with a string make an object, and one
            // more pair of braces makes an array around it: "components" becomes an array holding
            // one Wear_Item object.
            children.push_back({{"name", p.Name},
                                {"active", p.Active},
                                {"components", {{{"type", "Wear_Item"}, {"Wear_Placements", places}}}}});
        }
        // Pieces sit anywhere below the character, here under a body object.
        nlohmann::json scene = {{"objects",
                                 {{{"name", "Character"},
                                   {"components", {{{"type", "Wearing_Control"}}}},
                                   {"children", {{{"name", "Body"}, {"children", children}}}}}}}};
        // The scene loaded here is no level the game plays: its Game_Control says so.
        Expect_Warning(
            "Game_Control: level scene \"Level\" cannot be played (it has no root object \"Level_Control\" "
            "with a Level_Control) and no level of the active list can; no level is started");
        content->Put("level.json", scene.dump());
        level = engine->Load_Scene("Level");
        ASSERT_NE(level, nullptr);
        engine::Headless_Host(*engine).Run_Frames(1);  // the control configures before its first frame
    }

    // Which pieces show, in the character's order.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        // With true the hidden pieces are listed too. The result keeps one flag for each piece, so
        // its positions match the list given to Load_Level.
        for (auto* piece : level->Find("Character")->Get_Components_In_Children<Wear_Item>(true))
            out.push_back(piece->Owner().Active_Self());
        return out;
    }

    Wearing_Control& Wearing() const { return *level->Find("Character")->Get_Component<Wearing_Control>(); }
};

// Hair_A and Shirt are authored hidden and are in use, so they appear; Hair_B is authored visible
// but only owned, so it goes. Each of the three flags therefore comes from the catalogue and not
// from the scene.
TEST_F(Wearing_Test, The_Character_Starts_Dressed_In_The_Items_In_Use) {
    Load({{{"Hair_A", State::In_Use, {Group::Hair}},
           {"Hair_B", State::Owned, {Group::Hair}},
           {"Shirt", State::In_Use, {Group::Upper_Wear}}}});
    Load_Level({{"Hair_A", {Place::Hair}, false},
                {"Hair_B", {Place::Hair}, true},
                {"Shirt", {Place::Upper_Wear}, false},
                {"Cape", {Place::Upper_Wear}, true}});  // no catalogue item: stays as authored
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, true}));
}

// No frame is run between the click and the check: the change reaches the character within the
// click itself.
TEST_F(Wearing_Test, Using_An_Item_While_A_Level_Is_Loaded_Changes_The_Character_At_Once) {
    Load({{{"Hair_A", State::In_Use, {Group::Hair}}, {"Hair_B", State::Owned, {Group::Hair}}}});
    Load_Level({{"Hair_A", {Place::Hair}}, {"Hair_B", {Place::Hair}}});
    Item("Hair_B").Item_Button_Clicked({});
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
}

TEST_F(Wearing_Test, An_Item_Without_Pieces_Shows_Nothing_And_An_Unknown_Crush_Changes_Nothing) {
    Load({{{"Hair_A", State::In_Use, {Group::Hair}}, {"Ghost", State::Owned, {Group::Hair}}}});
    Load_Level({{"Hair_A", {Place::Hair}}});
    Item("Ghost").Use_Item();  // takes the hair off; nothing of its own to show
    EXPECT_EQ(Shown(), (std::vector<bool>{false}));
    Item("Hair_A").Use_Item();
    // Hair_A has just been put back on. No piece bears this name, so nothing may be hidden to make
    // room for it.
    Wearing().Wear_Temporary("Nothing_Like_It");
    EXPECT_EQ(Shown(), (std::vector<bool>{true}));
}

TEST_F(Wearing_Test, A_Temporary_Item_Hides_The_Item_In_Use_Until_The_Catalogue_Reports_It) {
    Load({{{"Hair_Y", State::In_Use, {Group::Hair}}, {"Hair_X", State::Locked, {Group::Hair}}}});
    Load_Level({{"Hair_Y", {Place::Hair}}, {"Hair_X", {Place::Hair}}});
    Wearing().Wear_Temporary("Hair_X");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Item("Hair_Y").State, State::In_Use);  // the catalogue is not touched
    EXPECT_EQ(Item("Hair_X").State, State::Locked);
    EXPECT_TRUE(announcements->Heard.empty());

    // Stands for a report from the catalogue. It shows Hair_Y again but does not take off Hair_X,
    // which no report has mentioned, so both are visible.
    Wearing().Update_Item("Hair_Y", State::In_Use);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
}

// The suit fills two places, so it hides the shirt, the trousers and also the vest, which comes
// after it in the list. The shoes share no place with it and stay.
TEST_F(Wearing_Test, A_Suit_Worn_Temporarily_Hides_Every_Upper_And_Lower_Piece) {
    Load({{}});
    Load_Level({{"Shirt", {Place::Upper_Wear}},
                {"Trousers", {Place::Lower_Wear}},
                {"Shoes", {Place::Shoes}},
                {"Suit", {Place::Upper_Wear, Place::Lower_Wear}, false},
                {"Vest", {Place::Upper_Wear}}});
    Wearing().Wear_Temporary("Suit");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, true, false}));
}

// Putting Boots in use shows both pieces of that name and takes off Old_Boots, which shares their
// slot.
TEST_F(Wearing_Test, Pieces_Sharing_A_Name_Act_Together) {
    Load({{{"Boots", State::Owned, {Group::Shoes}}, {"Old_Boots", State::In_Use, {Group::Shoes}}}});
    Load_Level({{"Boots", {Place::Shoes}}, {"Boots", {Place::Shoes}}, {"Old_Boots", {Place::Shoes}}});
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    Item("Boots").Use_Item();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));

    // Worn temporarily, each piece hides those before it that share its place: only the last stays.
    Item("Old_Boots").Use_Item();
    // Both Boots are hidden again at this point, so what shows afterwards is the work of this call
    // alone.
    Wearing().Wear_Temporary("Boots");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

// Hair_B is authored hidden, so its showing at the end can only come from the switch to the second
// list.
TEST_F(Wearing_Test, A_List_Switch_Dresses_The_Character_From_The_New_List) {
    Load({{{"Hair_A", State::In_Use, {Group::Hair}}}, {{"Hair_B", State::In_Use, {Group::Hair}}}});
    Load_Level({{"Hair_A", {Place::Hair}}, {"Hair_B", {Place::Hair}, false}});
    Set_Remote_Shop_List(1);
    // Only the new list's items are reported: the old hair stays as it was.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
}

TEST_F(Wearing_Test, A_Level_That_Goes_Takes_Its_Listeners_With_It) {
    Load({{{"Hair_A", State::Owned, {Group::Hair}}}, {}});
    // Counted before the level is loaded, because the shop may have listeners of its own; the test
    // looks only at the difference.
    const size_t item_listeners = Shop().Item_Change_Listeners.size();
    const size_t list_listeners = Shop().Shop_Change_Listeners.size();
    Load_Level({{"Hair_A", {Place::Hair}}});
    EXPECT_EQ(Shop().Item_Change_Listeners.size(), item_listeners + 1);
    EXPECT_EQ(Shop().Shop_Change_Listeners.size(), list_listeners + 1);

    // The unload does not finish within this call, so a few frames are run before the listeners
    // are counted.
    engine->Unload_Scene_Async(level);
    engine::Headless_Host(*engine).Run_Frames(3);
    EXPECT_EQ(Shop().Item_Change_Listeners.size(), item_listeners);
    EXPECT_EQ(Shop().Shop_Change_Listeners.size(), list_listeners);
    // Nothing is checked after these two calls. They raise an item change and a list change once
    // the character is gone, and a listener left behind would be called here.
    Item("Hair_A").Use_Item();
    Set_Remote_Shop_List(1);
}

}  // namespace
}  // namespace shop_test
