/*
 * Keeps a mark on the ground under the foot being carried and blends its colours towards a warning
 * while a release would bring the foot down on an uncrushed failing object. Each frame Late_Update
 * asks Foot_Carried whether to show the mark, then Hazard_Under whether to warn, and eases
 * warning_ towards the answer. The character is read and not changed.
 */
#include "game/player/landing_marker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/core/zorv.h"
#include "game/levels/level_control.h"
#include "game/player/character_control.h"
#include "game/player/crush_object.h"
#include "game/player/foot_trigger.h"
#include "game/player/player_control.h"

// After the character's own update has carried the foot.
ZORV_COMPONENT(Landing_Marker, 0) {
    Field("Disc", &Landing_Marker::Disc);
    Field("Ring", &Landing_Marker::Ring);
    Field("Safe_Disc", &Landing_Marker::Safe_Disc);
    Field("Safe_Ring", &Landing_Marker::Safe_Ring);
    Field("Warning_Disc", &Landing_Marker::Warning_Disc);
    Field("Warning_Ring", &Landing_Marker::Warning_Ring);
    Field("Ground_Height", &Landing_Marker::Ground_Height);
}

namespace {
struct Footprint {
    engine::Vec2 min, max;  // over x and z
    bool Overlaps(const Footprint& o) const {
        // Strict comparisons: footprints that merely share an edge do not overlap. The y members
        // hold world z.
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// Where a box collider stands on the ground, over x and z.
Footprint Footprint_Of(const engine::Box_Collider& box) {
    const engine::Object& o = box.Owner();
    // Starts inside out so that the first corner sets both ends. A box turned about y gets the
    // bounds of its turned corners: 1 by 1 at 45 degrees measures about 1.41 each way.
    Footprint f{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
    const engine::Vec3 h = box.Size() * 0.5f;
    for (int corner = 0; corner < 4; ++corner) {
        const engine::Vec3 local = box.Center() + engine::Vec3((corner & 1) ? h.x : -h.x, 0, (corner & 2) ? h.z : -h.z);
        const engine::Vec3 w = o.Transform_Point(local);
        f.min = glm::min(f.min, engine::Vec2(w.x, w.z));
        f.max = glm::max(f.max, engine::Vec2(w.x, w.z));
    }
    return f;
}
}  // namespace

// Wait covers both a standing and a hovering foot, so height tells them apart: a landing puts the
// foot exactly at Foot_Min_Height, and 0.005 above that counts as hovering. A foot on its way down
// is not carried, so the mark goes at the release.
bool Landing_Marker::Foot_Carried(const Character_Control& character) {
    if (character.Ragdoll || character.Foot_List.size() < 2) return false;
    const engine::Object* foot = character.Selected_Foot();
    if (!foot) return false;
    using State = Character_Control::e_Foot_State;
    // Carried forward, or hovering at the end of its travel until the release.
    return character.Foot_State == State::Move_Forward ||
           (character.Foot_State == State::Wait && foot->Position().y > character.Foot_Min_Height + 0.005f);
}

const Crush_Object* Landing_Marker::Hazard_Under(const Character_Control& character) {
    if (!Foot_Carried(character) || !Zorv::Level_Control) return nullptr;
    const engine::Vec3 foot = character.Selected_Foot()->Position();
    // The foot's contact box, as it stands on the ground under the carried foot (both feet's are alike).
    Footprint landing{engine::Vec2(foot.x - 0.07f, foot.z - 0.1f), engine::Vec2(foot.x + 0.07f, foot.z + 0.16f)};
    // The first trigger with a box replaces the fixed footprint above. Its size and centre are
    // scaled by its owner but not rotated.
    for (const Foot_Trigger* trigger : character.Foot_Triggers) {
        const auto* box = trigger ? dynamic_cast<const engine::Box_Collider*>(trigger->Trigger) : nullptr;
        if (!box) continue;
        const engine::Vec3 half = box->Size() * box->Owner().Lossy_Scale() * 0.5f;
        const engine::Vec3 centre = engine::Vec3(foot.x, 0, foot.z) + box->Center() * box->Owner().Lossy_Scale();
        landing = {engine::Vec2(centre.x - half.x, centre.z - half.z),
                   engine::Vec2(centre.x + half.x, centre.z + half.z)};
        break;
    }
    for (const Crush_Object* crush : Zorv::Level_Control->Crush_Objects) {
        // Crushed objects are skipped because Crush does nothing on them a second time.
        if (!crush || !crush->Fail || crush->Crushed || !crush->Owner().Active_In_Hierarchy()) continue;
        for (const auto* box : crush->Owner().Get_Components<engine::Box_Collider>())
            if (box->Enabled() && Footprint_Of(*box).Overlaps(landing)) return crush;
    }
    return nullptr;
}

void Landing_Marker::Show(bool shown) {
    for (engine::Ground_Mark* mark : {Disc, Ring})
        if (mark && mark->Owner().Active_Self() != shown) mark->Owner().Set_Active(shown);
}

void Landing_Marker::Late_Update() {
    const Character_Control* character = Zorv::Player_Control ? Zorv::Player_Control->Character_Control : nullptr;
    if (!character || !Foot_Carried(*character)) {
        Show(false);
        // The next step then starts from the safe colours.
        warning_ = 0;
        return;
    }
    const engine::Vec3 foot = character->Selected_Foot()->Position();
    // The 0.03 is the middle of the fixed footprint, which runs from 0.1 behind the foot to 0.16
    // ahead.
    Owner().Set_Position(engine::Vec3(foot.x, Ground_Height, foot.z + 0.03f));
    const float target = Hazard_Under(*character) ? 1.0f : 0.0f;
    // At 60 frames a second each frame closes about 23% of the gap: 0, 0.23, 0.41. The cap stops a
    // frame longer than 1/14 s from overshooting.
    warning_ += (target - warning_) * std::min(1.0f, engine::Delta_Time() * 14);
    if (Disc) Disc->Tint = glm::mix(Safe_Disc, Warning_Disc, warning_);
    if (Ring) {
        Ring->Tint = glm::mix(Safe_Ring, Warning_Ring, warning_);
        // A warning throbs.
        if (ring_size_ < 0) ring_size_ = Ring->Size;
        // Scales from the size stored before the first throb, since scaling the current size would
        // compound. At full warning a ring of size 1 swings between 0.88 and 1.12.
        Ring->Size = ring_size_ * (1 + 0.12f * warning_ * std::sin(static_cast<float>(engine::Time()) * 14));
    }
    // Shown last, so the mark appears already placed and tinted for this frame.
    Show(true);
}
