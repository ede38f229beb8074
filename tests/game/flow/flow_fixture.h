/*
 * Builds a game out of JSON made in code and runs its flow from loading to a level in play. SetUp
 * prepares the engine, the services and the recorders of log lines and scene events. A test may
 * then change the level lists and the other authored fields, and Start turns them into content and
 * loads the game scene. Changes to those fields after Start have no effect on the scene already
 * loaded. From there the test steps the host, usually through Run_Until, and compares what was
 * recorded.
 */
#pragma once
// A small game scene held in memory: the main game controller, input router, remote configuration,
// game control with three level lists, the seven sections, the flow's screens and the ad controller,
// plus simple level scenes (a root "Level_Control" with a player), on the headless host with
// scripted services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "tests/game/game_fixture.h"

struct Flow_Fixture : Game_Fixture {
    // One scene event as the engine reported it, stamped with the engine's clock, so tests can
    // check both the order and the timing of loads and unloads.
    struct Scene_Event {
        std::string op, name;
        double time;
    };

    // Not owned: the services hold the store, and this pointer lets a test look into it.
    engine::Memory_Prefs_Store* prefs = nullptr;
    // Lines at warning level go to `warnings`, and lines of any other level to `infos`.
    std::vector<std::string> infos, warnings;
    std::vector<Scene_Event> scene_events;
    int log_sink = 0;

    // Authored before Start: the lists (position 1 is used until the remote value is known) and any
    // extra Game_Control fields.
    std::vector<std::vector<std::string>> lists = {
        {"Level_0_A", "Level_0_B"}, {"Level_1_A", "Level_1_B", "Level_1_C"}, {"Level_2_A", "Broken_Level"}};
    // Merged over the generated Game_Control entry by key, so a test can add a field or replace
    // one, Level_Lists included.
    nlohmann::json game_control_fields = nlohmann::json::object();
    bool with_joystick = false;

    // The order matters: flow_starts is set before the base set-up and New_Game run, and the
    // engine from New_Game must exist before the UI, the tweens and the event listener are added
    // to it. The fixed seed makes random choices repeat from run to run.
    void SetUp() override {
        flow_starts = true;
        Game_Fixture::SetUp();
        engine::Random_Seed(1);
        New_Game(false);
        prefs = &engine::Services::Install(std::make_unique<engine::Memory_Prefs_Store>());
        ads->Set_Mode(engine::Scripted_Ads::Mode::Always_Success);
        engine::Install_UI(*engine);
        engine::Install_Tweens(*engine);
        // The sink captures this fixture, so it must be removed before the fixture goes; TearDown
        // does so with the number kept here.
        log_sink = engine::Add_Log_Sink([this](engine::Log_Level level, const std::string& text) {
            (level == engine::Log_Level::Warning ? warnings : infos).push_back(text);
        });
        engine->Add_Scene_Event_Listener([this](const std::string& op, const std::string& name) {
            scene_events.push_back({op, name, engine->Clock().time});
        });
    }

    // The sink goes first, so lines logged while the base class tears down are not added to this
    // fixture's lists.
    void TearDown() override {
        engine::Remove_Log_Sink(log_sink);
        Game_Fixture::TearDown();
    }

    // One level scene shared by the playable levels. In these brace lists, a list made only of
    // pairs that begin with a string becomes a JSON object, and other lists become arrays. An
    // extra or missing pair of braces therefore changes the shape of the scene. References between
    // objects are written as paths from the root, such as "Level_Control/Player".
    static nlohmann::json Level_Scene() {
        return {{"objects",
                 {{{"name", "Level_Control"},
                   {"components", {{{"type", "Level_Control"}, {"Player_Control", "Level_Control/Player"}}}},
                   {"children",
                    {{{"name", "Player"}, {"components", {{{"type", "Player_Control"}}}}},
                     {{"name", "Crate"}, {"components", {{{"type", "Crush_Object"}}}}}}}}}}};
    }

    nlohmann::json Game_Scene() const {
        using nlohmann::json;
        // Made as an array from the start, so that with no lists the scene holds an empty array
        // and not null.
        json list_objects = json::array();
        json list_refs = json::array();
        for (size_t i = 0; i < lists.size(); ++i) {
            const std::string name = "List_" + std::to_string(i);
            // Each list becomes an object under "Lists" and is referred to by its path: the first
            // one is "Lists/List_0" and holds Level_0_A and Level_0_B by default.
            list_objects.push_back({{"name", name}, {"components", {{{"type", "Level_List"}, {"Levels", lists[i]}}}}});
            list_refs.push_back("Lists/" + name);
        }
        json game = {{"type", "Game_Control"}, {"Level_Lists", list_refs}};
        // Runs after the generated keys are set, so a test's value wins over a generated one with
        // the same key.
        for (auto it = game_control_fields.begin(); it != game_control_fields.end(); ++it) game[it.key()] = it.value();
        json shop = {{"type", "Shop_Control"}};
        json unlocks = {{"type", "Achievement_Control"}};
        // Three empty shop catalogues and three empty unlock schedules, so every remote list key has lists.
        json catalogues = json::array();
        shop["Shop_Lists"] = json::array();
        unlocks["Achievement_Lists"] = json::array();
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            catalogues.push_back({{"name", "Shop_List_" + n}});
            catalogues.push_back({{"name", "Unlock_List_" + n}, {"components", {{{"type", "Achievement_List"}}}}});
            shop["Shop_Lists"].push_back("Catalogues/Shop_List_" + n);
            unlocks["Achievement_Lists"].push_back("Catalogues/Unlock_List_" + n);
        }
        // The outer braces make this an array holding one object, so the joystick can be appended
        // as a second component.
        json input_components = {{{"type", "Input_Control"}}};
        if (with_joystick) input_components.push_back({{"type", "Joystick_Control"}});
        const char* sections[] = {"Loader_Section",
                                  "Home_Section",
                                  "Game_Section",
                                  "Revive_Game_Section",
                                  "Level_Complete_Section",
                                  "Level_Failed_Section",
                                  "Achievement_Unlock_Section"};
        json section_objects = json::array();
        json section_control = {{"type", "Section_Control"}};
        // One string serves as the object's name, its component type and the field of
        // Section_Control that refers to it. "Home_Section", for instance, is found at
        // "Sections/Home_Section". A section renamed in the game has to be renamed here in the
        // same way.
        for (const char* s : sections) {
            section_objects.push_back({{"name", s}, {"components", {{{"type", s}}}}});
            section_control[s] = std::string("Sections/") + s;
        }
        // These screens start inactive. The loading screen and the message popup are written out
        // below without that flag.
        auto screen = [](const char* name, const char* type) {
            return json{{"name", name}, {"active", false}, {"components", {{{"type", type}}}}};
        };
        json ui = {{"name", "UI"},
                   {"components",
                    {{{"type", "UI_Control"},
                      {"Loading_Screen", "UI/Loading_Screen"},
                      {"Game_Screen", "UI/Game_Screen"},
                      {"Level_Completed_Screen", "UI/Level_Completed_Screen"},
                      {"Level_Failed_Screen", "UI/Level_Failed_Screen"},
                      {"Shop_Screen_v02", "UI/Shop_Screen_v02"},
                      {"Message_Popup_Control", "UI/Message_Popup"},
                      {"Not_Enough_Coins_Popup_Control", "UI/Not_Enough_Coins_Popup"}}}},
                   {"children",
                    {{{"name", "Loading_Screen"}, {"components", {{{"type", "Image"}}, {{"type", "Loading_Screen"}}}}},
                     screen("Game_Screen", "Game_Screen"),
                     screen("Level_Completed_Screen", "Level_Completed_Screen"),
                     screen("Level_Failed_Screen", "Level_Failed_Screen"),
                     screen("Shop_Screen_v02", "Shop_Screen_v02"),
                     {{"name", "Message_Popup"}, {"components", {{{"type", "Message_Popup"}}}}},
                     screen("Not_Enough_Coins_Popup", "Not_Enough_Coins_Popup")}}};
        // Each value is the name of a root object in the list that follows, so renaming one means
        // changing both places.
        return {{"objects",
                 {Main_Object({{"UI_Control", "UI"},
                               {"Input_Control", "Input"},
                               {"Section_Control", "Sections"},
                               {"Game_Control", "Game"},
                               {"Remote_Config_Control", "Remote"},
                               {"Monetization_Control", "Ads"},
                               {"Shop_Control", "Shop"},
                               {"Achievement_Control", "Unlocks"}}),
                  {{"name", "Input"}, {"components", input_components}},
                  {{"name", "Remote"}, {"components", {{{"type", "Remote_Config_Control"}}}}},
                  {{"name", "Game"}, {"components", {game}}},
                  {{"name", "Lists"}, {"children", list_objects}},
                  {{"name", "Sections"}, {"components", {section_control}}, {"children", section_objects}},
                  {{"name", "Ads"}, {"components", {{{"type", "Monetization_Control"}}}}},
                  {{"name", "Shop"}, {"components", {shop}}},
                  {{"name", "Unlocks"}, {"components", {unlocks}}},
                  {{"name", "Catalogues"}, {"children", catalogues}},
                  ui}}};
    }

    // Builds the content and loads the game scene; the flow starts on the first frame.
    void Start() {
        // Four kinds of unplayable level: one without a level controller, one whose level controller names
        // no player controller, one whose file is no scene, and one that the manifest does not name.
        nlohmann::json scenes = {{"Game", "game.json"},
                                 {"Broken_Level", "broken.json"},
                                 {"No_Player_Level", "no_player.json"},
                                 {"Corrupt_Level", "corrupt.json"}};
        // Names already in the manifest keep their own file, so Broken_Level stays broken, and the
        // remaining ones share level.json. A test can thus invent level names freely in `lists`.
        // Missing_Level is left out on purpose and stays unknown to the manifest.
        for (auto& list : lists)
            for (auto& name : list)
                if (!scenes.contains(name) && name != "Missing_Level") scenes[name] = "level.json";
        content->Put("manifest.json",
                     nlohmann::json{{"layers", {"Default", "Crush_Object"}}, {"scenes", scenes}}.dump());
        content->Put("game.json", Game_Scene().dump());
        content->Put("level.json", Level_Scene().dump());
        content->Put("broken.json", R"({"objects": [{"name": "Not_The_Level_Control"}]})");
        content->Put("no_player.json",
                     R"({"objects": [{"name": "Level_Control", "components": [{"type": "Level_Control",
                         "Player_Control": null}], "children": [{"name": "Player", "components":
                         [{"type": "Player_Control"}]}]}]})");
        // The text breaks off in the middle of an entry, so it can't be parsed as JSON.
        content->Put("corrupt.json", R"({"objects": [{"name": )");
        std::string error;
        // A failed assertion here leaves only Start, not the test that called it. A caller that
        // must stop as well has to check for a fatal failure itself.
        ASSERT_TRUE(engine->Load_Manifest(&error)) << error;
        ASSERT_NE(engine->Load_Scene("Game", &error), nullptr) << error;
    }

    // Compares whole lines, not parts of them, and looks only at lines that were not warnings.
    bool Logged(const std::string& text) const {
        for (auto& line : infos)
            if (line == text) return true;
        return false;
    }
    // Asking for a warning expects it.
    bool Warned(const std::string& text) {
        // Registered even when the warning has not come, so asking for an absent one still lets it
        // pass if it is logged later.
        Expect_Warning(text);
        for (auto& line : warnings)
            if (line == text) return true;
        return false;
    }
    // Counts exact matches, for checks that a line was logged once, or not at all.
    int Count_Info(const std::string& text) const {
        int n = 0;
        for (auto& line : infos) n += line == text;
        return n;
    }

    // Runs frames until the condition holds; fails the test after `timeout` game seconds.
    template <class F>
    void Run_Until(F condition, double timeout = 10) {
        // On a timeout this returns from the helper alone, and the test body goes on with its next
        // statement.
        ASSERT_TRUE(host->Run_Until(condition, timeout)) << "timed out";
    }

    // Start-up to a level in play: 2.0 s loading, 0.1 s, the fade wait, the load.
    void Start_And_Play();
};

#include "game/levels/game_control.h"

// Defined after the class because the lambda reads Playing, for which the full type from
// game_control.h is included just above. It is inline so that several test sources can include
// this header.
inline void Flow_Fixture::Start_And_Play() {
    Start();
    // The null check covers frames in which the controller is not registered yet. The default
    // limit of 10 game seconds applies.
    Run_Until([] { return Zorv::Game_Control && Zorv::Game_Control->Playing; });
}
