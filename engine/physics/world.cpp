// The world: colliders, bodies and joints behind ids, and the order of one step. The stages of the step live
// beside this file and share the world's state (world_state.h):
//   broad_phase.cpp  still and moving colliders, placed and swept along z into the pairs worth testing
//   solver.cpp       simulated bodies in substeps: integration, contacts with the ground and static colliders
//   joints.cpp       ball joints: adding them, their twist and swing limits and anchors
//   sleep.cpp        islands of joined bodies, waking, and settling quiet ones to sleep
//   triggers.cpp     overlaps begun over the step, and their reports
// Here: layers, the calls on colliders and bodies, a body's mass, and Step.
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/world_state.h"

namespace engine::physics {

// Centre of mass and inertia from the solid colliders, as one box around them.
void World::State::Update_Mass_Properties(Body& b) {
    // Read before com_local changes: x is the centre of mass, so the origin has to be saved here
    // and x rebuilt from it at the end, or the body would jump.
    const glm::vec3 origin = b.Origin();
    Bounds all;
    glm::vec3 centre_sum(0.0f);
    float volume_sum = 0.0f;
    bool any = false;
    for (uint32_t ci : b.colliders) {
        const Collider& c = colliders[ci];
        if (c.trigger) continue;
        // Placed by the local pose alone, so the boxes and the centre come out in body space.
        const Bounds bounds = Bounds_Of(Place(c.shape, c.local));
        const glm::vec3 size = bounds.Max - bounds.Min;
        // The floor keeps volume_sum above zero for flat shapes, as it is divided by below.
        const float volume = std::max(size.x * size.y * size.z, 1e-6f);
        centre_sum += volume * 0.5f * (bounds.Min + bounds.Max);
        volume_sum += volume;
        if (any)
            all.Add(bounds);
        else
            all = bounds;
        any = true;
    }
    // With no solid collider the body counts as a half-unit cube centred on its origin.
    glm::vec3 size(0.5f);
    b.com_local = glm::vec3(0.0f);
    if (any) {
        b.com_local = centre_sum / volume_sum;
        size = glm::max(all.Max - all.Min, glm::vec3(0.02f));
    }
    const glm::vec3 s2 = size * size;
    // A solid box's inertia about its centre: mass 12 and size (1, 2, 3) give s2 = (1, 4, 9) and
    // inertia (13, 10, 5). The 0.02 floor on size and the floor on mass in Set_Mass keep the
    // inverse finite.
    const glm::vec3 inertia = b.mass / 12.0f * glm::vec3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y);
    b.inv_inertia = 1.0f / inertia;
    b.x = origin + b.q * b.com_local;
}

// Makes the poses of this step the starting point of the next. It has to follow
// Find_Trigger_Enters, which still needs the old last_world and switched_on.
void World::State::Finish_Step() {
    for (uint32_t ci : order) {
        colliders[ci].last_world = colliders[ci].world;
        colliders[ci].fresh = false;
        colliders[ci].switched_on = false;
    }
    // Still colliders are not in `order`, so those that changed are closed off here. One switched
    // off while queued stays fresh.
    for (uint32_t ci : still_changed) {
        colliders[ci].last_world = colliders[ci].world;
        colliders[ci].fresh = !colliders[ci].enabled;
        colliders[ci].switched_on = false;
        colliders[ci].queued = false;
    }
    still_changed.clear();
    for (auto& b : bodies) {
        b.step_x = b.x;
        b.step_q = b.q;
    }
}

World::World() : state_(std::make_unique<State>(*this)) {}
World::~World() = default;

void World::Set_Layers_Collide(int layer_a, int layer_b, bool collide) {
    if (layer_a < 0 || layer_a >= Layer_Count || layer_b < 0 || layer_b >= Layer_Count) return;
    // Both rows are written so the mask stays symmetric: for layers 3 and 5, bit 5 of row 3 and
    // bit 3 of row 5.
    auto set = [&](int row, int column) {
        if (collide)
            state_->layer_mask[row] |= 1u << column;
        else
            state_->layer_mask[row] &= ~(1u << column);
    };
    set(layer_a, layer_b);
    set(layer_b, layer_a);
}

bool World::Layers_Collide(int layer_a, int layer_b) const {
    if (layer_a < 0 || layer_a >= Layer_Count || layer_b < 0 || layer_b >= Layer_Count) return false;
    return (state_->layer_mask[layer_a] >> layer_b) & 1u;
}

// ---- colliders ----

Collider_Id World::Add_Collider(const Shape& shape, void* user) {
    auto& s = *state_;
    const Collider_Id id = s.colliders.Add();
    Collider& c = s.colliders[id.Index];
    c.shape = shape;
    c.user = user;
    // It was neither still nor moving before it existed, hence the two false flags.
    s.Note_Change(id.Index, false, false);
    return id;
}

void World::Remove_Collider(Collider_Id id) {
    auto& s = *state_;
    Collider* c = s.Live(id);
    if (!c) return;
    // Taken before the collider leaves its body, since that alone can change what Still and Moving
    // answer.
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    if (c->body != none) {
        Body& b = s.bodies[c->body];
        std::erase(b.colliders, id.Index);
        c->body = none;
        s.Update_Mass_Properties(b);
    }
    // Needs the collider's data, so it comes before the slot is given up.
    s.Support_Gone(*c);
    s.Forget_Overlaps(id.Index);
    s.colliders.Remove(id);
    s.Note_Change(id.Index, was_still, was_moving);
}

bool World::Is_Valid(Collider_Id id) const { return state_->Find(id) != nullptr; }

void* World::User(Collider_Id id) const {
    const Collider* c = state_->Live(id);
    return c ? c->user : nullptr;
}

void World::Set_Shape(Collider_Id id, const Shape& shape) {
    Collider* c = state_->Live(id);
    if (!c) return;
    c->shape = shape;
    c->placed_dirty = true;
    state_->Still_Changed(id.Index);
    // Mass properties are derived from the shapes' bounds, so a new shape changes them.
    if (c->body != none) state_->Update_Mass_Properties(state_->bodies[c->body]);
}

Shape World::Get_Shape(Collider_Id id) const {
    const Collider* c = state_->Live(id);
    return c ? c->shape : Shape{};
}

void World::Set_Pose(Collider_Id id, const Pose& world_pose) {
    Collider* c = state_->Live(id);
    if (!c || c->body != none || Same_Pose(c->world, world_pose)) return;
    c->world = world_pose;
    c->placed_dirty = true;
    state_->Still_Changed(id.Index);
}

Pose World::Get_Pose(Collider_Id id) const {
    Collider* c = state_->Live(id);
    if (!c) return {};
    // Worked out from the body's present pose, because the stored c->world can lag behind:
    // Set_Body_Pose does not touch the colliders.
    if (c->body != none) return Compose(state_->Body_Pose(state_->bodies[c->body]), c->local);
    return c->world;
}

void World::Set_Trigger(Collider_Id id, bool trigger) {
    Collider* c = state_->Live(id);
    if (!c || c->trigger == trigger) return;
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    c->trigger = trigger;
    state_->Note_Change(id.Index, was_still, was_moving);
    // Keys record which side is the trigger, so a change of role makes them stale.
    state_->Forget_Overlaps(id.Index);
    if (c->body != none) state_->Update_Mass_Properties(state_->bodies[c->body]);
}

void World::Set_Report_On_Enable(Collider_Id id, bool report) {
    if (Collider* c = state_->Live(id)) c->report_on_enable = report;
}

bool World::Reports_On_Enable(Collider_Id id) const {
    const Collider* c = state_->Live(id);
    return !c || c->report_on_enable;
}

bool World::Is_Trigger(Collider_Id id) const {
    const Collider* c = state_->Live(id);
    return c && c->trigger;
}

void World::Set_Enabled(Collider_Id id, bool enabled) {
    Collider* c = state_->Live(id);
    // Returning on no change matters: enabling twice must not mark the collider as freshly
    // switched on again.
    if (!c || c->enabled == enabled) return;
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    c->enabled = enabled;
    state_->Note_Change(id.Index, was_still, was_moving);
    if (enabled) {
        c->fresh = true;
        c->switched_on = true;
        c->placed_dirty = true;
    } else {
        // With its keys gone, an overlap that still holds when it is switched on again is found as
        // new.
        state_->Forget_Overlaps(id.Index);
        state_->Support_Gone(*c);
    }
}

bool World::Is_Enabled(Collider_Id id) const {
    const Collider* c = state_->Live(id);
    return c && c->enabled;
}

void World::Set_Layer(Collider_Id id, int layer) {
    // Out-of-range layers are clamped here, 40 to 31 and -1 to 0, whereas Set_Layers_Collide
    // ignores them.
    if (Collider* c = state_->Live(id)) c->layer = std::clamp(layer, 0, Layer_Count - 1);
}

int World::Layer(Collider_Id id) const {
    const Collider* c = state_->Live(id);
    return c ? c->layer : 0;
}

void World::Attach(Collider_Id id, Body_Id body_id, const Pose& local_pose) {
    auto& s = *state_;
    Collider* c = s.Live(id);
    if (!c) return;
    const bool was_still = State::Still(*c), was_moving = State::Moving(*c);
    if (c->body != none) {
        Body& old = s.bodies[c->body];
        // Has to run while c->body is still set, so that Get_Pose composes the pose from the old
        // body. This is what leaves a detached collider where it was.
        c->world = Get_Pose(id);
        std::erase(old.colliders, id.Index);
        c->body = none;
        s.Update_Mass_Properties(old);
    }
    c->fresh = true;
    c->placed_dirty = true;
    // An empty id means static and must not reach Live, which would assert. In that case
    // local_pose is not used.
    if (Body* b = body_id ? s.Live(body_id) : nullptr) {
        c->body = body_id.Index;
        c->local = local_pose;
        b->colliders.push_back(id.Index);
        s.Update_Mass_Properties(*b);
    }
    s.Note_Change(id.Index, was_still, was_moving);
    // Placed afresh: a still one is sorted again among the still ones.
    if (was_still || State::Still(*c)) s.still_stale = true;
}

void World::Set_Local_Pose(Collider_Id id, const Pose& local_pose) {
    Collider* c = state_->Live(id);
    if (!c || c->body == none || Same_Pose(c->local, local_pose)) return;
    c->local = local_pose;
    // `fresh` is left alone, unlike in Attach, so the move can still be swept from last_world.
    c->placed_dirty = true;
    state_->Update_Mass_Properties(state_->bodies[c->body]);
}

Body_Id World::Body_Of(Collider_Id id) const {
    const Collider* c = state_->Live(id);
    if (!c || c->body == none) return {};
    return state_->bodies.Id_At(c->body);
}

// ---- bodies ----

Body_Id World::Add_Body(const glm::vec3& position, const glm::quat& rotation, void* user) {
    auto& s = *state_;
    const Body_Id id = s.bodies.Add();
    Body& b = s.bodies[id.Index];
    b.user = user;
    // With no colliders yet the centre of mass is the origin, so position serves for both. Equal
    // current and previous poses mean the body starts with no motion.
    b.x = b.step_x = b.prev_x = position;
    b.q = b.step_q = b.prev_q = glm::normalize(rotation);
    s.Update_Mass_Properties(b);
    return id;
}

void World::Remove_Body(Body_Id id) {
    auto& s = *state_;
    Body* b = s.Live(id);
    if (!b) return;
    // Loops over a copy because Attach erases from b->colliders. The body must still be live here,
    // as Attach reads its pose to leave each collider in place.
    for (uint32_t ci : std::vector<uint32_t>(b->colliders)) Attach(s.colliders.Id_At(ci), Body_Id{}, {});
    for (uint32_t ji = 0; ji < s.joints.Size(); ++ji) {
        const Joint& j = s.joints[ji];
        // Size counts slots, so free ones are passed over by Is_Live.
        if (s.joints.Is_Live(ji) && (j.a == id.Index || j.b == id.Index)) Remove_Joint(s.joints.Id_At(ji));
    }
    s.bodies.Remove(id);
}

bool World::Is_Valid(Body_Id id) const { return state_->Find(id) != nullptr; }

void* World::User(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b ? b->user : nullptr;
}

void World::Set_Kinematic(Body_Id id, bool kinematic) {
    Body* b = state_->Live(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    // Either way it starts still: a kinematic body's speed was only the speed of whatever moved it.
    b->v = b->w = glm::vec3(0.0f);
    // Matching the step pose to the current one drops any motion gathered since the last step.
    b->step_x = b->x;
    b->step_q = b->q;
    state_->Wake(*b);
}

bool World::Is_Kinematic(Body_Id id) const {
    const Body* b = state_->Live(id);
    return !b || b->kinematic;
}

void World::Set_Mass(Body_Id id, float mass) {
    Body* b = state_->Live(id);
    if (!b) return;
    // Zero, negative, NaN and infinite masses all become 0.0001, which keeps 1 / mass finite.
    // Inertia scales with mass, so it is worked out again.
    b->mass = std::isfinite(mass) && mass > 1e-4f ? mass : 1e-4f;
    state_->Update_Mass_Properties(*b);
}

float World::Mass(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b ? b->mass : 0.0f;
}

void World::Set_Use_Gravity(Body_Id id, bool use_gravity) {
    if (Body* b = state_->Live(id)) {
        b->gravity = use_gravity;
        state_->Wake(*b);
    }
}

bool World::Use_Gravity(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b && b->gravity;
}

void World::Set_Velocity(Body_Id id, const glm::vec3& velocity) {
    Body* b = state_->Live(id);
    // A kinematic body's velocity cannot be set; the call is ignored.
    if (!b || b->kinematic) return;
    b->v = velocity;
    state_->Wake(*b);
}

glm::vec3 World::Velocity(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b ? b->v : glm::vec3(0.0f);
}

glm::vec3 World::Angular_Velocity(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b ? b->w : glm::vec3(0.0f);
}

void World::Set_Body_Pose(Body_Id id, const glm::vec3& position, const glm::quat& rotation) {
    Body* b = state_->Live(id);
    if (!b) return;
    b->q = glm::normalize(rotation);
    // `position` is the origin but x is the centre of mass, so the turned offset is added: with
    // com_local (0, 1, 0), no rotation and position (2, 0, 0), x becomes (2, 1, 0).
    b->x = position + b->q * b->com_local;
    // A simulated body's step pose follows, so the jump does not count as motion. A kinematic one
    // keeps its old step pose, and the difference remains as its movement over the step.
    if (!b->kinematic) {
        b->step_x = b->x;
        b->step_q = b->q;
        state_->Wake(*b);
    }
}

glm::vec3 World::Body_Position(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b ? b->Origin() : glm::vec3(0.0f);
}

glm::quat World::Body_Rotation(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b ? b->q : glm::quat(1, 0, 0, 0);
}

bool World::Is_Sleeping(Body_Id id) const {
    const Body* b = state_->Live(id);
    return b && b->sleeping;
}

void World::Wake(Body_Id id) {
    if (Body* b = state_->Live(id)) state_->Wake(*b);
}

// ---- the step ----

void World::Step(float dt) {
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative times.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    auto& s = *state_;
    // The order matters: Sweep finds the candidate pairs the next two stages use, triggers are
    // tested once Simulate has moved the bodies, and Finish_Step comes last because it overwrites
    // the poses the sweep starts from.
    s.Prepare_Bodies(dt);
    s.Prepare_Colliders(dt);
    s.Sweep();
    s.Simulate(dt);
    s.Find_Trigger_Enters();
    s.Finish_Step();
}

int World::Collider_Count() const { return state_->colliders.Count(); }
int World::Body_Count() const { return state_->bodies.Count(); }

}  // namespace engine::physics
