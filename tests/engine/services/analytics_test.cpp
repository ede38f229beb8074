/*
 * Sends the same five events to a file-backed and an in-memory analytics service and compares both
 * with one expected text, so the two must agree on the line format. The file test also covers a
 * second run on the same path, the other one the observer and the size limit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/services/analytics.h"
#include "engine/services/native/file_analytics.h"
#include "test_support.h"

using namespace engine;
using services_test::Read_File;
using services_test::Temp_Folder;

namespace {
// The last event carries quotes and a line break, which must be escaped for an event to stay on
// one line.
void Send_A_Level(Analytics_Service& analytics) {
    analytics.Initialize();
    analytics.Progression_Event("Start", "Level007", "", -1);
    analytics.Progression_Event("Fail", "Level007", "Spike_Wall_2", -1);
    analytics.Design_Event("Buy_Now_On_Shop:Red Cap", "");
    analytics.Design_Event("Say \"hi\"\n", "");
}

const char* Expected_Lines =
    "{\"event\":\"initialize\"}\n"
    "{\"event\":\"progression\",\"type\":\"Start\",\"level\":\"Level007\",\"sub_level\":\"\",\"score\":-1}\n"
    "{\"event\":\"progression\",\"type\":\"Fail\",\"level\":\"Level007\",\"sub_level\":\"Spike_Wall_2\","
    "\"score\":-1}\n"
    "{\"event\":\"design\",\"id\":\"Buy_Now_On_Shop:Red Cap\",\"value\":\"\"}\n"
    "{\"event\":\"design\",\"id\":\"Say \\\"hi\\\"\\n\",\"value\":\"\"}\n";
}  // namespace

TEST(File_Analytics, Appends_One_Json_Line_Per_Event) {
    Temp_Folder folder;
    std::string path = folder.File("data/analytics.jsonl");
    {
        File_Analytics analytics(path);
        Send_A_Level(analytics);
        EXPECT_EQ(Read_File(path), Expected_Lines) << "each line is on disk as soon as it is sent";
    }
    {
        // A second service on the same path stands for the next start of the game; it must add to
        // the file, not empty it.
        File_Analytics next_run(path);
        next_run.Initialize();
    }
    EXPECT_EQ(Read_File(path), std::string(Expected_Lines) + "{\"event\":\"initialize\"}\n");
}

TEST(Recorded_Analytics, Keeps_The_Same_Lines_And_Only_The_Latest_When_Full) {
    Recorded_Analytics recorded;
    std::vector<std::string> observed;
    recorded.Set_Observer([&](const Analytics_Event& event) { observed.push_back(Analytics_Line(event)); });
    Send_A_Level(recorded);
    std::string joined;
    for (const auto& line : recorded.Lines()) joined += line + "\n";
    EXPECT_EQ(joined, Expected_Lines);
    EXPECT_EQ(observed.size(), 5u);

    // With room for two, the first three of the five events are dropped, leaving both design
    // events with the older one in front.
    Recorded_Analytics small(2);
    Send_A_Level(small);
    ASSERT_EQ(small.Events().size(), 2u);
    EXPECT_EQ(small.Events().front().Id, "Buy_Now_On_Shop:Red Cap");
}
