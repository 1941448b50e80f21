#pragma once
// Where a UI object sits inside its parent, in canvas units (the canvas's reference
// resolution; see canvas.hpp). Like the rest of the screen, the frame runs from the
// top left, y down:
//
//   anchorMin, anchorMax  corners of the anchor box as fractions of the parent
//                         ((0, 0) top left, (1, 1) bottom right); equal = a point
//   pivot                 the point of the object that anchoredPosition places
//                         ((0.5, 0.5) the centre)
//   anchoredPosition      offset of the pivot from the anchor box's pivot point
//   sizeDelta             size added to the anchor box: the size itself when the
//                         anchors meet, a margin when they stretch
//
// The object's Transform scale (x, y) scales it about the pivot, children included;
// position and rotation of the Transform are not used. A UI object without a
// RectTransform fills its parent.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"
#include "engine/ui/rect.hpp"

namespace eng::ui {

class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // Results of the last layout: the rectangle in screen pixels, and pixels per canvas unit.
    const Rect& rect() const;
    float scale() const;

    // Stretches over the whole parent.
    void stretch();
    // Set by the layout (UiLayout).
    void setLaidOut(const Rect& r, float scale) {
        rect_ = r;
        scale_ = scale;
    }
    // What the layout found when it last walked the canvases (tagged with that
    // walk's UiLayout::foundTag): under a canvas (not one itself), shown or hidden;
    // a hidden one is placed when asked for.
    void setFound(std::uint64_t version, bool shown) {
        foundAt_ = version;
        shown_ = shown;
    }
    // Under a canvas as the objects stand now, as the last walk found it.
    bool foundUnderCanvas() const;

  private:
    Rect rect_;
    float scale_ = 1;
    std::uint64_t foundAt_ = ~std::uint64_t{0};
    bool shown_ = false;
};

// The laid-out rectangle of a UI object: its RectTransform's, else its nearest UI
// ancestor's (the canvas's is the whole screen). False when it is under no canvas.
bool rectOf(const GameObject& obj, Rect& out, float* scale = nullptr);

}  // namespace eng::ui
