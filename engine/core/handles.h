#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Handles to things that may go, safe to keep, copy and compare after they have: the engine finds the
// object or scene while it lives and nothing afterwards, even when a newer one takes its place (the
// generation, or a scene's never-reused id, tells them apart). An empty handle finds nothing.
struct Object_Handle {
    uint32_t Index = 0;
    uint32_t Generation = 0;
    bool operator==(const Object_Handle& other) const { return Index == other.Index && Generation == other.Generation; }
    bool operator!=(const Object_Handle& other) const { return !(*this == other); }
};

// A scene's name stays readable after it has unloaded (what was loaded last, say).
struct Scene_Handle {
    int Id = 0;
    std::string Name;
    bool operator==(const Scene_Handle& other) const { return Id == other.Id; }
    bool operator!=(const Scene_Handle& other) const { return !(*this == other); }
};

}  // namespace engine
