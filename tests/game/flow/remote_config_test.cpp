/*
 * Tests how values fetched from a remote service reach the game, in two halves. The first runs
 * Remote_Config_Control in a small engine of its own: a test scripts the values, completes the
 * fetch by hand, then looks at the defaults, the listener calls and the conversion to whole
 * numbers. The second starts the game flow through Flow_Fixture and sends one JSON value per case
 * to a key that picks a list, checking the list in force and the one log line about it. Where a
 * fetch is completed, a frame runs before Complete_Now and another after it, before results are
 * read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"
#include "game/services/remote_config_control.h"

namespace {

struct Remote_Config : ::testing::Test {
    engine::Engine engine;
    // Built on the engine, so it must stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    engine::Headless_Host host{engine, 60};
    // Borrowed: SetUp hands ownership to Services and keeps only this pointer to what was
    // installed.
    engine::Scripted_Remote_Config* service = nullptr;
    Remote_Config_Control* control = nullptr;
    std::vector<std::string> calls, warnings;
    int sink = 0;

    void SetUp() override {
        service = &engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
        // Holds the fetch open until Complete_Now, so that a test can look at the state before an
        // answer has come.
        service->Set_Wait_For_Script(true);
        engine::Attach_Services(engine);
        // Added before the component is created, so warnings from its creation are recorded too.
        // The lambda captures this, which is why TearDown has to remove the sink before the
        // fixture's vectors go.
        sink = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
            if (level == engine::Log_Level::Warning) warnings.push_back(text);
        });
        control = engine.Create_Object("Remote", nullptr)->Add_Component<Remote_Config_Control>();
    }
    void TearDown() override { engine::Remove_Log_Sink(sink); }
    // The callback appends its name to calls, which then shows who was called, how often and in
    // what order. The name is captured by value because the argument is often a temporary.
    engine::Callback<> Listener(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }
    // Values must be scripted before the completion that delivers them. Keys left out of the map
    // keep their defaults in the control.
    void Fetch(const engine::Remote_Values& values) {
        service->Set_Remote_Values(values);
        host.Run_Frames(1);  // the fetch starts before the first frame
        service->Complete_Now();
        host.Run_Frames(1);
    }
};

// Three frames are enough for the fetch to start but not to finish, since the service waits for
// the script. An unknown key gives an empty optional rather than a zero, so callers can tell "no
// such value" from 0.
TEST_F(Remote_Config, Reads_Give_The_Defaults_Until_The_Fetch_Completes) {
    host.Run_Frames(3);
    for (auto [key, value] : std::vector<std::pair<std::string, int>>{
             {"level_list", 1}, {"achievement_list", 1}, {"shop_list", 1}, {"shop_screen", 0}, {"level_finish", 0}}) {
        ASSERT_TRUE(control->Get_Config_Value(key).has_value()) << key;
        EXPECT_EQ(control->Get_Config_Value(key)->Integer(), value) << key;
    }
    EXPECT_FALSE(control->Get_Config_Value("other").has_value());
    EXPECT_TRUE(service->Fetch_Pending());
}

// The same callback is registered twice and must be called twice. The "adder" entry registers
// another listener while the list is being walked, so the control has to cope with the list
// growing under it and still reach the new entry in the same completion.
TEST_F(Remote_Config, Each_Completion_Calls_Every_Listener_In_Order_Including_Ones_Added_Meanwhile) {
    auto twice = Listener("twice");
    control->Add_Remote_Config_Listener(twice);
    control->Add_Remote_Config_Listener(Listener("shop"));
    control->Add_Remote_Config_Listener(twice);
    control->Add_Remote_Config_Listener({});  // an empty entry is skipped
    control->Add_Remote_Config_Listener([this] {
        calls.push_back("adder");
        control->Add_Remote_Config_Listener(Listener("added"));
    });
    Fetch({{"shop_list", 0}});
    EXPECT_EQ(calls, (std::vector<std::string>{"twice", "shop", "twice", "adder", "added"}));
    EXPECT_EQ(control->Get_Config_Value("shop_list")->Integer(), 0);
    EXPECT_EQ(control->Get_Config_Value("level_list")->Integer(), 1) << "the remote side had no value";

    calls.clear();
    control->Remove_Remote_Config_Listener(twice);
    control->Remove_Remote_Config_Listener(Listener("never added"));
    // Six entries are held by now: the five added above, the empty one included, and "added".
    // Removing twice takes one of its two entries, 6 - 1 = 5; the second removal matches nothing
    // and changes nothing.
    EXPECT_EQ(control->Remote_Config_Listeners.size(), 5u) << "only the first equal entry goes";
}

TEST_F(Remote_Config, Without_A_Completion_No_Listener_Is_Called) {
    control->Add_Remote_Config_Listener(Listener("l"));
    // At the host's 60 frames per second this is two seconds of game time.
    host.Run_Frames(120);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Remote_Config, Values_Read_As_Whole_Numbers_Out_Of_Range_Or_No_Number_With_One_Warning) {
    using Kind = Remote_Config_Control::Config_Number::Kind;
    struct Case {
        std::optional<engine::Remote_Value> value;
        // The expected outcome; number is compared only when this is Whole, so the 0 in the other
        // rows is a filler.
        Kind is;
        std::int64_t number;
        // Whole results show the parsed number, so the text "+4" shows as 4. Rejected text is
        // shown in quotes, which keeps " 2" and the empty text readable in the warning.
        std::string shown;
    };
    // The rows probe the edges: -9223372036854775809 is one below the smallest 64-bit integer, so
    // it is out of range rather than no number, and so is 1e30. A missing value reads as a whole 0
    // without a warning, while an empty text is no number.
    for (const Case& c :
         {Case{engine::Remote_Value(7), Kind::Whole, 7, "7"}, Case{engine::Remote_Value("12"), Kind::Whole, 12, "12"},
          Case{engine::Remote_Value("-3"), Kind::Whole, -3, "-3"},
          Case{engine::Remote_Value("+4"), Kind::Whole, 4, "4"},
          Case{engine::Remote_Value(std::int64_t{5000000000}), Kind::Whole, 5000000000, "5000000000"},
          Case{std::nullopt, Kind::Whole, 0, "0"},
          Case{engine::Remote_Value("99999999999999999999"), Kind::Out_Of_Range, 0, "99999999999999999999"},
          Case{engine::Remote_Value("-9223372036854775809"), Kind::Out_Of_Range, 0, "-9223372036854775809"},
          Case{engine::Remote_Value(1e30), Kind::Out_Of_Range, 0, "1e+30"},
          Case{engine::Remote_Value(1.5), Kind::Not_A_Number, 0, "1.5"},
          Case{engine::Remote_Value("abc"), Kind::Not_A_Number, 0, "\"abc\""},
          Case{engine::Remote_Value("1.5"), Kind::Not_A_Number, 0, "\"1.5\""},
          Case{engine::Remote_Value(""), Kind::Not_A_Number, 0, "\"\""},
          Case{engine::Remote_Value(" 2"), Kind::Not_A_Number, 0, "\" 2\""}}) {
        SCOPED_TRACE(c.value ? c.value->Describe() : "nothing");
        // Each row is judged by its own warnings, so those of the row before must go.
        warnings.clear();
        const auto read = Remote_Config_Control::Read_Config_Number("shop_list", c.value);
        EXPECT_EQ(read.Is, c.is);
        if (c.is == Kind::Whole) {
            EXPECT_EQ(read.Value, c.number);
        }
        EXPECT_EQ(read.Shown, c.shown);
        // Only what is no number is the conversion's to report; a reader reports its own range.
        ASSERT_EQ(warnings.size(), c.is == Kind::Not_A_Number ? 1u : 0u);
        if (c.is == Kind::Not_A_Number) {
            EXPECT_EQ(warnings[0],
                      "Remote_Config_Control: Remote config value of \"shop_list\" is not a whole number: " + c.shown +
                          "; it is ignored");
        }
    }
}

}  // namespace

#include "flow_fixture.h"
#include "game/levels/level_list.h"
#include "game/shop/shop_control.h"
#include "game/unlocks/achievement_control.h"

namespace {

struct Remote_List_Case {
    const char* json;
    // An index that the reader must switch to, so the fixture's content needs a list 2 for every
    // key.
    int list;           // in force afterwards; -1: the one before the fetch
    const char* shown;  // in the reader's line
    // Chooses which component is expected to speak: false means the warning comes from
    // Remote_Config_Control, true means the line comes from the reader itself.
    bool number;        // false: the key is named as holding no number
};
struct Remote_List_Key {
    const char* key;
    // Shared by both outcomes: ": 2" follows it for an accepted index, " index is out of range:
    // 1e+30" for a refused one.
    const char* reader;  // the start of the reader's lines
};

struct Remote_List_Keys : Flow_Fixture, ::testing::WithParamInterface<std::tuple<Remote_List_Key, Remote_List_Case>> {
    // The list that each key's reader has in force.
    int Active(const std::string& key) const {
        if (key == "shop_list") return Zorv::Shop_Control->Active_List_Index();
        if (key == "achievement_list") return Zorv::Achievement_Control->Active_List_Index();
        // Game_Control is asked for no index here; the list in force is found by comparing its
        // Levels pointer with the address of each list's Levels. The result is -1 when none
        // matches.
        const auto& lists = Zorv::Game_Control->Level_Lists;
        for (size_t i = 0; i < lists.size(); ++i)
            if (Zorv::Game_Control->Levels == &lists[i]->Levels) return static_cast<int>(i);
        return -1;
    }
};

// Every form of a remote value, for each key that picks a list: a whole number of any numeric type picks
// that list; one beyond 64 bits is out of range; what is no number is named once and the list stays.
TEST_P(Remote_List_Keys, Whole_Numbers_Of_Any_Form_Pick_A_List_And_Anything_Else_Keeps_The_One_In_Force) {
    const auto& [key, c] = GetParam();
    const std::string json = std::string("{\"") + key.key + "\": " + c.json + "}";
    SCOPED_TRACE(json);
    engine::Remote_Values values;
    // Parsing must succeed even for null, true or [2]: such values are refused later, by the
    // conversion, and not by the JSON reader.
    ASSERT_TRUE(engine::Remote_Values_From_Json(json, "test", values));
    remote->Set_Remote_Values(values);
    Start();
    host->Run_Frames(1);
    // Taken after the start but before the completion, as the list that a refused value must leave
    // in place. The logs are cleared next, so only lines caused by the completion are counted.
    const int before = Active(key.key);
    infos.clear();
    warnings.clear();
    remote->Complete_Now();
    host->Run_Frames(1);

    EXPECT_EQ(Active(key.key), c.list < 0 ? before : c.list);
    std::vector<std::string> about_the_key;
    for (const auto& line : infos)
        if (line.rfind(key.reader, 0) == 0) about_the_key.push_back("info " + line);
    // A conversion warning starts with Remote_Config_Control and not with the reader's prefix, so
    // it is recognised by the quoted key instead.
    for (const auto& line : warnings)
        if (line.rfind(key.reader, 0) == 0 || line.find(std::string("\"") + key.key + "\"") != std::string::npos)
            about_the_key.push_back("warning " + line);
    std::string expected;
    if (!c.number)
        expected = std::string("warning Remote_Config_Control: Remote config value of \"") + key.key +
                   "\" is not a whole number: " + values[key.key].Describe() + "; it is ignored";
    else if (c.list < 0)
        expected = std::string("warning ") + key.reader + " index is out of range: " + c.shown;
    else
        expected = std::string("info ") + key.reader + ": " + c.shown;
    // Drops the eight characters of "warning " to get the logged text back, and registers it so
    // that the fixture does not fail the test over a warning it wants.
    if (expected.rfind("warning ", 0) == 0) Expect_Warning(expected.substr(8));
    // Comparing the whole list, not searching it, also catches a second line about the same key.
    EXPECT_EQ(about_the_key, std::vector<std::string>{expected});
}

// Three keys times sixteen values give 48 tests. The last generator advances fastest, so Case_0 to
// Case_15 are level_list and Case_17 is shop_list with 2.0. Names use the index because JSON text
// holds characters that a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Values, Remote_List_Keys,
    ::testing::Combine(
        ::testing::Values(Remote_List_Key{"level_list", "Game_Control: Remote config level list"},
                          Remote_List_Key{"shop_list", "Shop_Control: Remote config shop list"},
                          Remote_List_Key{"achievement_list", "Achievement_Control: Remote config achievement list"}),
        ::testing::Values(Remote_List_Case{"2", 2, "2", true},      // an integer
                          Remote_List_Case{"2.0", 2, "2", true},    // a whole float
                          Remote_List_Case{"2e0", 2, "2", true},    // an exponent
                          Remote_List_Case{"\"2\"", 2, "2", true},  // a decimal text
                          Remote_List_Case{"-0.0", 0, "0", true},
                          Remote_List_Case{"9223372036854775807", -1, "9223372036854775807", true},
                          Remote_List_Case{"99999999999999999999", -1, "1e+20", true},
                          Remote_List_Case{"-99999999999999999999", -1, "-1e+20", true},
                          Remote_List_Case{"18446744073709551615", -1, "18446744073709551615", true},
                          Remote_List_Case{"1e30", -1, "1e+30", true},
                          Remote_List_Case{"\"99999999999999999999\"", -1, "99999999999999999999", true},
                          Remote_List_Case{"\"abc\"", -1, "", false},  // a text
                          Remote_List_Case{"null", -1, "", false},     // no number
                          Remote_List_Case{"true", -1, "", false}, Remote_List_Case{"1.5", -1, "", false},
                          Remote_List_Case{"[2]", -1, "", false})),
    [](const auto& info) { return "Case_" + std::to_string(info.index); });

}  // namespace
