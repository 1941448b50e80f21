#pragma once
// Lays out every canvas and keeps the list of graphics in drawing order, which is
// also the order pointers test them in (last drawn, first hit). Works without a
// window or a UiSystem: tests and the automation driver call it directly.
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
    // Places every UI object of every canvas, lets the controls place their parts
    // (slider fill and handle) and show their state, and rebuilds the drawing list.
    static void layoutAll();
    // Graphics that are drawn, in order (from the last layout).
    static const std::vector<Ref<Graphic>>& drawList();
    // The topmost raycast-target graphic at a screen point, or null.
    static Graphic* raycast(Vec2 screenPos);
    // The control that a press at this point goes to: the first pointer handler on
    // the hit graphic's object or its ancestors, or null (nothing hit, or a panel).
    static Component* handlerAt(Vec2 screenPos);
};

}  // namespace eng::ui
