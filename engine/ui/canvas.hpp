#pragma once
// The root of a screen-space UI: everything below it is laid out over the whole
// screen and drawn over the 3D view. Canvases draw in `sortingOrder`, then in the
// order they were created; the later one is on top and gets the pointer first.
//
// With `scaleMode` ScaleWithScreenSize (the default) one canvas unit is one pixel of
// `referenceResolution` (1280x720): the canvas scales with the screen, matching its
// width (`matchWidthOrHeight` 0), its height (1) or a blend of the two.
// ConstantPixelSize uses `scaleFactor` pixels per unit.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/rect.hpp"

namespace eng::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
    ENG_COMPONENT(Canvas)
    Canvas();
    ~Canvas() override;

    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    // Pixels per canvas unit for the screen as it is now.
    float scaleFactorNow() const;
    // The whole screen.
    Rect screenRect() const;
    // No canvas above it (a canvas inside another one is laid out as a plain element).
    bool isRoot() const;

    // Every canvas component in existence, in creation order (templates included).
    static const std::vector<Canvas*>& all();

  private:
    // The last screen-size blend and what it was worked out from: a layout asks every
    // frame, and the blend costs two logarithms and a power.
    struct Blend {
        int width = -1, height = -1;
        Vec2 reference;
        float match = 0;
        float factor = 1;
    };
    mutable Blend blend_;
};

}  // namespace eng::ui

ENG_ENUM(eng::ui::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
