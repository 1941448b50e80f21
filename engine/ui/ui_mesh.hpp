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
};

}  // namespace eng::ui
