#pragma once
// Drawing on the screen in 2D, for the UI and immediate pictures (the crosshair).
// Coordinates are screen pixels, origin at the top left, y down. The renderer
// installs its painter while a window or picture exists; otherwise a painter
// that draws nothing is in place, so UI code never needs to check.
#include <cstddef>

#include "engine/math/color.hpp"
#include "engine/math/vec.hpp"

namespace eng {

struct Image;

struct Vertex2D {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

class Painter2D {
  public:
    virtual ~Painter2D() = default;
    // Triangles (three vertices each), textured with `image` (untextured when null),
    // drawn over what is there with alpha blending, in call order.
    virtual void drawTriangles(const Vertex2D* vertices, std::size_t count, const Image* image) = 0;

    static Painter2D& current();
    static void install(Painter2D* painter);  // nullptr puts back the painter that draws nothing
    // False while the painter that draws nothing is in place: what would be drawn
    // need not be built.
    static bool drawing();
};

}  // namespace eng
