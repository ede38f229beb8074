/*
 * Exercises the shop's catalogue: saving and loading item states as JSON, telling listeners of
 * changes, and switching between item lists by a remote value. A test first calls Load to build a
 * scene, since Shop() and Item() work on the controls that scene brings. It then drives the
 * catalogue and compares the states, the log or the recorded announcements. Tables of cases call
 * Restart and Load for each row, so that one row's states do not leak into the next.
 */
#include <gtest/gtest.h>

#include "engine/services/frame_hooks.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_item_data.h"
#include "game/shop/shop_snapshot.h"
#include "tests/game/shop/shop_fixture.h"

namespace shop_test {
namespace {

using Heard = std::vector<std::pair<std::string, State>>;

// One item for each of the six states, in the order of their saved numbers, 0 to 5.
const std::vector<Item_Spec> Every_State = {
    {"Locked_Hat", State::Locked},  {"Level_Hat", State::Level_Locked}, {"Video_Hat", State::RV_Locked},
    {"Priced_Hat", State::Buyable}, {"Owned_Hat", State::Owned},        {"Worn_Hat", State::In_Use},
};

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
struct Catalogue_Test : Shop_Fixture {};

TEST_F(Catalogue_Test, Saved_States_Read_As_The_Game_Writes_Them) {
    Load({{{"Hat_01", State::In_Use}}, {}});
    EXPECT_EQ(Shop().Get_Save_Data(), R"({"Shop_Items":[{"Item_Name":"Hat_01","Item_State":5}]})");
    // The text covers the active list only: once the empty list 1 is chosen, the hat of list 0 is
    // no longer in it.
    Set_Remote_Shop_List(1);
    EXPECT_EQ(Shop().Get_Save_Data(), R"({"Shop_Items":[]})");
}

TEST_F(Catalogue_Test, Names_Are_Escaped_As_Json_Requires) {
    Load({{{"Cap \"Big\" \\ 1", State::Owned}}});
    const std::string text = Shop().Get_Save_Data();
    // A raw string, so the backslashes are part of the JSON: the quotes and the single backslash
    // of the name each gain one.
    EXPECT_EQ(text, R"({"Shop_Items":[{"Item_Name":"Cap \"Big\" \\ 1","Item_State":4}]})");
    // Moved away from the saved state first; otherwise the check below would hold even if the
    // escaped name were never matched on loading.
    Item("Cap \"Big\" \\ 1").State = State::Locked;
    Shop().Set_Save_Data(text);
    EXPECT_EQ(Item("Cap \"Big\" \\ 1").State, State::Owned);
}

TEST_F(Catalogue_Test, Save_Then_Load_Restores_Every_State_Silently) {
    Load({Every_State});
    const std::string saved = Shop().Get_Save_Data();
    const std::vector<State> before = States();
    // Writes the field itself instead of calling Set_State, so an announcement heard below could
    // only come from the loading.
    for (auto* item : Shop().Get_Shop_Items()) item->State = State::Locked;
    Shop().Set_Save_Data(saved);
    EXPECT_EQ(States(), before);
    EXPECT_TRUE(announcements->Heard.empty());
}

TEST_F(Catalogue_Test, Loading_Applies_Matching_Records_And_Ignores_The_Rest) {
    Load({{{"Hat", State::RV_Locked}, {"Cap", State::Buyable}, {"Wig", State::Owned}}});
    // Cap takes 5 and then 3, so it ends Buyable. Gone has no item, and the lower-case hat does
    // not match Hat, which stays RV_Locked. Wig's 0 is a real state, Locked, and must not be taken
    // for a missing value.
    Shop().Set_Save_Data(
        R"({"Shop_Items":[{"Item_Name":"Cap","Item_State":5},{"Item_Name":"Gone","Item_State":4},)"
        R"({"Item_Name":"hat","Item_State":4},{"Item_Name":"Cap","Item_State":3},{"Item_Name":"Wig","Item_State":0}]})");
    // Names match exactly; a name twice: the later record wins; items without a record keep their state.
    EXPECT_EQ(States(), (std::vector<State>{State::RV_Locked, State::Buyable, State::Locked}));
}

TEST_F(Catalogue_Test, A_Record_Goes_To_The_First_Item_Of_Its_Name) {
    Load({{{"Twin", State::Locked}, {"Twin", State::Locked}}});
    // One record for two items of the same name: the first in list order takes it and the second
    // keeps its state.
    Shop().Set_Save_Data(R"({"Shop_Items":[{"Item_Name":"Twin","Item_State":4}]})");
    EXPECT_EQ(States(), (std::vector<State>{State::Owned, State::Locked}));
}

TEST_F(Catalogue_Test, A_Text_Without_Records_Changes_Nothing) {
    struct Case {
        const char* text;
        const char* warning;  // after "Shop_Control: saved item states ("Shop_Data"): "; none: silent
    };
    // An empty text, an object without the key and an empty array count as nothing saved and give
    // no warning. Broken JSON, or a value of the wrong kind, gives exactly one.
    const Case cases[] = {
        {"", nullptr},
        {"{}", nullptr},
        {R"({"Shop_Items":[]})", nullptr},
        {"{\"Shop_Items\":[", "not valid JSON; no state is changed"},
        {"[1,2]", "expected a JSON object with \"Shop_Items\"; no state is changed"},
        {R"({"Shop_Items":7})", "\"Shop_Items\" is not an array; the other records are applied"},
    };
    for (const auto& c : cases) {
        Restart();
        Load({Every_State});
        const std::vector<State> before = States();
        Shop().Set_Save_Data(c.text);
        EXPECT_EQ(States(), before) << c.text;
        if (c.warning) {
            EXPECT_TRUE(Logged(engine::Log_Level::Warning,
                               std::string("Shop_Control: saved item states (\"Shop_Data\"): ") + c.warning))
                << c.text;
        }
        int warned = 0;
        // Each warning adds 1. The count catches a surplus warning, or one in a silent case, which
        // a search for the expected text would miss.
        for (const auto& [level, text] : logs) warned += level == engine::Log_Level::Warning;
        EXPECT_EQ(warned, c.warning ? 1 : 0) << c.text;
    }
}

TEST_F(Catalogue_Test, Unreadable_Records_Are_Named_And_The_Valid_Ones_Kept) {
    Load({{{"Hat", State::RV_Locked}, {"Cap", State::RV_Locked}, {"Wig", State::RV_Locked}}});
    // Four faulty records and then a good one. The number in each warning is the record's place in
    // the array, from 0. The text "5" is refused rather than converted, and Wig, coming last,
    // shows that reading goes on after a fault.
    Shop().Set_Save_Data(R"({"Shop_Items":[{"Item_Name":"Hat","Item_State":9},{"Item_Name":"Cap","Item_State":"5"},)"
                         R"({"Item_State":4},3,{"Item_Name":"Wig","Item_State":4}]})");
    EXPECT_EQ(States(), (std::vector<State>{State::RV_Locked, State::RV_Locked, State::Owned}));
    for (const char* record :
         {"Shop_Items[0].Item_State 9 is not a state (0 to 5)", "Shop_Items[1].Item_State is not an integer",
          "Shop_Items[2].Item_Name is not a text", "Shop_Items[3] is not an object"})
        EXPECT_TRUE(
            Logged(engine::Log_Level::Warning, std::string("Shop_Control: saved item states (\"Shop_Data\"): ") +
                                                   record + "; the other records are applied"))
            << record;
}

TEST_F(Catalogue_Test, Item_Listeners_Are_Kept_Once_And_Removed_By_An_Equal_Callback) {
    Load({{{"Hat", State::Owned, {Group::Hair}}}});
    // If the same callback were kept twice, the single use of the hat below would be heard twice.
    Shop().Add_Item_Change_Listener(announcements->Callback());  // already added by the fixture
    Item("Hat").Use_Item();
    EXPECT_EQ(announcements->Heard, (Heard{{"Hat", State::In_Use}}));

    // Built afresh from the same receiver and method instead of reusing the registered object:
    // removal goes by equality.
    Shop().Remove_Item_Change_Listener(Shop_Control::Item_Change_Callback(announcements, &Announcements::Item_Changed));
    Item("Hat").Set_State(State::Owned);
    // Still the one entry from Use_Item; the change to Owned came after the removal.
    EXPECT_EQ(announcements->Heard.size(), 1u);
    EXPECT_TRUE(Shop().Item_Change_Listeners.empty());
}

// Notes which of its two methods was called and in what order, so that a listener added twice can
// be told from two different ones.
struct List_Probe : engine::Component {
    std::vector<char> calls;
    void A() { calls.push_back('a'); }
    void B() { calls.push_back('b'); }
};

TEST_F(Catalogue_Test, List_Listeners_Fire_Once_Per_Addition_And_Removal_Takes_The_Last) {
    Load({{}, {}});
    auto& probe = *announcements->Owner().Add_Component<List_Probe>();
    Shop().Call_Shop_List_Change_Listeners();  // none: nothing happens
    Shop().Add_Shop_List_Change_Listener({&probe, &List_Probe::A});
    Shop().Add_Shop_List_Change_Listener({&probe, &List_Probe::B});
    // Unlike item listeners, an equal list listener is kept a second time and called a second
    // time, in the order of adding.
    Shop().Add_Shop_List_Change_Listener({&probe, &List_Probe::A});
    Shop().Call_Shop_List_Change_Listeners();
    EXPECT_EQ(probe.calls, (std::vector<char>{'a', 'b', 'a'}));

    probe.calls.clear();
    // From a, b, a the last a goes, leaving a, b. Taking out the first one instead would leave b,
    // a and fail the check below.
    Shop().Remove_Shop_List_Change_Listener({&probe, &List_Probe::A});
    Set_Remote_Shop_List(1);
    EXPECT_EQ(probe.calls, (std::vector<char>{'a', 'b'}));
}

TEST_F(Catalogue_Test, The_Remote_Value_Selects_A_List_Or_Keeps_The_Current_One) {
    // Here active is the index expected afterwards. The level also tells the outcome: Info for an
    // accepted value, Warning for a refused one.
    struct Case {
        engine::Remote_Value value;
        int active;
        std::string log;
        engine::Log_Level level;
    };
    // With three lists the valid indices are 0 to 2, so 3 is the first one past the end and -1
    // lies below the start. A number given as text, "1", is accepted too.
    const Case cases[] = {
        {2, 2, "Shop_Control: Remote config shop list: 2", engine::Log_Level::Info},
        {"1", 1, "Shop_Control: Remote config shop list: 1", engine::Log_Level::Info},
        {3, 0, "Shop_Control: Remote config shop list index is out of range: 3", engine::Log_Level::Warning},
        {-1, 0, "Shop_Control: Remote config shop list index is out of range: -1", engine::Log_Level::Warning},
    };
    for (const auto& c : cases) {
        Restart();
        Load({{{"Zero", State::Owned}}, {{"One", State::Owned}}, {{"Two", State::Owned}}});
        auto& probe = *announcements->Owner().Add_Component<List_Probe>();
        Shop().Add_Shop_List_Change_Listener({&probe, &List_Probe::A});
        EXPECT_EQ(Shop().Active_List_Index(), 0);  // until the remote values arrive
        Set_Remote_Shop_List(c.value);
        EXPECT_EQ(Shop().Active_List_Index(), c.active) << c.log;
        EXPECT_EQ(Shop().Get_Shop_Items().size(), 1u);
        EXPECT_EQ(Shop().Get_Shop_Items()[0]->Item_Name(), c.active == 0 ? "Zero" : c.active == 1 ? "One" : "Two");
        EXPECT_TRUE(Logged(c.level, c.log)) << c.log;
        // Listeners are called once for an accepted list and not at all for a refused one.
        EXPECT_EQ(probe.calls.size(), c.level == engine::Log_Level::Info ? 1u : 0u) << c.log;
    }
}

TEST_F(Catalogue_Test, The_Fetched_Values_Reach_The_Catalogue) {
    engine::Attach_Services(*engine);
    Load({{}, {}});
    // This is what the fetch will deliver. Unlike Set_Remote_Shop_List, which hands the value over
    // directly, this test takes the whole way through the service and the frames.
    remote->Set_Remote_Values({{"shop_list", 1}});
    engine::Headless_Host host(*engine);
    host.Run_Frames(1);  // the fetch starts before the first frame
    EXPECT_EQ(Shop().Active_List_Index(), 0);
    remote->Complete_Now();
    // The completed fetch is followed by further frames before the new list is expected.
    host.Run_Frames(2);
    EXPECT_EQ(Shop().Active_List_Index(), 1);
}

TEST_F(Catalogue_Test, A_List_Holds_The_Items_Of_Active_Objects_In_Hierarchy_Order) {
    Load({{{"First", State::Owned}, {"Hidden", State::Owned}, {"Last", State::Owned}}});
    // A nested item and an inactive one, built by hand: a new list read by a switch.
    engine::Object* list = Shop().Shop_Lists[0];
    list->Find("First")->Add_Component<Shop_Item>();  // a second item on one object is still an item
    engine::Object* nested = engine::Create_Object("Nested", list->Find("First"));
    nested->Add_Component<Shop_Item>();
    list->Find("Hidden")->Set_Active(false);
    // The same root also becomes list 1, so that choosing 1 is a real switch and the tree is read
    // as edited above.
    Shop().Shop_Lists.push_back(list);
    Set_Remote_Shop_List(1);
    std::vector<std::string> names;
    for (auto* item : Shop().Get_Shop_Items()) names.push_back(item->Item_Name());
    // First appears once for each of its two components. Nested follows its parent and precedes
    // the parent's next sibling, and the inactive Hidden is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"First", "First", "Nested", "Last"}));
}

TEST_F(Catalogue_Test, A_List_Switched_In_After_The_Load_Gets_The_Saved_States_Before_Its_Listeners_Run) {
    Load({{{"Hat", State::RV_Locked}}, {{"Hat", State::RV_Locked}, {"Cap", State::Buyable}}});
    // Cap has no item in list 0, yet its record must be kept until a list that has one is chosen.
    Shop().Set_Save_Data(R"({"Shop_Items":[{"Item_Name":"Hat","Item_State":5},{"Item_Name":"Cap","Item_State":4}]})");
    EXPECT_EQ(States(), (std::vector<State>{State::In_Use}));  // list 0 held only the hat

    std::vector<State> seen_by_listener;
    // Takes the states at the moment of the call. If listeners ran before the saved states were
    // applied, it would see RV_Locked and Buyable.
    Shop().Add_Shop_List_Change_Listener([&] { seen_by_listener = States(); });
    Set_Remote_Shop_List(1);
    EXPECT_EQ(seen_by_listener, (std::vector<State>{State::In_Use, State::Owned}));
    EXPECT_TRUE(announcements->Heard.empty());
    EXPECT_EQ(Shop().Get_Save_Data(),
              R"({"Shop_Items":[{"Item_Name":"Hat","Item_State":5},{"Item_Name":"Cap","Item_State":4}]})");
}

TEST_F(Catalogue_Test, The_Same_List_Selected_Again_Keeps_What_Changed_Since_The_Load) {
    Load({{{"Hat", State::RV_Locked, {Group::Hair}}, {"Cap", State::Owned, {Group::Hair}}}, {}});
    Shop().Set_Save_Data(R"({"Shop_Items":[{"Item_Name":"Hat","Item_State":5}]})");
    // Both items are in the Hair group, so putting on the cap turns the hat from In_Use to Owned.
    // Applying the saved text again on the next line would put the hat back to In_Use.
    Item("Cap").Use_Item();
    Set_Remote_Shop_List(0);
    EXPECT_EQ(States(), (std::vector<State>{State::Owned, State::In_Use}));
}

TEST_F(Catalogue_Test, The_Snapshot_Maps_Names_To_States_Of_The_Active_List) {
    Load({{{"Hat", State::In_Use}, {"Cap", State::Level_Locked}}, {{"Wig", State::Buyable}}});
    EXPECT_EQ(Items_Snapshot(), (nlohmann::json{{"Hat", 5}, {"Cap", 1}}));
    Set_Remote_Shop_List(1);
    EXPECT_EQ(Items_Snapshot(), (nlohmann::json{{"Wig", 3}}));
}

TEST_F(Catalogue_Test, States_May_Be_Authored_By_Name) {
    // Replaces the fixture's scene with a single item and no catalogue, so the item is looked up
    // through the scene and not through Shop(). States and groups are given here by name, where
    // the fixture writes numbers.
    content->Put("manifest.json", R"({"scenes": {"S": "s.json"}})");
    content->Put("s.json", R"({"objects": [{"name": "Hat", "components": [{"type": "Shop_Item", "State": "Owned",
        "Item_Tier": "VIP", "Toggle_Groups": ["Upper_Wear", "Lower_Wear"]}]}]})");
    ASSERT_TRUE(engine->Load_Manifest());
    auto* scene = engine->Load_Scene("S");
    ASSERT_NE(scene, nullptr);
    auto* hat = scene->Find("Hat")->Get_Component<Shop_Item>();
    EXPECT_EQ(hat->State, State::Owned);
    EXPECT_EQ(hat->Item_Tier, Shop_Item::e_Item_Tear::VIP);
    EXPECT_EQ(hat->Toggle_Groups, (std::vector<Group>{Group::Upper_Wear, Group::Lower_Wear}));
    // The scene leaves out these last three fields, so they must hold the component's own
    // defaults.
    EXPECT_TRUE(hat->Watch_Ads);
    EXPECT_EQ(hat->Price, 0);
    EXPECT_FALSE(hat->Removable);
}

}  // namespace
}  // namespace shop_test
