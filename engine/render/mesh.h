#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct Mesh_Vertex {
    Vec3 Position;
    Vec3 Normal;
};

// Offsets of every vertex at full weight (100).
struct Blend_Shape {
    std::vector<Vec3> Position_Deltas;
};

// Flat-shaded triangles (three vertices each, no index buffer): the low-poly look needs a normal per face.
// `Id` is unique per mesh for the life of the program; `Version` changes when the vertices do, so a
// backend knows when to upload again.
struct Mesh {
    Mesh();
    std::vector<Mesh_Vertex> Vertices;
    std::vector<Blend_Shape> Blend_Shapes;
    Vec3 Bounds_Min = Vec3(0), Bounds_Max = Vec3(0);
    uint64_t Id;
    int Version = 0;

    void Recompute_Flat_Normals();
    void Recompute_Bounds();
};

// Procedural shapes, centred on the origin. Unit shapes fill a 1 x 1 x 1 box and are scaled by the
// renderer; the rounded box and the capsule are built at their real size so corners stay round.
enum class Mesh_Shape : uint8_t { Box, Rounded_Box, Sphere, Cylinder, Cone, Capsule, Plane };

Mesh Make_Box();
Mesh Make_Rounded_Box(Vec3 size, float radius);
Mesh Make_Sphere(int subdivisions = 1);  // icosphere
Mesh Make_Cylinder(int segments = 14);
Mesh Make_Cone(int segments = 14);
Mesh Make_Capsule(float diameter, float height, int segments = 12);
Mesh Make_Plane();  // on the xz plane, facing up

// Blend shape 0 of the squashable meshes: flattened onto its bottom and spread sideways.
Blend_Shape Make_Squash_Shape(const Mesh& mesh, float height_left = 0.2f, float spread = 1.35f);
// `out` = base + the weighted shapes (weights 0..100), with normals of the blended faces.
void Blend(const Mesh& base, const std::vector<float>& weights, Mesh& out);

// Shared meshes for a shape; `size` and `radius` matter only for the shapes built at their size.
const Mesh& Shared_Mesh(Mesh_Shape shape, Vec3 size = Vec3(1), float radius = 0);
inline bool Shape_Is_Unit(Mesh_Shape shape) { return shape != Mesh_Shape::Rounded_Box && shape != Mesh_Shape::Capsule; }

}  // namespace engine
