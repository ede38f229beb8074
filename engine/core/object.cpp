/*
 * Keeps the object tree: parent and child links, poses, active state and attached components.
 * Writing a local value marks the object and its subtree as moved and puts watched objects into
 * the waiting lists of their Change_Lists; the world pose is remade later, when World is read.
 * Change_List and Object share the table of list slots and the per-object bit masks, and Take
 * reads the poses of what it hands out, which makes those objects ready to be listed again.
 * Set_Active and Set_Parent compare the active state before and after the change, then walk the
 * subtree to pass activation or disabling to the engine.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/types.h"

namespace engine {
namespace {
// Awake and enable what became active; in hierarchy order.
void Activate_Subtree(Object& object);
void Deactivate_Subtree(Object& object);
}  // namespace

Object::Object(std::string name) : Name(std::move(name)), handle_(Engine::Current().Register_Object(*this)) {}

Object::~Object() {
    // An object may be destroyed after the engine is gone, and then there is nowhere to release
    // its handle.
    if (Engine::Exists()) Engine::Current().Release_Object(handle_);
}

bool Object::Active_In_Hierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return true;
}

// Life-cycle calls follow the effective state, not the flag. With an inactive parent, switching a
// child on stores the flag, but the state is false before and after, so nothing is called until
// the parent is switched on.
void Object::Set_Active(bool active) {
    if (active_self_ == active || destroyed_) return;
    const bool was = Active_In_Hierarchy();
    active_self_ = active;
    const bool now = Active_In_Hierarchy();
    if (!live_ || was == now) return;
    if (now)
        Activate_Subtree(*this);
    else
        Deactivate_Subtree(*this);
}

// ---- transform ----

Mat4 Object::Local_Matrix() const {
    // A point is scaled first, then rotated, then translated. With scale 2, no rotation and
    // position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0) and then (7, 0, 0).
    Mat4 m = glm::translate(Mat4(1), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

// Writing the value it has moves nothing, so what is derived from the pose is kept.
void Object::Set_Local_Position(const Vec3& position) {
    if (position == local_position_) return;
    local_position_ = position;
    Moved();
}

void Object::Set_Local_Rotation(const Quat& rotation) {
    // The comparison is by component, so the negated quaternion counts as a move although it is
    // the same rotation.
    if (rotation == local_rotation_) return;
    local_rotation_ = rotation;
    Moved();
}

void Object::Set_Local_Scale(const Vec3& scale) {
    if (scale == local_scale_) return;
    local_scale_ = scale;
    Moved();
}

void Object::Set_Layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // A layer change leaves the pose valid and concerns this object alone, so it is listed without
    // marking the subtree.
    if (watched_ & ~listed_) List_Changed();
}

// An object marked as moved waits in every list watching it (a list takes an object only with its pose
// made afresh), so below a marked object there is nothing left to mark or to list.
void Object::Moved() {
    if (moved_) return;
    moved_ = true;
    if (watched_ & ~listed_) List_Changed();
    for (auto& child : children_) child->Moved();
}

namespace {
// Indexed by a list's bit number; null means the slot is free. Bit 3 of an object's masks refers
// to the list in slot 3.
Change_List* change_lists[32] = {};
}  // namespace

void Object::List_Changed() {
    // Visits the set bits from the lowest up. With watched 1011 and listed 0010 in binary,
    // unlisted is 1001: slot 0 is served, the lowest bit is cleared to leave 1000, then slot 3 is
    // served. The loop ends at zero, for which __builtin_ctz is undefined.
    for (uint32_t unlisted = watched_ & ~listed_; unlisted != 0; unlisted &= unlisted - 1) {
        Change_List& list = *change_lists[__builtin_ctz(unlisted)];
        list.waiting_.push_back(handle_);
    }
    listed_ |= watched_;
}

Object::World_Pose& Object::Make_World() const {
    World_Pose& w = world_;
    // Reading the parent's pose first remakes every marked ancestor, so an unmarked object never
    // sits below a marked one. The early return in Moved depends on this.
    const World_Pose* parent = parent_ ? &parent_->World() : nullptr;
    w.matrix = parent ? parent->matrix * Local_Matrix() : Local_Matrix();
    w.rotation = parent ? parent->rotation * local_rotation_ : local_rotation_;
    // Scales are multiplied per axis without regard to rotation, so under a rotated, unevenly
    // scaled parent this only approximates what the matrix does.
    w.scale = parent ? parent->scale * local_scale_ : local_scale_;
    w.inverse_made = false;
    moved_ = false;
    return w;
}

const Mat4& Object::World_Matrix() const { return World().matrix; }

Vec3 Object::Position() const { return parent_ ? Vec3(World().matrix[3]) : local_position_; }

void Object::Set_Position(const Vec3& world_position) {
    Set_Local_Position(parent_ ? parent_->Inverse_Transform_Point(world_position) : world_position);
}

Quat Object::Rotation() const { return parent_ ? World().rotation : local_rotation_; }

void Object::Set_Rotation(const Quat& world_rotation) {
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // world one. Normalizing keeps rounding errors from building up over repeated writes.
    Set_Local_Rotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world_rotation) : world_rotation);
}

Vec3 Object::Lossy_Scale() const { return parent_ ? World().scale : local_scale_; }

Vec3 Object::Transform_Point(const Vec3& local_point) const { return Vec3(World_Matrix() * Vec4(local_point, 1)); }

Vec3 Object::Inverse_Transform_Point(const Vec3& world_point) const {
    World_Pose& w = World();
    // The inverse is made only when first asked for and kept until Make_World clears the flag.
    if (!w.inverse_made) {
        w.inverse = glm::inverse(w.matrix);
        w.inverse_made = true;
    }
    return Vec3(w.inverse * Vec4(world_point, 1));
}

Vec3 Object::Transform_Direction(const Vec3& local_direction) const { return Rotation() * local_direction; }

// ---- hierarchy ----

std::vector<Object*> Object::Children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

int Object::Sibling_Index() const {
    // A root is looked up in its scene's list, so an object without a parent needs scene_ set.
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

Object* Object::Find_Child(const std::string& name) const {
    // Children already marked destroyed are passed over, so a new child of the same name can be
    // found before the old one is gone.
    for (auto& c : children_)
        if (c->Name == name && !c->destroyed_) return c.get();
    return nullptr;
}

Object* Object::Find(const std::string& path) const {
    const Object* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts and "." stay where they are: "" gives this object, and "A//B/" finds the
        // same as "A/B".
        if (!part.empty() && part != ".") at = at->Find_Child(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(at);
}

std::string Object::Path() const { return parent_ ? parent_->Path() + "/" + Name : Name; }

Scene* Object::Owning_Scene() const { return scene_; }

bool Object::Is_Descendant_Of(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

namespace {
// The setter is passed in because scene_ is private: a lambda written inside a member of Object
// may assign it, this free function may not.
void Set_Scene_Recursive(Object& object, Scene* scene, bool live, void (*set)(Object&, Scene*, bool)) {
    set(object, scene, live);
    for (int i = 0; i < object.Child_Count(); ++i) Set_Scene_Recursive(*object.Child(i), scene, live, set);
}
}  // namespace

void Object::Set_Parent(Object* parent, bool keep_world_pose) {
    // Refusing itself and its own descendants keeps the tree free of cycles, on which the walks up
    // and down would never end.
    if (parent == parent_ || parent == this || (parent && parent->Is_Descendant_Of(this))) return;
    // World values are derived through parent_, so they must be read before the links change.
    const Vec3 world_position = Position();
    const Quat world_rotation = Rotation();
    const Vec3 world_scale = Lossy_Scale();
    const bool was_active = Active_In_Hierarchy();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Takes over ownership before the erase; erasing the filled pointer would destroy this object
    // in the middle of the call.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);

    Scene* new_scene = parent ? parent->scene_ : scene_;
    parent_ = parent;
    // Even with unchanged local values the world pose now depends on another parent, so the
    // subtree is marked here.
    Moved();
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        new_scene->roots_.push_back(std::move(self));
    if (new_scene != scene_) {
        Set_Scene_Recursive(*this, new_scene, live_, [](Object& o, Scene* s, bool) { o.scene_ = s; });
    }

    if (keep_world_pose) {
        Set_Position(world_position);
        Set_Rotation(world_rotation);
        const Vec3 parent_scale = parent ? parent->Lossy_Scale() : Vec3(1);
        // Divides out the parent's scale: world 6 under a parent of 2 gives local 3. An axis on
        // which the parent's scale is 0 gets 0 rather than a division by zero.
        Set_Local_Scale(Vec3(parent_scale.x != 0 ? world_scale.x / parent_scale.x : 0,
                             parent_scale.y != 0 ? world_scale.y / parent_scale.y : 0,
                             parent_scale.z != 0 ? world_scale.z / parent_scale.z : 0));
    }

    // Callbacks run last, when links, scene and pose are final. An active object moved under an
    // inactive parent is disabled here.
    const bool now_active = Active_In_Hierarchy();
    if (live_ && was_active != now_active) {
        if (now_active)
            Activate_Subtree(*this);
        else
            Deactivate_Subtree(*this);
    }
}

// ---- components ----

Component* Object::Attach(std::unique_ptr<Component> component, const std::type_info& type) {
    return Attach_Typed(std::move(component), Find_Type(type));
}

Component* Object::Attach_Typed(std::unique_ptr<Component> component, const Type_Info* type) {
    Component* c = component.get();
    c->owner_ = this;
    c->type_ = type;
    // Owner, type and order are set before the engine hears of the component. A type that is not
    // registered gets order 0.
    c->execution_order_ = type ? type->execution_order : 0;
    components_.push_back(std::move(component));
    // On an inactive or not yet live object the component is only stored; Activate_Subtree reaches
    // it when the object becomes active.
    if (live_ && Active_In_Hierarchy()) Engine::Current().Component_Activated(*c);
    return c;
}

Component* Object::Add_Component_Of_Type(const std::string& type_name) {
    const Type_Info* type = Find_Type(type_name);
    if (!type || !type->create) return nullptr;
    return Attach_Typed(type->create(), type);
}

void Object::Collect(std::vector<Component*>& out, bool include_inactive, bool (*match)(Component*)) const {
    // Only flags from the starting object downwards count; an inactive ancestor above it is not
    // looked at. A destroyed object cuts off its subtree even when inactive ones are included.
    if (!include_inactive && !active_self_) return;
    if (destroyed_) return;
    for (auto& c : components_)
        if (!c->destroyed_ && match(c.get())) out.push_back(c.get());
    for (auto& child : children_) child->Collect(out, include_inactive, match);
}

namespace {
void Activate_Subtree(Object& object) {
    // Loops by index and asks for the count each time, because a callback may add components or
    // children and so invalidate iterators.
    for (int i = 0; i < object.Component_Count(); ++i) {
        Component* c = object.Component_At(i);
        Engine::Current().Component_Activated(*c);
        if (!object.Active_In_Hierarchy()) return;  // a callback switched it off again
    }
    for (int i = 0; i < object.Child_Count(); ++i) {
        Object* child = object.Child(i);
        if (child->Active_Self() && !child->Is_Destroyed()) Activate_Subtree(*child);
    }
}

void Deactivate_Subtree(Object& object) {
    for (int i = 0; i < object.Component_Count(); ++i) {
        Component* c = object.Component_At(i);
        if (c->Is_Active_And_Enabled()) Engine::Current().Component_Disabled(*c);
    }
    for (int i = 0; i < object.Child_Count(); ++i) {
        Object* child = object.Child(i);
        // A child switched off by itself was inactive before, so its subtree has nothing to
        // disable.
        if (child->Active_Self()) Deactivate_Subtree(*child);
    }
}
}  // namespace

// ---- change lists ----

Change_List::Change_List() : Change_List(Engine::Current()) {}

Change_List::Change_List(Engine& engine) : engine_(engine), bit_(32) {
    // Takes the lowest free slot; 32 stands for none found.
    for (uint32_t i = 0; i < 32; ++i)
        if (!change_lists[i]) {
            bit_ = i;
            break;
        }
    if (bit_ == 32) {
        std::fprintf(stderr, "more than 32 change lists at once\n");
        std::abort();
    }
    change_lists[bit_] = this;
}

// Objects still watched keep no bit of it: a list made later may take the same one.
Change_List::~Change_List() {
    // Unwatch clears both bits, so with a count of zero no object needs visiting. Otherwise the
    // engine must still exist here.
    if (watching_ > 0)
        for (Object* o : engine_.objects_) {
            o->watched_ &= ~(1u << bit_);
            o->listed_ &= ~(1u << bit_);
        }
    change_lists[bit_] = nullptr;
}

void Change_List::Watch(Object& object) {
    const uint32_t bit = 1u << bit_;
    // A repeated Watch must not raise the count again, since one Unwatch takes it back.
    if (object.watched_ & bit) return;
    object.watched_ |= bit;
    ++watching_;
    if (!(object.listed_ & bit)) {
        object.listed_ |= bit;
        waiting_.push_back(object.handle_);
    }
}

// It may stay in the waiting list; without its bit it is left out.
void Change_List::Unwatch(Object& object) {
    const uint32_t bit = 1u << bit_;
    if (!(object.watched_ & bit)) return;
    object.watched_ &= ~bit;
    object.listed_ &= ~bit;
    --watching_;
}

const std::vector<Object*>& Change_List::Take() {
    const uint32_t bit = 1u << bit_;
    taken_.clear();
    for (Object_Handle handle : waiting_) {
        // Handles are kept rather than pointers, so an object destroyed while waiting is simply
        // not found.
        Object* object = engine_.Find(handle);
        // Unwatching and watching again can leave the same handle here twice. The first one clears
        // the bit, so the second is skipped and the object is returned once.
        if (!object || !(object->listed_ & bit)) continue;
        object->listed_ &= ~bit;
        object->World();  // it is listed again when it next moves, so its pose is made now
        taken_.push_back(object);
    }
    waiting_.clear();
    return taken_;
}

Object* Create_Object(const std::string& name, Object* parent) {
    auto& engine = Engine::Current();
    return engine.Create_Object(name, parent);
}

void Destroy(Object* object) {
    if (object) Engine::Current().Queue_Destroy(object);
}

void Destroy(Component* component) {
    if (component) Engine::Current().Queue_Destroy(component);
}

}  // namespace engine
