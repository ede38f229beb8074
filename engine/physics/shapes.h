#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

// A world pose as the scene gives it (position in world units). Scale stretches a collider's shape the way the object's
// transform stretches its mesh.
struct Pose {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};
};

// Exactly the same: a pose that has not moved needs no new broadphase entry or trigger check.
inline bool Same_Pose(const Pose& a, const Pose& b) {
    return a.Position == b.Position && a.Rotation == b.Rotation && a.Scale == b.Scale;
}
Pose Compose(const Pose& parent, const Pose& local);
// The pose a fraction t of the way from a to b.
Pose Interpolate(const Pose& a, const Pose& b, float t);

enum class Shape_Type { Box, Sphere, Capsule };

// A collider's shape in its object's space, in world units before the pose's scale.
struct Shape {
    Shape_Type Type = Shape_Type::Box;
    glm::vec3 Center{0.0f};
    glm::vec3 Size{1.0f};  // box: full edge lengths
    float Radius = 0.5f;   // sphere, capsule
    float Height = 2.0f;   // capsule: end to end, caps included
    int Direction = 1;     // capsule axis: 0 x, 1 y, 2 z
};

// A shape placed in the world. Spheres and capsules are both a segment with a radius (a sphere's
// segment has no length), which keeps the tests to three pairings.
struct Placed_Shape {
    bool Is_Box = true;
    glm::vec3 Center{0.0f};
    glm::mat3 Axes{1.0f};        // box axes as columns, orthonormal
    glm::vec3 Half{0.5f};        // box half extents along Axes
    glm::vec3 A{0.0f}, B{0.0f};  // segment ends
    float Radius = 0.0f;
};

struct Bounds {
    glm::vec3 Min{0.0f}, Max{0.0f};
    void Add(const Bounds& other) {
        Min = glm::min(Min, other.Min);
        Max = glm::max(Max, other.Max);
    }
};

Placed_Shape Place(const Shape& shape, const Pose& pose);
Bounds Bounds_Of(const Placed_Shape& shape);
bool Overlap(const Placed_Shape& a, const Placed_Shape& b);
// The thinnest extent of the shape: how far it may move between two tests and still be seen.
float Thickness(const Placed_Shape& shape);

// Where a ball (centre, radius) presses into a solid shape: the push that takes it out.
struct Penetration {
    bool Hit = false;
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};  // from the solid towards the ball
    float Depth = 0.0f;
};
Penetration Ball_Into(const Placed_Shape& solid, const glm::vec3& centre, float radius);

// Closest points between two segments, as parameters in [0, 1] along each.
void Closest_On_Segments(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1, float& s,
                         float& t);
glm::vec3 Closest_On_Segment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
// The point of segment a-b nearest to the box.
glm::vec3 Closest_Segment_Point_To_Box(const Placed_Shape& box, const glm::vec3& a, const glm::vec3& b);

}  // namespace engine::physics
