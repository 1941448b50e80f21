/*
 * Builds vertex and index arrays for the standard shapes and for height fields, and keeps one mesh
 * per distinct set of shape numbers. Round bodies are listed as rings and swept around Y by
 * revolve, flat lids are added by disc, and faceted shapes go through flatTriangle. The Builder
 * collects the vertices and turns triangles to agree with their normals. A request to shaped
 * normalizes the numbers, looks them up, and on a miss runs build and measures the bounds.
 */
#include "engine/render/mesh_data.hpp"

#include <cmath>
#include <map>
#include <memory>

#include "engine/math/mathf.hpp"

namespace eng {

// Starts from a default record and copies only what the shape uses: a Box with slices 12 and seed
// 5 comes out equal to a plain Box. Normalizing twice changes nothing, which build relies on when
// shaped passes it a key.
ShapeParams ShapeParams::normalized() const {
    ShapeParams p;
    p.shape = shape;
    auto round = shape == MeshShape::Sphere || shape == MeshShape::Capsule ||
                 shape == MeshShape::Cylinder || shape == MeshShape::Cone ||
                 shape == MeshShape::Dome;
    // Zero or less stays 0, meaning the shape's own count; 2 becomes 3 and 100 becomes 48.
    if (round) p.slices = slices <= 0 ? 0 : mathf::clamp(slices, 3, 48);
    // These numbers become part of an ordered map key, and a NaN would break the ordering.
    auto finiteOr = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    if (shape == MeshShape::Cone || shape == MeshShape::Capsule) {
        float fallback = shape == MeshShape::Cone ? 0.0f : 1.0f;
        float t = finiteOr(taper, -1);
        t = t < 0 ? fallback : t;
        // A capsule needs some top to round; past 2 its ends would swallow each other.
        p.taper =
            shape == MeshShape::Cone ? mathf::clamp(t, 0.0f, 4.0f) : mathf::clamp(t, 0.1f, 2.0f);
    }
    if (shape == MeshShape::Rock) {
        p.roughness = mathf::clamp(finiteOr(roughness, 0.35f), 0.0f, 0.8f);
        p.seed = seed;
    }
    return p;
}

namespace meshes {

namespace {

struct Builder {
    MeshData m;

    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    }
    // Emits the triangle facing the way its vertex normals point.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Callers need not care about corner order: when the edges' cross product points against
        // the summed vertex normals, two corners are swapped. The normals must therefore be in
        // place before the triangle is added.
        Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
        Vec3 face = Vec3::cross(pb - pa, pc - pa);
        // This compares the squared length of the cross product, so it drops triangles of area
        // below about 5e-8, such as those with two corners at a sphere's pole.
        if (face.sqrMagnitude() < 1e-14f) return;  // degenerate: nothing to draw
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (Vec3::dot(face, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Corners in picture order as seen from outside: bottom-left, bottom-right, top-right,
    // top-left.
    void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
        // The four corners are new for each face, so neighbouring faces keep their own normals and
        // picture coordinates and the edge stays sharp.
        auto a = vertex(p0, n, {0, 0}), b = vertex(p1, n, {1, 0});
        auto c = vertex(p2, n, {1, 1}), d = vertex(p3, n, {0, 1});
        tri(a, b, c);
        tri(a, c, d);
    }
    // Joins two rings of `count` vertices each (the last repeats the first position).
    void band(std::uint32_t ringA, std::uint32_t ringB, int count) {
        // `count` vertices make count - 1 cells of two triangles each. Where one ring has shrunk
        // to a point, tri drops one of the two.
        for (int s = 0; s + 1 < count; ++s) {
            std::uint32_t a = ringA + s, b = ringA + s + 1, c = ringB + s, d = ringB + s + 1;
            tri(a, b, d);
            tri(a, d, c);
        }
    }
};

// Point on a ring of radius r at angle index s of `slices`, with its outward direction.
Vec3 around(int s, int slices) {
    // s = 0 points along +X. s = slices comes back to the same place up to rounding, as a separate
    // vertex that can carry u = 1 where the first has u = 0.
    float a = 2.0f * mathf::kPi * static_cast<float>(s) / static_cast<float>(slices);
    return {std::cos(a), 0, std::sin(a)};
}

// Rings of a round body: each ring has a height, a radius and a normal tilt.
struct Ring {
    // `ny` is the height part of the unit normal; revolve derives the horizontal part from it, so
    // 0.6 gives 0.8. `v` is the picture row.
    float y, radius, ny, v;
};

MeshData revolve(const std::vector<Ring>& rings, int slices) {
    Builder b;
    std::vector<std::uint32_t> starts;
    for (const Ring& r : rings) {
        starts.push_back(static_cast<std::uint32_t>(b.m.positions.size()));
        // The max keeps rounding from putting a slightly negative number under the root when ny is
        // 1 or -1.
        float horizontal = std::sqrt(std::max(0.0f, 1.0f - r.ny * r.ny));
        for (int s = 0; s <= slices; ++s) {
            Vec3 d = around(s, slices);
            Vec3 n{d.x * horizontal, r.ny, d.z * horizontal};
            b.vertex({d.x * r.radius, r.y, d.z * r.radius}, n.normalized(),
                     {static_cast<float>(s) / static_cast<float>(slices), r.v});
        }
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) b.band(starts[i], starts[i + 1], slices + 1);
    // The mesh is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(b.m);
}

}  // namespace

MeshData box() {
    Builder b;
    const float h = 0.5f;
    // Each face: outward normal, the viewer's right and up on it.
    struct Face {
        Vec3 n, right, up;
    };
    // Right and up are chosen per face so that the corners follow the order quad expects and a
    // picture stands upright on the four sides. For the -Z face the first corner is (-0.5, -0.5,
    // -0.5).
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        Vec3 c = f.n * h, r = f.right * h, u = f.up * h;
        b.quad(c - r - u, c + r - u, c + r + u, c - r + u, f.n);
    }
    return std::move(b.m);
}

// phi runs from 0 at the top pole to pi at the bottom. With 12 stacks, ring 6 is the equator: y =
// 0, radius 0.5, v = 0.5.
MeshData sphere(int slices, int stacks) {
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = mathf::kPi * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi),
                         1.0f - static_cast<float>(i) / static_cast<float>(stacks)});
    }
    return revolve(rings, slices);
}

MeshData capsule(int slices, int capStacks, float taper) {
    // The top half's sphere shrinks with the taper; the tip stays at y = 1.
    const float top = 0.5f * taper;
    std::vector<Ring> rings;
    // Each half ends in its own ring at the waist, and the band between those two rings forms the
    // side. At taper 0.5 it runs from radius 0.25 at y = 0.75 down to radius 0.5 at y = -0.5.
    for (int half = 0; half < 2; ++half) {
        const float r = half == 0 ? top : 0.5f;
        const float centre = half == 0 ? 1.0f - top : -0.5f;
        for (int i = 0; i <= capStacks; ++i) {
            // Adding `half` shifts the second pass by a quarter turn: the first covers 0 to pi/2,
            // the second pi/2 to pi.
            float phi =
                mathf::kPi * 0.5f * (static_cast<float>(i) / static_cast<float>(capStacks) + half);
            float y = r * std::cos(phi) + centre;
            rings.push_back({y, r * std::sin(phi), std::cos(phi), (y + 1.0f) * 0.5f});
        }
    }
    return revolve(rings, slices);
}

namespace {

// A flat round lid of `radius` at height y facing up (or down).
void disc(Builder& b, float y, float radius, int slices, bool up) {
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    // The lid has its own rim vertices rather than the side's, because its normals point straight
    // up or down.
    std::uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(b.m.positions.size());
    for (int s = 0; s <= slices; ++s) {
        Vec3 d = around(s, slices);
        b.vertex({d.x * radius, y, d.z * radius}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    // The same fan order serves both directions, as tri turns each triangle towards `n`.
    for (int s = 0; s < slices; ++s) b.tri(centre, first + s, first + s + 1);
}

// Each triangle gets its own corners and its face's normal: the faceted low-poly look.
void flatTriangle(Builder& b, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 inside) {
    // `inside` is a point the face must look away from. If the normal points towards it from the
    // triangle's centre, two corners are swapped and the normal is negated together, keeping
    // winding and shading in agreement.
    Vec3 n = Vec3::cross(p1 - p0, p2 - p0);
    if (n.sqrMagnitude() < 1e-14f) return;
    if (Vec3::dot(n, (p0 + p1 + p2) / 3 - inside) < 0) {
        std::swap(p1, p2);
        n = -n;
    }
    n = n.normalized();
    auto a = b.vertex(p0, n, {0, 0}), c = b.vertex(p1, n, {1, 0}), d = b.vertex(p2, n, {0, 1});
    b.m.indices.insert(b.m.indices.end(), {a, c, d});
}

// Maps a position and seed to a repeatable number in 0..1. Coordinates are first rounded to steps
// of 1/4096, then mixed in unsigned arithmetic, where overflow simply wraps. The result uses the
// low 24 bits, which a float holds exactly.
float hash3(Vec3 p, int seed) {
    auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 4096.0f)); };
    std::uint32_t h = q(p.x) * 73856093u ^ q(p.y) * 19349663u ^ q(p.z) * 83492791u ^
                      static_cast<std::uint32_t>(seed) * 2654435761u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace

MeshData cylinder(int slices) {
    Builder b;
    // The side comes first because this assignment replaces the builder's mesh, while disc appends
    // to it.
    b.m = revolve({{1, 0.5f, 0, 1}, {-1, 0.5f, 0, 0}}, slices);
    disc(b, 1, 0.5f, slices, true);
    disc(b, -1, 0.5f, slices, false);
    return std::move(b.m);
}

MeshData cone(int slices, float taper) {
    const float top = 0.5f * taper;
    // The side leans in by (0.5 - top) over a height of 2; its normal leans up as much.
    const float lean = (0.5f - top) / 2.0f;
    // At taper 0 the lean is 0.25 and ny about 0.243. A taper above 1 makes the lean negative, so
    // the side's normals tilt down.
    const float ny = lean / std::sqrt(1 + lean * lean);
    Builder b;
    b.m = revolve({{1, top, ny, 1}, {-1, 0.5f, ny, 0}}, slices);
    // A pointed top has no area to cover, so only a blunt one gets a lid.
    if (top > 1e-4f) disc(b, 1, top, slices, true);
    disc(b, -1, 0.5f, slices, false);
    return std::move(b.m);
}

MeshData dome(int slices) {
    // 16 slices give 5 stacks over the quarter arc; the minimum of 2 keeps some curve at very low
    // counts.
    const int stacks = std::max(2, slices / 3);
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = mathf::kPi * 0.5f * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi),
                         1.0f - static_cast<float>(i) / static_cast<float>(stacks)});
    }
    Builder b;
    b.m = revolve(rings, slices);
    disc(b, 0, 0.5f, slices, false);
    return std::move(b.m);
}

MeshData wedge() {
    Builder b;
    const float h = 0.5f;
    // Any point within the solid serves here; flatTriangle only uses it to tell outside from
    // inside.
    const Vec3 inside{0, -0.1f, 0};
    // Two roof slopes, the floor and the two gable ends.
    const Vec3 ridgeBack{0, h, -h}, ridgeFront{0, h, h};
    for (float side : {-h, h}) {
        Vec3 eaveBack{side, -h, -h}, eaveFront{side, -h, h};
        flatTriangle(b, eaveBack, eaveFront, ridgeFront, inside);
        flatTriangle(b, eaveBack, ridgeFront, ridgeBack, inside);
    }
    b.quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    for (float end : {-h, h}) flatTriangle(b, {-h, -h, end}, {h, -h, end}, {0, h, end}, inside);
    return std::move(b.m);
}

MeshData rock(int seed, float roughness) {
    // An icosahedron split once (80 faces), each corner pushed in by the seed's noise.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                           {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                           {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // The distance from the centre depends only on direction and seed, so triangles that share a
    // corner move it to the same place and no gaps open. At roughness 0.35 it lies between 0.325
    // and 0.5.
    auto lump = [&](Vec3 p) {
        Vec3 d = p.normalized();
        return d * (0.5f * (1.0f - roughness * hash3(d, seed)));
    };
    Builder b;
    for (const auto& f : faces) {
        Vec3 a = v[f[0]].normalized(), c = v[f[1]].normalized(), e = v[f[2]].normalized();
        // Edge midpoints are pushed back out to the unit sphere, then each face becomes three
        // corner triangles and a middle one.
        Vec3 ac = (a + c).normalized(), ce = (c + e).normalized(), ea = (e + a).normalized();
        const Vec3 tris[4][3] = {{a, ac, ea}, {ac, c, ce}, {ea, ce, e}, {ac, ce, ea}};
        // The empty last argument is the origin. With roughness at most 0.8, as build ensures,
        // each corner stays at least 0.1 away from it.
        for (const auto& q : tris) flatTriangle(b, lump(q[0]), lump(q[1]), lump(q[2]), {});
    }
    return std::move(b.m);
}

MeshData build(const ShapeParams& raw) {
    const ShapeParams p = raw.normalized();
    // Zero slices is resolved here rather than in normalized, so the key still records that the
    // shape's own count was asked for.
    const int slices = p.slices > 0 ? p.slices : p.shape == MeshShape::Dome ? 16 : 20;
    switch (p.shape) {
        case MeshShape::Box:
            return box();
        case MeshShape::Sphere:
            // Stacks follow the slices to keep facets in proportion: 20 slices give 62 / 5 = 12
            // stacks, and 3 give 2.
            return sphere(slices, std::max(2, (slices * 3 + 2) / 5));
        case MeshShape::Capsule:
            return capsule(slices, std::max(2, slices * 3 / 10), p.taper);
        case MeshShape::Cylinder:
            return cylinder(slices);
        case MeshShape::Plane:
            return plane();
        case MeshShape::Quad:
            return quad();
        case MeshShape::Cone:
            return cone(slices, p.taper);
        case MeshShape::Dome:
            return dome(slices);
        case MeshShape::Wedge:
            return wedge();
        case MeshShape::Rock:
            return rock(p.seed, p.roughness);
    }
    // Reached only with a value outside the enum's names.
    return box();
}

const SharedMesh& shaped(const ShapeParams& params) {
    // Never freed: renderers and the GPU side keep pointers into it for the program's life.
    static auto* cache = new std::map<ShapeParams, std::unique_ptr<SharedMesh>>;
    // Lookup and build both use the normalized key, so requests that differ only in ignored
    // numbers get the same mesh.
    const ShapeParams key = params.normalized();
    auto it = cache->find(key);
    if (it != cache->end()) return *it->second;
    auto s = std::make_unique<SharedMesh>();
    s->data = build(key);
    // The bounds start at the first vertex rather than at zero, which would stretch them to the
    // origin. An empty mesh gets zero bounds.
    s->lo = s->hi = s->data.positions.empty() ? Vec3{} : s->data.positions[0];
    for (Vec3 q : s->data.positions) {
        s->lo = {std::min(s->lo.x, q.x), std::min(s->lo.y, q.y), std::min(s->lo.z, q.z)};
        s->hi = {std::max(s->hi.x, q.x), std::max(s->hi.y, q.y), std::max(s->hi.z, q.z)};
    }
    // The map owns the mesh through a pointer, so the returned reference stays valid as more
    // shapes are added.
    return *cache->emplace(key, std::move(s)).first->second;
}

MeshData plane() {
    Builder b;
    b.quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    return std::move(b.m);
}

MeshData quad() {
    Builder b;
    b.quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return std::move(b.m);
}

MeshData heightField(const std::vector<float>& heights, int res, float sizeX, float sizeZ,
                     int step) {
    Builder b;
    // Too few samples for a grid give an empty mesh.
    if (res < 2 || heights.size() < static_cast<size_t>(res) * res) return {};
    step = std::max(1, step);
    std::vector<int> cols;
    // Takes every step-th sample and then the last one, so a coarse mesh still reaches the far
    // edge: res 10 with step 4 uses 0, 4, 8 and 9.
    for (int i = 0; i < res - 1; i += step) cols.push_back(i);
    cols.push_back(res - 1);
    const int n = static_cast<int>(cols.size());
    // The lower limit on size keeps the spacing above zero, since the slopes below divide by it.
    const float dx = std::max(sizeX, 1e-3f) / static_cast<float>(res - 1);
    const float dz = std::max(sizeZ, 1e-3f) / static_cast<float>(res - 1);
    // Past the border the nearest edge sample stands in for the missing neighbour.
    auto h = [&](int x, int z) {
        x = mathf::clamp(x, 0, res - 1);
        z = mathf::clamp(z, 0, res - 1);
        return heights[static_cast<size_t>(z) * res + x];
    };
    for (int zi = 0; zi < n; ++zi) {
        for (int xi = 0; xi < n; ++xi) {
            int x = cols[xi], z = cols[zi];
            // The slope comes from the full-resolution neighbours even when `step` skips samples,
            // so coarse meshes keep the fine one's normals at shared points. Heights rising 1 per
            // unit of x give (-1, 1, 0) before normalizing.
            Vec3 normal{(h(x - 1, z) - h(x + 1, z)) / (2 * dx), 1.0f,
                        (h(x, z - 1) - h(x, z + 1)) / (2 * dz)};
            b.vertex({x * dx, h(x, z), z * dz}, normal.normalized(),
                     {static_cast<float>(x) / (res - 1), static_cast<float>(z) / (res - 1)});
        }
    }
    for (int z = 0; z + 1 < n; ++z) {
        for (int x = 0; x + 1 < n; ++x) {
            // Indices count kept samples, not original ones: with n = 4, cell (1, 2) has corners
            // 9, 10, 13 and 14. Both triangles contain `bb` and `c`, which makes that edge the
            // diagonal.
            std::uint32_t a = z * n + x, bb = a + 1, c = a + n, d = c + 1;
            b.tri(a, c, bb);
            b.tri(bb, c, d);
        }
    }
    return std::move(b.m);
}

}  // namespace meshes

}  // namespace eng
