#pragma once
// Triangles for one draw call of the UI, in screen pixels.
#include <vector>

#include "engine/render/painter2d.hpp"
#include "engine/ui/rect.hpp"

namespace eng::ui {

class UiMesh {
  public:
    std::vector<Vertex2D> vertices;

    // `uv` in texture coordinates: (0, 0) is the picture's top-left pixel.
    void quad(const Rect& r, const Rect& uv, Color c);
    void triangle(Vertex2D a, Vertex2D b, Vertex2D c);
    void clear() { vertices.clear(); }
    bool empty() const { return vertices.empty(); }
    // Hands the triangles to the painter in place.
    void draw(const Image* texture) const;

    // A mesh to build one draw in, cleared: its memory is kept from draw to draw, so
    // a steady frame allocates nothing. Draw it before asking for it again.
    static UiMesh& scratch();
    // One rectangle straight to the painter.
    static void drawQuad(const Rect& r, const Rect& uv, Color c, const Image* texture);
};

}  // namespace eng::ui
