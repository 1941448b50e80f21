#pragma once
// A height-field terrain: `resolution` x `resolution` height samples spread over
// size.x by size.z, starting at the object's position and running along +X and +Z
// (the object's rotation and scale are not used). Heights come from a grey picture
// (`heightmap`, black = 0, white = size.y), from rolling hills grown from `hillSeed`,
// or flat. Code may also set them directly.
//
// Each grid cell is split into two triangles along the diagonal from (x + 1, z) to
// (x, z + 1), which is the split of the physics height field; heightAt() follows
// the same triangles, so what is drawn, what is walked on and what is hit agree.
//   {"type": "Terrain", "size": [400, 30, 400], "resolution": 65, "hillSeed": 7,
//    "material": {"color": [0.45, 0.4, 0.3]}}
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/renderer.hpp"

namespace eng {

class Terrain : public Renderer {
    ENG_COMPONENT(Terrain)
    AssetRef<Image> heightmap;
    Vec3 size{200, 20, 200};
    int resolution = 65;   // samples per side, 2..1025
    int hillSeed = 0;      // without a heightmap: 0 flat, else hills from this seed
    float hillScale = 50;  // typical width of a hill, world units

    // Heights in world units, row by row along +Z (index = z * resolution + x).
    const std::vector<float>& heights() const;
    int sampleCount() const;  // samples per side actually in use
    void setHeights(std::vector<float> heights, int samplesPerSide);
    // Surface height at a world position (clamped to the terrain's edge), in world units.
    float heightAt(float worldX, float worldZ) const;
    float heightAt(Vec3 world) const { return heightAt(world.x, world.z); }
    // Changes whenever the heights change (the renderer rebuilds its mesh then).
    std::uint64_t version() const;

    void localBounds(Vec3& lo, Vec3& hi) const override;
    Mat4 drawMatrix() const override;

  private:
    void refresh() const;
    struct Cache {
        bool custom = false;
        const Image* map = nullptr;
        int mapVersion = -1;
        Vec3 size;
        int resolution = -1, seed = 0;
        float scale = 0;
        int res = 0;
        std::vector<float> heights;
        float lo = 0, hi = 0;
        std::uint64_t version = 0;
    };
    mutable Cache cache_;
};

}  // namespace eng
