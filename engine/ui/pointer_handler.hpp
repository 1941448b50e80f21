#pragma once
// What a UI control receives from the pointers the UI routes to it. A component
// that implements this gets the presses that land on its object or on a child
// whose graphic is a raycast target (the topmost one in drawing order).
//
// A pressed control keeps the pointer until it is released, wherever it moves:
// onDrag reports every move, onPointerUp the release, and onPointerClick follows
// when the release lands on the same control.
#include "engine/math/vec.hpp"

namespace eng::ui {

struct PointerData {
    int pointerId = 0;   // kMousePointer (-1) or a finger id
    Vec2 position;       // screen pixels
    Vec2 delta;          // since the last event of this pointer
    Vec2 pressPosition;  // where it went down
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerData&) {}
    virtual void onPointerUp(const PointerData&) {}
    virtual void onPointerClick(const PointerData&) {}
    virtual void onDrag(const PointerData&) {}
    // The mouse came over the control / left it.
    virtual void onPointerEnter() {}
    virtual void onPointerExit() {}
    // Keyboard focus: a press on a control that wants it gives it the focus; a press
    // anywhere else takes it away.
    virtual bool wantsFocus() const { return false; }
    virtual void onSelect() {}
    virtual void onDeselect() {}
};

}  // namespace eng::ui
