#pragma once
// A slider between `minValue` and `maxValue`, whole numbers only with
// `wholeNumbers`. Pressing it moves the value to the pointer, pressing its handle
// grabs the handle where it was touched; dragging follows the pointer. The fill and
// the handle (children of the slider's track) are placed from the value.
//
// `onValueChanged` runs whenever the value changes: by dragging, by setValue, and
// also when code or a script wrote `value` directly (noticed at the next layout).
#include <cmath>

#include "engine/core/event_list.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace eng::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    ENG_COMPONENT(Slider)
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    EventList onValueChanged;

    // Clamped to the range (and rounded for whole numbers); runs onValueChanged when it changed.
    void setValue(float v);
    void SetValue(float v) { setValue(v); }
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // The value `v` would become.
    float fit(float v) const;

    // Notices direct writes of `value` and places the fill and the handle.
    void syncLayout();
    void refreshLook() override;

    void onPointerDown(const PointerData& p) override;
    void onDrag(const PointerData& p) override;

  private:
    Rect track() const;
    float normalizedAt(Vec2 p) const;
    Vec2 handleCentre() const;
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight ||
               direction == SliderDirection::RightToLeft;
    }
    float known_ = NAN;  // the value onValueChanged last reported
    float grab_ = 0;     // where the handle was grabbed, along the track, in pixels
};

}  // namespace eng::ui

ENG_ENUM(eng::ui::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
