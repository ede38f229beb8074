#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/fabrik.h"

namespace engine {

ZORV_COMPONENT(Collider, 0) {
    Field("Center", &Collider::Center, &Collider::Set_Center);
    Field("Is_Trigger", &Collider::Is_Trigger, &Collider::Set_Is_Trigger);
    Field("Report_Overlaps_On_Enable", &Collider::Report_Overlaps_On_Enable, &Collider::Set_Report_Overlaps_On_Enable);
}
ZORV_COMPONENT(Box_Collider, 0) {
    Field.Inherit<Collider>();
    Field("Size", &Box_Collider::Size, &Box_Collider::Set_Size);
}
ZORV_COMPONENT(Sphere_Collider, 0) {
    Field.Inherit<Collider>();
    Field("Radius", &Sphere_Collider::Radius, &Sphere_Collider::Set_Radius);
}
ZORV_COMPONENT(Capsule_Collider, 0) {
    Field.Inherit<Collider>();
    Field("Radius", &Capsule_Collider::Radius, &Capsule_Collider::Set_Radius);
    Field("Height", &Capsule_Collider::Height, &Capsule_Collider::Set_Height);
    Field("Direction", &Capsule_Collider::Direction, &Capsule_Collider::Set_Direction);
}
ZORV_COMPONENT(Rigidbody, 0) {
    Field("Mass", &Rigidbody::Mass);
    Field("Use_Gravity", &Rigidbody::Use_Gravity);
    Field("Is_Kinematic", &Rigidbody::Is_Kinematic);
    Field("Velocity", &Rigidbody::Velocity);
}
ZORV_COMPONENT(Character_Joint, 0) {
    Field("Connected_Body", &Character_Joint::Connected_Body);
    Field("Anchor", &Character_Joint::Anchor);
    Field("Axis", &Character_Joint::Axis);
    Field("Swing_Axis", &Character_Joint::Swing_Axis);
    Field("Low_Twist_Limit", &Character_Joint::Low_Twist_Limit);
    Field("High_Twist_Limit", &Character_Joint::High_Twist_Limit);
    Field("Swing_1_Limit", &Character_Joint::Swing_1_Limit);
    Field("Swing_2_Limit", &Character_Joint::Swing_2_Limit);
}
ZORV_RECORD(Layer_Pair) {
    Field("First", &Layer_Pair::First);
    Field("Second", &Layer_Pair::Second);
}
// Early, so that the world is set before anything in the scene moves.
ZORV_COMPONENT(Physics_Settings, -1000) {
    Field("Gravity", &Physics_Settings::Gravity);
    Field("Has_Ground", &Physics_Settings::Has_Ground);
    Field("Ground_Height", &Physics_Settings::Ground_Height);
    Field("Ignored_Layer_Pairs", &Physics_Settings::Ignored_Layer_Pairs);
}
ZORV_COMPONENT(Limb_Solver, 0) {
    Field("Bones", &Limb_Solver::Bones);
    Field("Target", &Limb_Solver::Target);
    Field("Pole", &Limb_Solver::Pole);
    Field("Iterations", &Limb_Solver::Iterations);
    Field("Tip_Takes_Target_Rotation", &Limb_Solver::Tip_Takes_Target_Rotation);
}

namespace {

// The world pose of an object composed along its parents: the same as its world matrix, without the
// 4x4 products that matter when hundreds of colliders are read every step.
physics::Pose World_Pose(const Object& object) {
    const physics::Pose local{object.Local_Position(), object.Local_Rotation(), object.Local_Scale()};
    return object.Parent() ? physics::Compose(World_Pose(*object.Parent()), local) : local;
}

bool Same_Shape(const physics::Shape& a, const physics::Shape& b) {
    return a.Type == b.Type && a.Center == b.Center && a.Size == b.Size && a.Radius == b.Radius &&
           a.Height == b.Height && a.Direction == b.Direction;
}

bool Near_Pose(const Vec3& p, const Quat& q, const Vec3& written_p, const Quat& written_q) {
    return glm::distance(p, written_p) < 1e-4f && std::abs(glm::dot(q, written_q)) > 0.99999f;
}

int Depth_Of(const Object& object) {
    int depth = 0;
    for (const Object* o = object.Parent(); o; o = o->Parent()) ++depth;
    return depth;
}

template <class T>
void Remove_From(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// The physics of one engine, gone with it. Its hooks are plugged in by Install_Physics only: colliders
// of an engine without them are kept in the world but never stepped.
struct Physics_System {
    explicit Physics_System(Engine&) {}
    static Physics_System& Of_Current_Engine() { return Engine::Current().Module<Physics_System>(); }

    bool installed = false;
    physics::World world;
    // Enabled ones in the order they were enabled. One switched off leaves a hole, closed up in order once
    // holes are half the list: a level's colliders leaving one by one cost no more than their number.
    std::vector<Collider*> colliders;
    size_t collider_holes = 0;
    // Enabled ones to sync at the next step: their fields changed, their object moved or changed layer,
    // they were just enabled or left their body. A collider nothing changes is not looked at.
    std::vector<Collider*> changed;
    std::vector<Collider*> attached;  // on a body: placed on it afresh at every step, as the body moves
    Change_List watched;              // the objects of enabled colliders
    // The enabled colliders of each watched object: the first, the rest chained from it.
    std::unordered_map<const Object*, Collider*> on_object;
    std::vector<Collider*> unattached;  // enabled since the attachments were last looked at
    bool bodies_changed = false;        // a body was switched on or off: every collider is looked at again
    std::vector<Rigidbody*> bodies;     // enabled ones, parents before children
    std::vector<Character_Joint*> joints;
    std::vector<Limb_Solver*> solvers;

    // The nearest enabled rigid body on the collider's object or an ancestor.
    void Resolve_Attachment(Collider& c) {
        Rigidbody* found = nullptr;
        for (const Object* o = &c.Owner(); o && !found; o = o->Parent())
            for (int i = 0; i < o->Component_Count() && !found; ++i) {
                auto* body = dynamic_cast<Rigidbody*>(o->Component_At(i));
                if (body && body->Is_Active_And_Enabled() && world.Is_Valid(body->id_)) found = body;
            }
        // The world's attachment is checked too: a body switched off and on again has a new handle.
        const physics::Body_Id wanted = found ? found->id_ : physics::Body_Id{};
        if (found == c.body_ && world.Body_Of(c.id_) == wanted) return;
        c.body_ = found;
        world.Attach(c.id_, found ? found->id_ : physics::Body_Id{}, {});
        if (!found) c.Changed();  // static again: placed where its object is
    }

    void Resolve_Attachments() {
        if (bodies_changed) {
            bodies_changed = false;
            attached.clear();
            for (Collider* c : colliders) {
                if (!c) continue;
                Resolve_Attachment(*c);
                if (c->body_) attached.push_back(c);
            }
        } else {
            for (Collider* c : unattached) {
                Resolve_Attachment(*c);
                if (c->body_) attached.push_back(c);  // it left the list when it was switched off
            }
        }
        for (Collider* c : unattached) c->unattached_ = false;
        unattached.clear();
    }

    void Leave_Slot(size_t slot) {
        colliders[slot] = nullptr;
        if (++collider_holes * 2 < colliders.size()) return;
        size_t kept = 0;
        for (Collider* c : colliders)
            if (c) {
                c->slot_ = kept;
                colliders[kept++] = c;
            }
        colliders.resize(kept);
        collider_holes = 0;
    }

    // Its colliders stay where they are as static ones until the attachments are looked at again.
    void Forget_Body(Rigidbody* body) {
        for (Collider* c : colliders)
            if (c && c->body_ == body) {
                c->body_ = nullptr;
                c->Changed();
            }
        bodies_changed = true;
    }

    // The static colliders on the objects that moved or changed layer since the last step join those to
    // sync; those on a body are synced at every step.
    void Take_Moved() {
        for (Object* object : watched.Take())
            if (auto found = on_object.find(object); found != on_object.end())
                for (Collider* c = found->second; c; c = c->next_on_object_)
                    if (!c->body_) c->Changed();
    }

    void Sync_Layer(Collider& c) {
        if (c.Owner().Layer() == c.applied_layer_) return;
        world.Set_Layer(c.id_, c.Owner().Layer());
        c.applied_layer_ = c.Owner().Layer();
    }

    void Sync_Bodies() {
        for (Rigidbody* b : bodies) {
            if (!world.Is_Valid(b->id_)) continue;
            if (b->Mass != b->applied_mass_) {
                if (!(b->Mass > 0.0f) || !std::isfinite(b->Mass))
                    Log_Warning(b->Owner().Path() + ": Rigidbody.Mass " + std::to_string(b->Mass) +
                                " is not a positive number; the body weighs 0.0001");
                world.Set_Mass(b->id_, b->Mass);
                b->applied_mass_ = b->Mass;
            }
            if (b->Use_Gravity != b->applied_gravity_) {
                world.Set_Use_Gravity(b->id_, b->Use_Gravity);
                b->applied_gravity_ = b->Use_Gravity;
            }
            if (b->Is_Kinematic != b->applied_kinematic_) {
                world.Set_Kinematic(b->id_, b->Is_Kinematic);
                b->applied_kinematic_ = b->Is_Kinematic;
                b->Velocity = b->written_velocity_ = Vec3(0);
            }
            const physics::Pose pose = World_Pose(b->Owner());
            if (b->Is_Kinematic) {
                world.Set_Body_Pose(b->id_, pose.Position, pose.Rotation);
                continue;
            }
            // Someone placed a simulated body's object: it goes there.
            if (!Near_Pose(pose.Position, pose.Rotation, b->written_position_, b->written_rotation_))
                world.Set_Body_Pose(b->id_, pose.Position, pose.Rotation);
            if (b->Velocity != b->written_velocity_) world.Set_Velocity(b->id_, b->Velocity);
        }
    }

    // Colliders of a level mostly share a parent: its pose is worked out once per step.
    const Object* last_parent = nullptr;
    physics::Pose last_parent_pose;
    bool last_parent_is_origin = false;

    physics::Pose Pose_Of(const Object& object) {
        const Object* parent = object.Parent();
        const physics::Pose local{object.Local_Position(), object.Local_Rotation(), object.Local_Scale()};
        if (!parent) return local;
        if (parent != last_parent) {
            last_parent = parent;
            last_parent_pose = World_Pose(*parent);
            last_parent_is_origin = last_parent_pose.Position == Vec3(0) &&
                                    last_parent_pose.Rotation == Identity_Rotation() &&
                                    last_parent_pose.Scale == Vec3(1);
        }
        return last_parent_is_origin ? local : physics::Compose(last_parent_pose, local);
    }

    void Sync_Colliders() {
        Take_Moved();
        last_parent = nullptr;
        for (Collider* c : changed) {
            c->queued_ = false;
            const physics::Shape shape = c->Shape();
            if (!Same_Shape(shape, c->applied_shape_)) {
                world.Set_Shape(c->id_, shape);
                c->applied_shape_ = shape;
            }
            if (c->is_trigger_ != c->applied_trigger_) {
                world.Set_Trigger(c->id_, c->is_trigger_);
                c->applied_trigger_ = c->is_trigger_;
            }
            if (c->report_overlaps_on_enable_ != c->applied_report_on_enable_) {
                world.Set_Report_On_Enable(c->id_, c->report_overlaps_on_enable_);
                c->applied_report_on_enable_ = c->report_overlaps_on_enable_;
            }
            Sync_Layer(*c);
            if (c->body_) continue;
            const physics::Pose pose = Pose_Of(c->Owner());
            if (!physics::Same_Pose(pose, c->applied_pose_)) {
                world.Set_Pose(c->id_, pose);
                c->applied_pose_ = pose;
            }
        }
        changed.clear();
        for (Collider* c : attached) {
            if (!c->body_) continue;  // its body went this step: it was synced as a static one
            Sync_Layer(*c);
            const physics::Pose pose = Pose_Of(c->Owner());
            const Vec3 body_position = world.Body_Position(c->body_->id_);
            const Quat body_rotation = world.Body_Rotation(c->body_->id_);
            const Quat inverse = glm::conjugate(body_rotation);
            world.Set_Local_Pose(c->id_,
                                 {inverse * (pose.Position - body_position), inverse * pose.Rotation, pose.Scale});
            c->applied_pose_ = {};  // back to static, it is placed afresh
        }
    }

    void Sync_Joints() {
        for (Character_Joint* j : joints) {
            Rigidbody* body = j->Owner().Get_Component<Rigidbody>();
            Rigidbody* connected = j->Connected_Body;
            const bool ready =
                body && connected && body != connected && world.Is_Valid(body->id_) && world.Is_Valid(connected->id_);
            if (ready && world.Is_Valid(j->id_) && body == j->joined_body_ && connected == j->joined_connected_)
                continue;
            if (world.Is_Valid(j->id_)) world.Remove_Joint(j->id_);  // its body's removal may have taken it
            j->id_ = {};
            j->joined_body_ = j->joined_connected_ = nullptr;
            if (!ready) continue;
            physics::Joint_Limits limits;
            limits.Anchor = j->Anchor * World_Pose(j->Owner()).Scale;
            limits.Axis = j->Axis;
            limits.Swing_Axis = j->Swing_Axis;
            limits.Low_Twist = j->Low_Twist_Limit;
            limits.High_Twist = j->High_Twist_Limit;
            limits.Swing_1 = j->Swing_1_Limit;
            limits.Swing_2 = j->Swing_2_Limit;
            j->id_ = world.Add_Joint(body->id_, connected->id_, limits);
            j->joined_body_ = body;
            j->joined_connected_ = connected;
        }
    }

    void Write_Back() {
        // Parents first, so a child body placed in the world is not moved again by its parent.
        for (Rigidbody* b : bodies) {
            if (!world.Is_Valid(b->id_)) continue;
            if (b->Is_Kinematic) {
                b->Velocity = b->written_velocity_ = Vec3(0);
                continue;
            }
            const Vec3 position = world.Body_Position(b->id_);
            const Quat rotation = world.Body_Rotation(b->id_);
            b->Owner().Set_Position(position);
            b->Owner().Set_Rotation(rotation);
            const physics::Pose placed = World_Pose(b->Owner());
            b->written_position_ = placed.Position;
            b->written_rotation_ = placed.Rotation;
            b->Velocity = b->written_velocity_ = world.Velocity(b->id_);
        }
    }

    bool Still_On(physics::Collider_Id id) const { return world.Is_Valid(id) && world.Is_Enabled(id); }

    // To the trigger's object and, when the trigger sits on a child of its body's object, to that object too.
    void Deliver_Reports() {
        world.Deliver_Reports([&](const physics::Trigger_Report& report) {
            auto* trigger = static_cast<Collider*>(world.User(report.Trigger));
            auto* other = static_cast<Collider*>(world.User(report.Other));
            if (!trigger || !other || trigger->Is_Destroyed() || other->Is_Destroyed()) return;
            Object* owners[2] = {&trigger->Owner(), nullptr};
            if (Rigidbody* body = trigger->Attached_Rigidbody(); body && &body->Owner() != owners[0])
                owners[1] = &body->Owner();
            for (Object* owner : owners) {
                if (!owner) continue;
                for (int i = 0; i < owner->Component_Count(); ++i) {
                    Component* component = owner->Component_At(i);
                    auto* listener = dynamic_cast<Trigger_Listener*>(component);
                    if (!listener || !component->Is_Active_And_Enabled()) continue;
                    listener->On_Trigger_Enter(*other);
                    // A listener may switch either collider off: the rest of this report no longer stands.
                    if (!Still_On(report.Trigger) || !Still_On(report.Other)) return;
                }
            }
        });
    }

    void Step(float dt) {
        if (bodies_changed || !unattached.empty()) Resolve_Attachments();
        Sync_Bodies();
        Sync_Colliders();
        Sync_Joints();
        world.Step(dt);
        Write_Back();
        Deliver_Reports();
    }

    void Solve_Limbs() {
        const std::vector<Limb_Solver*> running = solvers;
        for (Limb_Solver* solver : running)
            if (std::find(solvers.begin(), solvers.end(), solver) != solvers.end()) solver->Solve();
    }
};

void Install_Physics(Engine& engine) {
    Physics_System* system = &engine.Module<Physics_System>();
    if (system->installed) return;
    system->installed = true;
    engine.Add_Hook(Phase::Physics_Step, [system] { system->Step(Fixed_Delta_Time()); });
    // After the animators, which share this point of the frame.
    engine.Add_Hook(
        Phase::After_Update, [system] { system->Solve_Limbs(); }, 10);
}

physics::World& Physics_World() { return Physics_System::Of_Current_Engine().world; }

// ---- colliders ----

void Collider::Join_System() {
    slot_ = system_->colliders.size();
    system_->colliders.push_back(this);
    system_->unattached.push_back(this);
    in_system_ = unattached_ = true;
    auto [found, first] = system_->on_object.try_emplace(&Owner(), this);
    if (first) {
        next_on_object_ = nullptr;
        system_->watched.Watch(Owner());
    } else {
        next_on_object_ = found->second;
        found->second = this;
    }
}

void Collider::Leave_System() {
    if (!in_system_) return;
    system_->Leave_Slot(slot_);
    if (queued_) Remove_From(system_->changed, this);
    Remove_From(system_->attached, this);
    if (unattached_) Remove_From(system_->unattached, this);
    in_system_ = queued_ = unattached_ = false;
    // The object stays watched while another collider on it is enabled.
    auto found = system_->on_object.find(&Owner());
    Collider** link = &found->second;
    while (*link != this) link = &(*link)->next_on_object_;
    *link = next_on_object_;
    next_on_object_ = nullptr;
    if (found->second) return;
    system_->on_object.erase(found);
    system_->watched.Unwatch(Owner());
}

void Collider::Changed() {
    if (!in_system_ || queued_) return;
    queued_ = true;
    system_->changed.push_back(this);
}

void Collider::Set_Center(const Vec3& center) {
    center_ = center;
    Changed();
}

void Collider::Set_Is_Trigger(bool is_trigger) {
    is_trigger_ = is_trigger;
    Changed();
}

void Collider::Set_Report_Overlaps_On_Enable(bool report) {
    report_overlaps_on_enable_ = report;
    Changed();
}

void Box_Collider::Set_Size(const Vec3& size) {
    size_ = size;
    Changed();
}

physics::Shape Box_Collider::Shape() const {
    physics::Shape s;
    s.Type = physics::Shape_Type::Box;
    s.Center = Center();
    s.Size = size_;
    return s;
}

void Sphere_Collider::Set_Radius(float radius) {
    radius_ = radius;
    Changed();
}

physics::Shape Sphere_Collider::Shape() const {
    physics::Shape s;
    s.Type = physics::Shape_Type::Sphere;
    s.Center = Center();
    s.Radius = radius_;
    return s;
}

void Capsule_Collider::Set_Radius(float radius) {
    radius_ = radius;
    Changed();
}

void Capsule_Collider::Set_Height(float height) {
    height_ = height;
    Changed();
}

void Capsule_Collider::Set_Direction(int direction) {
    direction_ = direction >= 0 && direction <= 2 ? direction : 1;
    refused_direction_ = direction_ == direction ? std::nullopt : std::optional<int>(direction);
    // An object being built has no whole path yet: the warning waits until it wakes in its scene.
    if (Owner().Is_Live()) Warn_Of_Refused_Direction();
    Changed();
}

void Capsule_Collider::Awake() { Warn_Of_Refused_Direction(); }

void Capsule_Collider::Warn_Of_Refused_Direction() {
    if (!refused_direction_) return;
    Log_Warning(Owner().Path() + ": Capsule_Collider.Direction " + std::to_string(*refused_direction_) +
                " is not 0, 1 or 2; the capsule stands along y");
    refused_direction_.reset();
}

physics::Shape Capsule_Collider::Shape() const {
    physics::Shape s;
    s.Type = physics::Shape_Type::Capsule;
    s.Center = Center();
    s.Radius = radius_;
    s.Height = height_;
    s.Direction = direction_;
    return s;
}

void Collider::On_Enable() {
    if (!system_) system_ = &Physics_System::Of_Current_Engine();
    auto& world = system_->world;
    if (!world.Is_Valid(id_)) {
        applied_shape_ = Shape();
        applied_trigger_ = is_trigger_;
        applied_report_on_enable_ = report_overlaps_on_enable_;
        applied_layer_ = Owner().Layer();
        applied_pose_ = World_Pose(Owner());
        id_ = world.Add_Collider(applied_shape_, this);
        world.Set_Trigger(id_, applied_trigger_);
        world.Set_Report_On_Enable(id_, applied_report_on_enable_);
        world.Set_Layer(id_, applied_layer_);
        world.Set_Pose(id_, applied_pose_);
    }
    world.Set_Enabled(id_, true);
    Join_System();
    Changed();  // what changed while it was off
}

void Collider::On_Disable() {
    if (!system_) return;
    system_->world.Set_Enabled(id_, false);
    Leave_System();
}

void Collider::On_Destroy() {
    if (!system_) return;
    Leave_System();
    system_->world.Remove_Collider(id_);
    id_ = {};
    body_ = nullptr;
}

// ---- bodies ----

void Rigidbody::On_Enable() {
    if (!system_) system_ = &Physics_System::Of_Current_Engine();
    auto& world = system_->world;
    const physics::Pose pose = World_Pose(Owner());
    id_ = world.Add_Body(pose.Position, pose.Rotation, this);
    applied_kinematic_ = true;
    applied_mass_ = 0.0f;
    applied_gravity_ = true;
    written_position_ = pose.Position;
    written_rotation_ = pose.Rotation;
    written_velocity_ = Vec3(0);
    if (!Is_Kinematic) {
        world.Set_Kinematic(id_, false);
        applied_kinematic_ = false;
        if (Velocity != Vec3(0)) world.Set_Velocity(id_, Velocity);
        written_velocity_ = Velocity;
    }
    depth_ = Depth_Of(Owner());
    auto& list = system_->bodies;
    list.insert(std::upper_bound(list.begin(), list.end(), depth_,
                                 [](int depth, const Rigidbody* b) { return depth < b->depth_; }),
                this);
    system_->bodies_changed = true;
}

void Rigidbody::On_Disable() {
    if (!system_) return;
    Remove_From(system_->bodies, this);
    // Its colliders stay where they are as static ones until the attachments are looked at again.
    if (id_) system_->world.Remove_Body(id_);  // not again when destroyed after being switched off
    id_ = {};
    system_->Forget_Body(this);
}

void Rigidbody::On_Destroy() { On_Disable(); }

// ---- joints ----

void Character_Joint::On_Enable() {
    if (!system_) system_ = &Physics_System::Of_Current_Engine();
    system_->joints.push_back(this);
}

void Character_Joint::On_Disable() {
    if (!system_) return;
    Remove_From(system_->joints, this);
    if (system_->world.Is_Valid(id_)) system_->world.Remove_Joint(id_);  // never joined, or gone with a body
    id_ = {};
    joined_body_ = joined_connected_ = nullptr;
}

void Character_Joint::On_Destroy() { On_Disable(); }

// ---- settings ----

void Physics_Settings::On_Enable() { Apply(); }

void Physics_Settings::Apply() {
    physics::World& world = Physics_World();
    world.Gravity = Gravity;
    world.Has_Ground = Has_Ground;
    world.Ground_Height = Ground_Height;
    for (size_t i = 0; i < Ignored_Layer_Pairs.size(); ++i) {
        const Layer_Pair& pair = Ignored_Layer_Pairs[i];
        const int first = Engine::Current().Layer_From_Name(pair.First);
        const int second = Engine::Current().Layer_From_Name(pair.Second);
        if (first < 0 || second < 0 || first >= physics::Layer_Count || second >= physics::Layer_Count) {
            Log_Warning(Owner().Path() + ": Physics_Settings.Ignored_Layer_Pairs[" + std::to_string(i) +
                        "]: no layer \"" + (first < 0 ? pair.First : pair.Second) +
                        "\" among the first 32 of the manifest; the pair is skipped");
            continue;
        }
        world.Set_Layers_Collide(first, second, false);
    }
}

// ---- limb solvers ----

void Limb_Solver::On_Enable() {
    if (!system_) system_ = &Physics_System::Of_Current_Engine();
    system_->solvers.push_back(this);
}

void Limb_Solver::On_Disable() {
    if (system_) Remove_From(system_->solvers, this);
}

void Limb_Solver::On_Destroy() { On_Disable(); }

void Limb_Solver::Solve() {
    const bool complete =
        Bones.size() >= 2 && Target && std::none_of(Bones.begin(), Bones.end(), [](Object* b) { return b == nullptr; });
    if (!complete) {
        if (!warned_)
            Log_Warning(Owner().Path() + ": Limb_Solver needs a Target and at least two Bones, none empty; " +
                        "the chain is left as it is");
        warned_ = true;
        return;
    }
    joints_.resize(Bones.size());
    for (size_t i = 0; i < Bones.size(); ++i) joints_[i] = Bones[i]->Position();
    physics::Fabrik_Chain chain;
    chain.Iterations = std::max(1, Iterations);
    chain.Set_Rest(joints_);
    const Vec3 pole = Pole ? Pole->Position() : Vec3(0);
    chain.Solve(joints_, Target->Position(), Pole ? &pole : nullptr);
    // Turn each bone so that it points at where its child now goes; the children follow their parents.
    for (size_t i = 0; i + 1 < Bones.size(); ++i) {
        Object& bone = *Bones[i];
        const Vec3 from = Bones[i + 1]->Position() - bone.Position();
        const Vec3 to = joints_[i + 1] - joints_[i];
        bone.Set_Rotation(glm::normalize(physics::Rotation_Between(from, to) * bone.Rotation()));
        // A chain whose bones are not parent and child is placed joint by joint.
        if (glm::distance(Bones[i + 1]->Position(), joints_[i + 1]) > 1e-4f) Bones[i + 1]->Set_Position(joints_[i + 1]);
    }
    if (Tip_Takes_Target_Rotation) Bones.back()->Set_Rotation(Target->Rotation());
}

}  // namespace engine
