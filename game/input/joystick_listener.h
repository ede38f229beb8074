#pragma once
#include "engine/math/math.h"

// Told of each change of the joystick: a deflection of length 0, or from Dead_Zone / Joystick_Scale to 1.
class Joystick_Listener {
public:
    virtual ~Joystick_Listener() = default;
    virtual void On_Joystick(engine::Vec2 vector) = 0;
};
