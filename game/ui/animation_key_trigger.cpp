/*
 * Finds the Animator on its own object once, in Awake, and enables it when K goes down; without
 * one the key does nothing.
 */
#include "game/ui/animation_key_trigger.h"

#include "engine/core/fields.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"

ZORV_COMPONENT(Animation_Key_Trigger, 0) {}

void Animation_Key_Trigger::Awake() { Animator = Owner().Get_Component<engine::Animator>(); }

void Animation_Key_Trigger::Update() {
    if (Animator && engine::Get_Key_Down("K")) Animator->Set_Enabled(true);
}
