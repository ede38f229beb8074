/*
 * Finds tagged objects by a recursive walk below a parent, and rotates vectors by an angle in
 * degrees.
 */
#include "game/util/zorv_utils.h"

#include <cmath>

#include "engine/core/object.h"

namespace {
void Collect_Tagged(const engine::Object& parent, const std::string& tag, std::vector<engine::Object*>& out) {
    for (int i = 0; i < parent.Child_Count(); ++i) {
        engine::Object* child = parent.Child(i);
        if (child->Tag == tag) out.push_back(child);
        // Descends whether or not the child matched, so matches nested inside a match are found as
        // well.
        Collect_Tagged(*child, tag, out);
    }
}
}  // namespace

std::vector<engine::Object*> Zorv_Utils::FindObjectsWithTag(const engine::Object* parent, const std::string& tag) {
    std::vector<engine::Object*> found;
    // A null parent gives an empty list.
    if (parent) Collect_Tagged(*parent, tag, found);
    return found;
}

engine::Vec2 Zorv_Utils::Rotate(engine::Vec2 v, float delta) {
    const float d = delta * 3.14159265358979f / 180.0f;
    const float c = std::cos(d), s = std::sin(d);
    // Turning (1, 0) by 90 degrees gives (0, 1), up to rounding.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

engine::Vec3 Zorv_Utils::Rotate_Z(engine::Vec3 v, float delta) {
    const engine::Vec2 turned = Rotate(engine::Vec2(v.x, v.y), delta);
    return {turned.x, turned.y, v.z};
}
