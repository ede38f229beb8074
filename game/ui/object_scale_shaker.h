#pragma once
#include "engine/core/component.h"
#include "engine/math/math.h"

// Lets its object breathe: the scale swings around the one it started with.
class Object_Scale_Shaker : public engine::Component {
public:
    engine::Vec3 Base_Scale = engine::Vec3(1);
    float Animate_Speed = 8;  // radians of phase per second
    engine::Vec3 Animate_Amount = engine::Vec3(0.05f);

protected:
    void Start() override;
    void Update() override;
};
