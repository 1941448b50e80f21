/*
 * Collects coloured, textured triangles and passes them to the current painter in one call, or
 * makes no call when there are none.
 */
#include "engine/ui/ui_mesh.hpp"

namespace eng::ui {

void UiMesh::quad(const Rect& r, const Rect& uv, Color c) {
    Vertex2D tl{{r.x, r.y}, {uv.x, uv.y}, c};
    Vertex2D tr{{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c};
    Vertex2D br{{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, c};
    Vertex2D bl{{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c};
    // Both triangles share the top-left to bottom-right diagonal; its corners are stored twice,
    // giving six vertices per quad.
    triangle(tl, tr, br);
    triangle(tl, br, bl);
}

void UiMesh::triangle(Vertex2D a, Vertex2D b, Vertex2D c) {
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
}

void UiMesh::draw(const Image* texture) const {
    if (!vertices.empty())
        Painter2D::current().drawTriangles(vertices.data(), vertices.size(), texture);
}

}  // namespace eng::ui
