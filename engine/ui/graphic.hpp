#pragma once
// Something the UI draws: a picture (Image) or text (Text). Graphics are drawn in
// hierarchy order (a parent before its children, children in order), canvas by
// canvas. A graphic with `raycastTarget` catches pointers, even where it is
// transparent: a panel over a button blocks it.
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/ui/rect.hpp"

namespace eng::ui {

class Graphic : public Component {
    ENG_COMPONENT(Graphic)
    Color color = Color::white();
    bool raycastTarget = true;

    // The laid-out rectangle (screen pixels) and pixels per canvas unit.
    Rect rect() const;
    float canvasScale() const;
    // `color` times the tint of a control that drives this graphic, with its fade.
    Color drawColor() const;

    // Set by the control that owns the graphic (press tint, a toggle's check mark).
    void setTint(Color c) { tint_ = c; }
    Color tint() const { return tint_; }
    void setAlpha(float a) { alpha_ = a; }
    float alpha() const { return alpha_; }

    // Draws through Painter2D::current().
    virtual void draw() = 0;

  private:
    Color tint_ = Color::white();
    float alpha_ = 1;
};

// Component-wise product.
Color multiply(Color a, Color b);

}  // namespace eng::ui
