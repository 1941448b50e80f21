#pragma once
// Geometry of the model parts, built on the CPU. Sizes follow the usual editor
// conventions so that scenes read naturally:
//   box       unit cube centred on the origin
//   sphere    diameter 1
//   capsule   height 2 along Y, radius 0.5
//   cylinder  height 2 along Y, radius 0.5
//   plane     10 x 10 in XZ, facing +Y
//   quad      1 x 1 in XY, facing -Z (towards a camera looking down +Z)
//   cone      height 2 along Y, base radius 0.5 at y = -1, the top `taper` times the base
//             (0: a point; with 4 slices a pyramid): tapered limbs, tree crowns, spires
//   dome      half of a diameter-1 sphere on a flat base at y = 0: helmets, hut roofs
//   wedge     the unit cube's bounds, a ridge along Z at the top: gable roofs, ramps
//   rock      a lumpy ball of diameter up to 1, flat-shaded, one shape per `seed`
// Capsules taper too: the top half's radius is `taper` times the bottom's.
// Triangles wind so that the cross product of their edges (b - a) x (c - a)
// points out of the surface.
#include <cstdint>
#include <vector>

#include "engine/math/vec.hpp"

namespace eng {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;  // v grows upwards
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone, Dome, Wedge, Rock };

// A shape and the numbers that shape it; numbers a shape does not use are ignored.
struct ShapeParams {
    MeshShape shape = MeshShape::Box;
    int slices = 0;           // facets around the axis, 3..48; 0: the shape's own (20, dome 16)
    float taper = -1;         // top radius over base radius, 0..4; below 0: cone 0, capsule 1
    float roughness = 0.35f;  // rock: how deep the lumps go, 0..0.8 of the radius
    int seed = 0;             // rock: which rock

    // The same shape with every number in range and unused ones at their defaults,
    // so that parts that look alike share one mesh.
    ShapeParams normalized() const;
    auto operator<=>(const ShapeParams&) const = default;
};

// A shape's mesh with its bounds, built once and kept for the program's life.
struct SharedMesh {
    MeshData data;
    Vec3 lo, hi;
};

namespace meshes {
// The shared mesh of a shape (parameters normalized first).
const SharedMesh& shaped(const ShapeParams& params);
MeshData build(const ShapeParams& params);

MeshData box();
MeshData sphere(int slices = 20, int stacks = 12);
MeshData capsule(int slices = 20, int capStacks = 6, float taper = 1);
MeshData cylinder(int slices = 20);
MeshData plane();
MeshData quad();
MeshData cone(int slices = 20, float taper = 0);
MeshData dome(int slices = 16);
MeshData wedge();
MeshData rock(int seed = 0, float roughness = 0.35f);
// A grid of `res` x `res` samples spanning size.x by size.z, the first sample at the
// origin; `heights` are in world units, row by row along +Z (index = z * res + x).
// Each cell is split along the diagonal from (x + 1, z) to (x, z + 1), the split the
// physics height field uses, so that what is drawn is what bullets hit.
MeshData heightField(const std::vector<float>& heights, int res, float sizeX, float sizeZ,
                     int step = 1);
}  // namespace meshes

}  // namespace eng
