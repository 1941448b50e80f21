#pragma once
// Base of the components that draw see-through effects in the 3D picture:
// particles, decals and trails. Each camera pass gathers the enabled effects of
// the layers it draws, asks each for its triangles facing the camera, and draws
// them after the see-through model parts: blended effects farthest first, then the
// additive ones (whose order does not matter); unlit, tested against depth without
// writing it. Effects that share a picture and a blend one after another go to the
// GPU as one draw call.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/render/image.hpp"

namespace eng {

struct EffectVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// The camera a pass draws for: where it is and its axes in the world.
struct EffectView {
    Vec3 eye, right, up, forward;
};

class EffectRenderer : public Component {
    ENG_COMPONENT(EffectRenderer)

    // Added light (sparks, flashes) instead of covering what is behind.
    bool additive = false;

    // Enabled effects of active objects, in the order they were enabled.
    static const std::vector<EffectRenderer*>& allEffects();
    // A soft round dot, white, fading to clear at its rim: the picture of an
    // effect that has none of its own.
    static const Image& softDot();

    // The picture the triangles sample.
    virtual const Image& picture() const = 0;
    // A sphere around what it would draw now; false when there is nothing to draw.
    virtual bool worldBounds(Vec3& centre, float& radius) const = 0;
    // Appends its triangles (three vertices each, any winding) as seen from `view`.
    virtual void build(const EffectView& view, std::vector<EffectVertex>& out) const = 0;

    void onEnable() override;
    void onDisable() override;
    ~EffectRenderer() override;

  protected:
    // A box grown around points, for worldBounds().
    struct PointBox {
        bool any = false;
        Vec3 lo, hi;
        void add(Vec3 p);
        // The sphere around the box, widened by `margin`; false when no point was added.
        bool sphere(float margin, Vec3& centre, float& radius) const;
    };
    // Appends the quad a + s*u + t*v for s, t in 0..1 (two triangles), the picture
    // upright when u is its right and v its up.
    static void quad(std::vector<EffectVertex>& out, Vec3 a, Vec3 u, Vec3 v, Color c);
};

}  // namespace eng
