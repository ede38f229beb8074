#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Particle_System;
}

// A splash and a sound each time one chosen foot lands.
class Foot_Splash_Control : public engine::Component {
public:
    enum class e_Step { Left = 0, Right = 1 };

    e_Step Step_Index = e_Step::Left;
    std::string Sound_FX = "Splash_01";
    std::vector<engine::Particle_System*> Particles;

    void Stepped(int foot_index);

protected:
    void Awake() override;
    void On_Enable() override;
    void Start() override;
    void On_Disable() override;
};
