/*
 * A component that plays one assigned particle system on request.
 */
#pragma once
#include "engine/core/component.h"

namespace engine {
class Particle_System;
}

class Confetti_Control : public engine::Component {
public:
    engine::Particle_System* Confetti_Particles = nullptr;

    void Play_Confetti();  // from the start
};
