// The engine's lifetime, its objects and components (the live lists each frame walks, the destroy
// queue), sequences, the frame and the clock. Content and scenes are in engine_scenes.cpp.
#include "engine/core/engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_loader.h"
#include "engine/core/sequence.h"
#include "engine/core/types.h"

namespace engine {
namespace {
// The free functions in this file (Time, Get_Key, Instantiate and the like) reach the engine
// through this pointer. The newest engine takes it over on construction. It is null before the
// first engine is made and again after the current one is destroyed.
Engine* current_engine = nullptr;
constexpr double Physics_Step_Seconds = 0.02;
// Frame times are summed as doubles, so a total can land a hair below the moment it should have
// reached. This slack keeps a due physics step or wait from slipping to the next frame.
constexpr double Time_Epsilon = 1e-9;

// A wait is authored as a float: 0.1f is a little more than 0.1, and six frames of 1/60 s reach 0.1 but
// not 0.1f. Compared at the precision it was written in, the wait ends on the frame that reaches it.
bool Wait_Reached(double elapsed, float seconds) { return static_cast<float>(elapsed + Time_Epsilon) >= seconds; }
}  // namespace

Engine::Engine() {
    current_engine = this;
    content_ = std::make_shared<Directory_Content>(Default_Content_Dir());
}

Engine::~Engine() {
    // Its components and modules tear down with this engine as the current one, even when another
    // engine was made after it; that one is current again afterwards.
    Engine* const other = current_engine == this ? nullptr : current_engine;
    current_engine = this;
    // Scenes go in reverse order of loading, so the persistent game scene goes last.
    while (!scenes_.empty()) {
        // On_Destroy calls may queue more objects, so the queue is emptied while the scene still
        // exists to hold them.
        Destroy_Scene_Objects(*scenes_.back());
        Flush_Destroyed();
        scenes_.pop_back();
    }
    sequences_.clear();
    // Modules go last in, first out. Each state is moved out of the list before it is released, so
    // its destructor runs with the list already free of it.
    while (!modules_.empty()) {
        std::shared_ptr<void> last = std::move(modules_.back().state);
        modules_.pop_back();
        last.reset();
    }
    current_engine = other;
}

// Dereferences without a check: where no engine may exist, ask Exists() first.
Engine& Engine::Current() { return *current_engine; }
bool Engine::Exists() { return current_engine != nullptr; }

// ---- objects ----

Object* Engine::Create_Object(const std::string& name, Object* parent) {
    auto object = std::unique_ptr<Object>(new Object(name));
    Object* o = object.get();
    if (parent) {
        o->parent_ = parent;
        o->scene_ = parent->scene_;
        // A child is live only if its parent is. Under a parent that is not live yet it waits for
        // the Mark_Live walk, whereas a new root is live at once.
        o->live_ = parent->live_;
        parent->children_.push_back(std::move(object));
    } else {
        Scene* scene = Active_Scene();
        if (!scene) scene = New_Runtime_Scene("Untitled");
        o->scene_ = scene;
        o->live_ = true;
        scene->roots_.push_back(std::move(object));
    }
    return o;
}

// Objects and components are flagged destroyed before they are freed, so the table can still hold
// one that counts as gone. The flag turns that into null for callers.
Object* Engine::Find(Object_Handle handle) const {
    Object* const* object = objects_.Find(handle);
    return object && !(*object)->destroyed_ ? *object : nullptr;
}

Component* Engine::Find(Component_Handle handle) const {
    Component* const* component = components_.Find(handle);
    return component && !(*component)->destroyed_ ? *component : nullptr;
}

// Guarded callbacks look up their component here and may be called when there is no engine; null
// then makes them do nothing.
Component* Find(Component_Handle handle) { return Engine::Exists() ? Engine::Current().Find(handle) : nullptr; }

// Destroy_Scene_Objects clears loaded_ before anything else, so a handle stops resolving before
// the scene's On_Disable and On_Destroy calls run.
Scene* Engine::Find(const Scene_Handle& handle) const {
    for (auto& s : scenes_)
        if (s->handle_ == handle.Id && s->loaded_) return s.get();
    return nullptr;
}

// Builds the tree with a Scene_Loader, hangs it under the parent or the scene's roots, and only
// then wakes it, so Awake can already see where the object sits. On failure it returns null, logs
// the reason and also stores it in error when given.
Object* Engine::Instantiate(const std::string& prefab_name, Object* parent, std::string* error) {
    std::string what;
    const nlohmann::json* prefab = Prefab_Json(prefab_name, &what);
    if (prefab) {
        Scene* scene = parent ? parent->scene_ : Active_Scene();
        if (!scene) scene = New_Runtime_Scene("Untitled");
        Scene_Loader loader(*this, prefab_files_[prefab_name]);
        std::unique_ptr<Object> root = loader.Load_Prefab(*prefab, prefab_name, scene, parent);
        if (root) {
            Object* o = root.get();
            o->parent_ = parent;
            if (parent)
                parent->children_.push_back(std::move(root));
            else
                scene->roots_.push_back(std::move(root));
            // Under a parent that is not live the new tree stays dormant.
            if (!parent || parent->live_) Make_Live({o});
            return o;
        }
        what = loader.Error();
    }
    if (error) *error = what;
    Log_Warning(what);
    return nullptr;
}

void Engine::Mark_Live(Object& object) {
    object.live_ = true;
    for (auto& child : object.children_) Mark_Live(*child);
}

void Engine::Make_Live(const std::vector<Object*>& roots) {
    // All roots are marked before the first Awake runs, so a component waking in one root finds
    // the others live too.
    for (Object* root : roots) Mark_Live(*root);
    // Creation order across all of them: execution order first, then hierarchy order.
    std::vector<Component*> found;
    found.reserve(16);  // a prefab instance has a few
    for (Object* root : roots) root->Collect(found, false, [](Component*) { return true; });
    auto earlier = [](Component* a, Component* b) { return a->execution_order_ < b->execution_order_; };
    // Often in order already (a prefab of one kind of component); the sort would allocate all the same.
    if (!std::is_sorted(found.begin(), found.end(), earlier)) std::stable_sort(found.begin(), found.end(), earlier);
    // Checked again for each component, because an Awake or On_Enable earlier in this loop may
    // have deactivated its object or destroyed it.
    for (Component* c : found)
        if (c->owner_->Active_In_Hierarchy() && !c->destroyed_) Component_Activated(*c);
}

void Engine::Component_Activated(Component& c) {
    if (c.destroyed_) return;
    // Set before the call, so Awake runs once in a component's life even if it leads back here.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Read after Awake, which may have disabled or destroyed the component or deactivated its
    // object. The live_enabled_ test keeps On_Enable from running twice in a row.
    if (c.enabled_ && !c.live_enabled_ && !c.destroyed_ && c.owner_->Active_In_Hierarchy()) Component_Enabled(c);
}

// Enters the component in the list of each per-frame call it is not known to lack, and remembers
// its index there so that disabling needs no search. On_Enable comes last: if it disables the
// component again, Component_Disabled finds complete entries to undo.
void Engine::Component_Enabled(Component& c) {
    c.live_enabled_ = true;
    auto& lists = live_[c.execution_order_];
    for (int phase = 0; phase < Component::Live_Phase_Count; ++phase) {
        if (c.idle_phases_ & (1 << phase)) continue;
        c.live_slot_[phase] = static_cast<int>(lists[phase].size());
        lists[phase].push_back(&c);
    }
    // A component switched off and on before its Start is still queued once.
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        start_queue_.push_back(&c);
    }
    c.On_Enable();
}

// Entries are blanked, not erased, because a Walk_Live may be in the middle of the same list and
// erasing would shift its indexes. Compact_Live closes the gaps later.
void Engine::Component_Disabled(Component& c) {
    if (!c.live_enabled_) return;
    c.live_enabled_ = false;
    auto& lists = live_[c.execution_order_];
    for (int phase = 0; phase < Component::Live_Phase_Count; ++phase) {
        auto& list = lists[phase];
        const int slot = c.live_slot_[phase];
        if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == &c) list[slot] = nullptr;
        c.live_slot_[phase] = -1;
    }
    live_dirty_ = true;
    c.On_Disable();
}

// Slides the remaining entries down in order and updates their slots: [A, null, B] becomes [A, B]
// and B's slot goes from 2 to 1. It must not run while a list is being walked, as entries would
// move under the index.
void Engine::Compact_Live() {
    if (!live_dirty_) return;
    live_dirty_ = false;
    for (auto& [order, lists] : live_) {
        for (int phase = 0; phase < Component::Live_Phase_Count; ++phase) {
            auto& list = lists[phase];
            size_t w = 0;
            for (size_t r = 0; r < list.size(); ++r) {
                if (!list[r]) continue;
                list[r]->live_slot_[phase] = static_cast<int>(w);
                list[w++] = list[r];
            }
            list.resize(w);
        }
    }
}

template <class F>
void Engine::Walk_Live(int phase, F&& call) {
    for (auto& [order, lists] : live_) {
        auto& list = lists[phase];
        // The length is read again each time because a call may enable components, which append to
        // the list. One that has not started is skipped here and gets its first call in a walk
        // after Run_Starts.
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c || !c->started_ || !c->live_enabled_) continue;
            call(c);
            // The call was the default one: the component has none, and leaves this list for good.
            if ((c->idle_phases_ & (1 << phase)) && list[i] == c) {
                // The idle bit stays set, so Component_Enabled will not list the component for
                // this call again. For a component without Update, the default one sets bit 1 << 1
                // on its first walk, and later frames skip it.
                list[i] = nullptr;
                c->live_slot_[phase] = -1;
                live_dirty_ = true;
            }
        }
    }
    Compact_Live();
}

// Takes the queue in batches, since a Start may enable further components. Those land in the
// emptied queue and are started by the next round of the same call.
void Engine::Run_Starts() {
    while (!start_queue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(start_queue_);
        for (Component* c : batch) {
            if (!c) continue;
            c->start_queued_ = false;
            // A component disabled before its turn is dropped without Start. With start_queued_
            // cleared, enabling it later queues it again.
            if (c->destroyed_ || c->started_ || !c->live_enabled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// Destruction is put off to Flush_Destroyed, so a component can ask for its own end during its
// Update. Queuing the same thing twice is fine, as duplicates are removed there.
void Engine::Queue_Destroy(Object* object) { destroy_objects_.push_back(object); }
void Engine::Queue_Destroy(Component* component) { destroy_components_.push_back(component); }

// Repeats until both queues are empty, because On_Destroy may queue more. Components go first, so
// objects queued by their On_Destroy are taken in the same round.
void Engine::Flush_Destroyed() {
    while (!destroy_objects_.empty() || !destroy_components_.empty()) {
        std::vector<Component*> components;
        components.swap(destroy_components_);
        // Sorting by address only brings duplicates together; destruction therefore does not
        // follow the order of the requests.
        std::sort(components.begin(), components.end());
        components.erase(std::unique(components.begin(), components.end()), components.end());
        for (Component* c : components) Destroy_Component_Now(c);
        // Each object once, and only the topmost of a subtree: destroying it takes its children along.
        std::vector<Object*> objects;
        objects.swap(destroy_objects_);
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        std::vector<Object*> tops;
        for (Object* o : objects) {
            bool covered = false;
            for (Object* other : objects)
                if (other != o && o->Is_Descendant_Of(other)) covered = true;
            if (!covered) tops.push_back(o);
        }
        for (Object* o : tops) Destroy_Now(o);
    }
}

void Engine::Forget_Queued_In(Object& subtree) {
    // Nothing queued may point into memory about to be freed.
    auto inside = [&subtree](const Object* o) { return o == &subtree || o->Is_Descendant_Of(&subtree); };
    destroy_objects_.erase(std::remove_if(destroy_objects_.begin(), destroy_objects_.end(), inside),
                           destroy_objects_.end());
    destroy_components_.erase(std::remove_if(destroy_components_.begin(), destroy_components_.end(),
                                             [&](Component* c) { return inside(&c->Owner()); }),
                              destroy_components_.end());
}

namespace {
// Visits an object's own components before those of its children. Counts are read again on each
// pass, so components added by f are visited as well.
void For_Each_Component(Object& o, const std::function<void(Component&)>& f) {
    for (int i = 0; i < o.Component_Count(); ++i) f(*o.Component_At(i));
    for (int i = 0; i < o.Child_Count(); ++i) For_Each_Component(*o.Child(i), f);
}
}  // namespace

// Ends a whole subtree in stages: every On_Disable, then every On_Destroy, then the flags on the
// objects, then the removal of queued pointers, then the memory. During the callbacks all its
// objects and components are therefore still allocated.
void Engine::Destroy_Now(Object* object) {
    if (!object || object->destroyed_) return;
    // Disable, then destroy, the whole subtree, before anything is freed.
    For_Each_Component(*object, [this](Component& c) {
        if (c.live_enabled_) Component_Disabled(c);
    });
    For_Each_Component(*object, [](Component& c) {
        // On_Destroy is only for components that had their Awake. The flag is set before the call,
        // so handles no longer find the component and callbacks guarded by it do nothing while it
        // runs.
        if (c.awoken_ && !c.destroyed_) {
            c.destroyed_ = true;
            c.On_Destroy();
        }
        c.destroyed_ = true;
    });
    std::function<void(Object&)> mark = [&](Object& o) {
        o.destroyed_ = true;
        for (auto& child : o.children_) mark(*child);
    };
    mark(*object);
    for (auto& c : start_queue_)
        if (c && c->destroyed_) c = nullptr;
    Compact_Live();
    // Done after the callbacks, since an On_Disable or On_Destroy above may have queued parts of
    // this same subtree.
    Forget_Queued_In(*object);
    auto& siblings = object->parent_ ? object->parent_->children_ : object->scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [object](auto& p) { return p.get() == object; });
    if (it != siblings.end()) siblings.erase(it);  // frees the subtree
}

void Engine::Destroy_Component_Now(Component* c) {
    if (!c || c->destroyed_) return;
    if (c->live_enabled_) Component_Disabled(*c);
    if (c->awoken_) {
        c->destroyed_ = true;
        c->On_Destroy();
    }
    c->destroyed_ = true;
    for (auto& q : start_queue_)
        if (q == c) q = nullptr;
    Compact_Live();
    // Its own On_Destroy may have queued it again; that entry must go before the memory does.
    destroy_components_.erase(std::remove(destroy_components_.begin(), destroy_components_.end(), c),
                              destroy_components_.end());
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::Destroy_Scene_Objects(Scene& scene) {
    scene.loaded_ = false;
    // The pointers are copied because Destroy_Now erases each root from scene.roots_.
    std::vector<Object*> roots;
    for (auto& r : scene.roots_) roots.push_back(r.get());
    for (Object* r : roots) Destroy_Now(r);
}

// ---- sequences ----

void Component::Stop_All_Sequences() { Engine::Current().Stop_Sequences_Of(*this); }

// Only marks them finished; Run_Sequences erases them after its loop. That makes it usable from
// inside a sequence's own action.
void Engine::Stop_Sequences_Of(Component& owner) {
    for (auto& s : sequences_)
        if (s->owner_ == owner.Handle()) s->finished_ = true;
}

Object* Instantiate(const Prefab& prefab, Object* parent) { return Engine::Current().Instantiate(prefab.Name, parent); }

// The first wait counts from this moment. Each sequence has its own allocation, so the returned
// reference survives growth of the list, until the sequence finishes and Run_Sequences erases it.
Sequence& Engine::New_Sequence(Component& owner, const std::string& name) {
    auto s = std::make_unique<Sequence>();
    s->name_ = name;
    s->owner_ = owner.Handle();
    s->wait_time_ = clock_.in_physics_step ? clock_.physics_time : clock_.time;
    s->wait_real_time_ = clock_.unscaled_time;
    s->wait_frame_ = clock_.frame;
    s->wait_physics_step_ = clock_.physics_steps;
    sequences_.push_back(std::move(s));
    return *sequences_.back();
}

// Runs steps until one is not ready (false) or the sequence is over (true). It is called at two
// points: after the physics step's hooks, where only physics waits can end, and once per frame,
// where the other waits can. Actions run at whichever point reaches them. The owner is looked up
// every round, as an action may have destroyed it.
bool Engine::Advance_Sequence(Sequence& s, bool physics_point) {
    while (!s.finished_) {
        if (!Find(s.owner_)) {
            s.finished_ = true;
            break;
        }
        if (s.next_ >= s.steps_.size()) {
            s.finished_ = true;
            break;
        }
        Sequence::Step& step = s.steps_[s.next_];
        bool ready = false;
        switch (step.kind) {
            case Sequence::Kind::Action: ready = true; break;
            case Sequence::Kind::Game_Time:
                // The frame test makes a wait last at least one frame: a wait of 0 seconds begun
                // in frame 10 ends in frame 11, not at once.
                ready = !physics_point && clock_.frame > s.wait_frame_ &&
                        Wait_Reached(clock_.time - s.wait_time_, step.seconds);
                break;
            case Sequence::Kind::Real_Time:
                ready = !physics_point && clock_.frame > s.wait_frame_ &&
                        Wait_Reached(clock_.unscaled_time - s.wait_real_time_, step.seconds);
                break;
            case Sequence::Kind::Frame: ready = !physics_point && clock_.frame > s.wait_frame_; break;
            case Sequence::Kind::Physics: ready = physics_point && clock_.physics_steps > s.wait_physics_step_; break;
            case Sequence::Kind::Until:
                // A step without a condition is never ready; it holds the sequence until that is
                // stopped or its owner is destroyed.
                ready = !physics_point && clock_.frame > s.wait_frame_ && step.condition && step.condition();
                break;
        }
        if (!ready) return false;
        // Moved on before the action runs, so the sequence already points past this step if the
        // action adds steps. The step reference may dangle after the call and is not used again.
        ++s.next_;
        if (step.kind == Sequence::Kind::Action && step.action) {
            auto action = step.action;  // the step list may grow during the call
            action();
        }
        // The next wait counts from when this step ended, not from when it was due: if a 0.1 s
        // wait ends at 0.11, the next one starts at 0.11.
        s.wait_time_ = clock_.in_physics_step ? clock_.physics_time : clock_.time;
        s.wait_real_time_ = clock_.unscaled_time;
        s.wait_frame_ = clock_.frame;
        s.wait_physics_step_ = clock_.physics_steps;
    }
    return true;
}

void Engine::Run_Sequences(bool physics_point) {
    // Walked by index because an action may start new sequences; those are appended and get their
    // first advance in this same pass.
    for (size_t i = 0; i < sequences_.size(); ++i) Advance_Sequence(*sequences_[i], physics_point);
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](auto& s) { return s->finished_; }),
                     sequences_.end());
}

// ---- frame ----

int Engine::Add_Hook(Phase phase, std::function<void()> hook, int priority) {
    const int id = next_hook_id_++;
    hooks_.push_back({phase, Hook{id, priority, std::move(hook)}});
    // Lower priorities run first within a phase; the stable sort keeps hooks of equal priority in
    // the order they were added.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](auto& a, auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.priority < b.second.priority;
    });
    return id;
}

void Engine::Remove_Hook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](auto& h) { return h.second.id == id; }),
                 hooks_.end());
}

void Engine::Run_Hooks(Phase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].first != phase) continue;
        // Copied before the call, because a hook may add or remove hooks, itself included, and so
        // move or free the stored function.
        auto run = hooks_[i].second.run;
        run();
    }
    // Runs even when the phase has no hooks, so each phase ends with the destroy queues empty.
    Flush_Destroyed();
}

// Hands the events over and leaves the queue empty, so each is taken once.
std::vector<Pointer_Event> Engine::Take_Pointer_Events() {
    std::vector<Pointer_Event> out;
    out.swap(pointer_queue_);
    return out;
}

void Engine::Set_Key(const std::string& name, bool down) {
    if (down) {
        // A repeated down for a held key is not a new press. Releasing leaves the pending entry
        // alone, so a key tapped between two frames still counts as gone down in the next one.
        if (!keys_held_.count(name)) keys_pending_down_.insert(name);
        keys_held_.insert(name);
    } else {
        keys_held_.erase(name);
    }
}

void Engine::Set_Screen_Size(int width, int height) {
    screen_width_ = width;
    screen_height_ = height;
}

void Engine::Physics_Step() {
    // While this is set, Time() and Delta_Time() answer with physics time and the fixed step, so
    // code shared with Update needs no separate case.
    clock_.in_physics_step = true;
    ++clock_.physics_steps;
    // Runs in each step, so that components enabled since the last one have their Start before
    // their first Fixed_Update.
    Run_Starts();
    Walk_Live(Component::Fixed_Phase, [](Component* c) { c->Fixed_Update(); });
    Flush_Destroyed();
    Run_Hooks(Phase::Physics_Step);
    Run_Sequences(true);
    Flush_Destroyed();
    clock_.in_physics_step = false;
}

// One frame: clock and keys, input hooks, due physics steps, Update, sequences, scene loads and
// unloads, tweens, Late_Update, then the closing hooks. Destroyed things are flushed between the
// stages, so a stage does not meet what an earlier one destroyed.
void Engine::Run_Frame(double delta_seconds) {
    ++clock_.frame;
    clock_.time += delta_seconds * clock_.scale;
    clock_.unscaled_time += delta_seconds;
    clock_.unscaled_delta = static_cast<float>(delta_seconds);
    clock_.delta = static_cast<float>(delta_seconds * clock_.scale);
    // Presses gathered since the last frame become this frame's. The swap leaves the old set in
    // the pending one, and clearing it makes a press last exactly one frame.
    keys_down_.swap(keys_pending_down_);
    keys_pending_down_.clear();

    Run_Hooks(Phase::Input);

    // Catches physics up in fixed steps. From zero, a frame of 0.05 s runs steps at 0.02 and 0.04;
    // the 0.01 left over counts towards the next frame. There is no cap, so a frame of one second
    // at normal scale runs 50 steps, and a scale of 0 adds none.
    while (clock_.physics_time + Physics_Step_Seconds <= clock_.time + Time_Epsilon) {
        clock_.physics_time += Physics_Step_Seconds;
        Physics_Step();
    }

    Run_Starts();
    Walk_Live(Component::Frame_Phase, [](Component* c) { c->Update(); });
    Flush_Destroyed();
    Run_Hooks(Phase::After_Update);
    Run_Sequences(false);
    Flush_Destroyed();
    Complete_Loads_And_Unloads();
    Flush_Destroyed();

    Run_Hooks(Phase::Tween);
    // Components enabled after the Run_Starts above, such as those of a scene loaded this frame,
    // have not started and are passed over until a later frame.
    Walk_Live(Component::Late_Phase, [](Component* c) { c->Late_Update(); });
    Flush_Destroyed();
    Run_Hooks(Phase::After_Late_Update);
    Run_Hooks(Phase::Render);
    Run_Hooks(Phase::End_Frame);
}

// ---- clock and keys ----

double Time() {
    auto& c = Engine::Current().Clock();
    return c.in_physics_step ? c.physics_time : c.time;
}
float Delta_Time() {
    auto& c = Engine::Current().Clock();
    return c.in_physics_step ? static_cast<float>(Physics_Step_Seconds) : c.delta;
}
double Unscaled_Time() { return Engine::Current().Clock().unscaled_time; }
float Unscaled_Delta_Time() { return Engine::Current().Clock().unscaled_delta; }
float Fixed_Delta_Time() { return static_cast<float>(Physics_Step_Seconds); }
float Time_Scale() { return Engine::Current().Clock().scale; }
// A negative scale becomes 0, so game time can stop but not run backwards. Run_Frame reads the
// scale at its start, so a change made during a frame takes effect in the next.
void Set_Time_Scale(float scale) { Engine::Current().Clock().scale = scale < 0 ? 0 : scale; }
long long Frame_Count() { return Engine::Current().Clock().frame; }
long long Physics_Step_Count() { return Engine::Current().Clock().physics_steps; }

bool Get_Key(const std::string& name) { return Engine::Current().Key_Held(name); }
bool Get_Key_Down(const std::string& name) { return Engine::Current().Key_Went_Down(name); }
int Screen_Width() { return Engine::Current().Screen_Width(); }
int Screen_Height() { return Engine::Current().Screen_Height(); }
Safe_Insets Screen_Safe_Insets() { return Engine::Current().Screen_Safe_Insets(); }

}  // namespace engine
