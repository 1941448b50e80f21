/*
 * Builds rectangles and loose triangles as a flat vertex list, three vertices per triangle, that
 * draw() passes to the current painter in one call; drawQuad() skips the list and uses a stack
 * array.
 */
#include "engine/ui/ui_mesh.hpp"

namespace eng::ui {

namespace {
// Splits the rectangle along its top-left to bottom-right diagonal, so those two corners are
// written twice. A rectangle at (10, 20) sized 30 by 40 has them at (10, 20) and (40, 60).
void corners(const Rect& r, const Rect& uv, Color c, Vertex2D out[6]) {
    Vertex2D tl{{r.x, r.y}, {uv.x, uv.y}, c};
    Vertex2D tr{{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c};
    Vertex2D br{{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, c};
    Vertex2D bl{{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c};
    out[0] = tl;
    out[1] = tr;
    out[2] = br;
    out[3] = tl;
    out[4] = br;
    out[5] = bl;
}
}  // namespace

void UiMesh::quad(const Rect& r, const Rect& uv, Color c) {
    Vertex2D v[6];
    corners(r, uv, c, v);
    vertices.insert(vertices.end(), v, v + 6);
}

void UiMesh::drawQuad(const Rect& r, const Rect& uv, Color c, const Image* texture) {
    Vertex2D v[6];
    corners(r, uv, c, v);
    Painter2D::current().drawTriangles(v, 6, texture);
}

UiMesh& UiMesh::scratch() {
    static UiMesh m;
    m.clear();
    return m;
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
