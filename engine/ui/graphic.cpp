/*
 * Asks the layout for a graphic's rectangle and scale at each call, keeping no copy, and mixes its
 * own colour with what its control has set.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng::ui {

ENG_REGISTER(Graphic)

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

Rect Graphic::rect() const {
    Rect r;
    rectOf(gameObject(), r);
    return r;
}

float Graphic::canvasScale() const {
    Rect r;
    float s = 1;
    rectOf(gameObject(), r, &s);
    return s;
}

Color Graphic::drawColor() const {
    Color c = multiply(color, tint_);
    // Alphas multiply: 0.8 with a tint of 0.5 and a fade of 0.5 gives 0.2.
    c.a *= alpha_;
    return c;
}

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace eng::ui
