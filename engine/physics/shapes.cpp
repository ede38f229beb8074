/*
 * Turns shape descriptions and poses into world-space solids, then answers geometric questions
 * about them: bounds, thickness, closest points, overlap and penetration depth. Place does the
 * conversion, and the later tests read only its result, so scale and rotation are dealt with once.
 * Spheres and capsules share one form, a segment from A to B with a radius, which leaves box or
 * round as the sole distinction the tests make. Box tests move points into the box's own axes
 * first. The functions keep no state between calls.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

// Scale acts first, then rotation, then translation. With an unrotated parent at x = 1 and scale
// 2, a local x of 1 lands at 1 + 2 * 1 = 3. Scales multiply axis by axis, so a turned child under
// an uneven parent scale gets no shear.
Pose Compose(const Pose& parent, const Pose& local) {
    Pose out;
    out.Position = parent.Position + parent.Rotation * (parent.Scale * local.Position);
    out.Rotation = parent.Rotation * local.Rotation;
    out.Scale = parent.Scale * local.Scale;
    return out;
}

// t is not clamped here: values outside 0 to 1 extrapolate.
Pose Interpolate(const Pose& a, const Pose& b, float t) {
    Pose out;
    out.Position = glm::mix(a.Position, b.Position, t);
    out.Rotation = glm::slerp(a.Rotation, b.Rotation, t);
    out.Scale = glm::mix(a.Scale, b.Scale, t);
    return out;
}

Placed_Shape Place(const Shape& shape, const Pose& pose) {
    Placed_Shape out;
    const glm::vec3 scale = glm::abs(pose.Scale);
    // The signed scale is used here, so a negative scale mirrors the centre offset, while the
    // sizes below take its absolute value and stay non-negative.
    out.Center = pose.Position + pose.Rotation * (pose.Scale * shape.Center);
    // A sphere keeps this zero-length segment, which lets the capsule code handle it unchanged.
    out.A = out.B = out.Center;
    switch (shape.Type) {
        case Shape_Type::Box:
            out.Is_Box = true;
            out.Axes = glm::mat3_cast(pose.Rotation);
            out.Half = 0.5f * glm::abs(shape.Size) * scale;
            break;
        case Shape_Type::Sphere:
            out.Is_Box = false;
            // The largest axis scale wins, so the sphere stays round under uneven scale and is not
            // smaller than its stretched form.
            out.Radius = std::abs(shape.Radius) * std::max({scale.x, scale.y, scale.z});
            break;
        case Shape_Type::Capsule: {
            out.Is_Box = false;
            const int axis = std::clamp(shape.Direction, 0, 2);
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            out.Radius = std::abs(shape.Radius) * across;
            // Height includes both caps. Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5
            // each way from the centre; a height below the diameter gives 0, a plain sphere.
            const float half_segment = std::max(0.0f, 0.5f * std::abs(shape.Height) * scale[axis] - out.Radius);
            glm::vec3 local_axis(0.0f);
            local_axis[axis] = 1.0f;
            const glm::vec3 dir = pose.Rotation * local_axis;
            out.A = out.Center - dir * half_segment;
            out.B = out.Center + dir * half_segment;
            break;
        }
    }
    return out;
}

Bounds Bounds_Of(const Placed_Shape& s) {
    if (s.Is_Box) {
        // Each rotated half axis adds its absolute reach along the world axes. A box of half size
        // 1 turned 45 degrees about z reaches about 0.707 + 0.707 = 1.414 in x.
        const glm::vec3 extent =
            glm::abs(s.Axes[0]) * s.Half.x + glm::abs(s.Axes[1]) * s.Half.y + glm::abs(s.Axes[2]) * s.Half.z;
        return {s.Center - extent, s.Center + extent};
    }
    const glm::vec3 r(s.Radius);
    return {glm::min(s.A, s.B) - r, glm::max(s.A, s.B) + r};
}

// The narrowest width through the solid; a capsule's length plays no part.
float Thickness(const Placed_Shape& s) {
    return s.Is_Box ? 2.0f * std::min({s.Half.x, s.Half.y, s.Half.z}) : 2.0f * s.Radius;
}

glm::vec3 Closest_On_Segment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A sphere's segment has no length, and dividing by it would fail.
    if (len2 <= 1e-12f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Sets s and t to the fractions along p0-p1 and q0-q1 where the two segments come closest.
// Segments with no length are handled first because the general case divides by a and e.
void Closest_On_Segments(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1, float& s,
                         float& t) {
    const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0.0f;
        return;
    }
    if (a <= eps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    const float c = glm::dot(d1, r);
    if (e <= eps) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    const float b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    // For parallel segments denom is about zero and many pairs are equally close, so s starts at 0
    // and the steps below settle t.
    s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    // Clamping t moves the point on q, so s must be found again for that end. For p from (0,0,0)
    // to (4,0,0) and q from (1,1,0) to (2,2,0), s is 0 and t is -1; t becomes 0 and s becomes 4 /
    // 16 = 0.25, the point (1,0,0).
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

namespace {

// The axes are orthonormal, so the transpose undoes the rotation.
glm::vec3 To_Box(const Placed_Shape& box, const glm::vec3& p) { return glm::transpose(box.Axes) * (p - box.Center); }

// Squared distance from a point in box space to the box, zero anywhere inside it.
float Box_Distance2_Local(const glm::vec3& half, const glm::vec3& local) {
    const glm::vec3 d = local - glm::clamp(local, -half, half);
    return glm::dot(d, d);
}

bool Boxes_Overlap(const Placed_Shape& a, const Placed_Shape& b) {
    // Separating axes: three faces of each box and the nine edge pairs.
    glm::mat3 r, abs_r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.Axes[i], b.Axes[j]);
            // Parallel edges have a cross product near zero, where rounding could report a false
            // gap. The small addition makes such axes pass and leaves the decision to the face
            // axes.
            abs_r[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    const glm::vec3 d = b.Center - a.Center;
    const glm::vec3 t(glm::dot(d, a.Axes[0]), glm::dot(d, a.Axes[1]), glm::dot(d, a.Axes[2]));
    for (int i = 0; i < 3; ++i) {
        const float rb = b.Half.x * abs_r[i][0] + b.Half.y * abs_r[i][1] + b.Half.z * abs_r[i][2];
        if (std::abs(t[i]) > a.Half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.Half.x * abs_r[0][j] + a.Half.y * abs_r[1][j] + a.Half.z * abs_r[2][j];
        const float tj = t.x * r[0][j] + t.y * r[1][j] + t.z * r[2][j];
        if (std::abs(tj) > ra + b.Half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.Half[i1] * abs_r[i2][j] + a.Half[i2] * abs_r[i1][j];
            const float rb = b.Half[j1] * abs_r[i][j2] + b.Half[j2] * abs_r[i][j1];
            const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

glm::vec3 Closest_Segment_Point_To_Box(const Placed_Shape& box, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 la = To_Box(box, a), lb = To_Box(box, b);
    auto f = [&](float t) { return Box_Distance2_Local(box.Half, glm::mix(la, lb, t)); };
    // The squared distance to a box is convex along a line, so a golden-section search finds its least.
    constexpr float ratio = 0.618034f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // Twelve rounds narrow the range to about 0.3% of the segment. It stops early once both probes
    // are inside the box, since no distance is below zero.
    for (int i = 0; i < 12 && f1 + f2 > 0.0f; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - ratio * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + ratio * (hi - lo);
            f2 = f(x2);
        }
    }
    float best = f1 < f2 ? x1 : x2;
    // The search only nears the ends, so they are tested exactly. Ties go to a: a segment wholly
    // inside the box returns a.
    if (f(0.0f) <= f(best)) best = 0.0f;
    if (f(1.0f) < f(best)) best = 1.0f;
    return glm::mix(a, b, best);
}

// Touching counts as overlap: two spheres of radius 0.5 whose centres are 1 apart give 1 <= 1.
bool Overlap(const Placed_Shape& a, const Placed_Shape& b) {
    if (a.Is_Box && b.Is_Box) return Boxes_Overlap(a, b);
    if (!a.Is_Box && !b.Is_Box) {
        float s, t;
        Closest_On_Segments(a.A, a.B, b.A, b.B, s, t);
        const glm::vec3 d = glm::mix(a.A, a.B, s) - glm::mix(b.A, b.B, t);
        const float r = a.Radius + b.Radius;
        return glm::dot(d, d) <= r * r;
    }
    const Placed_Shape& box = a.Is_Box ? a : b;
    const Placed_Shape& round = a.Is_Box ? b : a;
    const glm::vec3 p = Closest_Segment_Point_To_Box(box, round.A, round.B);
    return Box_Distance2_Local(box.Half, To_Box(box, p)) <= round.Radius * round.Radius;
}

// Normal points out of the solid towards the ball, and moving the ball by Depth along it ends the
// contact. Unlike Overlap, exact touching is no hit; on a miss Depth is zero or negative.
Penetration Ball_Into(const Placed_Shape& solid, const glm::vec3& centre, float radius) {
    Penetration out;
    if (!solid.Is_Box) {
        const glm::vec3 diff = centre - Closest_On_Segment(solid.A, solid.B, centre);
        const float dist = glm::length(diff);
        out.Depth = radius + solid.Radius - dist;
        out.Hit = out.Depth > 0.0f;
        // With the centre on the segment there is no direction to divide out, so Normal keeps its
        // initial value.
        if (dist > 1e-6f) out.Normal = diff / dist;
        return out;
    }
    const glm::vec3 local = To_Box(solid, centre);
    const glm::vec3 clamped = glm::clamp(local, -solid.Half, solid.Half);
    const glm::vec3 diff = local - clamped;
    const float dist2 = glm::dot(diff, diff);
    if (dist2 > 1e-12f) {
        const float dist = std::sqrt(dist2);
        out.Depth = radius - dist;
        out.Hit = out.Depth > 0.0f;
        out.Normal = solid.Axes * (diff / dist);
        return out;
    }
    // Inside: leave through the nearest face.
    int axis = 0;
    float least = solid.Half.x - std::abs(local.x);
    for (int i = 1; i < 3; ++i) {
        const float inside = solid.Half[i] - std::abs(local[i]);
        if (inside < least) {
            least = inside;
            axis = i;
        }
    }
    out.Hit = true;
    // The centre must first reach the face, then clear it by the radius. With half size 1, local x
    // 0.7 and radius 0.5, the depth is 0.5 + 0.3 = 0.8, which puts the centre at 1.5.
    out.Depth = radius + least;
    out.Normal = solid.Axes[axis] * (local[axis] < 0.0f ? -1.0f : 1.0f);
    return out;
}

}  // namespace engine::physics
