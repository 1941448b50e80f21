/*
 * Gathers the drags of one pointer and publishes their sum as two axis values, then starts again
 * from zero.
 */
#include "engine/touch/touch_pad.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

ENG_REGISTER(TouchPad)

void TouchPad::describe(TypeBuilder<TouchPad>& t) {
    t.field("horizontalAxis", &TouchPad::horizontalAxis)
        .field("verticalAxis", &TouchPad::verticalAxis)
        .field("sensitivity", &TouchPad::sensitivity);
}

TouchPad::~TouchPad() { Input::removeSource(this); }

void TouchPad::onEnable() { Input::addSource(this); }

void TouchPad::onDisable() {
    Input::removeSource(this);
    touching_ = false;
    moved_ = {};
}

void TouchPad::onPointerDown(const ui::PointerData& p) {
    // Later fingers are ignored, so they cannot take over the look.
    if (touching_) return;
    touching_ = true;
    pointer_ = p.pointerId;
}

void TouchPad::onDrag(const ui::PointerData& p) {
    if (!touching_ || p.pointerId != pointer_) return;
    ui::Rect r;
    float scale = 1;
    ui::rectOf(gameObject(), r, &scale);
    // Divided by the canvas scale: a 30-pixel drag at scale 2 adds 15 units, or 1.5 on the axis at
    // sensitivity 0.1.
    moved_ += p.delta / (scale > 0 ? scale : 1);
}

void TouchPad::onPointerUp(const ui::PointerData& p) {
    // moved_ is kept, so movement made just before the lift is still published.
    if (p.pointerId == pointer_) touching_ = false;
}

void TouchPad::publishInput() {
    float s = std::isfinite(sensitivity) ? sensitivity : 0;
    if (moved_.x != 0) Input::addAxis(horizontal_.axis(horizontalAxis), moved_.x * s);
    if (moved_.y != 0) Input::addAxis(vertical_.axis(verticalAxis), -moved_.y * s);
    moved_ = {};
}

}  // namespace eng
