#include "game/ui/object_rotator.h"

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

ZORV_COMPONENT(Object_Rotator, 0) { Field("Rotation", &Object_Rotator::Rotation); }

void Object_Rotator::Update() {
    // Turning by a small rotation each frame keeps the motion smooth where Euler angles would flip.
    const engine::Vec3 step = Rotation * engine::Delta_Time();
    Owner().Set_Local_Rotation(Owner().Local_Rotation() * engine::Euler_Degrees(step));
}
