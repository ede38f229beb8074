#pragma once
// What the game's scene fixtures build on: a fresh engine for each game, its content in memory, the
// headless host at 60 frames a second, ads on a script, remote values waiting for the script, and
// sounds, design events (and haptics, where asked) recorded in the order they come into one list.
// The game's own start is left to the test, unless the fixture lets the flow run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/host/headless_host.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"
#include "game/core/main_game_control.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"

struct Game_Fixture : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Headless_Host> host;
    std::shared_ptr<engine::Memory_Content> content;
    engine::Scripted_Ads* ads = nullptr;
    engine::Scripted_Remote_Config* remote = nullptr;
    std::vector<std::string> events;  // "sound:Menu_Click", "design:<id>", "haptic:success", ...
    bool flow_starts = false;         // the main game controller starts the flow on the first frame

    void SetUp() override {
        if (!flow_starts) Main_Game_Control::Start_Game_Override = [] {};
    }

    void TearDown() override {
        End_Game();
        Main_Game_Control::Start_Game_Override = {};
    }

    // Puts the manifest and the game scene ("game.json") into the content and loads the scene now: the
    // error, empty when it loaded.
    std::string Load_Game_Scene(const std::string& manifest, const nlohmann::json& scene) {
        content->Put("manifest.json", manifest);
        content->Put("game.json", scene.dump());
        std::string error;
        if (engine->Load_Manifest(&error)) engine->Load_Scene("Game", &error);
        return error;
    }

    Game_Control& Game() const { return *Zorv::Game_Control; }

    // The old game goes (its last queued destructions first), then a new engine with its services.
    void New_Game(bool record_haptics) {
        End_Game();
        events.clear();
        engine = std::make_unique<engine::Engine>();
        engine::Audio::Add_Play_Listener(
            [this](const engine::Sound_Play& play) { events.push_back("sound:" + play.Clip); });
        ads = &engine::Services::Install(std::make_unique<engine::Scripted_Ads>());
        remote = &engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
        remote->Set_Wait_For_Script(true);
        engine::Services::Analytics().Set_Observer([this](const engine::Analytics_Event& e) {
            if (e.Event_Kind == engine::Analytics_Event::Kind::Design) events.push_back("design:" + e.Id);
        });
        if (record_haptics)
            engine::Services::Haptics().Set_Observer([this](engine::Haptic_Type type) {
                events.push_back(std::string("haptic:") + engine::Haptic_Type_Name(type));
            });
        engine::Attach_Services(*engine);
        host = std::make_unique<engine::Headless_Host>(*engine, 60);
        content = std::make_shared<engine::Memory_Content>();
        engine->Set_Content(content);
    }

private:
    void End_Game() {
        if (host) host->Run_Frames(1);
        host.reset();
        engine.reset();
    }
};
