#pragma once
#include "engine/core/component.h"

namespace engine {
class Object;
class Collider;
}

// The contact trigger of a foot: crushes what it meets and counts finish blocks.
class Foot_Trigger : public engine::Component {
public:
    engine::Collider* Trigger = nullptr;

    void Activate();
    void Deactivate();

    // Another collider, on `other`, began to overlap the trigger.
    void Contact(engine::Object& other);
};
