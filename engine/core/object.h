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

class Engine;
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
    int Layer() const { return layer_; }
    void Set_Layer(int layer);

    // Activation
    bool Active_Self() const { return active_self_; }
    bool Active_In_Hierarchy() const;
    void Set_Active(bool active);

    // Transform. Local values are relative to the parent; world values are derived through the parents.
    // Each write marks the object and its subtree as moved, so a world pose is remade only after one.
    const Vec3& Local_Position() const { return local_position_; }
    void Set_Local_Position(const Vec3& position);
    const Quat& Local_Rotation() const { return local_rotation_; }
    void Set_Local_Rotation(const Quat& rotation);
    const Vec3& Local_Scale() const { return local_scale_; }
    void Set_Local_Scale(const Vec3& scale);

    Vec3 Position() const;
    void Set_Position(const Vec3& world_position);
    Quat Rotation() const;
    void Set_Rotation(const Quat& world_rotation);
    Vec3 Euler_Angles() const { return To_Euler_Degrees(Rotation()); }
    void Set_Euler_Angles(const Vec3& degrees) { Set_Rotation(Euler_Degrees(degrees)); }
    Vec3 Local_Euler_Angles() const { return To_Euler_Degrees(local_rotation_); }
    void Set_Local_Euler_Angles(const Vec3& degrees) { Set_Local_Rotation(Euler_Degrees(degrees)); }
    Vec3 Lossy_Scale() const;
    Mat4 Local_Matrix() const;
    const Mat4& World_Matrix() const;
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
    friend class Change_List;
    explicit Object(std::string name);

    Component* Attach(std::unique_ptr<Component> component, const std::type_info& type);
    Component* Attach_Typed(std::unique_ptr<Component> component, const Type_Info* type);
    void Collect(std::vector<Component*>& out, bool include_inactive, bool (*match)(Component*)) const;

    // Marks this object and its subtree as moved; a marked object's subtree is marked already.
    void Moved();
    void List_Changed();  // in each watching list it is not yet waiting in

    // The world pose, remade on the first read after the object or a parent moved.
    struct World_Pose {
        Mat4 matrix = Mat4(1);
        Quat rotation = Identity_Rotation();
        Vec3 scale = Vec3(1);
        bool inverse_made = false;
        Mat4 inverse = Mat4(1);
    };
    World_Pose& World() const { return moved_ ? Make_World() : world_; }
    World_Pose& Make_World() const;
    mutable World_Pose world_;
    mutable bool moved_ = true;  // the pose is to be remade
    Vec3 local_position_ = Vec3(0);
    Quat local_rotation_ = Identity_Rotation();
    Vec3 local_scale_ = Vec3(1);
    int layer_ = 0;
    uint32_t watched_ = 0;  // a bit per Change_List watching this object
    uint32_t listed_ = 0;   // a bit per Change_List this object waits in

    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_self_ = true;
    bool live_ = false;  // part of a loaded scene: life-cycle calls run
    bool destroyed_ = false;
    Object_Handle handle_;
};

// Tells an engine system which objects moved (or a parent did) or changed layer since it last looked:
// it watches the objects it keeps something for, and Take gives each watched object that changed once,
// its world pose current. Objects nobody watches cost nothing; a destroyed one is left out.
class Change_List {
public:
    Change_List();  // of the current engine's objects; 32 may live at once
    explicit Change_List(Engine& engine);
    ~Change_List();
    Change_List(const Change_List&) = delete;
    Change_List& operator=(const Change_List&) = delete;

    void Watch(Object& object);  // listed at once: it has not been looked at yet
    void Unwatch(Object& object);
    // What changed since the last call, each once; valid until the next call.
    const std::vector<Object*>& Take();

private:
    friend class Object;
    Engine& engine_;
    uint32_t bit_;
    int watching_ = 0;
    std::vector<Object_Handle> waiting_;
    std::vector<Object*> taken_;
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
