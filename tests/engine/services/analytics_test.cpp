/*
 * Checks that analytics events become JSON lines, and when those lines leave. The same five events
 * go through a transport writing to memory, one writing to a file and a recorder, and are compared
 * with one expected text. A transport adds who, when, which build and the remote values to each
 * line, and holds lines back until remote defaults exist or Flush is called. The transport tests
 * share an engine, which owns the services, and a clock that moves only when a test changes it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/services/analytics.h"
#include "engine/services/native/file_analytics.h"
#include "engine/services/services.h"
#include "test_support.h"

using namespace engine;
using services_test::Read_File;
using services_test::Temp_Folder;
using services_test::Warnings;

namespace {
// Covers the awkward inputs as well as the plain ones: an empty sub-level, a score of -1, an id
// with a colon and a space, and one with quotes and a newline that must be escaped to stay on one
// line.
void Send_A_Level(Analytics_Service& analytics) {
    analytics.Initialize();
    analytics.Progression_Event("Start", "Level007", "", -1);
    analytics.Progression_Event("Fail", "Level007", "Spike_Wall_2", -1);
    analytics.Design_Event("Buy_Now_On_Shop:Red Cap", "");
    analytics.Design_Event("Say \"hi\"\n", "");
}

// Compared as text, so field order and spacing count. It must change together with Send_A_Level.
const char* Expected_Lines =
    "{\"event\":\"initialize\"}\n"
    "{\"event\":\"progression\",\"type\":\"Start\",\"level\":\"Level007\",\"sub_level\":\"\",\"score\":-1}\n"
    "{\"event\":\"progression\",\"type\":\"Fail\",\"level\":\"Level007\",\"sub_level\":\"Spike_Wall_2\","
    "\"score\":-1}\n"
    "{\"event\":\"design\",\"id\":\"Buy_Now_On_Shop:Red Cap\",\"value\":\"\"}\n"
    "{\"event\":\"design\",\"id\":\"Say \\\"hi\\\"\\n\",\"value\":\"\"}\n";

// Uses ordered_json because the plain json type sorts its keys, which would lose the field order
// the tests compare. A malformed line makes parse throw and fails the test.
std::vector<nlohmann::ordered_json> Json_Lines(const std::string& text) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

// A transport that keeps its lines in memory, with a player of its own.
class Lines_Transport : public Transport_Analytics {
public:
    explicit Lines_Transport(std::function<std::int64_t()> clock) : Transport_Analytics("v1-test", std::move(clock)) {}
    std::string text;
    // Counts how often the base class asks for the id, to show that it keeps the first answer.
    int players_asked = 0;

protected:
    std::string Player() override {
        ++players_asked;
        return "0123456789abcdef0123456789abcdef";
    }
    // The line arrives without its ending; the newline added here is what Json_Lines splits on.
    void Write_Line(const std::string& line) override { text += line + "\n"; }
};

class Transport : public ::testing::Test {
protected:
    Engine engine;  // the services belong to it
    std::int64_t now = 1798963200000;
    // Reads the field at each call, so a test moves time by changing now, even after a transport
    // has taken its copy of the function.
    std::function<std::int64_t()> clock = [this] { return now; };
};
}  // namespace

TEST_F(Transport, Each_Line_Carries_The_Event_As_Sent_And_Who_When_Which_Build_And_Remote_Values) {
    // With defaults set before the first event, the lines leave at once and no Update is needed.
    Services::Remote_Config().Set_Defaults({{"level_list", 1}, {"shop_screen", 0}});
    Services::Remote_Config().Set_Overrides({{"shop_screen", 1}});
    Lines_Transport transport(clock);
    Send_A_Level(transport);
    const auto lines = Json_Lines(transport.text);
    ASSERT_EQ(lines.size(), 5u);

    // The event's own fields first, as the recorded sink writes them, then the transport's.
    std::string events_only;
    // Each line is copied because the added keys are erased from it, while the checks further down
    // still need them in the originals.
    for (auto line : lines) {
        for (const char* added : {"player", "session", "seq", "time", "version", "remote"}) line.erase(added);
        events_only += line.dump() + "\n";
    }
    EXPECT_EQ(events_only, Expected_Lines);
    std::vector<std::string> keys;
    for (const auto& item : lines[1].items()) keys.push_back(item.key());
    EXPECT_THAT(keys, ::testing::ElementsAre("event", "type", "level", "sub_level", "score", "player", "session", "seq",
                                             "time", "version", "remote"));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["player"], "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(lines[i]["session"], transport.Session());
        EXPECT_EQ(lines[i]["seq"], i) << "the line's place in its session";
        EXPECT_EQ(lines[i]["time"], 1798963200000);
        EXPECT_EQ(lines[i]["version"], "v1-test");
        EXPECT_EQ(lines[i]["remote"], (nlohmann::ordered_json{{"level_list", 1}, {"shop_screen", 1}}))
            << "overrides in force";
    }
    EXPECT_EQ(transport.players_asked, 1) << "the player's id is read once";
    EXPECT_TRUE(Is_Random_Id(transport.Session()));
    EXPECT_NE(Lines_Transport(clock).Session(), transport.Session()) << "a new session at each launch";
}

TEST_F(Transport, A_Line_Sent_Before_The_Remote_Defaults_Waits_For_Them_And_Keeps_Its_Time) {
    // Both services are installed, not just built, so that Services::Update reaches them.
    auto& remote = Services::Install(std::make_unique<Scripted_Remote_Config>());
    auto& transport = Services::Install(std::make_unique<Lines_Transport>(clock));
    transport.Initialize();  // the game's first event comes before its remote defaults are handed over
    EXPECT_EQ(transport.text, "");
    Services::Update({0, 0});
    EXPECT_EQ(transport.text, "") << "still no defaults";

    now += 16;
    remote.Set_Defaults({{"level_list", 1}});
    remote.Set_Remote_Values({{"level_list", 2}});
    // Only starts the fetch: the value 2 must not be in force until the next Update, so the event
    // sent below still records 1.
    remote.Fetch(nullptr);
    // The defaults exist by now, but this line may not overtake the held one; both wait for the
    // Update.
    transport.Progression_Event("Start", "Level000", "", -1);
    EXPECT_EQ(transport.text, "") << "lines leave in order";
    now += 16;
    Services::Update({0.016, 0.016});  // the fetch completes in this update, after the held lines left

    auto lines = Json_Lines(transport.text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[0]["time"], 1798963200000) << "when it was sent, not when it left";
    EXPECT_EQ(lines[1]["time"], 1798963200016);
    EXPECT_EQ(lines[1]["remote"], (nlohmann::ordered_json{{"level_list", 1}}))
        << "the values in force when it was sent";
    // Shows that the fetch did finish in that same Update, so the 1 recorded above comes from the
    // time of sending and not from a late fetch.
    EXPECT_EQ(remote.Get_Values(), (Remote_Values{{"level_list", 2}}));
    transport.Progression_Event("Complete", "Level000", "", -1);
    lines = Json_Lines(transport.text);
    ASSERT_EQ(lines.size(), 3u) << "with the defaults there a line leaves at once";
    EXPECT_EQ(lines[2]["remote"], (nlohmann::ordered_json{{"level_list", 2}}));
}

TEST_F(Transport, Flush_Writes_What_Waits_Even_Without_Remote_Defaults) {
    Lines_Transport transport(clock);
    transport.Initialize();
    transport.Flush();  // the page hidden or the game closed before its first frame
    const auto lines = Json_Lines(transport.text);
    ASSERT_EQ(lines.size(), 1u);
    // The values are written as an empty object instead of the key being left out, so a line has
    // the same fields either way.
    EXPECT_EQ(lines[0]["remote"], nlohmann::ordered_json::object());
}

TEST_F(Transport, File_Lines_Stay_On_Disk_And_The_Player_Is_Kept_Beside_Them_Across_Launches) {
    Temp_Folder folder;
    Services::Remote_Config().Set_Defaults({{"level_list", 1}});
    const std::string path = folder.File("data/analytics.jsonl");
    std::string first_session;
    {
        // The inner scope ends the first service before the second opens the same path, as two
        // launches in a row would.
        File_Analytics analytics(path, "abc123", clock);
        Send_A_Level(analytics);
        first_session = analytics.Session();
        // Read while the service is still alive, so lines kept in a buffer until it closes would
        // fail here.
        EXPECT_EQ(Json_Lines(Read_File(path)).size(), 5u) << "each line is on disk as soon as it is sent";
    }
    {
        File_Analytics next_run(path, "abc123", clock);
        next_run.Initialize();
    }
    const auto lines = Json_Lines(Read_File(path));
    ASSERT_EQ(lines.size(), 6u) << "appended";
    const std::string player = lines[0]["player"];
    EXPECT_TRUE(Is_Random_Id(player));
    EXPECT_EQ(lines[5]["player"], player) << "the same player at the next launch";
    EXPECT_EQ(lines[0]["session"], first_session);
    EXPECT_NE(lines[5]["session"], first_session);
    // The sequence starts again at 0 with the new session, although the file already holds five
    // lines.
    EXPECT_EQ(lines[5]["seq"], 0);
    EXPECT_EQ(Read_File(folder.File("data/analytics_player")), player + "\n");
    EXPECT_THAT(folder.Names(), ::testing::ElementsAre("data")) << "nothing beside the data folder";
}

TEST_F(Transport, A_Damaged_Player_File_Is_Said_And_Replaced) {
    Temp_Folder folder;
    Services::Remote_Config().Set_Defaults({{"level_list", 1}});
    { std::ofstream(folder.File("analytics_player")) << "not an id\n"; }
    // Set up before the service, so that a warning raised as early as its construction is caught
    // too.
    Warnings warnings;
    File_Analytics analytics(folder.File("analytics.jsonl"), "abc123", clock);
    analytics.Initialize();
    const std::string player = Json_Lines(Read_File(folder.File("analytics.jsonl")))[0]["player"];
    EXPECT_TRUE(Is_Random_Id(player));
    // The new id must be saved as well as used; otherwise the next launch would find the damaged
    // file again and count as another player.
    EXPECT_EQ(Read_File(folder.File("analytics_player")), player + "\n");
    EXPECT_THAT(warnings.lines, ::testing::ElementsAre(::testing::HasSubstr("holds no player id")));
}

TEST(Recorded_Analytics, Keeps_The_Same_Lines_And_Only_The_Latest_When_Full) {
    Recorded_Analytics recorded;
    std::vector<std::string> observed;
    // The observer gets the event, not its text, so the line is formatted here.
    recorded.Set_Observer([&](const Analytics_Event& event) { observed.push_back(Analytics_Line(event)); });
    Send_A_Level(recorded);
    std::string joined;
    for (const auto& line : recorded.Lines()) joined += line + "\n";
    EXPECT_EQ(joined, Expected_Lines);
    EXPECT_EQ(observed.size(), 5u);

    // With room for two, the five events push out the first three, which leaves the fourth, the
    // Red Cap one, at the front.
    Recorded_Analytics small(2);
    Send_A_Level(small);
    ASSERT_EQ(small.Events().size(), 2u);
    EXPECT_EQ(small.Events().front().Id, "Buy_Now_On_Shop:Red Cap");
}
