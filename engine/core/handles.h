#pragma once
#include <cstdint>
#include <string>

namespace engine {

class Object;
class Component;

// Handles to things that may go, safe to keep, copy and compare after they have: objects and components
// here, physics colliders, bodies and joints, tweens. Their table (`Slots`, slots.h) finds the thing while
// it lives and nothing afterwards, even when a newer one takes its slot (the generation tells them apart,
// and no two things in the process share one). An empty handle finds nothing.
template <class T>
struct Handle {
    uint32_t Index = 0;
    uint32_t Generation = 0;  // 0: empty
    explicit operator bool() const { return Generation != 0; }
    bool operator==(const Handle& other) const = default;
};
using Object_Handle = Handle<Object>;
using Component_Handle = Handle<Component>;

// For code that holds no engine (callbacks): the component while the current engine has it, or null.
Component* Find(Component_Handle handle);
Component_Handle Handle_Of(const Component& component);

// A scene's name stays readable after it has unloaded (what was loaded last, say).
struct Scene_Handle {
    int Id = 0;
    std::string Name;
    bool operator==(const Scene_Handle& other) const { return Id == other.Id; }
    bool operator!=(const Scene_Handle& other) const { return !(*this == other); }
};

}  // namespace engine
