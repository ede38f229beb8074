/*
 * Swings the object's scale along a sine of the engine clock, around the scale read in Start.
 */
#include "game/ui/object_scale_shaker.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_COMPONENT(Object_Scale_Shaker, 0) {
    Field("Animate_Speed", &Object_Scale_Shaker::Animate_Speed);
    Field("Animate_Amount", &Object_Scale_Shaker::Animate_Amount);
}

void Object_Scale_Shaker::Start() { Base_Scale = Owner().Local_Scale(); }

void Object_Scale_Shaker::Update() {
    // With the default speed of 8 a full swing takes 2 pi / 8, about 0.79 s.
    const float wave = std::sin(static_cast<float>(engine::Time()) * Animate_Speed);
    Owner().Set_Local_Scale(Base_Scale + wave * Animate_Amount);
}
