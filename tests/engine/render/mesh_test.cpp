// Model-part geometry and the terrain's surface, without drawing.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/terrain.hpp"

namespace {

using eng::MeshData;
using eng::Vec3;

// With back faces culled, a triangle wound the wrong way is a hole in the model:
// every triangle must face away from the part's inside.
TEST(MeshData, EveryTriangleFacesOutwards) {
    struct Shape {
        const char* name;
        MeshData mesh;
        Vec3 lo, hi;
    };
    const Shape shapes[] = {
        {"box", eng::meshes::box(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"sphere", eng::meshes::sphere(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", eng::meshes::capsule(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cylinder", eng::meshes::cylinder(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const MeshData& m = s.mesh;
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        for (Vec3 p : m.positions) {
            EXPECT_GE(p.x, s.lo.x - 1e-5f);
            EXPECT_LE(p.y, s.hi.y + 1e-5f);
            EXPECT_GE(p.y, s.lo.y - 1e-5f);
        }
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                 c = m.positions[m.indices[i + 2]];
            Vec3 centre = (a + b + c) / 3;
            if (Vec3::dot(Vec3::cross(b - a, c - a), centre) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
    // The flat parts face their front: the plane up, the quad towards -Z.
    for (auto [mesh, front] : {std::pair{eng::meshes::plane(), Vec3{0, 1, 0}},
                               std::pair{eng::meshes::quad(), Vec3{0, 0, -1}}}) {
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                 c = mesh.positions[mesh.indices[i + 2]];
            EXPECT_GT(Vec3::dot(Vec3::cross(b - a, c - a), front), 0);
        }
    }
}

// One cell with a single corner raised: the two triangles of the split from
// (x + 1, z) to (x, z + 1) give different heights than the other diagonal would.
TEST(Terrain, SurfaceFollowsThePhysicsDiagonal) {
    auto& e = eng::Engine::get();
    e.clearScene(true);
    auto* obj = e.createObject("Ground");
    obj->transform().setPosition({10, 1, 20});
    auto* t = obj->addComponent<eng::Terrain>();
    t->size = {4, 1, 4};
    t->setHeights({0, 0, 0, 2}, 2);  // (1, 1) raised to 2
    EXPECT_FLOAT_EQ(t->heightAt(10, 20), 1);
    EXPECT_FLOAT_EQ(t->heightAt(14, 24), 3);
    // On the split line every point is half way between (1, 0) and (0, 1): height 0.
    EXPECT_FLOAT_EQ(t->heightAt(12, 22), 1);
    // Beyond it, in the raised corner's triangle: a plane through (1,0), (0,1) at 0 and (1,1) at 2.
    EXPECT_FLOAT_EQ(t->heightAt(13, 23), 1 + 1);
    EXPECT_FLOAT_EQ(t->heightAt(11, 21), 1);
    // Outside the grid: the edge's height.
    EXPECT_FLOAT_EQ(t->heightAt(100, 100), 3);

    MeshData m = eng::meshes::heightField(t->heights(), t->sampleCount(), t->size.x, t->size.z);
    ASSERT_EQ(m.triangleCount(), 2u);
    // Both triangles hold the split's two corners: vertex 1 at (x+1, z) and vertex 2 at (x, z+1).
    for (size_t i = 0; i < 6; i += 3) {
        int shared = 0;
        for (size_t k = i; k < i + 3; ++k) shared += m.indices[k] == 1 || m.indices[k] == 2;
        EXPECT_EQ(shared, 2);
    }
    e.clearScene(true);
}

TEST(Terrain, HillsAreSeededAndBounded) {
    auto& e = eng::Engine::get();
    e.clearScene(true);
    auto* a = e.createObject("A")->addComponent<eng::Terrain>();
    auto* b = e.createObject("B")->addComponent<eng::Terrain>();
    for (auto* t : {a, b}) {
        t->resolution = 33;
        t->size = {100, 12, 100};
        t->hillSeed = 9;
    }
    EXPECT_EQ(a->heights(), b->heights());
    float lo = 1e9f, hi = -1e9f;
    for (float h : a->heights()) lo = std::min(lo, h), hi = std::max(hi, h);
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 12);
    EXPECT_GT(hi - lo, 1);  // not flat
    auto before = a->version();
    b->hillSeed = 10;
    EXPECT_NE(a->heights(), b->heights());
    a->size.y = 24;  // a changed field rebuilds the heights
    EXPECT_NE(a->version(), before);
    EXPECT_EQ(a->sampleCount(), 33);
    e.clearScene(true);
}

}  // namespace
