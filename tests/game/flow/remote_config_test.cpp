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
    engine::Headless_Host host{engine, 60};
    engine::Scripted_Remote_Config* service = nullptr;
    Remote_Config_Control* control = nullptr;
    std::vector<std::string> calls, warnings;
    int sink = 0;

    void SetUp() override {
        engine::Services::Reset_All();
        service = &engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
        service->Set_Wait_For_Script(true);
        engine::Attach_Services(engine);
        sink = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
            if (level == engine::Log_Level::Warning) warnings.push_back(text);
        });
        control = engine.Create_Object("Remote", nullptr)->Add_Component<Remote_Config_Control>();
    }
    void TearDown() override {
        engine::Remove_Log_Sink(sink);
        engine::Services::Reset_All();
    }
    engine::Callback<> Listener(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }
    void Fetch(const engine::Remote_Values& values) {
        service->Set_Remote_Values(values);
        host.Run_Frames(1);  // the fetch starts before the first frame
        service->Complete_Now();
        host.Run_Frames(1);
    }
};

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
    EXPECT_EQ(control->Remote_Config_Listeners.size(), 5u) << "only the first equal entry goes";
}

TEST_F(Remote_Config, Without_A_Completion_No_Listener_Is_Called) {
    control->Add_Remote_Config_Listener(Listener("l"));
    host.Run_Frames(120);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Remote_Config, Values_Read_As_Integers_And_Anything_Else_Counts_As_Zero_With_One_Warning) {
    struct Case {
        std::optional<engine::Remote_Value> value;
        std::int64_t number;
        bool warned;
    };
    for (const Case& c : {Case{engine::Remote_Value(7), 7, false}, Case{engine::Remote_Value("12"), 12, false},
                          Case{engine::Remote_Value("-3"), -3, false}, Case{engine::Remote_Value("+4"), 4, false},
                          Case{engine::Remote_Value(std::int64_t{5000000000}), 5000000000, false},
                          Case{std::nullopt, 0, false}, Case{engine::Remote_Value("abc"), 0, true},
                          Case{engine::Remote_Value("1.5"), 0, true}, Case{engine::Remote_Value(""), 0, true},
                          Case{engine::Remote_Value(" 2"), 0, true},
                          Case{engine::Remote_Value("99999999999999999999"), 0, true}}) {
        SCOPED_TRACE(c.value ? c.value->Describe() : "nothing");
        warnings.clear();
        EXPECT_EQ(Remote_Config_Control::Config_Value_To_Int("shop_list", c.value), c.number);
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(warnings[0], "Remote_Config_Control: Remote config value of \"shop_list\" is not an integer: " +
                                       c.value->Describe() + "; 0 is used");
        }
    }
}

}  // namespace
