#pragma once
// A ribbon left behind a moving object, as a bullet's trail in the bullet camera:
//
//   {"type": "TrailRenderer", "time": 0.5, "startWidth": 0.05, "endWidth": 0,
//    "startColor": [1, 1, 0.8, 0.8], "endColor": [1, 1, 1, 0]}
//
// Every frame (after the frame's movement, from the first frame the object is
// active, wherever code put it by then) the trail adds the object's position
// once it is `minVertexDistance` away from the last point kept, and drops points
// older than `time` seconds (scaled game time: bullet time stretches the trail in
// time, not in length). The ribbon runs from the object (start width and colour)
// back to the oldest point (end width and colour), turned to face the camera.
// While `emitting` is off no points are added and the trail shrinks away. Drawn
// with `texture` (none: plain colour) across its width; see effect_renderer.hpp.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/render/effect_renderer.hpp"

namespace eng {

class TrailRenderer : public EffectRenderer {
    ENG_COMPONENT(TrailRenderer)

    float time = 0.5f;
    float startWidth = 0.1f;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor = {1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    AssetRef<Image> texture;

    // Forgets every point (after a teleport, or when a pooled object is reused).
    void Clear();

    struct Point {
        Vec3 position;
        float time;  // Time::time() when it was laid
    };
    // Oldest first; the object's own position is the head beyond the last one.
    const std::vector<Point>& points() const { return points_; }

    void onEnable() override;
    void lateUpdate() override;

    const Image& picture() const override;
    bool worldBounds(Vec3& centre, float& radius) const override;
    void build(const EffectView& view, std::vector<EffectVertex>& out) const override;

  private:
    std::vector<Point> points_;
};

}  // namespace eng
