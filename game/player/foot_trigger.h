#pragma once
#include "engine/core/component.h"
#include "engine/physics/physics.h"

// The contact trigger of a foot: crushes what it meets and counts finish blocks.
class Foot_Trigger : public engine::Component, public engine::Trigger_Listener {
public:
    engine::Collider* Trigger = nullptr;

    // `coming_down`: this is the released foot, so what it is already inside (a tall prop it was carried
    // into) is where it comes down; the standing foot hears only new contacts.
    void Activate(bool coming_down = false);
    void Deactivate();

    void On_Trigger_Enter(engine::Collider& other) override;
    // What a collider on `other` beginning to overlap the trigger does.
    void Contact(engine::Object& other);

protected:
    void Awake() override;
};
