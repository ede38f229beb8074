#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/types.h"

namespace engine {

Component::Component() = default;

Component::~Component() { *alive_ = false; }

const std::shared_ptr<bool>& Liveness_Of(const Component& component) { return component.alive_; }

const std::string& Component::Type_Name() const {
    static const std::string unnamed = "Component";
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
            awoken_ = true;
            Awake();
        }
        if (enabled_ && !live_enabled_ && !destroyed_) engine.Component_Enabled(*this);
    } else if (live_enabled_) {
        engine.Component_Disabled(*this);
    }
}

Sequence& Component::Start_Sequence(const std::string& name) { return Engine::Current().New_Sequence(*this, name); }

}  // namespace engine
