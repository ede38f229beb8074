#pragma once
#include "engine/math/math.h"

// Told of every routed pointer press, with its position in screen pixels.
class Pointer_Down_Listener {
public:
    virtual ~Pointer_Down_Listener() = default;
    virtual void On_Pointer_Down(engine::Vec2 pos) = 0;
};
