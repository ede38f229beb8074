#pragma once
#include "engine/math/math.h"

// Told of every routed drag, with the movement in screen pixels since the previous drag event.
class Drag_Listener {
public:
    virtual ~Drag_Listener() = default;
    virtual void On_Drag(engine::Vec2 delta) = 0;
};
