/*
 * Builds the procedural shapes as flat-shaded triangle lists, deforms meshes by weighted offsets
 * and keeps one shared mesh per shape and size. The builders pass corners to Add_Triangle,
 * directly or through Add_Quad, where winding and face normal are settled, and end in Finish so
 * that the bounds match the vertices. Make_Squash_Shape reads those bounds to make offsets, which
 * Blend adds onto a base mesh. Shared_Mesh runs a builder on the first request for a key and
 * returns the same object afterwards.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace engine {

namespace {
// Atomic, so meshes constructed on different threads still draw different ids. Counting starts at
// 1, which leaves 0 unissued.
std::atomic<uint64_t> next_mesh_id{1};

// Appends a triangle facing away from `inside` (all shapes here are convex around it).
void Add_Triangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 inside = Vec3(0)) {
    Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // The cross product's length is twice the triangle's area. A collapsed triangle has no usable
    // normal and is dropped, so callers may pass coinciding corners.
    if (length < 1e-9f) return;
    n /= length;
    // A normal pointing back towards `inside` means the corners run the wrong way round. Swapping
    // two of them along with negating the normal keeps both in agreement: counter-clockwise seen
    // from outside.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    mesh.Vertices.push_back({a, n});
    mesh.Vertices.push_back({b, n});
    mesh.Vertices.push_back({c, n});
}

// The corners must go round the perimeter, because the quad is split along a-c. Each half gets its
// own normal, so four corners that are not in one plane show as two facets.
void Add_Quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside = Vec3(0)) {
    Add_Triangle(mesh, a, b, c, inside);
    Add_Triangle(mesh, a, c, d, inside);
}

Mesh Finish(Mesh mesh) {
    mesh.Recompute_Bounds();
    return mesh;
}
}  // namespace

// Default construction draws a new number; moving a finished mesh out of a builder carries its Id
// along.
Mesh::Mesh() : Id(next_mesh_id++) {}

// Takes the facing from the stored vertex order and does not flip anything, so it relies on the
// winding that Add_Triangle settled.
void Mesh::Recompute_Flat_Normals() {
    for (size_t i = 0; i + 2 < Vertices.size(); i += 3) {
        Vec3 n = glm::cross(Vertices[i + 1].Position - Vertices[i].Position,
                            Vertices[i + 2].Position - Vertices[i].Position);
        const float length = glm::length(n);
        // A triangle squashed to zero area gets an upward normal instead of a division by zero. It
        // stays in the list, since blend offsets are matched to vertices by index.
        n = length > 1e-12f ? n / length : Vec3(0, 1, 0);
        Vertices[i].Normal = Vertices[i + 1].Normal = Vertices[i + 2].Normal = n;
    }
}

void Mesh::Recompute_Bounds() {
    if (Vertices.empty()) {
        Bounds_Min = Bounds_Max = Vec3(0);
        return;
    }
    Bounds_Min = Bounds_Max = Vertices[0].Position;
    for (const auto& v : Vertices) {
        Bounds_Min = glm::min(Bounds_Min, v.Position);
        Bounds_Max = glm::max(Bounds_Max, v.Position);
    }
}

Mesh Make_Box() {
    Mesh mesh;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // The two axes that span the face. The same corner order serves both signs because
            // Add_Triangle turns the winding outwards; for axis 0 and sign 1 the corners are (0.5,
            // ±0.5, ±0.5).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 corners[4];
            const float us[4] = {-h, h, h, -h}, vs[4] = {-h, -h, h, h};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = sign * h;
                corners[i][u] = us[i];
                corners[i][v] = vs[i];
            }
            Add_Quad(mesh, corners[0], corners[1], corners[2], corners[3]);
        }
    return Finish(std::move(mesh));
}

Mesh Make_Rounded_Box(Vec3 size, float radius) {
    const Vec3 half = glm::max(size * 0.5f, Vec3(1e-4f));
    // Staying just under the smallest half extent leaves the inner box some thickness on every
    // axis. Size (1, 0.2, 1) with radius 0.5 gives r = 0.0999.
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}) * 0.999f);
    if (r < 1e-4f) {
        // Too small a radius to round: the unit box is stretched instead, and Finish runs again
        // because the bounds were those of the unit box.
        Mesh box = Make_Box();
        for (auto& v : box.Vertices) v.Position *= size;
        return Finish(std::move(box));
    }
    // Along each axis: the corner arc at 45, 30 and 15 degrees from the face, then the flat middle.
    // Each face is a grid over the cube, bent round the inner box by the corner radius.
    const float arc[3] = {0.0f, 1.0f - std::tan(Pi / 6), 1.0f - std::tan(Pi / 12)};
    // Gives eight positions from -h to h. With h = 0.5 and r = 0.1 they are about -0.5, -0.458,
    // -0.427, -0.4 and the same mirrored, so a face has 7 x 7 cells.
    auto samples = [&](float h) {
        std::vector<float> s;
        for (float t : arc) s.push_back(-h + t * r);
        s.push_back(-(h - r));
        s.push_back(h - r);
        for (int i = 2; i >= 0; --i) s.push_back(h - arc[i] * r);
        return s;
    };
    const Vec3 inner = half - Vec3(r);
    // Finds the nearest point of the inner box and steps out from it by exactly r. Points over the
    // flat middle stay on the face, while those near an edge or corner land on the arc.
    // Neighbouring faces sample their common edge at the same points, so they bend to the same
    // place and leave no gap.
    auto bend = [&](Vec3 local, Vec3 face_normal) {
        const Vec3 core = glm::clamp(local, -inner, inner);
        Vec3 d = local - core;
        const float length = glm::length(d);
        d = length > 1e-7f ? d / length : face_normal;
        return core + d * r;
    };
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto su = samples(half[u]), sv = samples(half[v]);
            Vec3 face_normal(0);
            face_normal[axis] = sign;
            auto at = [&](size_t i, size_t j) {
                Vec3 p;
                p[axis] = sign * half[axis];
                p[u] = su[i];
                p[v] = sv[j];
                return bend(p, face_normal);
            };
            for (size_t i = 0; i + 1 < su.size(); ++i)
                for (size_t j = 0; j + 1 < sv.size(); ++j)
                    Add_Quad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return Finish(std::move(mesh));
}

Mesh Make_Sphere(int subdivisions) {
    // The golden ratio places the twelve corners of an icosahedron; normalizing them puts them on
    // the unit sphere.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (auto& p : points) p = glm::normalize(p);
    // Each level turns one triangle into four: 20 faces become 80 at level 1 and 5120 at level 4,
    // the upper limit.
    for (int level = 0; level < std::clamp(subdivisions, 0, 4); ++level) {
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            // Two faces sharing an edge may name its ends in opposite order. Sorting the pair lets
            // the second face find the midpoint already made instead of adding a duplicate.
            auto key = std::minmax(a, b);
            auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            points.push_back(glm::normalize(points[a] + points[b]));
            return middles[key] = static_cast<int>(points.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (auto& f : faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    Mesh mesh;
    for (auto& f : faces) Add_Triangle(mesh, points[f[0]] * 0.5f, points[f[1]] * 0.5f, points[f[2]] * 0.5f);
    return Finish(std::move(mesh));
}

namespace {
// Index 0 lies on +z and the ring turns towards +x: with 4 segments and radius 0.5, index 1 is
// (0.5, y, 0). Index `segments` comes back to the start, which closes the ring.
Vec3 Ring_Point(int i, int segments, float radius, float y) {
    const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(segments);
    return Vec3(std::sin(a) * radius, y, std::cos(a) * radius);
}
}  // namespace

Mesh Make_Cylinder(int segments) {
    segments = std::clamp(segments, 3, 64);
    Mesh mesh;
    // Each segment adds a side quad and one wedge of each cap, four triangles in all, so the
    // default 14 segments make 56.
    for (int i = 0; i < segments; ++i) {
        const Vec3 b0 = Ring_Point(i, segments, 0.5f, -0.5f), b1 = Ring_Point(i + 1, segments, 0.5f, -0.5f);
        const Vec3 t0 = Ring_Point(i, segments, 0.5f, 0.5f), t1 = Ring_Point(i + 1, segments, 0.5f, 0.5f);
        Add_Quad(mesh, b0, b1, t1, t0);
        Add_Triangle(mesh, Vec3(0, 0.5f, 0), t0, t1);
        Add_Triangle(mesh, Vec3(0, -0.5f, 0), b1, b0);
    }
    return Finish(std::move(mesh));
}

Mesh Make_Cone(int segments) {
    segments = std::clamp(segments, 3, 64);
    Mesh mesh;
    const Vec3 apex(0, 0.5f, 0), base(0, -0.5f, 0);
    for (int i = 0; i < segments; ++i) {
        const Vec3 b0 = Ring_Point(i, segments, 0.5f, -0.5f), b1 = Ring_Point(i + 1, segments, 0.5f, -0.5f);
        Add_Triangle(mesh, apex, b0, b1);
        Add_Triangle(mesh, base, b1, b0);
    }
    return Finish(std::move(mesh));
}

Mesh Make_Capsule(float diameter, float height, int segments) {
    segments = std::clamp(segments, 3, 64);
    const float r = std::max(diameter, 1e-4f) * 0.5f;
    // Half the length of the straight middle. Diameter 1 and height 2 give 0.5; a height below the
    // diameter gives 0, and the result is a sphere of that diameter.
    const float c = std::max(0.0f, height * 0.5f - r);
    // Rows of rings from the bottom pole to the top one; the straight middle joins the two equators.
    std::vector<std::pair<float, float>> rows;  // ring radius, height
    const int quarter = 3;
    // Quarter circle in 30-degree steps, from the bottom pole up to the lower equator. The next
    // loop mirrors it; when c is 0 the two equators coincide and Add_Triangle drops the empty band
    // between them.
    for (int k = -quarter; k <= 0; ++k) {
        const float a = static_cast<float>(k) / quarter * (Pi / 2);
        rows.push_back({std::cos(a) * r, std::sin(a) * r - c});
    }
    for (int k = 0; k <= quarter; ++k) {
        const float a = static_cast<float>(k) / quarter * (Pi / 2);
        rows.push_back({std::cos(a) * r, std::sin(a) * r + c});
    }
    Mesh mesh;
    for (size_t row = 0; row + 1 < rows.size(); ++row)
        for (int i = 0; i < segments; ++i) {
            const Vec3 a = Ring_Point(i, segments, rows[row].first, rows[row].second);
            const Vec3 b = Ring_Point(i + 1, segments, rows[row].first, rows[row].second);
            const Vec3 cc = Ring_Point(i + 1, segments, rows[row + 1].first, rows[row + 1].second);
            const Vec3 d = Ring_Point(i, segments, rows[row + 1].first, rows[row + 1].second);
            Add_Quad(mesh, a, b, cc, d);
        }
    return Finish(std::move(mesh));
}

Mesh Make_Plane() {
    Mesh mesh;
    // A flat sheet through the origin has no inside there, so a point below stands in. These
    // corners give a downward normal at first, and the test against that point flips it up.
    Add_Quad(mesh, Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f),
             Vec3(0, -1, 0));
    return Finish(std::move(mesh));
}

// Needs current bounds. For the unit box at the defaults, corner (0.5, 0.5, 0.5) moves to (0.675,
// -0.3, 0.675), an offset of (0.175, -0.8, 0.175). Offsets follow the vertex order, so they fit
// meshes with that same order.
Blend_Shape Make_Squash_Shape(const Mesh& mesh, float height_left, float spread) {
    Blend_Shape shape;
    shape.Position_Deltas.reserve(mesh.Vertices.size());
    const float bottom = mesh.Bounds_Min.y;
    const Vec3 centre = (mesh.Bounds_Min + mesh.Bounds_Max) * 0.5f;
    for (const auto& v : mesh.Vertices) {
        Vec3 p = v.Position;
        p.y = bottom + (p.y - bottom) * height_left;
        p.x = centre.x + (p.x - centre.x) * spread;
        p.z = centre.z + (p.z - centre.z) * spread;
        shape.Position_Deltas.push_back(p - v.Position);
    }
    return shape;
}

void Blend(const Mesh& base, const std::vector<float>& weights, Mesh& out) {
    // Starting again from the base keeps offsets from piling up between calls, so `out` must be a
    // different mesh.
    out.Vertices = base.Vertices;
    for (size_t s = 0; s < base.Blend_Shapes.size() && s < weights.size(); ++s) {
        // Weight 50 applies half of each offset. Shapes without a weight stay at zero, and surplus
        // weights are ignored.
        const float w = std::clamp(weights[s], 0.0f, 100.0f) / 100.0f;
        if (w == 0) continue;
        const auto& deltas = base.Blend_Shapes[s].Position_Deltas;
        for (size_t i = 0; i < deltas.size() && i < out.Vertices.size(); ++i) out.Vertices[i].Position += deltas[i] * w;
    }
    out.Recompute_Flat_Normals();
    out.Recompute_Bounds();
    // Tells a backend that its uploaded copy is stale; the Id stays the same.
    ++out.Version;
}

const Mesh& Shared_Mesh(Mesh_Shape shape, Vec3 size, float radius) {
    using Key = std::tuple<int, int, int, int, int>;
    static std::map<Key, std::unique_ptr<Mesh>> cache;
    auto q = [](float f) { return static_cast<int>(std::lround(f * 1000)); };
    // Unit shapes ignore size and share one entry. Others are keyed in thousandths, so radii 0.1
    // and 0.1004 both become 100 and share the mesh built for whichever came first. Entries are
    // not removed, so returned references stay valid.
    const Key key = Shape_Is_Unit(shape) ? Key{static_cast<int>(shape), 0, 0, 0, 0}
                                         : Key{static_cast<int>(shape), q(size.x), q(size.y), q(size.z), q(radius)};
    auto& slot = cache[key];
    if (!slot) {
        switch (shape) {
            case Mesh_Shape::Box: slot = std::make_unique<Mesh>(Make_Box()); break;
            case Mesh_Shape::Rounded_Box: slot = std::make_unique<Mesh>(Make_Rounded_Box(size, radius)); break;
            case Mesh_Shape::Sphere: slot = std::make_unique<Mesh>(Make_Sphere(1)); break;
            case Mesh_Shape::Cylinder: slot = std::make_unique<Mesh>(Make_Cylinder()); break;
            case Mesh_Shape::Cone: slot = std::make_unique<Mesh>(Make_Cone()); break;
            case Mesh_Shape::Capsule: slot = std::make_unique<Mesh>(Make_Capsule(size.x, size.y)); break;
            case Mesh_Shape::Plane: slot = std::make_unique<Mesh>(Make_Plane()); break;
        }
    }
    return *slot;
}

}  // namespace engine
