#pragma once
// The shipped content with the heaviest level grown, for the benchmarks that measure growth.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace {

const std::string Heaviest_Level_File = "levels/scenes/level_20.json";

// The shipped content, with the heaviest level's scenery and crushables copied `copies` times over
// (each copy a little to the side of the last, so that all of them stay in view).
class Grown_Content : public engine::Content_Source {
public:
    explicit Grown_Content(int copies) : shipped_(engine::Default_Content_Dir()), copies_(copies) {}
    std::optional<std::string> Read(const std::string& path) const override {
        auto text = shipped_.Read(path);
        if (copies_ <= 1 || path != Heaviest_Level_File || !text) return text;
        nlohmann::json level = nlohmann::json::parse(*text);
        nlohmann::json& roots = level["objects"];
        // Each list with the objects of it that are copied; the roots last, since adding to them moves them.
        std::vector<std::pair<nlohmann::json*, nlohmann::json>> grow;
        nlohmann::json scenery = nlohmann::json::array();
        for (auto& root : roots) {
            // The scenery's rows are laid out as it loads: the whole set of rows is copied.
            if (root["name"] == "Scenery") scenery.push_back(root);
            if (root["name"] == "Level_Control")
                for (auto& child : root["children"])
                    if (child["name"] == "Crushables" && child["children"].is_array())
                        grow.emplace_back(&child["children"], child["children"]);
        }
        grow.emplace_back(&roots, scenery);
        for (auto& [list, originals] : grow)
            for (int copy = 1; copy < copies_; ++copy)
                for (nlohmann::json object : originals) {
                    nlohmann::json position = object.value("position", nlohmann::json::array({0, 0, 0}));
                    position[0] = position[0].get<float>() + 0.05f * copy * (copy % 2 ? 1 : -1);
                    object["position"] = position;
                    object["name"] = object.value("name", std::string("Copy")) + "_" + std::to_string(copy);
                    list->push_back(object);
                }
        return level.dump();
    }
    std::string Describe() const override { return shipped_.Describe(); }

private:
    engine::Directory_Content shipped_;
    int copies_;
};

int Count_Objects(const engine::Object& object) {
    int count = 1;
    for (int i = 0; i < object.Child_Count(); ++i) count += Count_Objects(*object.Child(i));
    return count;
}

int Count_Objects(engine::Engine& engine) {
    int count = 0;
    for (engine::Scene* scene : engine.Scenes())
        for (engine::Object* root : scene->Root_Objects()) count += Count_Objects(*root);
    return count;
}

}  // namespace
