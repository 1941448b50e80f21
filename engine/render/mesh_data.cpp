/*
 * Builds every shape through one Builder, which appends vertices and then indexes them into
 * triangles. Round bodies are described as a stack of rings that revolve() turns into vertices and
 * joins with bands; flat ones are made of quads, and terrain is a grid. Winding is settled in a
 * single place, tri(), from the vertex normals, so normals must be right before any triangle is
 * added.
 */
#include "engine/render/mesh_data.hpp"

#include <cmath>

#include "engine/math/mathf.hpp"

namespace eng::meshes {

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
        // The plane's first triangle shows the flip: edges (10, 0, 0) and (10, 0, 10) cross to (0,
        // -100, 0), against its +Y normals, so b and c swap and 0, 1, 2 is stored as 0, 2, 1.
        Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
        Vec3 face = Vec3::cross(pb - pa, pc - pa);
        // Sphere and capsule poles are rings of radius about 0, so one triangle of each band cell
        // there has no area and is dropped here.
        if (face.sqrMagnitude() < 1e-14f) return;  // degenerate: nothing to draw
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (Vec3::dot(face, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Corners in picture order as seen from outside: bottom-left, bottom-right, top-right,
    // top-left.
    void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
        auto a = vertex(p0, n, {0, 0}), b = vertex(p1, n, {1, 0});
        auto c = vertex(p2, n, {1, 1}), d = vertex(p3, n, {0, 1});
        tri(a, b, c);
        tri(a, c, d);
    }
    // Joins two rings of `count` vertices each (the last repeats the first position).
    void band(std::uint32_t ringA, std::uint32_t ringB, int count) {
        for (int s = 0; s + 1 < count; ++s) {
            std::uint32_t a = ringA + s, b = ringA + s + 1, c = ringB + s, d = ringB + s + 1;
            tri(a, b, d);
            tri(a, d, c);
        }
    }
};

// Point on a ring of radius r at angle index s of `slices`, with its outward direction.
Vec3 around(int s, int slices) {
    float a = 2.0f * mathf::kPi * static_cast<float>(s) / static_cast<float>(slices);
    return {std::cos(a), 0, std::sin(a)};
}

// Rings of a round body: each ring has a height, a radius and a normal tilt.
struct Ring {
    // ny is the vertical part of the unit normal: 1 points straight up, 0 straight out. v is the
    // picture's vertical coordinate for the whole ring.
    float y, radius, ny, v;
};

MeshData revolve(const std::vector<Ring>& rings, int slices) {
    Builder b;
    std::vector<std::uint32_t> starts;
    for (const Ring& r : rings) {
        starts.push_back(static_cast<std::uint32_t>(b.m.positions.size()));
        // The rest of a unit normal once ny is taken: ny 0.6 leaves 0.8. The max guards the root
        // against a rounding error that makes ny slightly exceed 1.
        float horizontal = std::sqrt(std::max(0.0f, 1.0f - r.ny * r.ny));
        for (int s = 0; s <= slices; ++s) {
            Vec3 d = around(s, slices);
            Vec3 n{d.x * horizontal, r.ny, d.z * horizontal};
            b.vertex({d.x * r.radius, r.y, d.z * r.radius}, n.normalized(),
                     {static_cast<float>(s) / static_cast<float>(slices), r.v});
        }
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) b.band(starts[i], starts[i + 1], slices + 1);
    // A member is not moved out implicitly on return; without std::move the arrays would be
    // copied.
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
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        Vec3 c = f.n * h, r = f.right * h, u = f.up * h;
        // Each face gets four vertices of its own, 24 in total, so normals stay flat and edges
        // sharp.
        b.quad(c - r - u, c + r - u, c + r + u, c - r + u, f.n);
    }
    return std::move(b.m);
}

MeshData sphere(int slices, int stacks) {
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = mathf::kPi * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi),
                         1.0f - static_cast<float>(i) / static_cast<float>(stacks)});
    }
    return revolve(rings, slices);
}

// Each half contributes a quarter circle, from pole to equator and then equator to pole. The
// equator appears twice, at y 0.5 and y -0.5, and the ordinary band between those two rings
// becomes the straight side.
MeshData capsule(int slices, int capStacks) {
    std::vector<Ring> rings;
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i <= capStacks; ++i) {
            float phi =
                mathf::kPi * 0.5f * (static_cast<float>(i) / static_cast<float>(capStacks) + half);
            float y = 0.5f * std::cos(phi) + (half == 0 ? 0.5f : -0.5f);
            rings.push_back({y, 0.5f * std::sin(phi), std::cos(phi), (y + 1.0f) * 0.5f});
        }
    }
    return revolve(rings, slices);
}

MeshData cylinder(int slices) {
    MeshData m = revolve({{1, 0.5f, 0, 1}, {-1, 0.5f, 0, 0}}, slices);
    Builder b;
    // The side goes into a new builder so the caps can append to it. Caps repeat the rim positions
    // because their normals point along Y, not outwards.
    b.m = std::move(m);
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? 1.0f : -1.0f;
        Vec3 n{0, y, 0};
        std::uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::uint32_t first = static_cast<std::uint32_t>(b.m.positions.size());
        for (int s = 0; s <= slices; ++s) {
            Vec3 d = around(s, slices);
            b.vertex({d.x * 0.5f, y, d.z * 0.5f}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int s = 0; s < slices; ++s) b.tri(centre, first + s, first + s + 1);
    }
    return std::move(b.m);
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
    if (res < 2 || heights.size() < static_cast<size_t>(res) * res) return {};
    // A step of 0 would never advance the loop below.
    step = std::max(1, step);
    std::vector<int> cols;
    for (int i = 0; i < res - 1; i += step) cols.push_back(i);
    // The last sample is always kept, so coarse grids still reach the far edge: res 10 with step 4
    // gives 0, 4, 8, 9, the last cell being narrower.
    cols.push_back(res - 1);
    const int n = static_cast<int>(cols.size());
    const float dx = std::max(sizeX, 1e-3f) / static_cast<float>(res - 1);
    const float dz = std::max(sizeZ, 1e-3f) / static_cast<float>(res - 1);
    auto h = [&](int x, int z) {
        x = mathf::clamp(x, 0, res - 1);
        z = mathf::clamp(z, 0, res - 1);
        return heights[static_cast<size_t>(z) * res + x];
    };
    for (int zi = 0; zi < n; ++zi) {
        for (int xi = 0; xi < n; ++xi) {
            int x = cols[xi], z = cols[zi];
            // The slope comes from the neighbouring samples at full resolution, even when step
            // skips them, so coarse meshes keep detailed shading. Heights rising by 2 over 2 * dx
            // = 2 give x = -1, leaning away from the climb.
            Vec3 normal{(h(x - 1, z) - h(x + 1, z)) / (2 * dx), 1.0f,
                        (h(x, z - 1) - h(x, z + 1)) / (2 * dz)};
            b.vertex({x * dx, h(x, z), z * dz}, normal.normalized(),
                     {static_cast<float>(x) / (res - 1), static_cast<float>(z) / (res - 1)});
        }
    }
    for (int z = 0; z + 1 < n; ++z) {
        for (int x = 0; x + 1 < n; ++x) {
            // Indices count kept columns, not samples: with n = 4, cell x 2, z 1 has corners 6, 7,
            // 10, 11.
            std::uint32_t a = z * n + x, bb = a + 1, c = a + n, d = c + 1;
            b.tri(a, c, bb);
            b.tri(bb, c, d);
        }
    }
    return std::move(b.m);
}

}  // namespace eng::meshes
