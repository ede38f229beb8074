#include "engine/core/object.h"

#include <algorithm>
#include <cstring>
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
    if (Engine::Exists()) Engine::Current().Release_Object(handle_);
}

bool Object::Active_In_Hierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return true;
}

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
    Mat4 m = glm::translate(Mat4(1), Local_Position);
    m *= glm::mat4_cast(Local_Rotation);
    return glm::scale(m, Local_Scale);
}

uint64_t Object::still_period_ = 0;

namespace {
uint64_t last_still_period = 0;
int still_depth = 0;
}  // namespace

Still_World::Still_World() {
    if (still_depth++ == 0) Object::still_period_ = ++last_still_period;
}
Still_World::~Still_World() {
    if (--still_depth == 0) Object::still_period_ = 0;
}

Object::World_Pose& Object::Check_World() const {
    static uint64_t last_stamp = 0;  // stamps only ever grow, so a parent's stamp never repeats
    World_Pose& w = world_;
    const World_Pose* parent = parent_ ? &parent_->World() : nullptr;
    const uint64_t parent_stamp = parent ? parent->stamp : 0;
    w.checked = still_period_;
    // The same bits are the same values (the usual case, and cheaper to see); different bits may still
    // be equal values (0 and -0).
    const auto same_bits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const bool same_local =
        (same_bits(w.from_position, Local_Position) && same_bits(w.from_rotation, Local_Rotation) &&
         same_bits(w.from_scale, Local_Scale)) ||
        (w.from_position == Local_Position && w.from_rotation == Local_Rotation && w.from_scale == Local_Scale);
    if (w.stamp != 0 && w.from_parent == parent_ && w.parent_stamp == parent_stamp && same_local) return w;
    w.from_position = Local_Position;
    w.from_rotation = Local_Rotation;
    w.from_scale = Local_Scale;
    w.from_parent = parent_;
    w.parent_stamp = parent_stamp;
    w.stamp = ++last_stamp;
    w.matrix = parent ? parent->matrix * Local_Matrix() : Local_Matrix();
    w.rotation = parent ? parent->rotation * Local_Rotation : Local_Rotation;
    w.scale = parent ? parent->scale * Local_Scale : Local_Scale;
    w.inverse_made = false;
    return w;
}

const Mat4& Object::World_Matrix() const { return World().matrix; }

Vec3 Object::Position() const { return parent_ ? Vec3(World().matrix[3]) : Local_Position; }

void Object::Set_Position(const Vec3& world_position) {
    Local_Position = parent_ ? parent_->Inverse_Transform_Point(world_position) : world_position;
}

Quat Object::Rotation() const { return parent_ ? World().rotation : Local_Rotation; }

void Object::Set_Rotation(const Quat& world_rotation) {
    Local_Rotation = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world_rotation) : world_rotation;
}

Vec3 Object::Lossy_Scale() const { return parent_ ? World().scale : Local_Scale; }

Vec3 Object::Transform_Point(const Vec3& local_point) const { return Vec3(World_Matrix() * Vec4(local_point, 1)); }

Vec3 Object::Inverse_Transform_Point(const Vec3& world_point) const {
    World_Pose& w = World();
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
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

Object* Object::Find_Child(const std::string& name) const {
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
void Set_Scene_Recursive(Object& object, Scene* scene, bool live, void (*set)(Object&, Scene*, bool)) {
    set(object, scene, live);
    for (int i = 0; i < object.Child_Count(); ++i) Set_Scene_Recursive(*object.Child(i), scene, live, set);
}
}  // namespace

void Object::Set_Parent(Object* parent, bool keep_world_pose) {
    if (parent == parent_ || parent == this || (parent && parent->Is_Descendant_Of(this))) return;
    const Vec3 world_position = Position();
    const Quat world_rotation = Rotation();
    const Vec3 world_scale = Lossy_Scale();
    const bool was_active = Active_In_Hierarchy();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);

    Scene* new_scene = parent ? parent->scene_ : scene_;
    parent_ = parent;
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
        Local_Scale = Vec3(parent_scale.x != 0 ? world_scale.x / parent_scale.x : 0,
                           parent_scale.y != 0 ? world_scale.y / parent_scale.y : 0,
                           parent_scale.z != 0 ? world_scale.z / parent_scale.z : 0);
    }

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
    c->execution_order_ = type ? type->execution_order : 0;
    components_.push_back(std::move(component));
    if (live_ && Active_In_Hierarchy()) Engine::Current().Component_Activated(*c);
    return c;
}

Component* Object::Add_Component_Of_Type(const std::string& type_name) {
    const Type_Info* type = Find_Type(type_name);
    if (!type || !type->create) return nullptr;
    return Attach_Typed(type->create(), type);
}

void Object::Collect(std::vector<Component*>& out, bool include_inactive, bool (*match)(Component*)) const {
    if (!include_inactive && !active_self_) return;
    if (destroyed_) return;
    for (auto& c : components_)
        if (!c->destroyed_ && match(c.get())) out.push_back(c.get());
    for (auto& child : children_) child->Collect(out, include_inactive, match);
}

namespace {
void Activate_Subtree(Object& object) {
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
        if (child->Active_Self()) Deactivate_Subtree(*child);
    }
}
}  // namespace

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
