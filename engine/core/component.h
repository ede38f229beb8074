#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/handles.h"

namespace engine {

class Object;
class Sequence;
struct Type_Info;

// Behaviour attached to an object. Life: Awake (when the object is first active in the hierarchy)
// -> On_Enable -> Start (before its first Update) -> Update / Late_Update / Fixed_Update ->
// On_Disable -> On_Destroy. Everything runs on the game thread.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& Owner() const { return *owner_; }
    const std::string& Type_Name() const;

    bool Enabled() const { return enabled_; }
    void Set_Enabled(bool enabled);
    bool Is_Active_And_Enabled() const { return live_enabled_; }
    bool Is_Destroyed() const { return destroyed_; }
    Component_Handle Handle() const { return handle_; }  // Engine::Find gives it back until it is destroyed
    // A small tag a module sets on its own components, 0 when none has: a module's walk over every
    // component of many objects each frame tells its own apart with one load, without a cast.
    unsigned char Kind_Tag() const { return kind_tag_; }

    // A timed sequence owned by this component: it stops when the component is destroyed.
    Sequence& Start_Sequence(const std::string& name = "");
    void Stop_All_Sequences();

protected:
    Component();
    void Set_Kind_Tag(unsigned char tag) { kind_tag_ = tag; }

    virtual void Awake() {}
    virtual void On_Enable() {}
    virtual void Start() {}
    // The three per-frame calls, when not overridden, say so: the engine then leaves the component out
    // of that call's walk (most components of a level have none of them). An override has nothing to
    // call up to.
    virtual void Update() { idle_phases_ |= 1 << Frame_Phase; }
    virtual void Late_Update() { idle_phases_ |= 1 << Late_Phase; }
    virtual void Fixed_Update() { idle_phases_ |= 1 << Fixed_Phase; }
    virtual void On_Disable() {}
    virtual void On_Destroy() {}

private:
    friend class Object;
    friend class Engine;
    friend class Scene_Loader;

    Object* owner_ = nullptr;
    mutable const Type_Info* type_ = nullptr;
    Component_Handle handle_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_enabled_ = false;  // On_Enable has run and On_Disable has not
    bool started_ = false;
    bool start_queued_ = false;
    bool destroyed_ = false;
    int execution_order_ = 0;
    enum Live_Phase { Fixed_Phase, Frame_Phase, Late_Phase, Live_Phase_Count };
    unsigned char idle_phases_ = 0;  // bits by Live_Phase: the call is the default one
    unsigned char kind_tag_ = 0;
    int live_slot_[Live_Phase_Count] = {-1, -1, -1};  // index in the engine's list of each call while enabled
};

}  // namespace engine
