#pragma once
// Lays out every canvas and keeps the lists of graphics in drawing order, which is
// also the order pointers test them in (last drawn, first hit): the overlays
// (overlay.hpp) above the rest. Works without a
// window or a UiSystem: tests and the automation driver call it directly.
#include <cstdint>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/math/vec.hpp"

namespace eng {
class Component;
}

namespace eng::ui {

class Graphic;

class UiLayout {
  public:
    // Places every UI object of every canvas from its fields as they are now and lets
    // the controls place their parts (slider fill and handle) and show their state.
    // The canvases are walked again, and the drawing lists rebuilt, only when the
    // scene's objects changed (engine.hpp's structure version) or a canvas's sorting
    // order did.
    static void layoutAll();
    // A layout places the objects that are not shown only when their rectangle is
    // asked for: RectTransform::rect() and scale() of a hidden one call this first.
    static void placeHidden();
    // Lays out again only when the scene's objects changed (engine.hpp's structure
    // version) or a frame passed since the last layout.
    static void layoutIfChanged();
    // The objects are as the last layout found them: nothing was created,
    // destroyed, (de)activated, enabled, disabled or moved in the hierarchies of
    // the canvases since.
    static bool asFound();
    // What the last walk tagged the objects it found with (RectTransform::setFound).
    static std::uint64_t foundTag();
    // Graphics that are drawn under the immediate drawing, in order (from the last
    // layout); and those of the overlays, drawn above it.
    static const std::vector<Ref<Graphic>>& drawList();
    static const std::vector<Ref<Graphic>>& overlayDrawList();
    // A modal overlay is shown (from the last layout).
    static bool modalShown();
    // The topmost raycast-target graphic at a screen point, or null (also anywhere
    // outside the overlays while a modal one is shown).
    static Graphic* raycast(Vec2 screenPos);
    // The control that a press at this point goes to: the first pointer handler on
    // the hit graphic's object or its ancestors, or null (nothing hit, or a panel).
    static Component* handlerAt(Vec2 screenPos);
};

}  // namespace eng::ui
