#pragma once
#include "engine/core/component.h"

namespace engine {
class Rigidbody;
}

// Keeps its object at the world position of a rigid body (a ragdoll part that carries visuals).
class Body_Balancer : public engine::Component {
public:
    engine::Rigidbody* Body = nullptr;

protected:
    void Update() override;
};
