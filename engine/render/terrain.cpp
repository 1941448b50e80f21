/*
 * Builds a square grid of heights from a picture, from seeded noise or from samples given to
 * setHeights(), and answers height queries on it. The grid lives in cache_; the reading methods
 * call refresh() first, so changed fields take effect at the next query. Each rebuild takes a new
 * version number, by which a holder of derived data can tell that it is stale. Only the object's
 * position places the terrain: heightAt() and drawMatrix() both leave out rotation and scale.
 */
#include "engine/render/terrain.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/transform.hpp"

namespace eng {

ENG_REGISTER(Terrain)

void Terrain::describe(TypeBuilder<Terrain>& t) {
    t.base<Renderer>()
        .field("heightmap", &Terrain::heightmap)
        .field("size", &Terrain::size)
        .field("resolution", &Terrain::resolution)
        .field("hillSeed", &Terrain::hillSeed)
        .field("hillScale", &Terrain::hillScale);
}

namespace {

// Counts from 1 across all terrains, so 0 can mean "not built yet" in refresh() and no two grids
// share a number.
std::uint64_t nextVersion() {
    static std::atomic<std::uint64_t> v{1};
    return v++;
}

float hash(int x, int z, int seed) {
    // Unsigned arithmetic wraps in a defined way, so negative cells work too, and the same cell
    // and seed give the same value.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(z) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise in 0..1, a few octaves.
float hills(float x, float z, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < 4; ++o) {
        // floor, not a plain cast, keeps cells apart below zero: -0.5 belongs to cell -1 with
        // fraction 0.5.
        int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
        float fx = x - ix, fz = z - iz;
        // Eases the fraction so the slope is zero at cell borders and neighbouring cells join
        // without a crease.
        fx = fx * fx * (3 - 2 * fx);
        fz = fz * fz * (3 - 2 * fz);
        float a = hash(ix, iz, seed + o), b = hash(ix + 1, iz, seed + o);
        float c = hash(ix, iz + 1, seed + o), d = hash(ix + 1, iz + 1, seed + o);
        sum += amp * ((a + (b - a) * fx) * (1 - fz) + (c + (d - c) * fx) * fz);
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        z *= 2.03f;
    }
    // The weights add up to 0.9375, so dividing by them brings the result back to 0..1.
    return sum / norm;
}

}  // namespace

void Terrain::refresh() const {
    Cache& c = cache_;
    // Heights given to setHeights() win over the fields, which no longer cause a rebuild.
    if (c.custom) return;
    // At least 2 samples, since the grid divides by res - 1. The clamped value is also what the
    // cache compares, so an out-of-range resolution does not rebuild on every call.
    int res = std::clamp(resolution, 2, 1025);
    const Image* map = heightmap.get();
    int mapVersion = map ? map->version : -1;
    // The picture's version is compared as well as its address, because a picture can change in
    // place.
    if (c.version && c.map == map && c.mapVersion == mapVersion && c.size == size &&
        c.resolution == res && c.seed == hillSeed && c.scale == hillScale)
        return;
    c.map = map;
    c.mapVersion = mapVersion;
    c.size = size;
    c.resolution = res;
    c.seed = hillSeed;
    c.scale = hillScale;
    c.res = res;
    c.heights.assign(static_cast<size_t>(res) * res, 0.0f);
    for (int z = 0; z < res; ++z) {
        for (int x = 0; x < res; ++x) {
            float u = static_cast<float>(x) / (res - 1), v = static_cast<float>(z) / (res - 1);
            float h = 0;
            if (map && map->width > 0 && map->height > 0) {
                // Bilinear over the picture's red channel; the picture's top row is the far (+Z)
                // edge.
                float px = u * (map->width - 1), py = (1 - v) * (map->height - 1);
                int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
                // On the last column or row the neighbour would lie outside the picture; the pixel
                // is repeated there.
                int x1 = std::min(x0 + 1, map->width - 1), y1 = std::min(y0 + 1, map->height - 1);
                float tx = px - x0, ty = py - y0;
                float top = map->pixel(x0, y0).r * (1 - tx) + map->pixel(x1, y0).r * tx;
                float bottom = map->pixel(x0, y1).r * (1 - tx) + map->pixel(x1, y1).r * tx;
                h = top * (1 - ty) + bottom * ty;
            } else if (hillSeed != 0) {
                // Noise is sampled by distance, not by sample index, so changing the resolution
                // keeps the hills in place. A size of 100 with hillScale 20 spans 5 cells of the
                // first octave.
                float s = hillScale > 0.01f ? hillScale : 0.01f;
                h = hills(u * size.x / s, v * size.z / s, hillSeed);
            }
            c.heights[static_cast<size_t>(z) * res + x] = h * size.y;
        }
    }
    auto [lo, hi] = std::minmax_element(c.heights.begin(), c.heights.end());
    c.lo = *lo;
    c.hi = *hi;
    c.version = nextVersion();
}

// Takes heights row by row along x, starting at z = 0, in final units: size.y is not applied.
// Missing samples become 0 and surplus ones are dropped.
void Terrain::setHeights(std::vector<float> heights, int samplesPerSide) {
    int res = std::max(2, samplesPerSide);
    heights.resize(static_cast<size_t>(res) * res, 0.0f);
    Cache& c = cache_;
    c.custom = true;
    c.res = res;
    c.heights = std::move(heights);
    auto [lo, hi] = std::minmax_element(c.heights.begin(), c.heights.end());
    c.lo = *lo;
    c.hi = *hi;
    c.version = nextVersion();
}

const std::vector<float>& Terrain::heights() const {
    refresh();
    return cache_.heights;
}

int Terrain::sampleCount() const {
    refresh();
    return cache_.res;
}

std::uint64_t Terrain::version() const {
    refresh();
    return cache_.version;
}

float Terrain::heightAt(float worldX, float worldZ) const {
    refresh();
    const int res = cache_.res;
    const auto& h = cache_.heights;
    Vec3 origin = transform().position();
    // A terrain authored with no width still answers (its first row or column).
    float fx = (worldX - origin.x) / std::max(size.x, 1e-3f) * (res - 1);
    float fz = (worldZ - origin.z) / std::max(size.z, 1e-3f) * (res - 1);
    // Must come before the clamp, which lets NaN through to the cast to int.
    if (!std::isfinite(fx)) fx = 0;
    if (!std::isfinite(fz)) fz = 0;
    // Points beyond the terrain get the height of its nearest edge.
    fx = std::clamp(fx, 0.0f, static_cast<float>(res - 1));
    fz = std::clamp(fz, 0.0f, static_cast<float>(res - 1));
    // Stops at res - 2 so that x + 1 and z + 1 exist; on the far edge the fraction becomes 1
    // instead.
    int x = std::min(static_cast<int>(fx), res - 2), z = std::min(static_cast<int>(fz), res - 2);
    float tx = fx - x, tz = fz - z;
    auto at = [&](int i, int j) { return h[static_cast<size_t>(j) * res + i]; };
    float a = at(x, z), b = at(x + 1, z), c = at(x, z + 1), d = at(x + 1, z + 1);
    // Each cell is two flat triangles split along the b-c diagonal, and a mesh has to split it the
    // same way to match. With a = 0, b = c = 1 and d = 4, the point (0.75, 0.75) gives 4 - 0.75 -
    // 0.75 = 2.5, where bilinear blending would give 2.625.
    float local = tx + tz <= 1 ? a + (b - a) * tx + (c - a) * tz
                               : d + (c - d) * (1 - tx) + (b - d) * (1 - tz);
    return origin.y + local;
}

void Terrain::localBounds(Vec3& lo, Vec3& hi) const {
    refresh();
    lo = {0, cache_.lo, 0};
    hi = {size.x, cache_.hi, size.z};
}

Mat4 Terrain::drawMatrix() const { return Mat4::translate(transform().position()); }

}  // namespace eng
