#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handles.h"
#include "engine/physics/shapes.h"

namespace engine::physics {

// The engine's handles: safe to hold after their thing is removed, when Is_Valid turns false. Every other
// call takes a live id (an empty Body_Id where one says so): a removed or empty one stops a debug build,
// and elsewhere the call does nothing and reads give the defaults.
using Collider_Id = Handle<struct Collider_Tag>;
using Body_Id = Handle<struct Body_Tag>;
using Joint_Id = Handle<struct Joint_Tag>;

constexpr int Layer_Count = 32;

// `Other` began to overlap the trigger collider `Trigger`.
struct Trigger_Report {
    Collider_Id Trigger;
    Collider_Id Other;
};

// A ball joint between a body and a connected one. The anchor and axes are in the first body's space;
// the connected side is taken from the poses the two bodies have when the joint is added.
struct Joint_Limits {
    glm::vec3 Anchor{0.0f};
    glm::vec3 Axis{1.0f, 0.0f, 0.0f};        // twist axis
    glm::vec3 Swing_Axis{0.0f, 1.0f, 0.0f};  // orthogonalised against Axis
    float Low_Twist = -20.0f;                // degrees about Axis
    float High_Twist = 70.0f;
    float Swing_1 = 40.0f;  // degrees about Swing_Axis
    float Swing_2 = 40.0f;  // degrees about Axis x Swing_Axis
};

// Colliders, rigid bodies and ball joints. Units: lengths and positions in world units (metres), times in
// seconds, velocities in world units per second, angles of limits in degrees, masses in kilograms. One Step:
//  1. kinematic bodies are where they were last put;
//  2. one sweep and prune along z finds the pairs worth testing;
//  3. simulated bodies integrate in substeps, pushed out of the ground and static colliders, their
//     joints solved as position constraints (extended position-based dynamics);
//  4. triggers are tested against the volume they swept since the last step, and every overlap that
//     began is queued as a report.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    glm::vec3 Gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
    bool Has_Ground = true;                 // the plane y = Ground_Height
    float Ground_Height = 0.0f;
    float Friction = 0.6f;  // 0..1, the share of sliding speed a contact takes away
    int Substeps = 6;       // per Step
    // A trigger moving farther than this in one step was placed, not moved: only where it ends is tested.
    float Max_Sweep_Distance = 1.0f;  // world units

    void Set_Layers_Collide(int layer_a, int layer_b, bool collide);
    bool Layers_Collide(int layer_a, int layer_b) const;

    // Colliders. A collider on no body is static: it stays at the world pose it is given.
    Collider_Id Add_Collider(const Shape& shape, void* user = nullptr);
    void Remove_Collider(Collider_Id id);
    bool Is_Valid(Collider_Id id) const;
    void* User(Collider_Id id) const;
    void Set_Shape(Collider_Id id, const Shape& shape);
    Shape Get_Shape(Collider_Id id) const;
    void Set_Pose(Collider_Id id, const Pose& world_pose);  // ignored while on a body
    Pose Get_Pose(Collider_Id id) const;                    // world pose
    void Set_Trigger(Collider_Id id, bool trigger);
    bool Is_Trigger(Collider_Id id) const;
    // Switching off ends its overlaps without a report; switched on while overlapping, the next step reports,
    // unless the trigger is told not to: then what it overlaps when switched on (or added) counts as already
    // there, and only overlaps that begin later are reported.
    void Set_Enabled(Collider_Id id, bool enabled);
    void Set_Report_On_Enable(Collider_Id id, bool report);
    bool Reports_On_Enable(Collider_Id id) const;
    bool Is_Enabled(Collider_Id id) const;
    void Set_Layer(Collider_Id id, int layer);
    int Layer(Collider_Id id) const;
    // Puts the collider on a body at a pose relative to the body; an empty Body_Id makes it static again.
    void Attach(Collider_Id id, Body_Id body, const Pose& local_pose = {});
    Body_Id Body_Of(Collider_Id id) const;
    // Moves a collider on its body without treating it as newly attached.
    void Set_Local_Pose(Collider_Id id, const Pose& local_pose);

    // Bodies start kinematic.
    Body_Id Add_Body(const glm::vec3& position, const glm::quat& rotation, void* user = nullptr);
    void Remove_Body(Body_Id id);  // its colliders stay where they are, static; its joints go
    bool Is_Valid(Body_Id id) const;
    void* User(Body_Id id) const;
    // Kinematic: it goes where it is put. Simulated: it falls and collides. Switching either way keeps
    // the pose; switching to kinematic stops it.
    void Set_Kinematic(Body_Id id, bool kinematic);
    bool Is_Kinematic(Body_Id id) const;
    void Set_Mass(Body_Id id, float mass);
    float Mass(Body_Id id) const;
    void Set_Use_Gravity(Body_Id id, bool use_gravity);
    bool Use_Gravity(Body_Id id) const;
    void Set_Velocity(Body_Id id, const glm::vec3& velocity);  // world units per second
    glm::vec3 Velocity(Body_Id id) const;
    glm::vec3 Angular_Velocity(Body_Id id) const;  // radians per second, about the world's axes
    // Where the body's origin is. For a simulated body this is a teleport.
    void Set_Body_Pose(Body_Id id, const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 Body_Position(Body_Id id) const;
    glm::quat Body_Rotation(Body_Id id) const;
    bool Is_Sleeping(Body_Id id) const;
    void Wake(Body_Id id);

    Joint_Id Add_Joint(Body_Id body, Body_Id connected, const Joint_Limits& limits);
    void Remove_Joint(Joint_Id id);
    bool Is_Valid(Joint_Id id) const;
    // The distance between the joint's two anchors: near zero while it holds.
    float Joint_Error(Joint_Id id) const;

    void Step(float dt);  // dt in seconds

    // Overlaps begun in the steps so far, not yet delivered, in the order they were found.
    const std::vector<Trigger_Report>& Pending_Reports() const;
    // Hands each pending report to `deliver` and clears the queue. A report whose trigger or other
    // collider has been removed or switched off in the meantime (by an earlier report, say) is dropped.
    void Deliver_Reports(const std::function<void(const Trigger_Report&)>& deliver);

    int Collider_Count() const;
    int Body_Count() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::physics
