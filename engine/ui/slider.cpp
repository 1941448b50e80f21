/*
 * Keeps a number inside its limits, converts it to a position between 0 and 1 along the track, and
 * turns pointer positions back into numbers. Pointer input runs from pixels through normalizedAt
 * and setNormalizedValue to setValue, which stores the result and reports changes. The layout pass
 * calls syncLayout, which goes the other way and writes anchors. Both share `known_`, the last
 * reported value, so a direct write to `value` can be told from one already announced.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"

namespace eng::ui {

ENG_REGISTER(Slider)

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>()
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::SetValue);
}

float Slider::fit(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (wholeNumbers) {
        lo = std::ceil(lo);
        hi = std::max(lo, std::floor(hi));
    }
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    value = fit(v);
    if (value == known_) return;
    // Stored before the handlers run, so a handler that sets the same value again returns early
    // instead of recursing.
    known_ = value;
    onValueChanged.invoke();
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (maxValue == minValue) return 0;
    return std::clamp((fit(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::syncLayout() {
    float v = fit(value);
    if (std::isnan(known_)) {
        known_ = v;  // what the scene file set is not a change
        // Later passes compare with `known_`; a value of 5 written over a reported 1 in a 0 to 1
        // range is put back to 1 without an event.
        value = v;
    } else if (v != known_ || v != value) {
        setValue(v);
    }
    float t = normalizedValue();
    // The fill spans from the starting edge to the value, while the handle's two anchors coincide
    // along the track, so its length there comes from its own size.
    auto place = [&](RectTransform* r, bool fill) {
        if (!r) return;
        switch (direction) {
            case SliderDirection::LeftToRight:
                r->anchorMin = {fill ? 0 : t, 0};
                r->anchorMax = {t, 1};
                break;
            case SliderDirection::RightToLeft:
                r->anchorMin = {1 - t, 0};
                r->anchorMax = {fill ? 1 : 1 - t, 1};
                break;
            case SliderDirection::BottomToTop:
                r->anchorMin = {0, 1 - t};
                r->anchorMax = {1, fill ? 1 : 1 - t};
                break;
            case SliderDirection::TopToBottom:
                r->anchorMin = {0, fill ? 0 : t};
                r->anchorMax = {1, t};
                break;
        }
    };
    place(fillRect.get(), true);
    place(handleRect.get(), false);
}

void Slider::refreshLook() { Selectable::refreshLook(); }

// The handle's parent is preferred, then the fill's parent, then the slider itself.
Rect Slider::track() const {
    Rect r;
    auto parentRect = [&](RectTransform* c) {
        Transform* p = c ? c->transform().parent() : nullptr;
        return p && rectOf(p->gameObject(), r);
    };
    if (parentRect(handleRect.get()) || parentRect(fillRect.get())) return r;
    rectOf(gameObject(), r);
    return r;
}

float Slider::normalizedAt(Vec2 p) const {
    Rect r = track();
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = r.width > 0 ? (p.x - r.x) / r.width : 0;
            break;
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0;
            break;
        case SliderDirection::BottomToTop:
            t = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? (p.y - r.y) / r.height : 0;
            break;
    }
    return std::clamp(t, 0.0f, 1.0f);
}

Vec2 Slider::handleCentre() const { return handleRect ? handleRect->rect().center() : Vec2{}; }

void Slider::onPointerDown(const PointerData& p) {
    Selectable::onPointerDown(p);
    if (!isInteractable()) return;
    // Cleared so that a press on the bare track does not inherit the offset of an earlier grab.
    grab_ = 0;
    if (handleRect && handleRect->rect().contains(p.position)) {
        Vec2 d = p.position - handleCentre();
        grab_ = horizontal() ? d.x : d.y;
        return;  // grabbing the handle does not move it
    }
    setNormalizedValue(normalizedAt(p.position));
}

void Slider::onDrag(const PointerData& p) {
    if (!isInteractable()) return;
    // Grabbed 4 pixels past its centre, a handle dragged to 154 is placed as if the pointer were
    // at 150.
    Vec2 at = p.position - (horizontal() ? Vec2{grab_, 0} : Vec2{0, grab_});
    setNormalizedValue(normalizedAt(at));
}

}  // namespace eng::ui
