/*
 * Each shape function turns a point into a distance from the outline, and Union and Subtract
 * combine such distances with min and max, so shapes can be nested freely.
 */
#pragma once
// Signed distances of 2D shapes in an icon's unit square (y up; negative inside), from which the
// engine's icons and the game's own icons are drawn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/math.h"

namespace engine::shape_distance {

inline float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// Shrinks the box by the radius and then grows it back, which rounds the corners without changing
// the outer size.
inline float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
    const Vec2 d = glm::abs(p - c) - (half - Vec2(radius));
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// The ends must differ, or the projection divides by zero.
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// Needs at least one vertex. d stays squared until the end, and s flips at each edge crossing, so
// an odd count means inside.
inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
inline float Ring(Vec2 p, Vec2 c, float r, float half_width) { return std::fabs(glm::length(p - c) - r) - half_width; }
inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }

}  // namespace engine::shape_distance
