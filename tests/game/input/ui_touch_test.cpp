/*
 * Drives simulated presses, drags and releases through a headless engine and checks where each one
 * ends up. The fixture builds a small scene from JSON, registers a recorder with the scene's input
 * router and counts the firings of a button. Each test then issues one gesture step and runs a
 * frame before the next, so input travels from the host through the UI to either the router's
 * listeners or the button. The router is reached through a global pointer that the fixture sets
 * and clears around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "engine/ui/ui.h"
#include "game/core/zorv.h"
#include "game/input/drag_listener.h"
#include "game/input/input_control.h"
#include "game/input/pointer_down_listener.h"
#include "game/input/pointer_up_listener.h"
#include "game/input/tap_button.h"

namespace {

// Writes all three kinds of event into one list, so a test can compare their order as well as
// their values.
struct Recorder : Pointer_Down_Listener, Pointer_Up_Listener, Drag_Listener {
    std::vector<std::string> calls;
    void On_Pointer_Down(engine::Vec2 p) override { calls.push_back("down " + Text(p)); }
    void On_Pointer_Up(engine::Vec2 p) override { calls.push_back("up " + Text(p)); }
    void On_Drag(engine::Vec2 d) override { calls.push_back("drag " + Text(d)); }
    // The casts cut off fractions, so 540.9 would read as "540"; the tests use whole pixels to
    // keep this exact.
    static std::string Text(engine::Vec2 v) {
        return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y));
    }
};

// A canvas with the full-screen touch surface at the back and a tap button in front of its top-left
// corner; the router sits in the registry as the game scene would publish it.
struct Touch_Surface : ::testing::Test {
    engine::Engine engine;
    std::shared_ptr<engine::Memory_Content> content = std::make_shared<engine::Memory_Content>();
    engine::Headless_Host host{engine, 60};
    Recorder recorder;
    int taps = 0;

    void SetUp() override {
        engine.Set_Content(content);
        engine.Set_Screen_Size(1080, 1920);
        engine::Install_UI(engine);
        // Anchors at opposite corners with no extra size stretch a rectangle over its whole
        // parent. The canvas and the touch surface share this one definition.
        nlohmann::json full = {
            {"type", "Rect_Transform"}, {"Anchor_Min", {0, 0}}, {"Anchor_Max", {1, 1}}, {"Size_Delta", {0, 0}}};
        nlohmann::json scene = {{"objects",
                                 {{{"name", "Input"}, {"components", {{{"type", "Input_Control"}}}}},
                                  {{"name", "Canvas"},
                                   {"components", {{{"type", "Canvas"}, {"Screen_Match", "Constant"}}, full}},
                                   {"children",
                                    {{{"name", "Screen_Touch"},
                                      {"components", {full, {{"type", "Touchable"}}, {{"type", "Screen_Touch"}}}}},
                                     {{"name", "Tap"},
                                      {"components",
                                       {{{"type", "Rect_Transform"},
                                         {"Anchor_Min", {0, 1}},
                                         {"Anchor_Max", {0, 1}},
                                         {"Pivot", {0, 1}},
                                         {"Size_Delta", {200, 200}}},
                                        {{"type", "Image"}},
                                        {{"type", "Tap_Button"}}}}}}}}}}};
        // Both entries must be in the content before the manifest is loaded, because the manifest
        // maps the scene name "Touch" to the second file.
        content->Put("manifest.json", R"({"scenes": {"Touch": "touch.json"}})");
        content->Put("touch.json", scene.dump());
        std::string error;
        ASSERT_TRUE(engine.Load_Manifest(&error)) << error;
        engine::Scene* s = engine.Load_Scene("Touch", &error);
        ASSERT_NE(s, nullptr) << error;
        Zorv::Input_Control = s->Find("Input")->Get_Component<Input_Control>();
        // The router is handed the recorder's address, so the recorder has to stay in place as a
        // member of the fixture.
        Zorv::Input_Control->Add_Pointer_Down_Listener(&recorder);
        Zorv::Input_Control->Add_Pointer_Up_Listener(&recorder);
        Zorv::Input_Control->Add_Drag_Listener(&recorder);
        s->Find("Canvas/Tap")->Get_Component<Tap_Button>()->Button_Event.Add([this] { ++taps; });
        host.Run_Frames(1);
    }
    // The router belongs to this test's engine, so the global must not keep pointing at it once
    // the fixture is gone.
    void TearDown() override { Zorv::Input_Control = nullptr; }
};

TEST_F(Touch_Surface, Presses_Drags_And_Releases_Reach_The_Router_As_They_Are) {
    host.Press({540, 960});
    host.Run_Frames(1);
    host.Drag({30, -10});
    host.Run_Frames(1);
    host.Release({570, 950});
    host.Run_Frames(1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down 540,960", "drag 30,-10", "up 570,950"}));
    EXPECT_EQ(Zorv::Input_Control->Pointer_Position, engine::Vec2(570, 950));
    // The press at (540, 960) is outside the 200 by 200 button, so the button must stay silent.
    EXPECT_EQ(taps, 0);
}

TEST_F(Touch_Surface, A_Tap_Button_Fires_At_The_Press_Even_When_The_Finger_Slides_Off) {
    host.Press({100, 100});
    host.Run_Frames(1);
    EXPECT_EQ(taps, 1) << "at the press";
    // The press at (100, 100) is inside the button; adding 600 on both axes brings the finger to
    // (700, 700), well outside it.
    host.Drag({600, 600});
    host.Run_Frames(1);
    host.Release({700, 700});
    host.Run_Frames(1);
    EXPECT_EQ(taps, 1);
    // Searching backwards from position 0 matches only at the start of the text. Only "down"
    // entries are ruled out; a recorded drag or release would not fail the test.
    for (auto& call : recorder.calls)
        EXPECT_EQ(call.rfind("down", 0), std::string::npos) << "the button took the press";
}

}  // namespace
