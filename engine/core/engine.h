#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/callback.h"
#include "engine/core/content.h"
#include "engine/core/handles.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/slots.h"

namespace engine {

class Component;
class Engine;
class Object;
class Scene_Loader;
class Sequence;

// Load_Scene a piece at a time, for a host that must not hold the page that long (the web page's
// start): each Step works for about `milliseconds` (reading and parsing the file is a piece of its
// own) and is true once the scene is loaded, as Load_Scene leaves it, or has failed (after its
// warning). The engine must not run frames in between.
class Scene_Steps {
public:
    ~Scene_Steps();
    bool Step(double milliseconds);
    Scene* Loaded() const { return done_ && !failed_ ? scene_ : nullptr; }
    const std::string& Error() const { return error_; }
    float Share_Done() const;  // 0..1, for a loading bar

private:
    friend class Engine;
    Scene_Steps(Engine& engine, Scene* scene);
    Engine& engine_;
    Scene* scene_;
    std::unique_ptr<Scene_Loader> loader_;
    int stage_ = 0;
    bool done_ = false, failed_ = false;
    std::string error_;
};

// Points of the frame where modules (physics, UI, tweens, rendering, services) plug in.
enum class Phase {
    Input,         // 1. pointer and key events are routed (the UI takes Take_Pointer_Events())
    Physics_Step,  // 2. once per physics step, after the Fixed_Update calls: simulate, report triggers
    After_Update,  // 3. after the per-frame updates (limb solvers, animators)
    Tween,         // 4. before the late-frame updates
    After_Late_Update,
    Render,     // 5.
    End_Frame,  //    the preferences store commits here
};

// The runtime: scenes, objects' life cycles, the clock, sequences and the frame loop. One exists
// at a time; hosts and tests create it.
class Engine {
public:
    Engine();
    ~Engine();
    static Engine& Current();
    static bool Exists();

    // Content and the manifest of scenes, prefabs and layers.
    void Set_Content(std::shared_ptr<Content_Source> content);
    const Content_Source& Content() const { return *content_; }
    bool Has_Content() const { return content_ != nullptr; }
    bool Load_Manifest(std::string* error = nullptr);  // reads "manifest.json" from the content
    bool Has_Scene(const std::string& name) const;
    bool Has_Prefab(const std::string& name) const;
    int Layer_From_Name(const std::string& name) const;  // -1 when unknown
    std::string Layer_Name(int layer) const;

    // Scenes. A name that is not in the manifest is an error, never a file path.
    Scene* Load_Scene(const std::string& name, std::string* error = nullptr);  // now (start-up, tests)
    Scene* Load_Scene_Async(const std::string& name);                          // completes at a later frame boundary
    std::unique_ptr<Scene_Steps> Load_Scene_In_Steps(const std::string& name);
    // 0 (the default): an asynchronous load is built whole at its frame boundary. Above 0 (the web
    // page): one piece of about this long at each boundary, the load completing at the boundary that
    // builds its last piece; loads are built one after the other, in the order they were asked for.
    void Set_Load_Slice(double milliseconds) { load_slice_ms_ = milliseconds; }
    std::shared_ptr<Async_Operation> Unload_Scene_Async(Scene* scene);
    std::vector<Scene*> Scenes() const;  // loaded ones, in load order
    Scene* Active_Scene() const;         // where new root objects go: the first loaded scene
    int Add_Scene_Loaded_Listener(Callback<Scene*> listener);
    int Add_Scene_Unloaded_Listener(Callback<const std::string&> listener);
    // An asynchronous load that failed (after its warning): the scene's name.
    int Add_Scene_Load_Failed_Listener(Callback<const std::string&> listener);
    // Every scene request and completion, for traces: op is "load", "loaded", "unload" or "unloaded".
    int Add_Scene_Event_Listener(Callback<const std::string&, const std::string&> listener);
    void Remove_Listener(int id);

    Object* Create_Object(const std::string& name, Object* parent);
    Object* Find(Object_Handle handle) const;        // null once the object is destroyed
    Component* Find(Component_Handle handle) const;  // null once the component is destroyed
    Scene* Find(const Scene_Handle& handle) const;   // null once the scene has unloaded
    Object* Instantiate(const std::string& prefab_name, Object* parent = nullptr, std::string* error = nullptr);

    // One frame of `delta_seconds` of real time (game time advances by it times the time scale).
    void Run_Frame(double delta_seconds);

    // Input from the host, consumed at the start of the next frame.
    void Queue_Pointer_Event(const Pointer_Event& event) { pointer_queue_.push_back(event); }
    std::vector<Pointer_Event> Take_Pointer_Events();
    void Set_Key(const std::string& name, bool down);
    void Set_Screen_Size(int width, int height);
    void Set_Safe_Insets(const Safe_Insets& insets) { safe_insets_ = insets; }

    int Add_Hook(Phase phase, std::function<void()> hook, int priority = 0);  // lower priority first
    void Remove_Hook(int id);

    // A module's state (tweens, physics, rendering, the UI, audio, services) for this engine: made from
    // the engine on first use, destroyed with it after its scenes, the last made going first. Nothing of
    // it outlives the engine or passes to the next one.
    template <class T>
    T& Module();
    template <class T>
    T* Find_Module() const;  // null until first used

    // Runs pending destructions now (also done after every step of a frame).
    void Flush_Destroyed();

    // -- used by the runtime's own types --
    Sequence& New_Sequence(Component& owner, const std::string& name);
    void Stop_Sequences_Of(Component& owner);
    void Component_Activated(Component& component);  // its object became active: awake, then enable
    void Component_Enabled(Component& component);
    void Component_Disabled(Component& component);
    void Queue_Destroy(Object* object);
    void Queue_Destroy(Component* component);
    Object_Handle Register_Object(Object& object) { return objects_.Add(&object); }
    void Release_Object(Object_Handle handle) { objects_.Remove(handle); }
    Component_Handle Register_Component(Component& component) { return components_.Add(&component); }
    void Release_Component(Component_Handle handle) { components_.Remove(handle); }
    Scene* New_Runtime_Scene(const std::string& name);
    const nlohmann::json* Prefab_Json(const std::string& name, std::string* error);

    // Clock and keys (read through clock.h and input.h).
    struct Clock_State {
        double time = 0, unscaled_time = 0, physics_time = 0;
        float delta = 0, unscaled_delta = 0, scale = 1;
        long long frame = 0, physics_steps = 0;
        bool in_physics_step = false;
    };
    Clock_State& Clock() { return clock_; }
    bool Key_Held(const std::string& name) const { return keys_held_.count(name) > 0; }
    bool Key_Went_Down(const std::string& name) const { return keys_down_.count(name) > 0; }
    int Screen_Width() const { return screen_width_; }
    int Screen_Height() const { return screen_height_; }
    const Safe_Insets& Screen_Safe_Insets() const { return safe_insets_; }

private:
    friend class Scene_Steps;
    friend class Change_List;  // clears its bit from the objects it leaves watched
    struct Hook {
        int id;
        int priority;
        std::function<void()> run;
    };
    struct Pending_Load {
        Scene* scene;
        long long requested_frame;
        std::shared_ptr<Scene_Steps> steps;  // once its building has begun
    };
    struct Pending_Unload {
        Scene* scene;
        std::shared_ptr<Async_Operation> operation;
        long long requested_frame;
    };

    bool Read_Manifest(const std::string& file, int depth, std::string* error);
    void Run_Hooks(Phase phase);
    void Run_Starts();
    template <class F>
    void Walk_Live(int phase, F&& call);
    void Compact_Live();
    void Run_Sequences(bool physics_point);
    bool Advance_Sequence(Sequence& sequence, bool physics_point);
    void Complete_Loads_And_Unloads();
    void Destroy_Now(Object* object);
    void Forget_Queued_In(Object& subtree);
    void Destroy_Component_Now(Component* component);
    void Destroy_Scene_Objects(Scene& scene);
    // Marks built subtrees as part of a loaded scene, then awakes and enables them in creation order.
    void Make_Live(const std::vector<Object*>& roots);
    static void Mark_Live(Object& object);
    Scene* Add_Scene(const std::string& name);  // not loaded yet
    void Remove_Scene(Scene* scene);
    void Scene_Loaded(Scene* scene);  // the "loaded" event, then the loaded listeners
    void Physics_Step();

    std::shared_ptr<Content_Source> content_;
    // Looked up for every prefab instance a level makes.
    std::unordered_map<std::string, std::string> scene_files_, prefab_files_;
    mutable std::unordered_map<std::string, std::unique_ptr<nlohmann::json>> prefab_cache_;
    std::vector<std::string> layers_;

    Slots<Object*, Object> objects_;
    Slots<Component*, Component> components_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    int next_scene_handle_ = 1;
    std::vector<Pending_Load> pending_loads_;
    double load_slice_ms_ = 0;
    std::vector<Pending_Unload> pending_unloads_;
    std::vector<std::pair<int, Callback<Scene*>>> loaded_listeners_;
    std::vector<std::pair<int, Callback<const std::string&>>> unloaded_listeners_;
    std::vector<std::pair<int, Callback<const std::string&>>> load_failed_listeners_;
    std::vector<std::pair<int, Callback<const std::string&, const std::string&>>> scene_event_listeners_;
    int next_listener_id_ = 1;
    void Scene_Event(const std::string& op, const std::string& name);

    // By execution order, one list per per-frame call (Component::Live_Phase) of the enabled components
    // that have one.
    std::map<int, std::array<std::vector<Component*>, 3>> live_;
    bool live_dirty_ = false;
    std::vector<Component*> start_queue_;
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::vector<Object*> destroy_objects_;
    std::vector<Component*> destroy_components_;

    std::vector<Pointer_Event> pointer_queue_;
    std::set<std::string> keys_held_, keys_down_, keys_pending_down_;
    int screen_width_ = 1080, screen_height_ = 1920;
    Safe_Insets safe_insets_;
    std::vector<std::pair<Phase, Hook>> hooks_;
    int next_hook_id_ = 1;
    Clock_State clock_;

    template <class T>
    static inline const char module_key_ = 0;  // one address per module type
    struct Module_Slot {
        const void* key;
        std::shared_ptr<void> state;
    };
    std::vector<Module_Slot> modules_;
};

template <class T>
T* Engine::Find_Module() const {
    for (const Module_Slot& slot : modules_)
        if (slot.key == &module_key_<T>) return static_cast<T*>(slot.state.get());
    return nullptr;
}

template <class T>
T& Engine::Module() {
    if (T* found = Find_Module<T>()) return *found;
    // Made before it is listed: a module may use another while it is being made.
    auto state = std::make_shared<T>(*this);
    T& made = *state;
    modules_.push_back({&module_key_<T>, std::move(state)});
    return made;
}

}  // namespace engine
