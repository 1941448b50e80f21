/*
 * Feeds a square grid of heights to Bullet and answers height and triangle queries on the same
 * grid. Readers go through samples(), samplesPerSide() and extent(), which pick either the
 * collider's own fields or the Terrain on the same object, so the three agree. The shape build,
 * the height lookup and the mesh export check valid() before they index the grid. The cell
 * diagonal must stay the same in all three, or bodies, queries and the mesh would disagree about
 * the surface.
 */
#include "engine/physics/terrain_collider.hpp"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/terrain.hpp"

namespace eng {

ENG_REGISTER(TerrainCollider)

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
    t.base<Collider>()
        .field("resolution", &TerrainCollider::resolution)
        .field("size", &TerrainCollider::size)
        .field("heights", &TerrainCollider::heights);
}

namespace {
// Bullet reads the samples in place: the shape keeps its own copy.
struct HeightSamples {
    std::vector<float> data;
};
// HeightSamples comes first because bases are constructed in the order listed: the vector must be
// filled before the Bullet base takes its data pointer. Axis 1 makes Y up.
struct OwnedHeightfield : HeightSamples, btHeightfieldTerrainShape {
    OwnedHeightfield(std::vector<float> h, int res, float lo, float hi)
        : HeightSamples{std::move(h)},
          btHeightfieldTerrainShape(res, res, data.data(), lo, hi, 1, false) {}
};
}  // namespace

// Both tests matter: a resolution set without heights counts as the collider's own, incomplete
// data and does not fall back to the Terrain.
const Terrain* TerrainCollider::drawn() const {
    return heights.empty() && resolution == 0 ? getComponent<Terrain>() : nullptr;
}

const std::vector<float>& TerrainCollider::samples() const {
    const Terrain* t = drawn();
    return t ? t->heights() : heights;
}

int TerrainCollider::samplesPerSide() const {
    const Terrain* t = drawn();
    return t ? t->sampleCount() : resolution;
}

Vec3 TerrainCollider::extent() const {
    const Terrain* t = drawn();
    return t ? t->size : size;
}

// For the collider's own heights the key holds their count but not their values, so setHeights()
// has to mark the shape changed itself.
Collider::ShapeKey TerrainCollider::shapeKey() const {
    const Terrain* t = drawn();
    // The drawn terrain's version, exactly, in two floats of 24 bits.
    std::uint64_t v = t ? t->version() : 0;
    Vec3 e = extent();
    // As one float, version 16777217 would round to 16777216 and look unchanged; split, it becomes
    // 1 and 1.
    return {static_cast<float>(samplesPerSide()),
            e.x,
            e.z,
            static_cast<float>(samples().size()),
            static_cast<float>(v & 0xffffff),
            static_cast<float>((v >> 24) & 0xffffff)};
}

bool TerrainCollider::valid() const {
    int res = samplesPerSide();
    Vec3 e = extent();
    // Two samples per side are the least that form a cell, which also keeps the divisor resolution
    // - 1 above zero in the other methods.
    return res >= 2 && samples().size() == static_cast<size_t>(res) * static_cast<size_t>(res) &&
           e.x > 0 && e.z > 0;
}

// Storing samples detaches the collider from a Terrain on its object; an empty vector with
// resolution 0 attaches it again.
void TerrainCollider::setHeights(std::vector<float> h, int res) {
    heights = std::move(h);
    resolution = res;
    markShapeChanged();
}

std::unique_ptr<NativeShape> TerrainCollider::buildShape(Vec3 scale, Vec3& offset) const {
    const std::vector<float>& heights = samples();
    const int resolution = samplesPerSide();
    const Vec3 size = extent();
    if (!valid()) {
        // A collider with no data at all is left out quietly; only data that does not fit is worth
        // a log line.
        if (resolution != 0 || !heights.empty())
            logError("TerrainCollider on '" + gameObject().name +
                     "': " + std::to_string(heights.size()) + " heights do not fill a " +
                     std::to_string(resolution) + " x " + std::to_string(resolution) +
                     " grid; the terrain is left out of physics");
        return nullptr;
    }
    // A single NaN or infinity would spoil the bounds computed below, so the whole field is
    // refused.
    for (float h : heights)
        if (!std::isfinite(h)) {
            logError("TerrainCollider on '" + gameObject().name +
                     "': a height is not a number; left out of physics");
            return nullptr;
        }
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    float minH = *lo, maxH = *hi;
    // A flat field would get a box of no thickness. Heights all at 5 get bounds 4.99 to 5.01,
    // whose middle is still 5, so the offset stays right.
    if (maxH - minH < 1e-3f) {
        minH -= 0.01f;
        maxH += 0.01f;
    }
    auto shape = std::make_unique<OwnedHeightfield>(heights, resolution, minH, maxH);
    float cells = static_cast<float>(resolution - 1);
    // Bullet spaces samples one unit apart, so the scale is the cell size: 5 samples over 100
    // units make 4 cells of 25.
    shape->setLocalScaling(btVector3(scale.x * size.x / cells, scale.y, scale.z * size.z / cells));
    shape->buildAccelerator();
    // Bullet centres the field on its box.
    offset = Vec3::scale(Vec3{size.x * 0.5f, (minH + maxH) * 0.5f, size.z * 0.5f}, scale);
    return bt::own(std::move(shape));
}

// Converts x and z to grid units, then interpolates on the triangle of the cell that holds the
// point. When it returns false, y is untouched.
bool TerrainCollider::heightAt(float x, float z, float& y) const {
    if (!valid()) return false;
    const std::vector<float>& heights = samples();
    const int resolution = samplesPerSide();
    const Vec3 size = extent();
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Vec3 o = t.position();
    float cells = static_cast<float>(resolution - 1);
    float sx = size.x * s.x / cells, sz = size.z * s.z / cells;
    if (sx == 0 || sz == 0) return false;
    float gx = (x - o.x) / sx, gz = (z - o.z) / sz;
    if (gx < 0 || gz < 0 || gx > cells || gz > cells) return false;
    // A point on the far edge belongs to the last cell: with 5 samples, gx = 4 gives ix = 3 and fx
    // = 1 instead of reading past the row.
    int ix = std::min(static_cast<int>(gx), resolution - 2),
        iz = std::min(static_cast<int>(gz), resolution - 2);
    float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    auto h = [&](int i, int k) {
        return heights[static_cast<size_t>(k) * static_cast<size_t>(resolution) +
                       static_cast<size_t>(i)];
    };
    // With 0 at (x, z), 2 at (x + 1, z) and 4 at (x, z + 1), fx = 0.25 and fz = 0.5 give 0 + 0.5 +
    // 2 = 2.5.
    float v;
    if (fx + fz <= 1)  // triangle (x, z), (x + 1, z), (x, z + 1)
        v = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * fx + (h(ix, iz + 1) - h(ix, iz)) * fz;
    else  // triangle (x + 1, z + 1), (x, z + 1), (x + 1, z)
        v = h(ix + 1, iz + 1) + (h(ix, iz + 1) - h(ix + 1, iz + 1)) * (1 - fx) +
            (h(ix + 1, iz) - h(ix + 1, iz + 1)) * (1 - fz);
    y = o.y + v * s.y;
    return true;
}

void TerrainCollider::collectTriangles(std::vector<Vec3>& vertices,
                                       std::vector<int>& indices) const {
    if (!valid()) return;
    const std::vector<float>& heights = samples();
    const int resolution = samplesPerSide();
    const Vec3 size = extent();
    const Transform& t = transform();
    float cells = static_cast<float>(resolution - 1);
    float dx = size.x / cells, dz = size.z / cells;
    // The buffers may already hold other geometry, so new indices start after the vertices present
    // on entry.
    int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + heights.size());
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            vertices.push_back(t.transformPoint({static_cast<float>(x) * dx,
                                                 heights[static_cast<size_t>(z * resolution + x)],
                                                 static_cast<float>(z) * dz}));
    indices.reserve(indices.size() + static_cast<size_t>((resolution - 1) * (resolution - 1) * 6));
    for (int z = 0; z + 1 < resolution; ++z)
        for (int x = 0; x + 1 < resolution; ++x) {
            // With resolution 3 and base 0, the cell x = 1, z = 0 has a = 1, b = 2, c = 4, d = 5.
            int a = base + z * resolution + x, b = a + 1, c = a + resolution, d = c + 1;
            // Split along (x + 1, z) - (x, z + 1); both triangles face up.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

}  // namespace eng
