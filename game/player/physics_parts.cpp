/*
 * Small helpers through which the player code switches colliders, bodies and limb solvers without
 * including the physics header itself. Most accept null and then do nothing.
 */
#include "game/player/physics_parts.h"

#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace physics_parts {
void Set_Enabled(engine::Collider* collider, bool enabled) {
    if (collider) collider->Set_Enabled(enabled);
}
void Hear_Overlaps_On_Enable(engine::Collider* trigger, bool hear) {
    if (trigger) trigger->Set_Report_Overlaps_On_Enable(hear);
}
void Set_Collider_Enabled(engine::Object& object, bool enabled) {
    if (auto* collider = object.Get_Component<engine::Collider>()) collider->Set_Enabled(enabled);
}
void Set_Kinematic(engine::Rigidbody* body, bool kinematic) {
    if (body) body->Is_Kinematic = kinematic;
}
// The body must not be null here; Body_Balancer checks before calling.
engine::Vec3 Body_Position(engine::Rigidbody* body) { return body->Owner().Position(); }
void Set_Limb_Solvers_Enabled(engine::Object& root, bool enabled) {
    // Searched anew on each call, so solvers added since the last one are switched too.
    for (auto* solver : root.Get_Components_In_Children<engine::Limb_Solver>()) solver->Set_Enabled(enabled);
}
}  // namespace physics_parts
