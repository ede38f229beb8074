#pragma once
// What the game's fixtures build on: a fresh engine for each game, its content in memory, the headless
// host, ads on a script, remote values on a script (waiting for it, unless told otherwise), recorded
// haptics and analytics, and sounds, design events (and haptics, where asked) in the order they come
// into one list, with the log lines beside them. The game's own start is left to the test, unless the
// fixture lets the flow run. A warning the test did not expect fails it: a test that expects one says
// so, with Expect_Warning or by asking Logged for it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/headless_host.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"

// A Game_Control object for a game that plays no level of its own: it holds the two level lists the
// game expects (the remote value's default picks the second), empty.
inline nlohmann::json Game_Control_Object(const std::string& name, nlohmann::json fields = nlohmann::json::object()) {
    fields["type"] = "Game_Control";
    if (!fields.contains("Level_Lists")) fields["Level_Lists"] = {name + "/Levels_0", name + "/Levels_1"};
    nlohmann::json lists = nlohmann::json::array();
    for (const char* list : {"Levels_0", "Levels_1"})
        lists.push_back({{"name", list}, {"components", {{{"type", "Level_List"}}}}});
    return {{"name", name}, {"components", {fields}}, {"children", lists}};
}

// The main game controller's object, "Main", its registry filled as `links` say (a controller's name: the path of
// the object that holds it).
inline nlohmann::json Main_Object(nlohmann::json links) {
    links["type"] = "Main_Game_Control";
    return {{"name", "Main"}, {"components", nlohmann::json::array({links})}};
}

// The outside services' three controllers (remote values, ads, analytics) on one object, "Services", and
// the registry's links to them added to `links` (for Main_Object).
inline nlohmann::json Services_Object() {
    return {
        {"name", "Services"},
        {"components",
         {{{"type", "Remote_Config_Control"}}, {{"type", "Monetization_Control"}}, {{"type", "Analytics_Control"}}}}};
}
inline nlohmann::json With_Services(nlohmann::json links) {
    for (const char* controller : {"Remote_Config_Control", "Monetization_Control", "Analytics_Control"})
        links[controller] = "Services";
    return links;
}

struct Game_World {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Headless_Host> host;
    std::shared_ptr<engine::Memory_Content> content;
    engine::Scripted_Ads* ads = nullptr;
    engine::Scripted_Remote_Config* remote = nullptr;
    engine::Recorded_Haptics* haptics = nullptr;
    engine::Recorded_Analytics* analytics = nullptr;
    std::vector<std::string> events;  // "sound:Menu_Click", "design:<id>", "haptic:success", ...
    std::vector<std::pair<engine::Log_Level, std::string>> logs;
    engine::Scene* scene = nullptr;  // the game scene, once loaded
    // Read by New_Game.
    bool flow_starts = false;  // the main game controller starts the flow on the first frame
    bool remote_waits = true;  // remote values come only when the test completes the fetch
    double frames_per_second = 60;

    Game_World() {
        log_sink_ = engine::Add_Log_Sink(
            [this](engine::Log_Level level, const std::string& text) { logs.emplace_back(level, text); });
    }
    Game_World(const Game_World&) = delete;
    Game_World& operator=(const Game_World&) = delete;
    // No last frame here: what a derived fixture listens with has gone already.
    ~Game_World() {
        Drop_Game();
        engine::Remove_Log_Sink(log_sink_);
        Check_Warnings();
    }

    // The old game goes (its last queued destructions first), then a new engine with its services.
    void New_Game(bool record_haptics) {
        End_Game();
        Check_Warnings();
        events.clear();
        logs.clear();
        scene = nullptr;
        if (!flow_starts) Main_Game_Control::Start_Game_Override = [] {};
        engine = std::make_unique<engine::Engine>();
        engine::Audio::Add_Play_Listener(
            [this](const engine::Sound_Play& play) { events.push_back("sound:" + play.Clip); });
        ads = &engine::Services::Install(std::make_unique<engine::Scripted_Ads>());
        remote = &engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
        remote->Set_Wait_For_Script(remote_waits);
        haptics = &engine::Services::Install(std::make_unique<engine::Recorded_Haptics>());
        analytics = &engine::Services::Install(std::make_unique<engine::Recorded_Analytics>());
        analytics->Set_Observer([this](const engine::Analytics_Event& e) {
            if (e.Event_Kind == engine::Analytics_Event::Kind::Design) events.push_back("design:" + e.Id);
        });
        if (record_haptics)
            haptics->Set_Observer([this](engine::Haptic_Type type) {
                events.push_back(std::string("haptic:") + engine::Haptic_Type_Name(type));
            });
        engine::Attach_Services(*engine);
        host = std::make_unique<engine::Headless_Host>(*engine, frames_per_second);
        content = std::make_shared<engine::Memory_Content>();
        content->Put("sounds.json", R"({"sounds": {}})");  // every sound plays silence
        engine->Set_Content(content);
    }

    // Puts the manifest and the game scene ("game.json") into the content and loads the scene now: the
    // error, empty when it loaded.
    std::string Load_Game_Scene(const std::string& manifest, const nlohmann::json& game_scene) {
        content->Put("manifest.json", manifest);
        content->Put("game.json", game_scene.dump());
        std::string error;
        if (engine->Load_Manifest(&error)) scene = engine->Load_Scene("Game", &error);
        return error;
    }

    Game_Control& Game() const { return *Zorv::Game_Control; }

    // Asking for a warning expects it.
    bool Logged(engine::Log_Level level, const std::string& text) const {
        if (level == engine::Log_Level::Warning) expected_warnings_.insert(text);
        for (const auto& [l, t] : logs)
            if (l == level && t == text) return true;
        return false;
    }
    void Expect_Warning(const std::string& text) { expected_warnings_.insert(text); }

    // Its last queued destructions run first.
    void End_Game() {
        if (host) host->Run_Frames(1);
        Drop_Game();
    }

private:
    void Check_Warnings() {
        for (const auto& [level, text] : logs)
            if (level == engine::Log_Level::Warning && !expected_warnings_.count(text))
                ADD_FAILURE() << "a warning the test did not expect: " << text;
        logs.clear();
    }
    void Drop_Game() {
        host.reset();
        engine.reset();
        Main_Game_Control::Start_Game_Override = {};
    }
    int log_sink_ = 0;
    mutable std::set<std::string> expected_warnings_;
};

// The same for a test of its own: the game ends with the test.
struct Game_Fixture : ::testing::Test, Game_World {
    void TearDown() override { End_Game(); }
};
