#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "tests/game/game_fixture.h"

// A game scene with the controllers the screens talk to and a canvas holding the objects a test
// gives. Remote values come at once.
struct UI_Fixture : Game_World {
    // `canvas_children`: a JSON array of objects under the canvas; `controllers`: extra components
    // merged into the controllers' object, keyed by type (e.g. {"Game_Control": {"Coins": 10}}).
    explicit UI_Fixture(const nlohmann::json& canvas_children,
                        const nlohmann::json& controllers = nlohmann::json::object(),
                        const nlohmann::json& extra_roots = nlohmann::json::array()) {
        remote_waits = false;
        New_Game(false);

        nlohmann::json components = nlohmann::json::array();
        components.push_back({{"type", "Main_Game_Control"},
                              {"UI_Control", "Canvas"},
                              {"Game_Control", "Controllers"},
                              {"Audio_Control", "Audio"},
                              {"Monetization_Control", "Controllers"},
                              {"Analytics_Control", "Controllers"},
                              {"Remote_Config_Control", "Controllers"}});
        // Two level lists, empty unless a test names its own: the game expects two.
        nlohmann::json ordered = {{"Game_Control", {{"Level_Lists", {"Level_List_0", "Level_List_1"}}}},
                                  {"Monetization_Control", nlohmann::json::object()},
                                  {"Analytics_Control", nlohmann::json::object()},
                                  {"Remote_Config_Control", nlohmann::json::object()}};
        for (auto& [type, fields] : controllers.items()) ordered[type].update(fields);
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
        for (const char* list : {"Level_List_0", "Level_List_1"})
            roots.push_back({{"name", list}, {"components", {{{"type", "Level_List"}}}}});
        roots.push_back({{"name", "Canvas"},
                         {"components", {{{"type", "Canvas"}}, {{"type", "Rect_Transform"}}, ui_control}},
                         {"children", canvas_children}});
        for (auto& r : extra_roots) roots.push_back(r);
        load_error = Load_Game_Scene(R"({"layers": ["Default", "Crush_Object"], "scenes": {"Game": "game.json"}})",
                                     {{"objects", roots}});
    }

    engine::Object* Find(const std::string& path) const { return scene ? scene->Find(path) : nullptr; }
    template <class T>
    T* Get(const std::string& path) const {
        auto* object = Find(path);
        return object ? object->Get_Component<T>() : nullptr;
    }
    void Run_Seconds(double seconds) {
        // The first frame runs at time 0, and the host's Run_Seconds stops on a frame that moves no time.
        if (engine->Clock().frame == 0) host->Run_Frames(1);
        host->Run_Seconds(seconds);
    }
    void Run_Frames(int frames) { host->Run_Frames(frames); }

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
