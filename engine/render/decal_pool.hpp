#pragma once
// Marks left on surfaces: bullet holes, blood splats, scorch marks. One pool per
// kind of mark, authored on any object of the scene; code places a mark where a
// ray met a surface:
//
//   {"type": "DecalPool", "texture": "pictures/bullet_hole.png", "size": 0.15,
//    "capacity": 64, "lifetime": 30, "fadeTime": 2}
//
//   if (Physics::raycast(from, dir, hit)) holes->place(hit.point, hit.normal);
//
// A mark is a `size` x `size` square of `texture` (none: a soft round dot) tinted
// by `color`, lying on the surface: centred on the point, facing along the normal,
// lifted a hair off it so the surface does not show through. Placed on a transform
// it moves with it (a mark on a moving target); it vanishes when that transform's
// object is destroyed. At most `capacity` marks live: placing one more reuses the
// oldest. With a `lifetime` above 0 a mark fades out over its last `fadeTime`
// seconds and goes (scaled game time). Drawn as one batch; see effect_renderer.hpp.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/effect_renderer.hpp"

namespace eng {

class DecalPool : public EffectRenderer {
    ENG_COMPONENT(DecalPool)

    AssetRef<Image> texture;
    Color color = Color::white();
    float size = 0.2f;
    int capacity = 32;
    float lifetime = 0;  // 0: marks stay until reused
    float fadeTime = 1;

    // Places a mark at `point` on the surface with `normal`, turned by `spin` degrees
    // about it; on `onto` (may be null) it follows that transform.
    void place(Vec3 point, Vec3 normal, Transform* onto = nullptr, float spin = 0);
    void Clear();
    int count() const { return static_cast<int>(marks_.size()); }

    struct Mark {
        Vec3 point, normal, tangent;  // in `onto`'s space when it has one
        Ref<Transform> onto;
        bool attached = false;
        float age = 0;
    };
    // Oldest first.
    const std::vector<Mark>& marks() const { return marks_; }

    void update() override;

    const Image& picture() const override;
    bool worldBounds(Vec3& centre, float& radius) const override;
    void build(const EffectView& view, std::vector<EffectVertex>& out) const override;

  private:
    // The mark's centre, normal and tangent in the world now; false when its
    // transform is gone.
    bool inWorld(const Mark& m, Vec3& point, Vec3& normal, Vec3& tangent) const;
    std::vector<Mark> marks_;
};

}  // namespace eng
