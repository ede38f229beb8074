/*
 * Ties a component's life to the current engine: construction registers it for a handle and
 * destruction releases that handle. Switching it on or off reaches the engine only while its owner
 * is live and active in the hierarchy; otherwise just the flag changes.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/types.h"

namespace engine {

// Components are made for an object, so an engine exists; the engine that tears down is the current one.
Component::Component() {
    if (Engine::Exists()) handle_ = Engine::Current().Register_Component(*this);
}

Component::~Component() {
    if (Engine::Exists()) Engine::Current().Release_Component(handle_);
}

Component_Handle Handle_Of(const Component& component) { return component.Handle(); }

const std::string& Component::Type_Name() const {
    static const std::string unnamed = "Component";
    // A failed lookup leaves the cache null, so the next call tries again.
    if (!type_) type_ = Find_Type(typeid(*this));
    return type_ ? type_->name : unnamed;
}

void Component::Set_Enabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->live_ || !owner_->Active_In_Hierarchy()) return;
    auto& engine = Engine::Current();
    if (enabled) {
        if (!awoken_) {
            // Set before the call, so an Awake that toggles Enabled cannot run itself twice.
            awoken_ = true;
            Awake();
        }
        // Awake may have disabled, destroyed or already enabled this component, so the state is
        // read again.
        if (enabled_ && !live_enabled_ && !destroyed_) engine.Component_Enabled(*this);
    } else if (live_enabled_) {
        engine.Component_Disabled(*this);
    }
}

Sequence& Component::Start_Sequence(const std::string& name) { return Engine::Current().New_Sequence(*this, name); }

}  // namespace engine
