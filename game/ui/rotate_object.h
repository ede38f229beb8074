#pragma once
#include "engine/core/component.h"

// Spins its object about its z axis only.
class Rotate_Object : public engine::Component {
public:
    float Z_Rot = 0;  // degrees
    float Speed = 0;  // degrees per second

protected:
    void Update() override;
};
