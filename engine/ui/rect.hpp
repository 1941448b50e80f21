#pragma once
// A rectangle in screen pixels: origin at the top left, y down.
#include <algorithm>

#include "engine/math/vec.hpp"

namespace eng::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect fromMinMax(Vec2 mn, Vec2 mx) {
        return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
    }
    constexpr bool operator==(const Rect&) const = default;

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    // Edges included at the top left, excluded at the bottom right, so that
    // neighbouring rectangles never both contain a point.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    // A point at (0..1, 0..1) of the rectangle.
    constexpr Vec2 at(Vec2 t) const { return {x + width * t.x, y + height * t.y}; }
};

}  // namespace eng::ui
