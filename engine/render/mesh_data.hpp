#pragma once
// Geometry of the model parts, built on the CPU. Sizes follow the usual editor
// conventions so that scenes read naturally:
//   box       unit cube centred on the origin
//   sphere    diameter 1
//   capsule   height 2 along Y, radius 0.5
//   cylinder  height 2 along Y, radius 0.5
//   plane     10 x 10 in XZ, facing +Y
//   quad      1 x 1 in XY, facing -Z (towards a camera looking down +Z)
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

namespace meshes {
MeshData box();
MeshData sphere(int slices = 20, int stacks = 12);
MeshData capsule(int slices = 20, int capStacks = 6);
MeshData cylinder(int slices = 20);
MeshData plane();
MeshData quad();
// A grid of `res` x `res` samples spanning size.x by size.z, the first sample at the
// origin; `heights` are in world units, row by row along +Z (index = z * res + x).
// Each cell is split along the diagonal from (x + 1, z) to (x, z + 1), the split the
// physics height field uses, so that what is drawn is what bullets hit.
MeshData heightField(const std::vector<float>& heights, int res, float sizeX, float sizeZ,
                     int step = 1);
}  // namespace meshes

}  // namespace eng
