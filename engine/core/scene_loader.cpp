/*
 * Turns scene and prefab JSON into object trees, collecting references to be connected once the
 * objects exist. A scene goes through Start_Scene, then Build_Roots until it returns true, then
 * Finish_Scene; a prefab takes one call to Load_Prefab. Both routes go down through Apply, which
 * recurses into children and overrides, while fields that name other objects call back into
 * Defer_Reference. Resolve then looks up the collected paths. The first build failure is kept in
 * error_, and a false or null result travels up through Apply and Build, dropping the unfinished
 * objects.
 */
#include "engine/core/scene_loader.h"

#include <chrono>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/json_reader.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
// The checks use >, so depth 64 is still built and 65 fails. Without the limit a prefab that
// contains itself would recurse until the stack ran out.
constexpr int Max_Depth = 64;

// Records where the parser stopped, without exceptions.
struct Error_Sax : nlohmann::json_sax<nlohmann::json> {
    std::string message;
    // The value callbacks return true to keep the parser going; parse_error returns false to stop
    // it.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception&) override {
        message = "not valid JSON near byte " + std::to_string(position) + " (at \"" + last_token + "\")";
        return false;
    }
};

}  // namespace

// Read_Plain_Json gets the first try, and a text it does not take goes to the full parser. With
// exceptions off, that parser yields a discarded value on bad input but no position, so the text
// is read again with Error_Sax, a cost paid on failure alone. error may be null.
std::optional<nlohmann::json> Parse_Json_With_Position(const std::string& text, std::string* error) {
    if (auto plain = Read_Plain_Json(text)) return plain;
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded()) return parsed;
    Error_Sax sax;
    nlohmann::json::sax_parse(text, &sax);
    if (error) *error = sax.message.empty() ? "not valid JSON" : sax.message;
    return std::nullopt;
}

Scene_Loader::Scene_Loader(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

// Recurses to the outermost part and joins names on the way back. A root named Car under an empty
// part reads "Car", and its child Wheel reads "Car/Wheel". A joined part gets its slash even after
// an empty text.
std::string Scene_Loader::Path_Part::Text() const {
    const std::string_view own = name ? std::string_view(*name) : piece;
    if (!parent) return std::string(own);
    std::string text = parent->Text();
    if (!text.empty() || joined) text += '/';
    return text.append(own);
}

// Keeps the first error, the one nearest the cause, so callers further up may call it again with a
// vaguer text. It returns false so that a caller can report and fail in one statement.
bool Scene_Loader::Fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": " + (where.empty() ? "" : where + ": ") + what;
    return false;
}

bool Scene_Loader::Prefab_Exists(const std::string& name) const { return engine_.Has_Prefab(name); }

// The object named by path may not be built yet, so the path is stored with the function that will
// take the target. The prefab root on top of base_stack_ is recorded now, because the stack has
// unwound by the time Resolve runs.
void Scene_Loader::Defer_Reference(const std::string& path, std::function<std::string(Object*)> assign) {
    // Where the reference was read from, for the error should it not resolve.
    const std::string where =
        where_.path ? where_.path->Text() + ": " + *where_.type + "." + *where_.field : std::string();
    deferred_.push_back({path, std::move(assign), base_stack_.empty() ? nullptr : base_stack_.back(), where});
}

// Must succeed before Build_Roots, which uses scene_ and document_ without checking them. The
// scene is held by pointer and has to outlive the load.
bool Scene_Loader::Start_Scene(Scene& scene) {
    scene_ = &scene;
    auto text = engine_.Content().Read(file_);
    if (!text) return Fail("", "cannot be read from " + engine_.Content().Describe());
    std::string parse_error;
    auto json = Parse_Json_With_Position(*text, &parse_error);
    if (!json) return Fail("", parse_error);
    // Build_Roots and Roots_Built_Share index "objects" directly, so its presence and kind are
    // settled here.
    if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array())
        return Fail("", "expected {\"objects\": [...]}");
    document_ = std::move(*json);
    next_root_ = 0;
    return true;
}

// The clock is read after a root is finished, so a call can overrun its budget by up to one root.
// With a budget of 5 and roots taking 3 each, it builds two and returns after 6. next_root_
// carries the position over to the next call.
bool Scene_Loader::Build_Roots(double milliseconds) {
    const auto& objects = document_["objects"];
    const auto start = std::chrono::steady_clock::now();
    while (next_root_ < objects.size() && error_.empty()) {
        auto root = Build(objects[next_root_++], Path_Part{}, scene_, 0);
        if (!root) {
            Fail("", "a root object could not be built");  // keeps the error Build gave, if any
            break;
        }
        scene_->roots_.push_back(std::move(root));
        if (milliseconds > 0 &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= milliseconds)
            break;
    }
    // A failure also discards the roots of earlier calls. The true returned below ends the
    // caller's loop, and Finish_Scene then reports the failure.
    if (!error_.empty()) scene_->roots_.clear();
    return !error_.empty() || next_root_ >= objects.size();
}

// Three roots taken out of four give 0.75. An empty list, or a document already released by
// Finish_Scene, gives 1 without dividing by zero.
float Scene_Loader::Roots_Built_Share() const {
    const auto* objects = document_.is_object() ? &document_["objects"] : nullptr;
    return objects && !objects->empty() ? static_cast<float>(next_root_) / objects->size() : 1.0f;
}

bool Scene_Loader::Finish_Scene() {
    // The parsed file can go now: deferred_ holds its own copies of the paths and error texts.
    document_ = nullptr;
    if (error_.empty() && Resolve()) return true;
    scene_->roots_.clear();
    return false;
}

// Builds the prefab's root with no instance patch, with error paths starting at the parent's path.
// The returned root points to its parent but is not yet in the parent's children_.
std::unique_ptr<Object> Scene_Loader::Load_Prefab(const nlohmann::json& prefab, const std::string& name, Scene* scene,
                                                  Object* parent) {
    scene_ = scene;
    const std::string parent_path = parent ? parent->Path() : "";
    auto root = Build_Instance(name, nullptr, Path_Part{nullptr, &parent_path}, scene, 0);
    if (!root) return nullptr;
    root->parent_ = parent;  // so that paths in errors and references read right while resolving
    if (!Resolve()) return nullptr;
    return root;
}

// An entry with "prefab" goes to Build_Instance, which applies the entry's other keys as a patch;
// any other entry starts from a blank object. Null means that Fail has been called.
std::unique_ptr<Object> Scene_Loader::Build(const nlohmann::json& json, const Path_Part& parent_path, Scene* scene,
                                            int depth) {
    if (depth > Max_Depth) {
        Fail(parent_path.Text(),
             "objects nested more than " + std::to_string(Max_Depth) + " deep (a prefab that contains itself?)");
        return nullptr;
    }
    if (!json.is_object()) {
        Fail(parent_path.Text(), "expected an object");
        return nullptr;
    }
    const auto prefab = json.find("prefab");
    if (prefab != json.end()) {
        if (!prefab->is_string()) {
            Fail(parent_path.Text(), "prefab: expected a prefab name");
            return nullptr;
        }
        return Build_Instance(prefab->get_ref<const std::string&>(), &json, parent_path, scene, depth);
    }
    auto object = std::unique_ptr<Object>(new Object("Object"));
    // Set before Apply, which passes object.scene_ on to the children it builds.
    object->scene_ = scene;
    if (!Apply(*object, json, parent_path, false, depth)) return nullptr;
    return object;
}

// Applies two layers to one object, the prefab's own JSON and then the instance's patch, so the
// instance wins where both set the same key.
std::unique_ptr<Object> Scene_Loader::Build_Instance(const std::string& prefab_name, const nlohmann::json* instance,
                                                     const Path_Part& parent_path, Scene* scene, int depth) {
    if (depth > Max_Depth) {
        Fail(parent_path.Text(),
             "objects nested more than " + std::to_string(Max_Depth) + " deep (a prefab that contains itself?)");
        return nullptr;
    }
    std::string error;
    const nlohmann::json* prefab = engine_.Prefab_Json(prefab_name, &error);
    if (!prefab) {
        Fail(parent_path.Text(), error);
        return nullptr;
    }
    auto object = std::unique_ptr<Object>(new Object(prefab_name));
    object->scene_ = scene;
    // References in the prefab's JSON resolve from this object. It is popped before the instance
    // patch is applied, since paths written there belong to the enclosing file and resolve from
    // the next prefab root out, or from the scene.
    base_stack_.push_back(object.get());
    // The prefab layer adds one level and its children another, so a prefab that holds itself as a
    // direct child climbs 0, 2, 4 and fails at 66.
    const bool ok = Apply(*object, *prefab, parent_path, false, depth + 1);
    base_stack_.pop_back();
    if (!ok) return nullptr;
    if (instance && !Apply(*object, *instance, parent_path, true, depth)) return nullptr;
    return object;
}

// Changes what json mentions and leaves the rest as it was, which lets it serve new objects,
// instance patches and overrides alike. On failure the object stays half patched, and the callers
// drop the tree.
bool Scene_Loader::Apply(Object& object, const nlohmann::json& json, const Path_Part& parent_path, bool is_instance,
                         int depth) {
    if (!json.is_object()) return Fail(parent_path.Text(), "expected an object");
    // One pass over the keys; they are applied in this order whatever their order in the file.
    enum Key { Name, Tag, Layer, Active, Position, Rotation, Scale, Components, Children, Prefab, Overrides, Count };
    // Must keep the order of Key, as the position found here is used as the enum value. "prefab"
    // is listed although nothing below reads it: Build has already acted on it, and without the
    // entry an instance would fail with an unknown key.
    static constexpr std::string_view names[Count] = {"name",     "tag",      "layer",    "active",
                                                      "position", "rotation", "scale",    "components",
                                                      "children", "prefab",   "overrides"};
    // Null marks a key that json does not have.
    const nlohmann::json* value[Count] = {};
    const std::string* unknown = nullptr;
    for (const auto& [key, v] : json.get_ref<const nlohmann::json::object_t&>()) {
        int k = 0;
        while (k < Count && std::string_view(key) != names[k]) ++k;
        if (k == Count) {
            // Reported after the name is read, so that the message carries the object's new name.
            if (!unknown) unknown = &key;
            continue;
        }
        value[k] = &v;
    }
    if (value[Name]) {
        if (!value[Name]->is_string()) return Fail(parent_path.Text(), "name: expected a text");
        object.Name = value[Name]->get<std::string>();
    }
    // Children and overrides link their own parts to this one by pointer, so it must stay alive
    // until their calls return.
    const Path_Part path{&parent_path, &object.Name};
    if (unknown) return Fail(path.Text(), "unknown key \"" + *unknown + "\"");

    if (value[Tag]) {
        if (!value[Tag]->is_string()) return Fail(path.Text(), "tag: expected a text");
        object.Tag = value[Tag]->get<std::string>();
    }
    if (value[Layer]) {
        const auto& l = *value[Layer];
        if (l.is_number_integer()) {
            object.Set_Layer(l.get<int>());
        } else if (l.is_string()) {
            // A negative result means that no layer has this name.
            const int layer = engine_.Layer_From_Name(l.get<std::string>());
            if (layer < 0) return Fail(path.Text(), "layer: unknown layer \"" + l.get<std::string>() + "\"");
            object.Set_Layer(layer);
        } else {
            return Fail(path.Text(), "layer: expected a layer name");
        }
    }
    if (value[Active]) {
        if (!value[Active]->is_boolean()) return Fail(path.Text(), "active: expected true or false");
        object.active_self_ = value[Active]->get<bool>();
    }
    if (value[Position]) {
        Vec3 position = object.Local_Position();
        if (auto e = Read_Field_Value(position, *value[Position], *this); !e.empty())
            return Fail(path.Text(), "position: " + e);
        object.Set_Local_Position(position);
    }
    if (value[Rotation]) {
        Quat rotation = object.Local_Rotation();
        if (auto e = Read_Field_Value(rotation, *value[Rotation], *this); !e.empty())
            return Fail(path.Text(), "rotation: " + e);
        object.Set_Local_Rotation(rotation);
    }
    if (value[Scale]) {
        Vec3 scale = object.Local_Scale();
        // One number sets the whole scale; anything else is read as a Vec3.
        if (value[Scale]->is_number()) {
            scale = Vec3(value[Scale]->get<float>());
        } else if (auto e = Read_Field_Value(scale, *value[Scale], *this); !e.empty()) {
            return Fail(path.Text(), "scale: " + e);
        }
        object.Set_Local_Scale(scale);
    }
    if (value[Components] && !Apply_Components(object, *value[Components], path, is_instance)) return false;
    if (value[Children]) {
        if (!value[Children]->is_array()) return Fail(path.Text(), "children: expected an array");
        object.children_.reserve(object.children_.size() + value[Children]->size());
        for (const auto& entry : *value[Children]) {
            auto child = Build(entry, path, object.scene_, depth + 1);
            if (!child) return false;
            // The parent is set after the child is built, so errors during the build take their
            // path from the Path_Part chain and not from the object.
            child->parent_ = &object;
            object.children_.push_back(std::move(child));
        }
    }
    // Runs after the children, so a path may also name a child that this same JSON has just
    // appended.
    if (value[Overrides]) {
        const nlohmann::json& overrides = *value[Overrides];
        if (!overrides.is_object()) return Fail(path.Text(), "overrides: expected an object of path: patch");
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            Object* target = object.Find(it.key());
            if (!target) return Fail(path.Text(), "overrides: no object \"" + it.key() + "\" below " + object.Name);
            const auto slash = it.key().rfind('/');
            // Apply adds the target's own name, so just the part before it is passed on:
            // "Body/Wheel/Hub" gives the piece "Body/Wheel". A key without a slash needs no piece
            // and uses path.
            const Path_Part below{&path, nullptr, std::string_view(it.key()).substr(0, slash), true};
            if (!Apply(*target, it.value(), slash == std::string::npos ? path : below, true, depth + 1)) return false;
        }
    }
    return true;
}

// With merge, an entry patches the first component of its type, or adds one if there is none.
// Without it each entry makes a new component, so a list may hold two of one type.
bool Scene_Loader::Apply_Components(Object& object, const nlohmann::json& list, const Path_Part& path, bool merge) {
    if (!list.is_array()) return Fail(path.Text(), "components: expected an array");
    object.components_.reserve(object.components_.size() + list.size());
    for (const auto& entry : list) {
        const auto type_entry = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || type_entry == entry.end() || !type_entry->is_string())
            return Fail(path.Text(), "components: each entry needs a \"type\"");
        const std::string& type_name = type_entry->get_ref<const std::string&>();
        // Objects of a kind come together (a row of meshes): the type of the last entry is likely this one's.
        if (!last_type_ || last_type_->name != type_name) last_type_ = Find_Type(type_name);
        const Type_Info* type = last_type_;
        // A registered type with no create function gives the same error as an unregistered one.
        if (!type || !type->create) return Fail(path.Text(), "unknown component type \"" + type_name + "\"");
        Component* component = nullptr;
        if (merge) {
            // Types can be compared by address because the registry never moves a stored
            // Type_Info.
            for (auto& existing : object.components_)
                if (existing->type_ == type) {
                    component = existing.get();
                    break;
                }
        }
        if (!component) {
            auto created = type->create();
            // Stays valid after the push_back below, which moves the owning pointer and not the
            // component.
            component = created.get();
            component->owner_ = &object;
            component->type_ = type;
            component->execution_order_ = type->execution_order;
            object.components_.push_back(std::move(created));
        }
        // nlohmann::json keeps its keys sorted by default, so fields are read in name order, not
        // in file order.
        for (const auto& [key, value] : entry.get_ref<const nlohmann::json::object_t&>()) {
            const std::string_view name = key;
            if (name == "type") continue;
            // Lets Defer_Reference name the field if the read calls it. The pointers refer to this
            // loop's variables, so it turns them into text at once.
            where_ = {&path, &type_name, &key};
            if (name == "enabled") {
                if (!value.is_boolean()) return Fail(path.Text(), type_name + ".enabled: expected true or false");
                component->enabled_ = value.get<bool>();
                continue;
            }
            const Field_Info* field = type->Find_Field(key);
            if (!field) return Fail(path.Text(), type_name + "." + key + ": unknown field");
            const std::string e = field->read(static_cast<void*>(component), value, *this);
            where_ = {};
            if (!e.empty()) return Fail(path.Text(), type_name + "." + key + ": " + e);
        }
    }
    return true;
}

// Needs all objects to be built. A reference read inside a prefab is searched from that prefab's
// root, one read from the scene's own objects from the scene's roots. It stops at the first
// failure, with earlier references already assigned, and the callers then drop the objects.
bool Scene_Loader::Resolve() {
    for (auto& d : deferred_) {
        Object* target = nullptr;
        if (d.base) {
            target = d.base->Find(d.path);
        } else if (scene_) {
            target = scene_->Find(d.path);
        }
        if (!target) {
            error_.clear();
            error_ = file_ + ": " + d.where + ": no object \"" + d.path + "\"";
            return false;
        }
        // assign can still refuse the target, for instance when it lacks the wanted component; an
        // empty text means success.
        if (auto e = d.assign(target); !e.empty()) {
            error_ = file_ + ": " + d.where + ": " + e;
            return false;
        }
    }
    deferred_.clear();
    return true;
}

}  // namespace engine
