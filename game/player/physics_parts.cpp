#include "game/player/physics_parts.h"

#include "engine/core/object.h"

namespace physics_parts {
void Set_Enabled(engine::Collider* collider, bool enabled) { (void)collider, (void)enabled; }
void Set_Collider_Enabled(engine::Object& object, bool enabled) { (void)object, (void)enabled; }
void Set_Kinematic(engine::Rigidbody* body, bool kinematic) { (void)body, (void)kinematic; }
engine::Vec3 Body_Position(engine::Rigidbody* body) {
    (void)body;
    return engine::Vec3(0);
}
void Set_Limb_Solvers_Enabled(engine::Object& root, bool enabled) { (void)root, (void)enabled; }
}  // namespace physics_parts
