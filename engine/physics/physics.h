#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/world.h"

namespace engine {

class Engine;
class Object;
class Collider;
class Rigidbody;

// Plugs physics into the frame (a fixed step of 0.02 s of game time): each physics step syncs the scene into the world,
// simulates, writes simulated bodies back and delivers trigger reports; after the per-frame updates the limb solvers
// pose their chains.
void Install_Physics(Engine& engine);
// The world of the current engine: ground, gravity, the layer matrix, and tests' direct access.
physics::World& Physics_World();

// Components of a trigger's object that implement this hear of each collider that begins to overlap it.
class Trigger_Listener {
public:
    virtual ~Trigger_Listener() = default;
    virtual void On_Trigger_Enter(Collider& other) = 0;
};

// A collider is switched on and off with its component; it belongs to the nearest rigid body on its
// object or an ancestor, else it is static and follows its object. Its fields are set through setters,
// which tell the physics: a collider nothing changes costs the step nothing.
class Collider : public Component {
public:
    // In the object's space, world units before the object's scale.
    const Vec3& Center() const { return center_; }
    void Set_Center(const Vec3& center);
    bool Is_Trigger() const { return is_trigger_; }
    void Set_Is_Trigger(bool is_trigger);
    // False: a trigger switched on while overlapping something does not hear of it; only overlaps that begin
    // while it is on are reported.
    bool Report_Overlaps_On_Enable() const { return report_overlaps_on_enable_; }
    void Set_Report_Overlaps_On_Enable(bool report);

    Rigidbody* Attached_Rigidbody() const { return body_; }
    physics::Collider_Id Id() const { return id_; }
    virtual physics::Shape Shape() const = 0;

protected:
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;
    // Something the world was told of changed: the collider is synced at the next step.
    void Changed();

private:
    friend struct Physics_System;
    void Join_System();
    void Leave_System();

    Vec3 center_ = Vec3(0);
    bool is_trigger_ = false;
    bool report_overlaps_on_enable_ = true;

    struct Physics_System* system_ = nullptr;  // of the engine it was enabled in
    physics::Collider_Id id_;
    Rigidbody* body_ = nullptr;
    bool in_system_ = false;              // enabled: among the system's colliders
    size_t slot_ = 0;                     // where among them, while enabled
    Collider* next_on_object_ = nullptr;  // the next enabled collider of the same object
    bool queued_ = false;                 // on the system's list of colliders to sync
    bool unattached_ = false;             // enabled since the system last looked for its body
    // What the world was last told, so an unchanged collider costs no calls.
    physics::Shape applied_shape_;
    physics::Pose applied_pose_;
    bool applied_trigger_ = false;
    bool applied_report_on_enable_ = true;
    int applied_layer_ = 0;
};

class Box_Collider : public Collider {
public:
    const Vec3& Size() const { return size_; }
    void Set_Size(const Vec3& size);
    physics::Shape Shape() const override;

private:
    Vec3 size_ = Vec3(1);
};

class Sphere_Collider : public Collider {
public:
    float Radius() const { return radius_; }
    void Set_Radius(float radius);
    physics::Shape Shape() const override;

private:
    float radius_ = 0.5f;
};

class Capsule_Collider : public Collider {
public:
    float Radius() const { return radius_; }
    void Set_Radius(float radius);
    float Height() const { return height_; }
    void Set_Height(float height);
    int Direction() const { return direction_; }  // 0 x, 1 y, 2 z
    // Anything else is logged and the capsule stands along y.
    void Set_Direction(int direction);
    physics::Shape Shape() const override;

protected:
    void Awake() override;

private:
    void Warn_Of_Refused_Direction();

    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    std::optional<int> refused_direction_;  // set while the object was being built, not yet logged
};

// Kinematic: follows its object. Simulated: falls, collides with the ground and static colliders, and
// drives its object. Fields are read at every physics step, so setting Is_Kinematic switches at the next
// one; Velocity holds the body's velocity after each step and may be set.
class Rigidbody : public Component {
public:
    float Mass = 1.0f;  // kilograms
    bool Use_Gravity = true;
    bool Is_Kinematic = false;
    Vec3 Velocity = Vec3(0);  // world units per second

    physics::Body_Id Id() const { return id_; }

protected:
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;

private:
    friend struct Physics_System;
    struct Physics_System* system_ = nullptr;  // of the engine it was enabled in
    physics::Body_Id id_;
    bool applied_kinematic_ = true;
    float applied_mass_ = 0.0f;
    bool applied_gravity_ = true;
    Vec3 written_velocity_ = Vec3(0);
    Vec3 written_position_ = Vec3(0);
    Quat written_rotation_ = Identity_Rotation();
    int depth_ = 0;
};

// A ball joint from the rigid body on this object to Connected_Body, with twist and swing limits in
// degrees. Anchor and axes are in this object's space; the joint holds the pose the two bodies have when
// it is made (the first physics step with both bodies).
class Character_Joint : public Component {
public:
    Rigidbody* Connected_Body = nullptr;
    Vec3 Anchor = Vec3(0);
    Vec3 Axis = Vec3(1, 0, 0);
    Vec3 Swing_Axis = Vec3(0, 1, 0);
    float Low_Twist_Limit = -20.0f;
    float High_Twist_Limit = 70.0f;
    float Swing_1_Limit = 40.0f;
    float Swing_2_Limit = 40.0f;

    physics::Joint_Id Id() const { return id_; }

protected:
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;

private:
    friend struct Physics_System;
    struct Physics_System* system_ = nullptr;  // of the engine it was enabled in
    physics::Joint_Id id_;
    Rigidbody* joined_body_ = nullptr;
    Rigidbody* joined_connected_ = nullptr;
};

struct Layer_Pair {
    std::string First;
    std::string Second;
};

// The world's settings as a scene authors them: gravity, the ground plane, and layer pairs (by manifest
// name) whose colliders neither touch nor report each other. Applied when enabled, or again by Apply().
class Physics_Settings : public Component {
public:
    Vec3 Gravity = Vec3(0, -9.81f, 0);  // world units per second squared
    bool Has_Ground = true;
    float Ground_Height = 0.0f;  // world units
    std::vector<Layer_Pair> Ignored_Layer_Pairs;

    void Apply();

protected:
    void On_Enable() override;
};

// Poses a chain of bones, root to tip, so that the tip reaches Target (FABRIK), bending towards Pole when
// there is one. Runs after the per-frame updates while enabled; the root bone stays where it is.
class Limb_Solver : public Component {
public:
    std::vector<Object*> Bones;
    Object* Target = nullptr;
    Object* Pole = nullptr;
    int Iterations = 64;
    // The tip bone takes the target's rotation instead of turning with the bone before it: a foot stays
    // flat on the ground however the shin leans.
    bool Tip_Takes_Target_Rotation = false;

    void Solve();  // what the frame calls; also for tests

protected:
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;

private:
    struct Physics_System* system_ = nullptr;  // of the engine it was enabled in
    std::vector<Vec3> joints_;
    bool warned_ = false;
};

}  // namespace engine
