#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

// Turns its object steadily about its local axes.
class Object_Rotator : public engine::Component {
public:
    engine::Vec3 Rotation = engine::Vec3(0);  // degrees per second

protected:
    void Update() override;
};
