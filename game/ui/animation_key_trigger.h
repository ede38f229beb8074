#pragma once
#include "engine/core/component.h"

namespace engine {
class Animator;
}

// Starts its object's animation when K goes down: a development aid.
class Animation_Key_Trigger : public engine::Component {
public:
    engine::Animator* Animator = nullptr;

protected:
    void Awake() override;
    void Update() override;
};
