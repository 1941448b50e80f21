// Model-part geometry and the terrain's surface, without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/terrain.hpp"

namespace {

using eng::MeshData;
using eng::Vec3;

using eng::MeshShape;
using eng::ShapeParams;

// With back faces culled, a triangle wound the wrong way is a hole in the model, and
// so is an edge with one side missing: every triangle must face away from the part's
// inside, and every edge (by position, seams welded) must join exactly two triangles
// running it in opposite directions.
TEST(MeshData, ShapesAreClosedAndFaceOutwards) {
    struct Shape {
        const char* name;
        MeshData mesh;
        Vec3 lo, hi;
        Vec3 inside;
    };
    auto of = [](ShapeParams p) { return eng::meshes::build(p); };
    const Shape shapes[] = {
        {"box", eng::meshes::box(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {}},
        {"sphere", eng::meshes::sphere(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {}},
        {"sphere of 6", of({MeshShape::Sphere, 6}), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {}},
        {"capsule", eng::meshes::capsule(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {}},
        {"tapered capsule",
         of({MeshShape::Capsule, 8, 0.5f}),
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         {}},
        {"cylinder", eng::meshes::cylinder(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {}},
        {"cone", of({MeshShape::Cone, 7}), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {0, -0.5f, 0}},
        {"frustum", of({MeshShape::Cone, 0, 0.6f}), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {}},
        {"flared", of({MeshShape::Cone, 5, 2.0f}), {-1, -1, -1}, {1, 1, 1}, {}},
        {"pyramid", of({MeshShape::Cone, 4}), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {0, -0.5f, 0}},
        {"dome", of({MeshShape::Dome}), {-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0.2f, 0}},
        {"wedge", of({MeshShape::Wedge}), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, -0.2f, 0}},
        {"rock",
         of({MeshShape::Rock, 0, -1, 0.8f, 5}),
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f},
         {}},
    };
    auto key = [](Vec3 p) {
        return std::tuple{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                          std::lround(p.z * 1e4f)};
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const MeshData& m = s.mesh;
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        for (Vec3 p : m.positions) {
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE((&p.x)[a], (&s.lo.x)[a] - 1e-5f);
                EXPECT_LE((&p.x)[a], (&s.hi.x)[a] + 1e-5f);
            }
        }
        int inward = 0;
        std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                 c = m.positions[m.indices[i + 2]];
            Vec3 centre = (a + b + c) / 3;
            if (Vec3::dot(Vec3::cross(b - a, c - a), centre - s.inside) <= 0) ++inward;
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                ++edges[{key(p), key(q)}];
            }
        }
        EXPECT_EQ(inward, 0);
        int open = 0;
        for (const auto& [e, n] : edges) {
            auto back = edges.find({e.second, e.first});
            if (n != 1 || back == edges.end() || back->second != 1) ++open;
        }
        EXPECT_EQ(open, 0);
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

// Parts that look alike share one mesh; numbers out of range or unused by the shape
// cannot make a new one, nor an unbounded one.
TEST(MeshData, ShapesAreSharedByWhatShapesThem) {
    const auto& plain = eng::meshes::shaped({MeshShape::Cone});
    EXPECT_EQ(&plain, &eng::meshes::shaped({MeshShape::Cone, 0, -1, 0.9f, 12}));  // rock numbers
    EXPECT_EQ(&plain, &eng::meshes::shaped({MeshShape::Cone, 0, 0}));
    EXPECT_NE(&plain, &eng::meshes::shaped({MeshShape::Cone, 0, 0.5f}));
    EXPECT_EQ(&eng::meshes::shaped({MeshShape::Box, 7, 3}), &eng::meshes::shaped({}));

    const auto& rockA = eng::meshes::shaped({MeshShape::Rock, 0, -1, 0.4f, 1});
    const auto& rockB = eng::meshes::shaped({MeshShape::Rock, 0, -1, 0.4f, 2});
    EXPECT_NE(rockA.data.positions, rockB.data.positions);  // another seed, another rock
    EXPECT_EQ(rockA.data.positions,
              eng::meshes::build({MeshShape::Rock, 0, -1, 0.4f, 1}).positions);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto& huge = eng::meshes::shaped({MeshShape::Sphere, 1000000});
    EXPECT_EQ(&huge, &eng::meshes::shaped({MeshShape::Sphere, 48}));
    EXPECT_EQ(&eng::meshes::shaped({MeshShape::Cone, 0, nan}), &plain);
    EXPECT_EQ(&eng::meshes::shaped({MeshShape::Capsule, 0, 99}),
              &eng::meshes::shaped({MeshShape::Capsule, 0, 2}));
    // Bounds come from the mesh: a flared cone is wider at the top than at its base.
    const auto& flared = eng::meshes::shaped({MeshShape::Cone, 0, 2});
    EXPECT_NEAR(flared.hi.x, 1.0f, 1e-4f);
    EXPECT_NEAR(flared.lo.y, -1.0f, 1e-4f);
}

// A part is authored by its shape's name and numbers; the renderer's bounds follow
// them, and a written-back template keeps them.
TEST(MeshRenderer, AuthoredShapesLoadAndWriteBack) {
    auto objects = eng::loadTemplateText(R"({"name": "Roof", "components": [
        {"type": "MeshRenderer", "mesh": "Cone", "slices": 4, "taper": 2}]})",
                                         "roof");
    auto* r = objects.at(0)->getComponent<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, MeshShape::Cone);
    Vec3 lo, hi;
    r->localBounds(lo, hi);
    EXPECT_NEAR(hi.y, 1, 1e-4f);
    EXPECT_GT(hi.x, 0.9f);
    r->mesh = MeshShape::Dome;  // a changed field is a changed mesh
    r->localBounds(lo, hi);
    EXPECT_NEAR(lo.y, 0, 1e-4f);
    EXPECT_NEAR(hi.x, 0.5f, 1e-4f);
    const std::string text = eng::templateText(*objects[0]);
    EXPECT_NE(text.find("\"Dome\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"taper\": 2"), std::string::npos) << text;
    EXPECT_THROW(eng::loadTemplateText(R"({"name": "X", "components": [
        {"type": "MeshRenderer", "mesh": "Teapot"}]})",
                                       "x"),
                 eng::LoadError);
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
