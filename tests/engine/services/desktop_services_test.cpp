/*
 * Checks the command line parser for the desktop services: it takes its own options out of the
 * argument list, fills an options struct, and returns false with an error text when a value is
 * missing or bad.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/services/native/desktop_services.h"

using namespace engine;

TEST(Desktop_Service_Options, Takes_Its_Own_Options_And_Leaves_The_Rest) {
    std::vector<std::string> args = {"--seed",          "4",        "--prefs",        "/tmp/p.json", "--remote",
                                     "shop_screen=1",   "--remote", "level_list=two", "--ads",       "fail",
                                     "--remote-config", "r.json",   "--prefs-memory", "--scenario",  "s.txt"};
    Desktop_Service_Options options;
    std::string error;
    ASSERT_TRUE(Parse_Desktop_Service_Options(args, options, error)) << error;
    EXPECT_THAT(args, ::testing::ElementsAre("--seed", "4", "--scenario", "s.txt"));
    EXPECT_EQ(options.Prefs_Path, "/tmp/p.json");
    EXPECT_TRUE(options.Prefs_In_Memory);
    EXPECT_EQ(options.Remote_Config_Path, "r.json");
    // The text after the equals sign decides the type: "1" is stored as an integer, "two" as a
    // string.
    EXPECT_EQ(options.Remote_Overrides, (Remote_Values{{"shop_screen", 1}, {"level_list", "two"}}));
    EXPECT_EQ(options.Ads, "fail");
}

TEST(Desktop_Service_Options, Bad_Values_Are_Errors_Naming_The_Option) {
    struct Case {
        std::vector<std::string> args;
        const char* names;
    };
    // The cases are an option with no value after it, an unknown ads mode, an override without an
    // equals sign, and one with an empty key.
    for (const auto& [args, names] :
         {Case{{"--prefs"}, "--prefs"}, Case{{"--ads", "maybe"}, "--ads maybe"},
          Case{{"--remote", "shop_screen"}, "--remote shop_screen"}, Case{{"--remote", "=1"}, "--remote =1"}}) {
        // The parser edits the list it is given, and the table entry is const.
        std::vector<std::string> copy = args;
        Desktop_Service_Options options;
        std::string error;
        EXPECT_FALSE(Parse_Desktop_Service_Options(copy, options, error)) << names;
        EXPECT_THAT(error, ::testing::HasSubstr(names));
    }
}
