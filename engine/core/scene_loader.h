#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/fields.h"

namespace engine {

class Engine;
class Object;
class Scene;

// Parses JSON without exceptions; on failure `error` says where ("line 3, column 7: ...").
std::optional<nlohmann::json> Parse_Json_With_Position(const std::string& text, std::string* error);

// Builds objects from a scene or prefab file. Every error is one line:
//   file: object path: Component.Field: what is wrong
// and on any error nothing built is kept.
//
// An object:  {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//              "components": [{"type": "Name", "enabled": bool, <fields>}], "children": [...]}
// A prefab instance adds "prefab": "Name"; its "components" override the fields of the prefab's
// components of the same type (or add new ones), its "children" are appended, and "overrides"
// maps a path below the instance to an object patch of the same form.
// References are object paths: from the scene's roots in a scene file ("Root/Child"), from the
// prefab's root in a prefab file ("" or "." for the root itself, "Child/Grandchild").
class Scene_Loader : public Load_Context {
public:
    Scene_Loader(Engine& engine, std::string file);

    // A scene's roots, built in pieces: Start_Scene reads and parses the file; each Build_Roots builds root
    // objects for about `milliseconds` (at least one; 0: all) and is true once all are built or one
    // failed; Finish_Scene resolves the references. Any false: Error() says why, no root is kept.
    bool Start_Scene(Scene& scene);
    bool Build_Roots(double milliseconds);
    bool Finish_Scene();
    float Roots_Built_Share() const;  // 0..1, between Start_Scene and Finish_Scene
    std::unique_ptr<Object> Load_Prefab(const nlohmann::json& prefab, const std::string& name, Scene* scene,
                                        Object* parent);
    const std::string& Error() const { return error_; }

    void Defer_Reference(const std::string& path, std::function<std::string(Object*)> assign) override;
    bool Prefab_Exists(const std::string& name) const override;

private:
    struct Deferred {
        std::string path;
        std::function<std::string(Object*)> assign;
        Object* base;  // null: from the scene's roots
        std::string where;
    };

    // Where an object being built sits ("Root/Child"): a chain of names, made into text only for an error
    // or a reference. A part is an object's name (read when the text is made: an override may rename
    // it) or a piece of an override's path; it follows its parent's text after a slash, when that text
    // is not empty or the part is `joined`.
    struct Path_Part {
        const Path_Part* parent = nullptr;
        const std::string* name = nullptr;
        std::string_view piece;
        bool joined = false;
        std::string Text() const;
    };

    std::unique_ptr<Object> Build(const nlohmann::json& json, const Path_Part& parent, Scene* scene, int depth);
    // An instance of a prefab; `instance` (null: none) is the object that names it, with what it changes.
    std::unique_ptr<Object> Build_Instance(const std::string& prefab_name, const nlohmann::json* instance,
                                           const Path_Part& parent, Scene* scene, int depth);
    bool Apply(Object& object, const nlohmann::json& json, const Path_Part& parent, bool is_instance, int depth);
    bool Apply_Components(Object& object, const nlohmann::json& list, const Path_Part& path, bool merge);
    bool Resolve();
    bool Fail(const std::string& where, const std::string& what);

    Engine& engine_;
    std::string file_;
    std::string error_;
    Scene* scene_ = nullptr;
    std::vector<Object*> base_stack_;  // prefab roots being built; references resolve from the top one
    struct Where {                     // the field being read; pointers into the loop that reads it
        const Path_Part* path = nullptr;
        const std::string* type = nullptr;
        const std::string* field = nullptr;
    } where_;
    std::vector<Deferred> deferred_;
    const Type_Info* last_type_ = nullptr;  // of the last component entry read
    nlohmann::json document_;               // the scene file while its roots are built
    size_t next_root_ = 0;
};

}  // namespace engine
