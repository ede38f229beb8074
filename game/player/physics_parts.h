#pragma once
#include "engine/math/math.h"

namespace engine {
class Object;
class Collider;
class Rigidbody;
}  // namespace engine

// The few physics operations the character and its contacts use, kept apart from the play rules.
namespace physics_parts {
void Set_Enabled(engine::Collider* collider, bool enabled);
// Whether the trigger, switched on while overlapping something, hears of it (it always hears what begins later).
void Hear_Overlaps_On_Enable(engine::Collider* trigger, bool hear);
void Set_Collider_Enabled(engine::Object& object, bool enabled);  // the collider on the object itself
void Set_Kinematic(engine::Rigidbody* body, bool kinematic);
engine::Vec3 Body_Position(engine::Rigidbody* body);
void Set_Limb_Solvers_Enabled(engine::Object& root, bool enabled);  // on root and its active descendants
}  // namespace physics_parts
