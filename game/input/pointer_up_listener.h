#pragma once
#include "engine/math/math.h"

// Told of every routed pointer release, with its position in screen pixels.
class Pointer_Up_Listener {
public:
    virtual ~Pointer_Up_Listener() = default;
    virtual void On_Pointer_Up(engine::Vec2 pos) = 0;
};
