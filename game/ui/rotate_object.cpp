/*
 * Adds up an angle over the frames and writes it as the whole local rotation, with x and y at 0.
 */
#include "game/ui/rotate_object.h"

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_COMPONENT(Rotate_Object, 0) {
    Field("Z_Rot", &Rotate_Object::Z_Rot);
    Field("Speed", &Rotate_Object::Speed);
}

void Rotate_Object::Update() {
    Z_Rot += engine::Delta_Time() * Speed;
    Owner().Set_Local_Euler_Angles(engine::Vec3(0, 0, Z_Rot));
}
