#include "game/player/finish_block.h"

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/render/particles.h"
#include "game/player/physics_parts.h"
#include "game/player/play_calls.h"

ZORV_COMPONENT(Finish_Block, 0) {
    Field("Multiply", &Finish_Block::Multiply);
    Field("Finish_On_Step", &Finish_Block::Finish_On_Step);
    Field("Sound_FX", &Finish_Block::Sound_FX);
}

void Finish_Block::Awake() {
    Particles = Owner().Get_Components_In_Children<engine::Particle_System>();
    Animators = Owner().Get_Components_In_Children<engine::Animator>();
    Moving_Animator = Owner().Get_Component_In_Parent<engine::Animator>();
}

// Once: a foot landing across two blocks touches both, and the nearer counts for each of them.
void Finish_Block::Stepped_On() {
    if (stepped_on_) return;
    stepped_on_ = true;
    physics_parts::Set_Collider_Enabled(Owner(), false);
    for (auto* particles : Particles)
        if (particles) particles->Play();
    for (auto* animator : Animators)
        if (animator) animator->Set_Enabled(true);
    if (Moving_Animator) Moving_Animator->Set_Enabled(false);  // a moving block stops where it is
    Play_Calls::Get().Play(Sound_FX);
}
