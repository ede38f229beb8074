// The engine's content (the manifest, prefabs, layers) and its scenes: loading, in steps or at the next
// frame boundary, unloading, and their listeners.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_loader.h"

namespace engine {
namespace {
// Calls each listener in turn. A listener may add or remove listeners while it runs: the list is walked
// by index and each callback copied before the call.
template <class List, class... Args>
void Notify(const List& listeners, const Args&... args) {
    // The size is read again on each turn, so a listener added during the walk is called in the
    // same round.
    for (size_t i = 0; i < listeners.size(); ++i) {
        auto listener = listeners[i].second;
        listener(args...);
    }
}
}  // namespace

// ---- content ----

void Engine::Set_Content(std::shared_ptr<Content_Source> content) {
    content_ = std::move(content);
    // Cached prefabs were parsed from the previous content. Pointers returned by Prefab_Json end
    // here, while the name tables and layers stay until Load_Manifest runs.
    prefab_cache_.clear();
}

bool Engine::Load_Manifest(std::string* error) {
    scene_files_.clear();
    prefab_files_.clear();
    prefab_cache_.clear();
    // "Default" is layer 0 unless a manifest brings its own "layers" list, which replaces this
    // one.
    layers_ = {"Default"};
    return Read_Manifest("manifest.json", 0, error);
}

// A manifest names scenes and prefabs by file, and may include other manifests (one per content
// area: levels, user interface, ...), whose file names are relative to the content folder.
bool Engine::Read_Manifest(const std::string& file, int depth, std::string* error) {
    // Logs the reason, stores it if the caller asked for it, and returns false so that each check
    // can return its result directly. Entries already read stay in the tables.
    auto fail = [&](const std::string& what) {
        const std::string line = file + ": " + what;
        if (error) *error = line;
        Log_Warning(line);
        return false;
    };
    // The first manifest has depth 0, so depths 0 to 8 are read and a ninth nested include is
    // refused. This also ends a circle of manifests that name nothing twice.
    if (depth > 8) return fail("manifests include each other too deeply");
    auto text = content_->Read(file);
    if (!text) return fail("cannot be read from " + content_->Describe());
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check catches.
    nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) return fail("not a JSON object");
    for (const char* section : {"scenes", "prefabs"}) {
        if (!manifest.contains(section)) continue;
        const auto& entries = manifest[section];
        if (!entries.is_object()) return fail(std::string(section) + ": expected an object of name: file");
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (!it.value().is_string()) return fail(std::string(section) + "." + it.key() + ": expected a file name");
            auto& table = section[0] == 's' ? scene_files_ : prefab_files_;
            // The tables are shared by every included manifest, so a name must be unique across
            // all of them. A scene and a prefab may still share one.
            if (table.count(it.key())) return fail(std::string(section) + "." + it.key() + ": named twice");
            table[it.key()] = it.value().get<std::string>();
        }
    }
    if (manifest.contains("layers")) {
        if (!manifest["layers"].is_array()) return fail("layers: expected an array of names");
        // Includes are read after this, so the last list read wins whole: ["A"] here and ["B",
        // "C"] in an include leave B as 0 and C as 1.
        layers_.clear();
        for (const auto& l : manifest["layers"]) {
            if (!l.is_string()) return fail("layers: expected an array of names");
            layers_.push_back(l.get<std::string>());
        }
    }
    if (manifest.contains("include")) {
        if (!manifest["include"].is_array()) return fail("include: expected an array of manifest files");
        for (const auto& included : manifest["include"]) {
            if (!included.is_string()) return fail("include: expected an array of manifest files");
            // The inner call has already logged and stored its error, so it is passed up without a
            // second warning.
            if (!Read_Manifest(included.get<std::string>(), depth + 1, error)) return false;
        }
    }
    return true;
}

bool Engine::Has_Scene(const std::string& name) const { return scene_files_.count(name) > 0; }
bool Engine::Has_Prefab(const std::string& name) const { return prefab_files_.count(name) > 0; }

int Engine::Layer_From_Name(const std::string& name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::Layer_Name(int layer) const {
    // A number outside the list becomes its own text: with only "Default" listed, 0 gives
    // "Default" and 3 gives "3". Layer_From_Name does not turn that text back into a number.
    return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer] : std::to_string(layer);
}

const nlohmann::json* Engine::Prefab_Json(const std::string& name, std::string* error) {
    auto cached = prefab_cache_.find(name);
    // The JSON is held through a unique_ptr, so this pointer stays good as the cache grows, until
    // Set_Content or Load_Manifest clears it.
    if (cached != prefab_cache_.end()) return cached->second.get();
    auto file = prefab_files_.find(name);
    if (file == prefab_files_.end()) {
        if (error) *error = "no prefab \"" + name + "\" in the manifest";
        return nullptr;
    }
    auto text = content_->Read(file->second);
    if (!text) {
        if (error) *error = file->second + ": cannot be read";
        return nullptr;
    }
    std::string parse_error;
    auto parsed = Parse_Json_With_Position(*text, &parse_error);
    if (!parsed) {
        if (error) *error = file->second + ": " + parse_error;
        return nullptr;
    }
    // The entry is made only after a successful parse, so the cache holds no nulls and a failed
    // prefab is read afresh on the next call.
    auto& slot = prefab_cache_[name];
    slot = std::make_unique<nlohmann::json>(std::move(*parsed));
    return slot.get();
}

// ---- scenes ----

Scene* Engine::Add_Scene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    // Handles only count up, so a scene loaded again under the same name gets a different one.
    scene->handle_ = next_scene_handle_++;
    scenes_.push_back(std::move(scene));
    return scenes_.back().get();
}

void Engine::Remove_Scene(Scene* scene) {
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [scene](auto& s) { return s.get() == scene; }),
                  scenes_.end());
}

Scene* Engine::New_Runtime_Scene(const std::string& name) {
    Scene* scene = Add_Scene(name);
    // Counts as loaded at once: there is no file to build from, and no "load" or "loaded" event is
    // sent.
    scene->loaded_ = true;
    return scene;
}

Scene* Engine::Load_Scene(const std::string& name, std::string* error) {
    auto steps = Load_Scene_In_Steps(name);
    // A successful load takes at least three calls: one to read the file, one or more to build the
    // roots, and one to finish.
    while (!steps->Step(0)) {
    }
    if (error && !steps->Loaded()) *error = steps->Error();
    return steps->Loaded();
}

std::unique_ptr<Scene_Steps> Engine::Load_Scene_In_Steps(const std::string& name) {
    // An unknown name is still announced and given a scene here; the first Step finds that it is
    // not in the manifest and removes it.
    Scene_Event("load", name);
    return std::unique_ptr<Scene_Steps>(new Scene_Steps(*this, Add_Scene(name)));
}

Scene_Steps::Scene_Steps(Engine& engine, Scene* scene) : engine_(engine), scene_(scene) {}
Scene_Steps::~Scene_Steps() = default;

float Scene_Steps::Share_Done() const {
    // Must come first, because the loader is gone once the load has ended. A failed load also
    // reports 1.
    if (done_) return 1;
    // With half of the roots built the result below is 0.1 + 0.8 * 0.5 = 0.5; stage 2 shows 0.9
    // until the objects are awake.
    if (stage_ == 0) return 0;
    // Parsing the file is about a tenth of the work, the references and waking the objects another.
    return 0.1f + 0.8f * (stage_ == 1 ? loader_->Roots_Built_Share() : 1.0f);
}

bool Scene_Steps::Step(double milliseconds) {
    // Has to precede the use of scene_, which is null after a failure; further calls then change
    // nothing.
    if (done_) return true;
    Scene& scene = *scene_;
    bool ok = true;
    if (stage_ == 0) {
        auto file = engine_.scene_files_.find(scene.name_);
        if (file == engine_.scene_files_.end()) {
            error_ = "no scene \"" + scene.name_ + "\" in the manifest";
            ok = false;
        } else {
            loader_ = std::make_unique<Scene_Loader>(engine_, file->second);
            ok = loader_->Start_Scene(scene);
            stage_ = 1;
        }
    } else if (stage_ == 1) {
        if (loader_->Build_Roots(milliseconds)) stage_ = 2;
    } else {
        ok = loader_->Finish_Scene();
        if (ok) {
            // Set before the objects wake, so that code run by Make_Live already finds this scene
            // through Scenes().
            scene.loaded_ = true;
            engine_.Make_Live(scene.Root_Objects());
            // Set before the listeners run, so that Loaded() already returns the scene to them.
            done_ = true;
            loader_.reset();
            engine_.Scene_Loaded(scene_);
            return true;
        }
    }
    // Build_Roots returns only whether it has finished, so an error during stage 1 shows only in
    // the loader's Error().
    if (ok && loader_ && loader_->Error().empty()) return false;
    if (error_.empty()) error_ = loader_ ? loader_->Error() : "the scene could not be built";
    scene.roots_.clear();  // never awoken: nothing of it ran or is left
    Log_Warning(error_);
    loader_.reset();
    // Frees the scene, including the one Load_Scene_Async returned to its caller; from here only
    // the error text is left.
    engine_.Remove_Scene(scene_);
    scene_ = nullptr;
    done_ = failed_ = true;
    return true;
}

Scene* Engine::Load_Scene_Async(const std::string& name) {
    Scene_Event("load", name);
    Scene* s = Add_Scene(name);
    // The frame stamp holds the request back: one made in frame 10 is taken once the clock shows a
    // later frame.
    pending_loads_.push_back({s, clock_.frame, nullptr});
    return s;
}

void Engine::Scene_Loaded(Scene* scene) {
    Scene_Event("loaded", scene->name_);
    Notify(loaded_listeners_, scene);
}

std::shared_ptr<Async_Operation> Engine::Unload_Scene_Async(Scene* scene) {
    auto op = std::make_shared<Async_Operation>();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    // The pointer is looked up by address before any field is read. A second request for the same
    // scene fails at once instead of sharing the first one's operation.
    if (!scene || it == scenes_.end() || scene->unloading_) {
        op->done = true;
        op->failed = true;
        return op;
    }
    // Active_Scene passes over the scene from now on, though Scenes() lists it until the unload
    // completes.
    scene->unloading_ = true;
    Scene_Event("unload", scene->name_);
    pending_unloads_.push_back({scene, op, clock_.frame});
    return op;
}

namespace {
// Takes out, in order, the requests made before `frame`: they complete at this frame boundary.
template <class Request>
std::vector<Request> Take_Requested_Before(std::vector<Request>& pending, long long frame) {
    std::vector<Request> due;
    auto later = std::stable_partition(pending.begin(), pending.end(),
                                       [frame](const Request& r) { return r.requested_frame < frame; });
    due.assign(pending.begin(), later);
    // Due requests leave the queue before any is handled, so listeners may add new ones without
    // disturbing the walk.
    pending.erase(pending.begin(), later);
    return due;
}
}  // namespace

void Engine::Complete_Loads_And_Unloads() {
    // Unloads requested before a load complete first: the old copy goes before the new one arrives.
    const std::vector<Pending_Unload> unloads = Take_Requested_Before(pending_unloads_, clock_.frame);
    for (auto& u : unloads) {
        // A scene still waiting to load is dropped from the queue; what was built of it never woke.
        for (auto& l : pending_loads_)
            if (l.scene == u.scene && l.steps) u.scene->roots_.clear();
        // The queued load points at the scene, so it must go before Remove_Scene frees that scene.
        pending_loads_.erase(
            std::remove_if(pending_loads_.begin(), pending_loads_.end(), [&](auto& l) { return l.scene == u.scene; }),
            pending_loads_.end());
        // Copied because the scene is gone by the time the listeners hear its name.
        const std::string name = u.scene->name_;
        Destroy_Scene_Objects(*u.scene);
        // Pending destructions run while the scene still exists, before Remove_Scene.
        Flush_Destroyed();
        Remove_Scene(u.scene);
        u.operation->done = true;
        Scene_Event("unloaded", name);
        Notify(unloaded_listeners_, name);
    }

    // Taken after the unloads, so that loads they cancelled are not among these.
    std::vector<Pending_Load> loads = Take_Requested_Before(pending_loads_, clock_.frame);
    for (size_t i = 0; i < loads.size(); ++i) {
        Pending_Load& l = loads[i];
        if (!l.steps) l.steps.reset(new Scene_Steps(*this, l.scene));
        // A failing Step frees the scene, so the name for the failure listeners is copied first.
        const std::string name = l.scene->name_;
        bool done = l.steps->Step(load_slice_ms_);
        while (!done && load_slice_ms_ <= 0) done = l.steps->Step(0);
        // Sliced, a boundary builds one piece: those after it (and this one, unfinished) carry on at the next.
        const size_t next = done ? i + 1 : i;
        // With A, B and C due, an unfinished A puts all three back, and a finished A only B and C.
        // They go in front of requests made meanwhile and keep their old frame stamp, so they are
        // due at the next boundary.
        if (load_slice_ms_ > 0 && next < loads.size())
            pending_loads_.insert(pending_loads_.begin(), loads.begin() + static_cast<std::ptrdiff_t>(next),
                                  loads.end());
        // Step has already told the loaded listeners of a success; only a failure is left to
        // report here.
        if (done && !l.steps->Loaded()) Notify(load_failed_listeners_, name);
        if (load_slice_ms_ > 0) break;
    }
}

std::vector<Scene*> Engine::Scenes() const {
    std::vector<Scene*> out;
    // A scene takes its place when it is added, at the request, not when its load completes.
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

Scene* Engine::Active_Scene() const {
    for (auto& s : scenes_)
        if (s->loaded_ && !s->unloading_) return s.get();
    return nullptr;
}

int Engine::Add_Scene_Loaded_Listener(Callback<Scene*> listener) {
    // The four listener lists draw ids from one counter, so an id alone tells Remove_Listener
    // which entry to drop.
    loaded_listeners_.push_back({next_listener_id_, std::move(listener)});
    return next_listener_id_++;
}

int Engine::Add_Scene_Unloaded_Listener(Callback<const std::string&> listener) {
    unloaded_listeners_.push_back({next_listener_id_, std::move(listener)});
    return next_listener_id_++;
}

int Engine::Add_Scene_Load_Failed_Listener(Callback<const std::string&> listener) {
    load_failed_listeners_.push_back({next_listener_id_, std::move(listener)});
    return next_listener_id_++;
}

int Engine::Add_Scene_Event_Listener(Callback<const std::string&, const std::string&> listener) {
    scene_event_listeners_.push_back({next_listener_id_, std::move(listener)});
    return next_listener_id_++;
}

void Engine::Remove_Listener(int id) {
    auto drop = [id](auto& list) {
        // An id that no list holds removes nothing.
        list.erase(std::remove_if(list.begin(), list.end(), [id](auto& e) { return e.first == id; }), list.end());
    };
    drop(loaded_listeners_);
    drop(unloaded_listeners_);
    drop(load_failed_listeners_);
    drop(scene_event_listeners_);
}

void Engine::Scene_Event(const std::string& op, const std::string& name) { Notify(scene_event_listeners_, op, name); }

}  // namespace engine
