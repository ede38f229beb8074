#include "game/player/foot_trigger.h"

#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/zorv.h"
#include "game/levels/level_control.h"
#include "game/player/crush_object.h"
#include "game/player/finish_block.h"
#include "game/player/physics_parts.h"
#include "game/player/player_control.h"

ZORV_COMPONENT(Foot_Trigger, 0) { Field("Trigger", &Foot_Trigger::Trigger); }

namespace {
constexpr float Farthest_Counting_Block = 100;
}

// A standing foot reports only the contacts it begins while its trigger is on: what it already stands on when
// the trigger comes back at a release is no new contact, so crushes, finishes and failures happen only where a
// foot comes down. The released foot comes down through whatever it was carried into, so it reports that too.
void Foot_Trigger::Awake() { physics_parts::Hear_Overlaps_On_Enable(Trigger, false); }

void Foot_Trigger::Activate(bool coming_down) {
    if (!Trigger || Trigger->Enabled()) return;  // already on: it hears only what begins from now on
    physics_parts::Hear_Overlaps_On_Enable(Trigger, coming_down);
    physics_parts::Set_Enabled(Trigger, true);
}

void Foot_Trigger::Deactivate() { physics_parts::Set_Enabled(Trigger, false); }

void Foot_Trigger::On_Trigger_Enter(engine::Collider& other) { Contact(other.Owner()); }

void Foot_Trigger::Contact(engine::Object& other) {
    if (auto* crush = other.Get_Component_In_Parent<Crush_Object>()) crush->Crush();
    auto* touched = other.Get_Component_In_Parent<Finish_Block>();
    if (!touched) return;

    // The nearest block along z counts: a foot landing across two blocks pays the one it stands on.
    Finish_Block* chosen = touched;
    float best = Farthest_Counting_Block;
    const float foot_z = Owner().Position().z;
    if (Zorv::Level_Control) {
        for (auto* block : Zorv::Level_Control->Get_Finish_Blocks()) {
            const float d = std::abs(block->Owner().Position().z - foot_z);
            if (d < best) {
                chosen = block;
                best = d;
            }
        }
    }
    chosen->Stepped_On();
    if (Zorv::Player_Control) Zorv::Player_Control->Finish_Reached(chosen->Multiply, touched->Finish_On_Step);
}
