// Everything the game reads from outside, broken in the ways players' devices and networks break it:
// each case names the warning it must log and the state it must keep.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/services/native/file_prefs.h"
#include "engine/services/remote_config.h"
#include "game/services/remote_config_control.h"
#include "game/shop/shop_control.h"

namespace {

// Collects the warnings logged during its lifetime, leaving out other log levels. The sink holds a
// pointer to this object, so the destructor has to remove it, and a copy would not receive lines
// of its own.
struct Warnings {
    std::vector<std::string> lines;
    int sink = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
        if (level == engine::Log_Level::Warning) lines.push_back(text);
    });
    ~Warnings() { engine::Remove_Log_Sink(sink); }
    bool Any_Contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Two outcomes are told apart. Text that does not parse, or whose root is not an object, makes the
// store move the whole file aside; in a readable object only the entry with an unusable value is
// skipped.
TEST(Malformed_Store_File, Is_Set_Aside_Or_Keeps_Its_Valid_Entries) {
    struct Case {
        const char* what;
        std::string text;
        // An empty text here means that no warning at all is expected.
        const char* warning;  // part of the one warning
        bool set_aside;
        int coins;  // read back with default -1
    };
    // A result of -1 is the default passed to Get_Int, so no usable number was found. Negative
    // numbers are valid, hence -5 reads back as -5. The word "many" is accepted by the store
    // without a warning, yet it is no number, so reading it as one gives the default.
    const Case cases[] = {
        {"zero bytes", "", "moved to", true, -1},
        {"broken JSON", "{\"Coins\": 12", "moved to", true, -1},
        {"an array, not an object", "[1, 2, 3]", "moved to", true, -1},
        {"a bare number", "42", "moved to", true, -1},
        {"a fraction", R"({"Coins": 1.5, "Current_Level_Index": 2})", "\"Coins\" skipped", false, -1},
        {"a number past 32 bits", R"({"Coins": 99999999999})", "\"Coins\" skipped", false, -1},
        {"null", R"({"Coins": null})", "\"Coins\" skipped", false, -1},
        {"a boolean", R"({"Coins": true})", "\"Coins\" skipped", false, -1},
        {"an object", R"({"Coins": {"a": 1}})", "\"Coins\" skipped", false, -1},
        {"deeply nested", "{\"Coins\": " + std::string(5000, '[') + std::string(5000, ']') + "}", "\"Coins\" skipped",
         false, -1},
        {"negative coins", R"({"Coins": -5})", "", false, -5},
        {"a word where a number goes", R"({"Coins": "many"})", "", false, -1},
    };
    // The process id keeps test runs at the same time from sharing, and deleting, one directory.
    const auto dir = std::filesystem::temp_directory_path() / ("zorv_malformed_" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        // Each case starts from an empty directory, so a file set aside by the case before cannot
        // be taken for this one's.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "prefs.json").string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the store opens the path. Binary mode keeps the bytes exact for the comparison below.
        std::ofstream(path, std::ios::binary) << c.text;
        // Must exist before the store, so that a warning logged while the store is being created
        // is caught as well.
        Warnings warnings;
        engine::File_Prefs_Store store(path);
        EXPECT_EQ(store.Get_Int("Coins", -1), c.coins) << c.what;
        if (*c.warning) {
            EXPECT_EQ(warnings.lines.size(), 1u) << c.what;
            EXPECT_TRUE(warnings.Any_Contains(c.warning))
                << c.what << ": " << (warnings.lines.empty() ? "" : warnings.lines[0]);
        } else {
            EXPECT_TRUE(warnings.lines.empty()) << c.what;
        }
        EXPECT_EQ(!store.Set_Aside_Path().empty(), c.set_aside) << c.what;
        if (c.set_aside) {
            std::ifstream kept(store.Set_Aside_Path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(kept)), {});
            EXPECT_EQ(text, c.text) << c.what << ": the broken file is kept as it was";
        }
    }
    std::filesystem::remove_all(dir);
}

// Reading has two steps. Remote_Values_From_Json accepts each of these objects and keeps the key,
// whatever its value; Read_Config_Number then decides whether the value is a whole number and
// otherwise warns with the key's name.
TEST(Malformed_Remote_Values, Read_As_Whole_Numbers_Or_Name_Their_Key) {
    struct Case {
        const char* json;
        long long expected;
        bool warns;
    };
    // The value counts, not the notation, for JSON numbers: 2.0 gives 2 and 1e0 gives 1. Strings
    // are stricter: "2" is read, while "2.0" and " 2" with its leading space are refused.
    const Case cases[] = {
        {R"({"level_list": 2})", 2, false},    {R"({"level_list": "2"})", 2, false},
        {R"({"level_list": -1})", -1, false},  {R"({"level_list": 1.5})", 0, true},
        {R"({"level_list": 2.0})", 2, false},  {R"({"level_list": 1e0})", 1, false},
        {R"({"level_list": "two"})", 0, true}, {R"({"level_list": null})", 0, true},
        {R"({"level_list": true})", 0, true},  {R"({"level_list": {"x": 1}})", 0, true},
        {R"({"level_list": [1]})", 0, true},   {R"({"level_list": " 2"})", 0, true},
        {R"({"level_list": "2.0"})", 0, true}, {R"({"level_list": "\u00e9\"quote"})", 0, true},
    };
    for (const auto& c : cases) {
        Warnings warnings;
        engine::Remote_Values values;
        ASSERT_TRUE(engine::Remote_Values_From_Json(c.json, "test", values)) << c.json;
        const auto it = values.find("level_list");
        ASSERT_NE(it, values.end()) << c.json;
        const auto read = Remote_Config_Control::Read_Config_Number("level_list", it->second);
        // Anything that is not whole is folded to 0 here, so the refused rows expect 0 and the
        // warns column tells whether the value was refused.
        EXPECT_EQ(read.Is == Remote_Config_Control::Config_Number::Kind::Whole ? read.Value : 0, c.expected) << c.json;
        EXPECT_EQ(warnings.Any_Contains("\"level_list\""), c.warns) << c.json;
    }
}

TEST(Malformed_Shop_Data, Keeps_Every_Valid_Record_And_Warns_Once) {
    struct Case {
        const char* what;
        const char* text;
        bool warns;
    };
    const Case cases[] = {
        {"broken JSON", R"({"Shop_Items": [)", true},
        {"not an object", R"([1, 2])", true},
        {"records of the wrong type", R"({"Shop_Items": 5})", true},
        {"a state past In_Use", R"({"Shop_Items":[{"Item_Name":"Cap","Item_State":9}]})", true},
        {"a negative state", R"({"Shop_Items":[{"Item_Name":"Cap","Item_State":-1}]})", true},
        {"a name with quotes and accents", R"({"Shop_Items":[{"Item_Name":"Caf\u00e9 \"Cap\"","Item_State":4}]})",
         false},
        {"an empty text (a first start)", "", false},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so no shop from an earlier case is left to answer or log.
        engine::Engine engine;
        Warnings warnings;
        auto* shop = engine::Create_Object("Shop")->Add_Component<Shop_Control>();
        // Drops whatever was logged while the shop was being created; only warnings from
        // Set_Save_Data are to count.
        warnings.lines.clear();
        shop->Set_Save_Data(c.text);
        EXPECT_EQ(!warnings.lines.empty(), c.warns) << c.what;
        // Together with the check above, a case that warns must do so exactly once.
        EXPECT_LE(warnings.lines.size(), 1u) << c.what;
        // The save text is built from the items in the catalogue, not echoed from the input: a
        // record for "Cap" does not reappear, because this shop has no such item.
        EXPECT_EQ(shop->Get_Save_Data(), R"({"Shop_Items":[]})") << c.what << ": an empty catalogue stays empty";
    }
}

}  // namespace
