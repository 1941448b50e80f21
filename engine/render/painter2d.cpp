/*
 * Holds the painter in use as an unowned pointer that is never null: it starts at, and falls back
 * to, one that draws nothing.
 */
#include "engine/render/painter2d.hpp"

namespace eng {

namespace {
class NullPainter : public Painter2D {
  public:
    void drawTriangles(const Vertex2D*, std::size_t, const Image*) override {}
};
NullPainter nullPainter;
Painter2D* installed = &nullPainter;
}  // namespace

Painter2D& Painter2D::current() { return *installed; }
void Painter2D::install(Painter2D* p) { installed = p ? p : &nullPainter; }
bool Painter2D::drawing() { return installed != &nullPainter; }

}  // namespace eng
