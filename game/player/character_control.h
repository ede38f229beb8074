#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Object;
class Rigidbody;
}  // namespace engine
class Player_Control;
class Foot_Trigger;
class Crush_Object;

// Walks the giant: a press carries the next foot forward and up, a release sets it straight down.
// Moves two foot targets and the pelvis in world space; the rig's limb solvers pose the body.
class Character_Control : public engine::Component {
public:
    enum class e_Foot_State { Wait = 0, Move_Forward = 1, Move_Downwarn = 2, Fail_Slide = 3 };

    ::Player_Control* Player_Control = nullptr;
    std::vector<engine::Object*> Foot_List;  // [0] left (negative x), [1] right
    engine::Object* Pelvis = nullptr;
    std::vector<engine::Rigidbody*> Ragdoll_Bodies;
    int Selected_Foot_Index = 0;
    float Pelvis_Default_Height = 0.98f;
    float Pelvis_Min_Height = 0.36f;
    e_Foot_State Foot_State = e_Foot_State::Wait;
    engine::Vec3 Foot_Start_Position = engine::Vec3(0);
    float Foot_Max_Forward = 1.0f;
    float Foot_Min_Height = 0.09f;
    float Step_Height_Ratio = 0.35f;
    float Foot_Move_Forward_Speed = 1.25f;
    float Foot_Move_Forward_Ratio = 0;
    float Foot_Move_Downward_Speed = 3.0f;
    std::vector<Foot_Trigger*> Foot_Triggers;
    engine::Vec3 Fail_Slide_Start_Position = engine::Vec3(0);
    float Fail_Slide_Amount = 0.6f;
    float Fail_Move_Forward_Speed = 2.4f;
    float Fail_Slide_Ratio = 0;
    bool Ragdoll = false;
    bool Pelvis_Shake = true;
    float Pelvis_Target_Z = 0;
    float Pelvis_Vel_Z = 0;
    engine::Object* Camera_Target = nullptr;

    engine::Object* Selected_Foot() const;
    engine::Object* Other_Foot() const;

    void Init(::Player_Control* pc);
    void On_Pointer_Down(engine::Vec2 pos);
    void On_Pointer_Up(engine::Vec2 pos);
    void Fail_Slide_Foot(Crush_Object* crush_obj);
    void Attach_Object(engine::Object* obj);
    void Enable_Ragdoll();
    // The walking pose again: the bodies as they stood at the level's start, the pelvis over the feet on the
    // walking line, the feet side by side on the ground where the giant stood, the camera target with them.
    void Disable_Ragdoll();
    // Stands the giant as at the start of a level, feet side by side at z: the next press moves the right foot.
    void Stand_At(float z);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Start_Move_Foot();
    void Stop_Move_Foot();
    void Select_Next_Foot();
    void Init_Foot_Start();
    void Activate_Foot_Triggers(const engine::Object* coming_down = nullptr);  // the released foot, if any
    void Deactivate_Foot_Triggers();
    void Move_Foot_Update(float dt);
    void Move_Foot_Forward_Update(float dt);
    void Move_Foot_Downward_Update(float dt);
    void Move_Fail_Slide_Update(float dt);
    void Move_Foot_Side_Update();
    void Move_Pelvis_Update(float dt);
    void Set_Limb_Solvers_Enabled(bool enabled);
    void Set_Ragdoll_Bodies_Kinematic(bool kinematic);
    void Place_Standing(float z);

    struct Local_Pose {
        engine::Vec3 Position;
        engine::Quat Rotation;
    };
    std::vector<Local_Pose> walking_pose_;  // of each ragdoll body, as the level started
};
