#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handles.h"
#include "engine/math/math.h"

namespace engine {

class Scene;

// A scene object: name, tag, layer, active flag, transform, parent, ordered children and ordered
// components. Objects are owned by their parent, root objects by their scene.
class Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string Name;
    std::string Tag = "Untagged";
    int Layer = 0;

    // Activation
    bool Active_Self() const { return active_self_; }
    bool Active_In_Hierarchy() const;
    void Set_Active(bool active);

    // Transform. Local values are relative to the parent; world values are derived through the parents.
    Vec3 Local_Position = Vec3(0);
    Quat Local_Rotation = Identity_Rotation();
    Vec3 Local_Scale = Vec3(1);

    Vec3 Position() const;
    void Set_Position(const Vec3& world_position);
    Quat Rotation() const;
    void Set_Rotation(const Quat& world_rotation);
    Vec3 Euler_Angles() const { return To_Euler_Degrees(Rotation()); }
    void Set_Euler_Angles(const Vec3& degrees) { Set_Rotation(Euler_Degrees(degrees)); }
    Vec3 Local_Euler_Angles() const { return To_Euler_Degrees(Local_Rotation); }
    void Set_Local_Euler_Angles(const Vec3& degrees) { Local_Rotation = Euler_Degrees(degrees); }
    Vec3 Lossy_Scale() const;
    Mat4 Local_Matrix() const;
    const Mat4& World_Matrix() const;
    // Changes whenever the world pose does (this object's local values or any parent's): what is
    // derived from the pose can be kept until it changes.
    uint64_t World_Stamp() const { return World().stamp; }
    Vec3 Transform_Point(const Vec3& local_point) const;
    Vec3 Inverse_Transform_Point(const Vec3& world_point) const;
    Vec3 Transform_Direction(const Vec3& local_direction) const;
    Vec3 Forward() const { return Transform_Direction(Vec3(0, 0, 1)); }
    Vec3 Up() const { return Transform_Direction(Vec3(0, 1, 0)); }
    Vec3 Right() const { return Transform_Direction(Vec3(1, 0, 0)); }

    // Hierarchy
    Object* Parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: a root of its scene), last among the siblings.
    void Set_Parent(Object* parent, bool keep_world_pose = true);
    int Child_Count() const { return static_cast<int>(children_.size()); }
    Object* Child(int index) const { return children_[index].get(); }
    std::vector<Object*> Children() const;
    int Sibling_Index() const;
    Object* Find_Child(const std::string& name) const;  // direct child
    Object* Find(const std::string& path) const;        // "A/B/C" below this object
    std::string Path() const;                           // from the scene root, "Root/Child"
    Scene* Owning_Scene() const;
    bool Is_Descendant_Of(const Object* ancestor) const;

    // Components
    template <class T, class... Args>
    T* Add_Component(Args&&... args);
    template <class T>
    T* Get_Component() const;
    template <class T>
    std::vector<T*> Get_Components() const;
    // On this object and its descendants, depth first, parent before children, children in order.
    // Inactive objects (and their subtrees) are left out unless `include_inactive`.
    template <class T>
    T* Get_Component_In_Children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> Get_Components_In_Children(bool include_inactive = false) const;
    // On this object and its ancestors, nearest first.
    template <class T>
    T* Get_Component_In_Parent() const;
    template <class T>
    std::vector<T*> Get_Components_In_Parent() const;

    int Component_Count() const { return static_cast<int>(components_.size()); }
    Component* Component_At(int index) const { return components_[index].get(); }
    Component* Add_Component_Of_Type(const std::string& type_name);  // by registered name; nullptr if unknown

    bool Is_Destroyed() const { return destroyed_; }
    Object_Handle Handle() const { return handle_; }  // Engine::Find gives it back while it lives
    bool Is_Live() const { return live_; }            // in a loaded scene, so life-cycle calls run

private:
    friend class Engine;
    friend class Scene;
    friend class Scene_Loader;
    friend class Component;
    explicit Object(std::string name);

    Component* Attach(std::unique_ptr<Component> component, const std::type_info& type);
    Component* Attach_Typed(std::unique_ptr<Component> component, const Type_Info* type);
    void Collect(std::vector<Component*>& out, bool include_inactive, bool (*match)(Component*)) const;

    // The world pose, remade only when the local values it came from or the parent's pose changed
    // (the local values are plain fields, so each read compares them: far cheaper than the products).
    struct World_Pose {
        Vec3 from_position = Vec3(0);
        Quat from_rotation = Identity_Rotation();
        Vec3 from_scale = Vec3(0);
        const Object* from_parent = nullptr;
        uint64_t parent_stamp = 0;
        uint64_t stamp = 0;    // unique to each remaking; 0: never made
        uint64_t checked = 0;  // the still period in which it was last found current
        Mat4 matrix = Mat4(1);
        Quat rotation = Identity_Rotation();
        Vec3 scale = Vec3(1);
        bool inverse_made = false;
        Mat4 inverse = Mat4(1);
    };
    // While a Still_World lives a pose found current once is returned at once, without a call.
    World_Pose& World() const { return still_period_ != 0 && world_.checked == still_period_ ? world_ : Check_World(); }
    World_Pose& Check_World() const;
    mutable World_Pose world_;
    friend class Still_World;
    static uint64_t still_period_;  // nonzero while a Still_World lives

    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_self_ = true;
    bool live_ = false;  // part of a loaded scene: life-cycle calls run
    bool destroyed_ = false;
    Object_Handle handle_;
};

// While one lives nothing may move (the render build reads every pose and writes none): a world pose
// found current once is trusted until it ends, so a parent shared by many is checked once.
class Still_World {
public:
    Still_World();
    ~Still_World();
    Still_World(const Still_World&) = delete;
    Still_World& operator=(const Still_World&) = delete;
};

// Creates an object: under `parent`, or a root of the active scene when parent is null.
Object* Create_Object(const std::string& name, Object* parent = nullptr);
// Destroys at the end of the current step of the frame: disables and destroys its components and children.
void Destroy(Object* object);
void Destroy(Component* component);

// ---- template implementations ----

template <class T, class... Args>
T* Object::Add_Component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), typeid(T)));
}

template <class T>
T* Object::Get_Component() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->Is_Destroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::Get_Components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->Is_Destroyed()) out.push_back(t);
    return out;
}

template <class T>
std::vector<T*> Object::Get_Components_In_Children(bool include_inactive) const {
    std::vector<Component*> found;
    Collect(found, include_inactive, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto* c : found) out.push_back(static_cast<T*>(dynamic_cast<T*>(c)));
    return out;
}

template <class T>
T* Object::Get_Component_In_Children(bool include_inactive) const {
    auto all = Get_Components_In_Children<T>(include_inactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
T* Object::Get_Component_In_Parent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (auto* t = o->Get_Component<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::Get_Components_In_Parent() const {
    std::vector<T*> out;
    for (const Object* o = this; o; o = o->parent_)
        for (auto* t : o->Get_Components<T>()) out.push_back(t);
    return out;
}

}  // namespace engine
