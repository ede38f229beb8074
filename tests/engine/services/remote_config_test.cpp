/*
 * Drives the remote config service from a scripted source and from a file, and checks when a fetch
 * completes and what the game reads afterwards. The fetching tests set up a source, start a fetch
 * through Fetch_Counter, then call Update with made-up times, because completions arrive from
 * Update and not from the fetch call. The values read back are layered: defaults at the bottom,
 * fetched values above them, overrides on top. Keys outside the defaults are dropped and named in
 * a warning, so a Warnings object has to be alive before the steps that may log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/services/native/file_remote_config.h"
#include "engine/services/remote_config.h"
#include "test_support.h"

using namespace engine;
using services_test::Temp_Folder;
using services_test::Warnings;
using services_test::Write_File;
using ::testing::HasSubstr;

namespace {
// These keys define what counts as the game's own; a key outside this set is left out of the
// values whether it was fetched or overridden.
const Remote_Values Defaults = {
    {"level_list", 1}, {"achievement_list", 1}, {"shop_list", 1}, {"shop_screen", 0}, {"level_finish", 0}};

// Both fields get the same number, so a test has one timeline whichever of the two is read.
Service_Time Game_Time(double seconds) { return {seconds, seconds}; }

// Starts a fetch on `service` and counts completions.
struct Fetch_Counter {
    // The callback holds a pointer to this object, so the counter must stay in place until the
    // fetch has completed.
    int completions = 0;
    // Defaults go in first, so a read made while the fetch is still running already finds values.
    void Start(Remote_Config_Service& service) {
        service.Set_Defaults(Defaults);
        service.Fetch([this] { ++completions; });
    }
};
}  // namespace

TEST(Scripted_Remote_Config, Completes_After_Its_Delay_Of_Game_Time_Never_Inside_The_Fetch) {
    struct Case {
        double delay;
        // A delay of 0 still takes 1 frame, since completion needs an Update; 0.5 s takes 0.5 /
        // 0.25 = 2 frames and 1 s takes 4.
        int frames_before_completion;  // frames of 0.25 s after the fetch
    };
    for (auto [delay, frames] : {Case{0, 1}, Case{0.5, 2}, Case{1, 4}}) {
        Scripted_Remote_Config remote;
        remote.Set_Delay(delay);
        remote.Set_Remote_Values({{"shop_screen", 1}, {"level_list", "2"}});
        Fetch_Counter fetch;
        // Brings the service to time 0 before the fetch, the point from which the frame times
        // below count.
        remote.Update(Game_Time(0));
        fetch.Start(remote);
        EXPECT_EQ(fetch.completions, 0) << delay;
        EXPECT_EQ(remote.Get_Values(), Defaults) << "reads give the defaults while the fetch runs";

        // The limit of 20 frames turns a fetch that does not complete into a failed comparison
        // instead of an endless loop.
        int frame = 0;
        while (fetch.completions == 0 && frame < 20) remote.Update(Game_Time(++frame * 0.25));
        EXPECT_EQ(frame, frames) << delay;
        EXPECT_EQ(fetch.completions, 1);
        Remote_Values values = remote.Get_Values();
        EXPECT_EQ(values["shop_screen"], Remote_Value(1));
        EXPECT_EQ(values["level_list"], Remote_Value("2")) << "a text stays a text";
        EXPECT_EQ(values["shop_list"], Remote_Value(1)) << "defaults fill the keys the remote side lacks";
        // This time is far past every delay in the table, so a fetch that stayed pending would
        // complete a second time here.
        remote.Update(Game_Time(100));
        EXPECT_EQ(fetch.completions, 1) << "completes once";
    }
}

TEST(Scripted_Remote_Config, Waits_For_The_Script_When_Told_To) {
    Scripted_Remote_Config remote;
    remote.Set_Wait_For_Script(true);
    Fetch_Counter fetch;
    fetch.Start(remote);
    // A minute of game time passes without a completion: in this mode time alone does not finish a
    // fetch.
    remote.Update(Game_Time(60));
    EXPECT_EQ(fetch.completions, 0);
    // Complete_Now releases the fetch but does not run the callback; that waits for the next
    // Update, so game code is not called from inside the script's call.
    remote.Complete_Now();
    EXPECT_EQ(fetch.completions, 0);
    remote.Update(Game_Time(61));
    EXPECT_EQ(fetch.completions, 1);
}

TEST(Remote_Config, Overrides_Win_Over_Fetched_Values) {
    Scripted_Remote_Config remote;
    // The fetched 0 differs from the override's 1, so the value read back shows which layer won;
    // level_finish has no override and shows that fetched values still pass.
    remote.Set_Remote_Values({{"shop_screen", 0}, {"level_finish", 2}});
    std::string key;
    Remote_Value value;
    ASSERT_TRUE(Parse_Remote_Override("shop_screen=1", key, value));
    remote.Set_Overrides({{key, value}, {"shop_scren", 1}});
    Fetch_Counter fetch;
    // Collection starts after Set_Overrides, so the warning expected below has to come from Start
    // or Update, once the defaults are there to compare with.
    Warnings warnings;
    fetch.Start(remote);
    remote.Update(Game_Time(1));
    EXPECT_EQ(remote.Get_Values()["shop_screen"], Remote_Value(1));
    EXPECT_EQ(remote.Get_Values()["level_finish"], Remote_Value(2));
    EXPECT_EQ(remote.Get_Values().count("shop_scren"), 0u);
    ASSERT_EQ(warnings.lines.size(), 1u) << "a mistyped key is named";
    EXPECT_THAT(warnings.lines[0], HasSubstr("\"shop_scren\""));
}

TEST(Remote_Config, Overrides_Are_Read_From_Assignments_And_Query_Strings) {
    struct Case {
        const char* text;
        bool ok;
        const char* key;
        Remote_Value value;
    };
    // A value that reads as a number becomes one, and a whole number in any notation becomes an
    // integer: "2.0" gives 2 and "1e0" gives 1. Everything else stays text, including an empty
    // value. A missing "=" or an empty key is refused.
    for (const auto& [text, ok, key, expected] :
         {Case{"shop_screen=1", true, "shop_screen", 1}, Case{"level_list=-3", true, "level_list", -3},
          Case{"level_list=two", true, "level_list", "two"}, Case{"level_list=1.5", true, "level_list", 1.5},
          Case{"level_list=2.0", true, "level_list", 2}, Case{"level_list=1e0", true, "level_list", 1},
          Case{"level_list=", true, "level_list", ""}, Case{"=1", false, "", 0}, Case{"shop_screen", false, "", 0}}) {
        std::string parsed_key;
        Remote_Value parsed;
        EXPECT_EQ(Parse_Remote_Override(text, parsed_key, parsed), ok) << text;
        // After a refusal nothing is demanded of the two outputs, so callers should look at the
        // result before using them.
        if (!ok) continue;
        EXPECT_EQ(parsed_key, key) << text;
        EXPECT_EQ(parsed, expected) << text;
    }

    // Parameters with the "remote." prefix are taken and lose it; seed is passed over. Percent
    // codes are decoded before the value is judged: %32 is the character 2, which then becomes the
    // integer 2.
    Remote_Values from_query = Remote_Overrides_From_Query(
        "?remote.shop_screen=1&seed=4&remote.shop_list=hello%20world&remote.level_finish=%32");
    EXPECT_EQ(from_query, (Remote_Values{{"shop_screen", 1}, {"shop_list", "hello world"}, {"level_finish", 2}}));
}

TEST(Remote_Config, Unknown_Keys_Are_Named_In_One_Line_Per_Source_However_Many) {
    struct Case {
        int keys;
        std::string line;
    };
    // At most three names appear in these cases, followed by a count of the rest: 20000 - 3 =
    // 19997. Names come in text order, which puts "key_10" right after "key_1". The one-key case
    // also checks the singular wording.
    for (const auto& c : {Case{1, "remote config: fetched key \"key_0\" is not one of the game's keys; ignored"},
                          Case{2,
                               "remote config: fetched keys \"key_0\", \"key_1\" are not one of the game's keys; "
                               "ignored"},
                          Case{20000,
                               "remote config: fetched keys \"key_0\", \"key_1\", \"key_10\" and 19997 more "
                               "are not one of the game's keys; ignored"}}) {
        // One known key travels with the unknown ones, to show that a flood of strangers does not
        // cost the game its own values.
        Remote_Values fetched = {{"level_list", 2}};
        for (int i = 0; i < c.keys; ++i) fetched["key_" + std::to_string(i)] = i;
        Scripted_Remote_Config remote;
        remote.Set_Remote_Values(fetched);
        Fetch_Counter fetch;
        Warnings warnings;
        fetch.Start(remote);
        remote.Update(Game_Time(1));
        ASSERT_EQ(fetch.completions, 1);
        EXPECT_EQ(remote.Get_Values()["level_list"], Remote_Value(2)) << "the game's keys still count";
        EXPECT_EQ(warnings.lines, std::vector<std::string>{c.line}) << c.keys;
    }
}

TEST(File_Remote_Config, Reads_Integers_And_Texts_On_The_Frame_After_The_Fetch) {
    Temp_Folder folder;
    std::string path = folder.File("remote_config.json");
    Write_File(path, R"({"level_list": 2, "shop_screen": "1", "level_finish": 1.0, "shop_list": 0.5,
                         "achievement_list": [1], "extra": "x"})");
    File_Remote_Config remote(path);
    Fetch_Counter fetch;
    Warnings warnings;
    fetch.Start(remote);
    EXPECT_EQ(fetch.completions, 0);
    Write_File(path, R"({"level_list": 3})");  // read when served, not when asked
    remote.Update(Game_Time(0.02));
    ASSERT_EQ(fetch.completions, 1);
    EXPECT_EQ(remote.Get_Values()["level_list"], Remote_Value(3));

    // The second fetch needs no new Set_Defaults, as the defaults given in Start still hold. This
    // content mixes JSON types and adds one key the game does not know.
    Write_File(path, R"({"level_list": 2, "shop_screen": "1", "level_finish": 1.0, "shop_list": 0.5,
                         "achievement_list": [1], "extra": "x"})");
    remote.Fetch([&] { ++fetch.completions; });
    remote.Update(Game_Time(0.04));
    Remote_Values values = remote.Get_Values();
    EXPECT_EQ(values["level_list"], Remote_Value(2));
    // Quotes in the file keep "1" a text, unlike an override written as shop_screen=1, which
    // becomes an integer.
    EXPECT_EQ(values["shop_screen"], Remote_Value("1"));
    // A whole number of any form is an integer; other numbers stay numbers and the rest is handed on
    // as its JSON text, for the game to judge and name.
    EXPECT_EQ(values["level_finish"], Remote_Value(1));
    EXPECT_EQ(values["shop_list"], Remote_Value(0.5));
    EXPECT_EQ(values["achievement_list"], Remote_Value("array"));
    EXPECT_EQ(values.count("extra"), 0u) << "only the game's keys";
    // Both fetches together log a single warning, the one about the unknown key.
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_THAT(warnings.lines[0], HasSubstr("\"extra\""));
}

TEST(File_Remote_Config, A_Source_That_Cannot_Be_Read_Completes_With_The_Defaults_After_One_Warning) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
    };
    // The cases fail at different stages: no file, nothing to parse, JSON cut short, and valid
    // JSON of the wrong kind. The outcome must be the same for all four.
    for (auto [what, text] : {Case{"missing", nullptr}, Case{"empty", ""}, Case{"broken", "{\"level_list\": "},
                              Case{"not an object", "[2]"}}) {
        Temp_Folder folder;
        std::string path = folder.File("remote_config.json");
        // An empty text still creates a file, which keeps "empty" apart from "missing".
        if (text) Write_File(path, text);
        File_Remote_Config remote(path);
        // An override must survive a failed source, since it is layered over the defaults and not
        // over a successful fetch.
        remote.Set_Overrides({{"shop_screen", 1}});
        Fetch_Counter fetch;
        Warnings warnings;
        fetch.Start(remote);
        remote.Update(Game_Time(0.02));

        // Failure still runs the callback; a game waiting on the fetch would otherwise hang at
        // startup.
        EXPECT_EQ(fetch.completions, 1) << what;
        Remote_Values expected = Defaults;
        expected["shop_screen"] = 1;
        EXPECT_EQ(remote.Get_Values(), expected) << what;
        ASSERT_EQ(warnings.lines.size(), 1u) << what;
        EXPECT_THAT(warnings.lines[0], HasSubstr(path)) << what;
    }
}
