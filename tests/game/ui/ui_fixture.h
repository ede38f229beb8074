#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/headless_host.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/services.h"
#include "game/core/main_game_control.h"

// A game scene with the controllers the screens talk to and a canvas holding the objects a test
// gives, on the headless host at 60 frames a second. Services are recorded or scripted.
struct UI_Fixture {
    engine::Engine engine;
    std::shared_ptr<engine::Memory_Content> content = std::make_shared<engine::Memory_Content>();
    engine::Headless_Host host{engine, 60};
    engine::Scripted_Ads* ads = nullptr;
    engine::Recorded_Haptics* haptics = nullptr;
    engine::Recorded_Analytics* analytics = nullptr;

    // `canvas_children`: a JSON array of objects under the canvas; `controllers`: extra components
    // merged into the controllers' object, keyed by type (e.g. {"Game_Control": {"Coins": 10}}).
    explicit UI_Fixture(const nlohmann::json& canvas_children,
                        const nlohmann::json& controllers = nlohmann::json::object(),
                        const nlohmann::json& extra_roots = nlohmann::json::array()) {
        ads = &engine::Services::Install(std::make_unique<engine::Scripted_Ads>());
        haptics = &engine::Services::Install(std::make_unique<engine::Recorded_Haptics>());
        analytics = &engine::Services::Install(std::make_unique<engine::Recorded_Analytics>());
        engine::Attach_Services(engine);
        engine.Set_Content(content);
        Main_Game_Control::Start_Game_Override = [] {};

        nlohmann::json components = nlohmann::json::array();
        components.push_back({{"type", "Main_Game_Control"},
                              {"UI_Control", "Canvas"},
                              {"Game_Control", "Controllers"},
                              {"Audio_Control", "Audio"},
                              {"Monetization_Control", "Controllers"},
                              {"Analytics_Control", "Controllers"},
                              {"Remote_Config_Control", "Controllers"}});
        nlohmann::json ordered = {{"Game_Control", nlohmann::json::object()},
                                  {"Monetization_Control", nlohmann::json::object()},
                                  {"Analytics_Control", nlohmann::json::object()},
                                  {"Remote_Config_Control", nlohmann::json::object()}};
        for (auto& [type, fields] : controllers.items()) ordered[type] = fields;
        for (auto& [type, fields] : ordered.items()) {
            nlohmann::json c = fields;
            c["type"] = type;
            components.push_back(c);
        }
        nlohmann::json ui_control = {{"type", "UI_Control"}};
        if (controllers.contains("UI_Control")) ui_control.update(controllers["UI_Control"]);
        nlohmann::json roots = nlohmann::json::array();
        roots.push_back({{"name", "Controllers"}, {"components", components}});
        roots.push_back({{"name", "Audio"}, {"components", {{{"type", "Audio_Control"}}}}});
        roots.push_back({{"name", "Canvas"},
                         {"components", {{{"type", "Canvas"}}, {{"type", "Rect_Transform"}}, ui_control}},
                         {"children", canvas_children}});
        for (auto& r : extra_roots) roots.push_back(r);
        content->Put("manifest.json", R"({"scenes": {"Game": "game.json"}})");
        content->Put("game.json", nlohmann::json{{"objects", roots}}.dump());
        std::string error;
        engine.Load_Manifest(&error);
        scene = engine.Load_Scene("Game", &error);
        load_error = error;
    }
    ~UI_Fixture() { Main_Game_Control::Start_Game_Override = {}; }

    engine::Object* Find(const std::string& path) const { return scene ? scene->Find(path) : nullptr; }
    template <class T>
    T* Get(const std::string& path) const {
        auto* object = Find(path);
        return object ? object->Get_Component<T>() : nullptr;
    }
    void Run_Seconds(double seconds) {
        // The first frame runs at time 0, and the host's Run_Seconds stops on a frame that moves no time.
        if (engine.Clock().frame == 0) host.Run_Frames(1);
        host.Run_Seconds(seconds);
    }
    void Run_Frames(int frames) { host.Run_Frames(frames); }

    engine::Scene* scene = nullptr;
    std::string load_error;
};

// A full-screen UI object of the canvas.
inline nlohmann::json UI_Object(const std::string& name, nlohmann::json components = nlohmann::json::array(),
                                nlohmann::json children = nlohmann::json::array(), bool active = true) {
    // A braced list of one element is an array to g++ and the element itself to clang: take both.
    auto as_list = [](nlohmann::json& list) {
        if (list.is_object()) list = nlohmann::json::array({list});
        if (!list.is_array()) list = nlohmann::json::array();
    };
    as_list(components);
    as_list(children);
    components.insert(
        components.begin(),
        nlohmann::json{
            {"type", "Rect_Transform"}, {"Anchor_Min", {0, 0}}, {"Anchor_Max", {1, 1}}, {"Size_Delta", {0, 0}}});
    return {{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}
