/*
 * Each update copies the body's position alone, not its rotation; without a Body the object stays
 * put.
 */
#include "game/player/body_balancer.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/player/physics_parts.h"

ZORV_COMPONENT(Body_Balancer, 0) { Field("Body", &Body_Balancer::Body); }

void Body_Balancer::Update() {
    if (Body) Owner().Set_Position(physics_parts::Body_Position(Body));
}
