// The navigation mesh bake cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/template_ref.hpp"
#include "engine/driver/driver.hpp"
#include "engine/nav/internal/nav_mesh.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "nav_scene.hpp"

using namespace eng;
using namespace nav_test;

namespace {

// Each test starts with emptied cache folders, so a bake found there was made by that same test.
class Bake : public ::testing::Test {
  protected:
    void SetUp() override { freshCache(); }
    void TearDown() override { Engine::get().clearScene(true); }
};

// Gives the path in the ordinary cache folder, not the shipped one. The name follows from the key
// alone, so the surface's key has to be the one the bake was stored under.
std::string bakeFile(const NavMeshSurface& s) {
    return NavMeshCache::folder() + "/" + NavMeshCache::fileName(s.cacheKey());
}

TEST_F(Bake, SceneLoadsItsBakeFromTheCacheAndRebuildsAnUnusableOne) {
    const std::string scene =
        floorAndSurface() +
        R"(, {"name": "Rock", "position": [5, 1, 5], "components": [{"type": "BoxCollider", "size": [4, 2, 4]}]})";
    load(scene);
    run(1);
    auto* surface = object("Navigation").getComponent<NavMeshSurface>();
    ASSERT_NE(NavMesh::active(), nullptr);
    EXPECT_FALSE(surface->loadedFromCache());
    std::string file = bakeFile(*surface);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Kept by value, since the next load clears the scene and the surface with it.
    std::uint64_t key = surface->cacheKey();

    load(scene);
    run(1);
    // The earlier pointer belonged to the cleared scene, so the surface is looked up again after
    // each load.
    surface = object("Navigation").getComponent<NavMeshSurface>();
    EXPECT_TRUE(surface->loadedFromCache());
    EXPECT_EQ(surface->cacheKey(), key);

    // Other geometry, other key.
    load(
        scene +
        R"(, {"name": "Crate", "position": [-5, 0.5, -5], "components": [{"type": "BoxCollider"}]})");
    run(1);
    EXPECT_NE(object("Navigation").getComponent<NavMeshSurface>()->cacheKey(), key);

    // Damaged bakes are reported and built again; the mesh works either way.
    auto damage = [&](auto&& edit) {
        std::string bytes;
        {
            // The inner scope closes the reader before the same file is opened again and
            // truncated.
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        edit(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The flipped byte leaves the file length as it was, so a check of the size alone would not
    // notice it.
    for (int kind = 0; kind < 3; ++kind) {
        damage([&](std::string& b) {
            if (kind == 0)
                b[b.size() / 2] ^= 0x5a;  // a flipped byte
            else if (kind == 1)
                b.resize(b.size() / 3);  // cut short
            else
                b = "not a bake";  // something else
        });
        load(scene);
        run(1);
        surface = object("Navigation").getComponent<NavMeshSurface>();
        EXPECT_FALSE(surface->loadedFromCache()) << "damage " << kind;
        EXPECT_TRUE(log::contains("is not usable")) << "damage " << kind;
        Vec3 on;
        ASSERT_NE(NavMesh::active(), nullptr);
        // The rock covers 3 to 7 in x and z, so the origin is open floor and must be found on a
        // working mesh.
        EXPECT_TRUE(NavMesh::active()->samplePosition({0, 0, 0}, 1, on)) << "damage " << kind;
    }
}

// A bake is found by what the mesh is made of, not by the bits of its triangles: a
// rock from a template file, nudged by rounding noise, finds its bake; moved, or
// with its file changed, it gets a new key.
TEST_F(Bake, BakeIsFoundByTheCollidersPlacesAndTheirFiles) {
    const std::string assets = cacheFolder() + "/assets";
    std::filesystem::create_directories(assets + "/templates");
    // The assets root is shared by the whole process, so the old one is kept here and put back at
    // the end.
    const std::string previousRoot = paths::assetsRoot();
    paths::setAssetsRoot(assets);
    auto writeRock = [&](const char* size) {
        std::ofstream(assets + "/templates/Rock.json")
            << R"({"name": "Rock", "components": [{"type": "BoxCollider", "size": )" << size
            << "}]}";
        // Dropping the cached templates makes the next load read the file just written.
        TemplateCache::clear();
    };
    // The returned surface lives only until the next load, so callers take what they need from it
    // before calling again.
    auto keyWithRockAt = [&](const char* position) {
        load(floorAndSurface() + R"(, {"template": "templates/Rock", "position": )" + position +
             "}");
        run(1);
        return object("Navigation").getComponent<NavMeshSurface>();
    };
    writeRock("[4, 2, 4]");
    std::uint64_t key = keyWithRockAt("[5, 1, 5]")->cacheKey();
    // Floats near 5 lie about 0.0000005 apart, so a nudge of 0.000001 does change the stored bits,
    // yet the key must stay the same.
    NavMeshSurface* s = keyWithRockAt("[5.000001, 1, 4.999999]");
    EXPECT_TRUE(s->loadedFromCache());
    EXPECT_EQ(s->cacheKey(), key);
    EXPECT_NE(keyWithRockAt("[6, 1, 5]")->cacheKey(), key);
    // 4.0 parses to the same size as 4, so only the text of the file can make the key differ.
    writeRock("[4, 2, 4.0]");  // the same place and size, another file
    EXPECT_NE(keyWithRockAt("[5, 1, 5]")->cacheKey(), key);
    writeRock("[4, 2, 4]");
    // The old text brings back the old key, and the first bake must still be there after the
    // others were made.
    s = keyWithRockAt("[5, 1, 5]");
    EXPECT_TRUE(s->loadedFromCache());
    EXPECT_EQ(s->cacheKey(), key);

    Engine::get().clearScene(true);
    TemplateCache::clear();
    paths::setAssetsRoot(previousRoot);
}

TEST_F(Bake, BakeStepShipsAMeshThatTheSceneThenLoads) {
    const std::string scene = floorAndSurface();
    load(scene);
    std::ostringstream out;
    Driver driver(0.02f, out);
    // An empty string means the command succeeded; the messages for the user go to the stream.
    EXPECT_EQ(driver.runLine("bake-navmesh"), "");
    auto* surface = object("Navigation").getComponent<NavMeshSurface>();
    std::string shipped =
        NavMeshCache::shippedFolder() + "/" + NavMeshCache::fileName(surface->cacheKey());
    EXPECT_TRUE(std::filesystem::exists(shipped));
    EXPECT_NE(out.str().find(shipped), std::string::npos);

    // With the copy in the ordinary folder gone, if there was one, only the shipped bake can
    // satisfy the load below.
    std::filesystem::remove_all(NavMeshCache::folder() + "/" +
                                NavMeshCache::fileName(surface->cacheKey()));
    load(scene);
    run(1);
    EXPECT_TRUE(object("Navigation").getComponent<NavMeshSurface>()->loadedFromCache());

    // Without a surface in the scene the command must return an error text.
    Engine::get().clearScene(true);
    EXPECT_NE(driver.runLine("bake-navmesh"), "");  // nothing to bake
}

}  // namespace
