#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Particle_System;
class Animator;
}  // namespace engine

// One block of the finish row: a coin multiplier, and whether reaching it ends the level at once.
class Finish_Block : public engine::Component {
public:
    int Multiply = 1;
    bool Finish_On_Step = true;
    std::vector<engine::Particle_System*> Particles;
    std::vector<engine::Animator*> Animators;
    std::string Sound_FX = "Sprinkle_02";
    engine::Animator* Moving_Animator = nullptr;

    void Stepped_On();

protected:
    void Awake() override;

private:
    bool stepped_on_ = false;
};
