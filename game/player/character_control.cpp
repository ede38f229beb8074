#include "game/player/character_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/fields.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "game/camera/camera_control.h"
#include "game/camera/game_camera_control.h"
#include "game/core/zorv.h"
#include "game/player/crush_object.h"
#include "game/player/foot_trigger.h"
#include "game/player/physics_parts.h"
#include "game/player/play_calls.h"
#include "game/player/player_control.h"

ZORV_ENUM(Character_Control::e_Foot_State, "Wait", "Move_Forward", "Move_Downwarn", "Fail_Slide");
ZORV_COMPONENT(Character_Control, 0) {
    Field("Foot_List", &Character_Control::Foot_List);
    Field("Pelvis", &Character_Control::Pelvis);
    Field("Ragdoll_Bodies", &Character_Control::Ragdoll_Bodies);
    Field("Selected_Foot_Index", &Character_Control::Selected_Foot_Index);
    Field("Pelvis_Default_Height", &Character_Control::Pelvis_Default_Height);
    Field("Pelvis_Min_Height", &Character_Control::Pelvis_Min_Height);
    Field("Foot_State", &Character_Control::Foot_State);
    Field("Foot_Max_Forward", &Character_Control::Foot_Max_Forward);
    Field("Foot_Min_Height", &Character_Control::Foot_Min_Height);
    Field("Step_Height_Ratio", &Character_Control::Step_Height_Ratio);
    Field("Foot_Move_Forward_Speed", &Character_Control::Foot_Move_Forward_Speed);
    Field("Foot_Move_Downward_Speed", &Character_Control::Foot_Move_Downward_Speed);
    Field("Fail_Slide_Amount", &Character_Control::Fail_Slide_Amount);
    Field("Fail_Move_Forward_Speed", &Character_Control::Fail_Move_Forward_Speed);
    Field("Ragdoll", &Character_Control::Ragdoll);
    Field("Pelvis_Shake", &Character_Control::Pelvis_Shake);
    Field("Camera_Target", &Character_Control::Camera_Target);
}

namespace {
constexpr float Side_Offset = 0.08f;    // level feet stand this far either side of the centre line
constexpr float Side_Merge_Gap = 0.3f;  // a foot this far ahead of or behind the other walks on the line
// Turns the z gap between the feet into the blend input for the pelvis height: a gap of 1 gives
// 0.42, and an input of 1 needs a gap of about 2.38.
constexpr float Pelvis_Height_Gap_Scale = 0.42f;
// Negative, so the product added to the velocity takes speed away: with dt at 0.02, a frame
// removes 3% of it.
constexpr float Pelvis_Spring_Damping = -1.5f;
}  // namespace

void Character_Control::Awake() { Foot_Triggers = Owner().Get_Components_In_Children<Foot_Trigger>(); }

// The bodies' pose as the level starts, before the limb solvers first pose the legs: a revive gives it back,
// and the solvers then pose the legs exactly as they did at the start.
void Character_Control::Start() {
    walking_pose_.clear();
    // A null body still gets an entry, so index i means the same body in both lists when
    // Disable_Ragdoll writes the poses back.
    for (auto* body : Ragdoll_Bodies)
        walking_pose_.push_back(body ? Local_Pose{body->Owner().Local_Position(), body->Owner().Local_Rotation()}
                                     : Local_Pose{});
}

engine::Object* Character_Control::Selected_Foot() const { return Foot_List[Selected_Foot_Index]; }

engine::Object* Character_Control::Other_Foot() const {
    // The next index, wrapped to 0 past the end; with two feet that is the one not selected.
    const size_t next = static_cast<size_t>(Selected_Foot_Index) + 1;
    return next < Foot_List.size() ? Foot_List[next] : Foot_List[0];
}

void Character_Control::Init(::Player_Control* pc) {
    Player_Control = pc;
    // Start_Move_Foot advances the selection before it moves anything, so starting from 0 makes
    // the first press carry foot 1, the right one.
    Selected_Foot_Index = 0;
}

void Character_Control::On_Pointer_Down(engine::Vec2) {
    // A press during a lowering or a slide is dropped, not queued; the player has to press again
    // once the state is Wait.
    if (Foot_State == e_Foot_State::Wait) Start_Move_Foot();
}

void Character_Control::On_Pointer_Up(engine::Vec2) { Stop_Move_Foot(); }

// The triggers go off first so that the feet report no contacts while one is carried. The
// selection has to advance before Init_Foot_Start, which records the start position of whichever
// foot is selected.
void Character_Control::Start_Move_Foot() {
    Deactivate_Foot_Triggers();
    Select_Next_Foot();
    Init_Foot_Start();
    Foot_State = e_Foot_State::Move_Forward;
}

void Character_Control::Stop_Move_Foot() {
    // The released foot comes down through what it was carried into, still moving forward or hovering at
    // its reach. A release whose triggers are already on (after a landing) switches nothing on and brings
    // nothing down.
    Activate_Foot_Triggers(Selected_Foot());
    Foot_State = e_Foot_State::Move_Downwarn;
}

void Character_Control::Select_Next_Foot() {
    ++Selected_Foot_Index;
    if (Selected_Foot_Index >= static_cast<int>(Foot_List.size())) Selected_Foot_Index = 0;
}

void Character_Control::Init_Foot_Start() {
    Foot_Start_Position = Selected_Foot()->Position();
    // The ratio is a distance travelled from the start position, so it must restart at 0 together
    // with that position, or the foot would jump ahead by the last step's length.
    Foot_Move_Forward_Ratio = 0;
}

void Character_Control::Activate_Foot_Triggers(const engine::Object* coming_down) {
    // The triggers sit on the rig's feet, which follow the targets: the one nearest the released target is its.
    const Foot_Trigger* released = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (auto* trigger : Foot_Triggers) {
        // With no foot coming down, each trigger is skipped here and released stays null, so the
        // loop below turns them all on as standing feet.
        if (!trigger || !coming_down) continue;
        const float d = glm::distance(trigger->Owner().Position(), coming_down->Position());
        if (d < nearest) nearest = d, released = trigger;
    }
    for (auto* trigger : Foot_Triggers)
        if (trigger) trigger->Activate(trigger == released);
}

void Character_Control::Deactivate_Foot_Triggers() {
    for (auto* trigger : Foot_Triggers)
        if (trigger) trigger->Deactivate();
}

// Starts a slide from the selected foot's x and z, with y put on the ground at once. The crush
// object must not be null, since its Slide_Amount sets the distance: 0.6 at the default speed of
// 2.4 takes about a quarter of a second.
void Character_Control::Fail_Slide_Foot(Crush_Object* crush_obj) {
    Foot_State = e_Foot_State::Fail_Slide;
    Fail_Slide_Amount = crush_obj->Slide_Amount;
    const engine::Vec3 foot = Selected_Foot()->Position();
    Fail_Slide_Start_Position = engine::Vec3(foot.x, Foot_Min_Height, foot.z);
    Fail_Slide_Ratio = 0;
}

void Character_Control::Attach_Object(engine::Object* obj) {
    if (obj) obj->Set_Parent(Selected_Foot(), true);
}

void Character_Control::Enable_Ragdoll() {
    // The solvers stop before the bodies are handed to physics, so the two do not both pose the
    // legs.
    Set_Limb_Solvers_Enabled(false);
    Set_Ragdoll_Bodies_Kinematic(false);
    if (Zorv::Camera_Control && Zorv::Camera_Control->Game_Camera_Control)
        Zorv::Camera_Control->Game_Camera_Control->Set_Target(nullptr);
    Ragdoll = true;
}

void Character_Control::Disable_Ragdoll() {
    Set_Limb_Solvers_Enabled(true);
    Set_Ragdoll_Bodies_Kinematic(true);
    // The sizes differ if the bodies changed after Start or Start has not run; the saved poses are
    // then left unused rather than read out of range.
    if (walking_pose_.size() == Ragdoll_Bodies.size()) {
        for (size_t i = 0; i < Ragdoll_Bodies.size(); ++i) {
            if (!Ragdoll_Bodies[i]) continue;
            Ragdoll_Bodies[i]->Owner().Set_Local_Position(walking_pose_[i].Position);
            Ragdoll_Bodies[i]->Owner().Set_Local_Rotation(walking_pose_[i].Rotation);
        }
    }
    // Where the giant stood: the foot on the ground, the one behind (the other may have been in the air).
    if (Foot_List.size() >= 2) Place_Standing(std::min(Foot_List[0]->Position().z, Foot_List[1]->Position().z));
    if (Zorv::Camera_Control) Zorv::Camera_Control->Set_Game_Camera();
    Ragdoll = false;
}

void Character_Control::Stand_At(float z) {
    if (Foot_List.size() < 2) return;
    Place_Standing(z);
    Selected_Foot_Index = 0;
    Foot_State = e_Foot_State::Wait;
    Foot_Move_Forward_Ratio = 0;
    // Moved, not stepped: what the feet now stand on is no contact.
    Deactivate_Foot_Triggers();
    Activate_Foot_Triggers();
}

// Indexes both feet unchecked, so callers test the size of Foot_List first. The pelvis velocity is
// cleared along with the move, otherwise the swing from before would carry the pelvis off its new
// place.
void Character_Control::Place_Standing(float z) {
    Foot_List[0]->Set_Position(engine::Vec3(-Side_Offset, Foot_Min_Height, z));
    Foot_List[1]->Set_Position(engine::Vec3(Side_Offset, Foot_Min_Height, z));
    Pelvis_Target_Z = z;
    Pelvis_Vel_Z = 0;
    if (Pelvis) Pelvis->Set_Position(engine::Vec3(0, Pelvis_Default_Height, z));
    if (Camera_Target) Camera_Target->Set_Position(engine::Vec3(0, Pelvis_Default_Height, z));
}

void Character_Control::Update() {
    if (Ragdoll || Foot_List.size() < 2) return;
    const float dt = engine::Delta_Time();
    // A frame in which no game time passes (the page holds the clock while a video ad is up) moves nothing:
    // the pelvis spring adds its whole displacement once a frame, and a video's worth of such frames would
    // fling the pelvis metres off the feet as time comes back.
    if (dt <= 0) return;
    Move_Foot_Update(dt);
    Move_Foot_Side_Update();
    Move_Pelvis_Update(dt);
}

void Character_Control::Move_Foot_Update(float dt) {
    switch (Foot_State) {
        case e_Foot_State::Move_Forward: Move_Foot_Forward_Update(dt); break;
        case e_Foot_State::Move_Downwarn: Move_Foot_Downward_Update(dt); break;
        case e_Foot_State::Fail_Slide: Move_Fail_Slide_Update(dt); break;
        case e_Foot_State::Wait: break;
    }
}

void Character_Control::Move_Foot_Forward_Update(float dt) {
    engine::Object* foot = Selected_Foot();
    // Reach is measured from the other foot, not from the start: a foot that begins 1 behind
    // travels 2 to end 1 ahead, and with the default ratio of 0.35 it rises 0.7 on the way. The
    // limit is tested before the step, so the last step may pass it slightly.
    const float ahead = foot->Position().z - Other_Foot()->Position().z;
    if (ahead >= Foot_Max_Forward) {
        Foot_State = e_Foot_State::Wait;  // hovers until the release
        return;
    }
    // A developer's rewind: holding R runs the foot back along its line.
    const float step = dt * Foot_Move_Forward_Speed;
    Foot_Move_Forward_Ratio += engine::Get_Key("R") ? -step : step;
    foot->Set_Position(engine::Vec3(Foot_Start_Position.x,
                                    Foot_Start_Position.y + Foot_Move_Forward_Ratio * Step_Height_Ratio,
                                    Foot_Start_Position.z + Foot_Move_Forward_Ratio));
}

void Character_Control::Move_Foot_Downward_Update(float dt) {
    engine::Object* foot = Selected_Foot();
    engine::Vec3 p = foot->Position();
    p.y -= dt * Foot_Move_Downward_Speed;
    const bool landed = p.y < Foot_Min_Height;
    // The height is clamped and the state set to Wait before the landing is announced, so the step
    // sound and Stepped come after the foot is on the ground and a new press is possible.
    if (landed) {
        p.y = Foot_Min_Height;
        Foot_State = e_Foot_State::Wait;
    }
    foot->Set_Position(p);
    if (!landed) return;
    Play_Calls::Get().Play_Foot_Step();
    if (Zorv::Player_Control) Zorv::Player_Control->Stepped(Selected_Foot_Index);
}

void Character_Control::Move_Fail_Slide_Update(float dt) {
    engine::Object* foot = Selected_Foot();
    // At the end of the slide the foot just stops; the state stays Fail_Slide, so presses are
    // still ignored.
    if (foot->Position().z >= Fail_Slide_Start_Position.z + Fail_Slide_Amount) return;
    Fail_Slide_Ratio += dt * Fail_Move_Forward_Speed;
    foot->Set_Position(Fail_Slide_Start_Position + engine::Vec3(0, 0, Fail_Slide_Ratio));
}

void Character_Control::Move_Foot_Side_Update() {
    engine::Object* foot = Selected_Foot();
    engine::Vec3 p = foot->Position();
    // Only the selected foot is shifted, so the planted one never slides sideways. Level feet give
    // x 0.08, and a gap of 0.3 gives 0, with the sign keeping the left foot on the negative side.
    const float gap = std::abs(p.z - Other_Foot()->Position().z);
    const float x = engine::Smooth_Step(Side_Offset, 0, gap / Side_Merge_Gap);
    p.x = Selected_Foot_Index == 0 ? -x : x;
    foot->Set_Position(p);
}

void Character_Control::Move_Pelvis_Update(float dt) {
    if (!Pelvis) return;
    const engine::Vec3 p = Pelvis->Position();
    const float left_z = Foot_List[0]->Position().z;
    const float right_z = Foot_List[1]->Position().z;
    Pelvis_Target_Z = (left_z + right_z) / 2;
    float z = Pelvis_Target_Z;
    // The velocity persists between frames and makes the pelvis lag and swing about the midpoint
    // of the feet; without the shake it sits exactly on it. From rest, 0.5 behind the target with
    // dt 0.02, the velocity becomes 0.5, then 0.485 after damping, and the pelvis moves 0.0097.
    if (Pelvis_Shake) {
        // The whole displacement is added once a frame: the swing belongs to the frame rate.
        Pelvis_Vel_Z += Pelvis_Target_Z - p.z;
        Pelvis_Vel_Z += Pelvis_Vel_Z * Pelvis_Spring_Damping * dt;
        z = p.z + Pelvis_Vel_Z * dt;
    }
    const float h = engine::Smooth_Step(Pelvis_Default_Height, Pelvis_Min_Height,
                                        std::abs(left_z - right_z) * Pelvis_Height_Gap_Scale);
    Pelvis->Set_Position(engine::Vec3(p.x, h, z));
    // The camera target takes the plain midpoint in z rather than the pelvis's own z, so the swing
    // does not reach it.
    if (Camera_Target) Camera_Target->Set_Position(engine::Vec3(p.x, h, Pelvis_Target_Z));
}

void Character_Control::Set_Limb_Solvers_Enabled(bool enabled) {
    // The solvers are looked up beneath the pelvis, so without a Pelvis nothing is switched.
    if (Pelvis) physics_parts::Set_Limb_Solvers_Enabled(*Pelvis, enabled);
}

void Character_Control::Set_Ragdoll_Bodies_Kinematic(bool kinematic) {
    for (auto* body : Ragdoll_Bodies)
        if (body) physics_parts::Set_Kinematic(body, kinematic);
}
