// content_names: every name the content uses resolves to something the game has.
//
//     content_names [CONTENT_DIR]      (default: the built content)
//
// Reads the manifests and every scene and prefab they list, without running them, and resolves: the
// manifest's files, prefab instances and prefab fields, layers, component types and their fields, the
// operations authored events call, sound names (the sound objects under the audio control) and their
// clips (sounds.json), sprite names, level scene names, and the items crushed props put on (pieces on
// the character that show whole). Each name that does not resolve is one line,
//     file: object path: Component.Field: what is wrong
// and the exit status is 1; 0 when every name resolves.
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/types.h"
#include "engine/ui/graphics.h"
#include "game/services/audio_control.h"
#include "game/shop/item_icons.h"

namespace {

using json = nlohmann::json;

enum class Kind { Sound, Clip, Sprite, Scene, Prefab, Worn_Item };

// Text fields that name something, by component type and field.
struct Name_Field {
    const char* type;
    const char* field;
    Kind kind;
};
const Name_Field Name_Fields[] = {
    {"Crush_Object", "Sound_FX", Kind::Sound},
    {"Finish_Block", "Sound_FX", Kind::Sound},
    {"Foot_Splash_Control", "Sound_FX", Kind::Sound},
    {"Sound_Source", "Clip", Kind::Clip},
    {"Image", "Sprite", Kind::Sprite},
    {"Shop_Item", "Image", Kind::Sprite},
    {"Category_Buttons_v02", "Active_BG", Kind::Sprite},
    {"Category_Buttons_v02", "Inactive_BG", Kind::Sprite},
    {"Level_List", "Levels", Kind::Scene},
    {"Shop_Screen_v01", "Item_Button_Prefab", Kind::Prefab},
    {"Shop_Screen_v02", "Item_Button_Prefabs", Kind::Prefab},
    {"Drop_Small_Items", "Drop_Object_List", Kind::Prefab},
    {"Crush_Object", "Wear_Item", Kind::Worn_Item},
};

// A member of an object, or an empty array or object when it has none (or is no object).
const json& List(const json& o, const char* key) {
    static const json none = json::array();
    if (!o.is_object()) return none;
    const auto it = o.find(key);
    return it != o.end() && it->is_array() ? *it : none;
}
const json& Map(const json& o, const char* key) {
    static const json none = json::object();
    if (!o.is_object()) return none;
    const auto it = o.find(key);
    return it != o.end() && it->is_object() ? *it : none;
}

struct Content_File {
    std::string path;  // relative to the content folder
    json document;
    bool scene = false;
};

struct Checker {
    std::string root;
    engine::Directory_Content content;
    std::vector<std::string> faults;
    std::set<std::string> layers, sounds, clips, scenes, prefabs;
    std::map<std::string, std::vector<std::vector<int>>> pieces;  // item name: the places of each piece
    std::vector<Content_File> files;
    std::string audio_where;  // "file: path" of the audio control
    int names = 0;

    explicit Checker(std::string dir) : root(std::move(dir)), content(root) {}

    void Fault(const std::string& file, const std::string& where, const std::string& what) {
        faults.push_back(file + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    std::optional<json> Read_Json(const std::string& path, const std::string& named_by, const std::string& key) {
        const auto text = content.Read(path);
        if (!text) {
            Fault(named_by, key, "no file \"" + path + "\"");
            return std::nullopt;
        }
        json document = json::parse(*text, nullptr, false);
        if (document.is_discarded()) {
            Fault(path, "", "not valid JSON");
            return std::nullopt;
        }
        return document;
    }

    void Read_Manifest(const std::string& path, const std::string& named_by) {
        const auto manifest = Read_Json(path, named_by, "include");
        if (!manifest || !manifest->is_object()) return;
        for (const auto& layer : List(*manifest, "layers"))
            if (layer.is_string()) layers.insert(layer.get<std::string>());
        for (const char* section : {"scenes", "prefabs"})
            for (const auto& [name, file] : Map(*manifest, section).items()) {
                (section[0] == 's' ? scenes : prefabs).insert(name);
                if (!file.is_string()) {
                    Fault(path, std::string(section) + "." + name, "expected a file name");
                    continue;
                }
                if (auto document = Read_Json(file.get<std::string>(), path, std::string(section) + "." + name))
                    files.push_back({file.get<std::string>(), std::move(*document), section[0] == 's'});
            }
        for (const auto& include : List(*manifest, "include"))
            if (include.is_string()) Read_Manifest(include.get<std::string>(), path);
    }

    // A file's root objects: a scene's "objects", or a prefab's one root.
    static std::vector<const json*> Roots(const Content_File& file) {
        std::vector<const json*> roots;
        if (file.scene) {
            for (const auto& o : List(file.document, "objects")) roots.push_back(&o);
        } else {
            roots.push_back(&file.document);
        }
        return roots;
    }

    static std::string Join(const std::string& path, const json& object) {
        const std::string name = object.is_object() ? object.value("name", std::string("?")) : "?";
        return path.empty() ? name : path + "/" + name;
    }

    // What the names resolve against: the sound objects below an audio control (active ones, as the
    // control finds them), the clips of sounds.json and the character's pieces.
    void Gather(const json& object, bool under_audio, const std::string& file, const std::string& parent) {
        if (!object.is_object() || !object.value("active", true)) return;
        bool audio = under_audio;
        const std::string path = Join(parent, object);
        for (const auto& c : List(object, "components"))
            if (c.value("type", "") == "Audio_Control") {
                audio = true;
                if (audio_where.empty()) audio_where = file + ": " + path;
            }
        for (const auto& c : List(object, "components"))
            if (audio && c.value("type", "") == "Sound_Source") sounds.insert(object.value("name", ""));
        for (const auto& child : List(object, "children")) Gather(child, audio, file, path);
    }
    void Gather_Pieces(const json& object) {
        if (!object.is_object()) return;
        for (const auto& c : List(object, "components"))
            if (c.value("type", "") == "Wear_Item") {
                std::vector<int> places;
                for (const auto& p : List(c, "Wear_Placements"))
                    places.push_back(p.is_number_integer() ? p.get<int>() : Placement(p));
                pieces[object.value("name", "")].push_back(places);
            }
        for (const auto& child : List(object, "children")) Gather_Pieces(child);
    }
    static int Placement(const json& name) {
        const char* names[] = {"Hair", "Upper_Wear", "Lower_Wear", "Shoes", "Tatoo", "Foot_FX"};
        for (int i = 0; i < 6; ++i)
            if (name == names[i]) return i;
        return -1;
    }

    void Check_Name(Kind kind, const std::string& name, const std::string& file, const std::string& where) {
        ++names;
        switch (kind) {
            case Kind::Sound:
                if (!sounds.count(name)) Fault(file, where, "no sound \"" + name + "\" under the audio control");
                break;
            case Kind::Clip:
                if (!clips.count(name)) Fault(file, where, "no sound \"" + name + "\" in sounds.json");
                break;
            case Kind::Sprite:
                if (!engine::Is_Sprite_Name(name)) Fault(file, where, "no sprite \"" + name + "\"");
                break;
            case Kind::Scene:
                if (!scenes.count(name)) Fault(file, where, "no scene \"" + name + "\" in the manifest");
                break;
            case Kind::Prefab:
                if (!name.empty() && !prefabs.count(name))
                    Fault(file, where, "no prefab \"" + name + "\" in the manifest");
                break;
            case Kind::Worn_Item: {
                if (name.empty()) break;
                auto found = pieces.find(name);
                if (found == pieces.end()) {
                    Fault(file, where, "no piece \"" + name + "\" on the character");
                    break;
                }
                // Worn for a level, each piece hides every piece of its places first: two pieces sharing one
                // would leave only the last.
                std::set<int> taken;
                for (const auto& places : found->second)
                    for (int place : places)
                        if (!taken.insert(place).second)
                            Fault(file, where,
                                  "the pieces of \"" + name + "\" share a place; worn for a level only the last shows");
                break;
            }
        }
    }

    void Check_Value(Kind kind, const json& value, const std::string& file, const std::string& where) {
        if (value.is_string()) {
            Check_Name(kind, value.get<std::string>(), file, where);
        } else if (value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i)
                Check_Value(kind, value[i], file, where + "[" + std::to_string(i) + "]");
        }
    }

    // `merged`: the entry changes a prefab's component, so only what it authors is its own.
    void Check_Component(const json& c, const std::string& file, const std::string& path, bool merged) {
        const std::string type_name = c.value("type", "");
        const engine::Type_Info* type = engine::Find_Type(type_name);
        if (!type) {
            Fault(file, path, "unknown component type \"" + type_name + "\"");
            return;
        }
        for (const auto& [field, value] : c.items()) {
            if (field == "type" || field == "enabled") continue;
            if (!type->Find_Field(field)) Fault(file, path, type_name + "." + field + ": no such field");
            // An authored event: each call names a component type and one of its operations.
            if (value.is_array())
                for (const auto& call : value)
                    if (call.is_object() && call.contains("call") && call["call"].is_string()) {
                        const std::string text = call["call"].get<std::string>();
                        const auto dot = text.find('.');
                        const engine::Type_Info* target = engine::Find_Type(text.substr(0, dot));
                        ++names;
                        if (dot == std::string::npos || !target || !target->Find_Method(text.substr(dot + 1)))
                            Fault(file, path, type_name + "." + field + ": no operation \"" + text + "\"");
                    }
        }
        std::unique_ptr<engine::Component> defaults;  // what a field not authored holds
        for (const Name_Field& n : Name_Fields) {
            if (type_name != n.type) continue;
            const std::string where = path + ": " + n.type + "." + n.field;
            if (c.contains(n.field)) {
                Check_Value(n.kind, c[n.field], file, where);
            } else if (!merged && type->create) {
                if (!defaults) defaults = type->create();
                if (const engine::Field_Info* f = type->Find_Field(n.field))
                    Check_Value(n.kind, f->write(defaults.get()), file, where + " (its default)");
            }
        }
    }

    void Check_Object(const json& object, const std::string& file, const std::string& parent, bool merged) {
        if (!object.is_object()) return;
        const std::string path = Join(parent, object);
        const bool instance = object.contains("prefab");
        if (instance) {
            ++names;
            const json& prefab = object["prefab"];
            if (!prefab.is_string() || !prefabs.count(prefab.get<std::string>()))
                Fault(file, path, "no prefab " + prefab.dump() + " in the manifest");
        }
        if (object.contains("layer")) {
            ++names;
            const json& layer = object["layer"];
            if (layer.is_string() && !layers.count(layer.get<std::string>()))
                Fault(file, path, "no layer \"" + layer.get<std::string>() + "\" in the manifest");
        }
        for (const auto& c : List(object, "components"))
            if (c.is_object()) Check_Component(c, file, path, merged || instance);
        for (const auto& child : List(object, "children")) Check_Object(child, file, path, false);
        for (const auto& [below, patch] : Map(object, "overrides").items())
            Check_Object(patch, file, path + "/" + below, true);
    }

    int Run() {
        engine::Engine engine;  // what the component types are made in
        Read_Manifest("manifest.json", "manifest.json");
        if (!Register_Item_Icons(content, faults))  // before the "Item_" names are checked
            Fault(Item_Icons_File, "", "missing (content/shop/make_shop_lists.py writes it)");
        if (const auto bank = Read_Json("sounds.json", "", "sounds.json"))
            for (const auto& [name, description] : Map(*bank, "sounds").items()) clips.insert(name);
        for (const auto& file : files)
            for (const json* root : Roots(file)) {
                Gather(*root, false, file.path, "");
                Gather_Pieces(*root);
            }
        // The sounds the audio control's own operations play.
        const auto colon = audio_where.find(": ");
        if (colon == std::string::npos) Fault("manifest.json", "", "no scene or prefab holds an Audio_Control");
        for (const std::string& sound : Audio_Control::Operation_Sound_Names())
            if (colon != std::string::npos)
                Check_Name(Kind::Sound, sound, audio_where.substr(0, colon), audio_where.substr(colon + 2));
        for (const auto& file : files)
            for (const json* root : Roots(file)) Check_Object(*root, file.path, "", false);
        for (const auto& fault : faults) std::printf("%s\n", fault.c_str());
        std::printf("content_names: %d names in %zu files under %s: %zu do not resolve\n", names, files.size(),
                    root.c_str(), faults.size());
        return faults.empty() ? 0 : 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: content_names [CONTENT_DIR]\n");
        return 2;
    }
    return Checker(argc == 2 ? argv[1] : engine::Default_Content_Dir()).Run();
}
