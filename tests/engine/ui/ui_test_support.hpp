#pragma once
// Shared by the UI and input tests: an empty world with the input and UI systems,
// scene text loading, and a painter that rasterizes the UI's triangles on the CPU
// so that tests can look at the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/scene_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/image.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/ui/internal/ui_layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace uitest {

// Draws triangles into a picture: pixel centres inside a triangle take its
// interpolated colour times the nearest texel, blended over what is there.
class CpuPainter : public eng::Painter2D {
  public:
    eng::Image target;
    int calls = 0;

    CpuPainter(int w, int h) : target(w, h, eng::Color(0, 0, 0, 1)) {}

    void drawTriangles(const eng::Vertex2D* v, std::size_t n, const eng::Image* tex) override {
        ++calls;
        for (std::size_t i = 0; i + 2 < n; i += 3) tri(v[i], v[i + 1], v[i + 2], tex);
    }

  private:
    static float edge(eng::Vec2 a, eng::Vec2 b, eng::Vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }
    // A centre exactly on an edge belongs to one side only: the rule holds for an
    // edge or for its reverse, never both, so triangles sharing it draw it once.
    static bool owns(eng::Vec2 u, eng::Vec2 v) {
        eng::Vec2 d = v - u;
        return d.y > 0 || (d.y == 0 && d.x < 0);
    }
    static bool inside(float w, eng::Vec2 u, eng::Vec2 v) {
        return w > 0 || (w == 0 && owns(u, v));
    }
    void tri(eng::Vertex2D a, eng::Vertex2D b, eng::Vertex2D c, const eng::Image* tex) {
        float area = edge(a.pos, b.pos, c.pos);
        if (std::fabs(area) < 1e-9f) return;
        if (area < 0) {
            std::swap(b, c);
            area = -area;
        }
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.pos.x, b.pos.x, c.pos.x}))));
        int x1 = std::min(target.width - 1,
                          static_cast<int>(std::ceil(std::max({a.pos.x, b.pos.x, c.pos.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.pos.y, b.pos.y, c.pos.y}))));
        int y1 = std::min(target.height - 1,
                          static_cast<int>(std::ceil(std::max({a.pos.y, b.pos.y, c.pos.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                eng::Vec2 p{x + 0.5f, y + 0.5f};
                float e0 = edge(b.pos, c.pos, p), e1 = edge(c.pos, a.pos, p),
                      e2 = edge(a.pos, b.pos, p);
                if (!inside(e0, b.pos, c.pos) || !inside(e1, c.pos, a.pos) ||
                    !inside(e2, a.pos, b.pos))
                    continue;
                float w0 = e0 / area, w1 = e1 / area, w2 = e2 / area;
                eng::Color col{a.color.r * w0 + b.color.r * w1 + c.color.r * w2,
                               a.color.g * w0 + b.color.g * w1 + c.color.g * w2,
                               a.color.b * w0 + b.color.b * w1 + c.color.b * w2,
                               a.color.a * w0 + b.color.a * w1 + c.color.a * w2};
                if (tex && tex->width > 0) {
                    float u = a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2,
                          v = a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2;
                    int tx = std::clamp(static_cast<int>(u * tex->width), 0, tex->width - 1);
                    int ty = std::clamp(static_cast<int>(v * tex->height), 0, tex->height - 1);
                    eng::Color t = tex->pixel(tx, ty);
                    col = {col.r * t.r, col.g * t.g, col.b * t.b, col.a * t.a};
                }
                eng::Color d = target.pixel(x, y);
                float al = std::clamp(col.a, 0.0f, 1.0f);
                target.setPixel(x, y,
                                {col.r * al + d.r * (1 - al), col.g * al + d.g * (1 - al),
                                 col.b * al + d.b * (1 - al), 1});
            }
    }
};

// Installs a CpuPainter for its lifetime.
struct PaintScope {
    CpuPainter painter;
    PaintScope(int w, int h) : painter(w, h) { eng::Painter2D::install(&painter); }
    ~PaintScope() { eng::Painter2D::install(nullptr); }
};

constexpr float kDt = 1.0f / 60;

// An empty world with the input and UI systems, a 1280x720 screen and no input.
class UiWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine& e = eng::Engine::get();
        e.clearScene(true);
        if (!e.system<eng::InputSystem>()) e.addSystem(std::make_unique<eng::InputSystem>());
        if (!e.system<eng::UiSystem>()) e.addSystem(std::make_unique<eng::UiSystem>());
        eng::Screen::setSize(1280, 720);
        eng::Input::reset();
        eng::UiSystem::setFocus(nullptr);
        frames(1);  // forget pointers of earlier tests
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Input::reset();
        eng::Screen::setSize(1280, 720);
    }
    static void load(const std::string& json) {
        eng::Engine::get().adopt(eng::loadSceneText(json, "test scene"));
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::get().frame(kDt);
    }
    static eng::GameObject& object(const std::string& path) {
        eng::GameObject* g = eng::Engine::get().findPath(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    template <class T>
    static T& get(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    static eng::Vec2 centre(const std::string& path) {
        eng::ui::UiLayout::layoutAll();
        eng::ui::Rect r;
        eng::ui::rectOf(object(path), r);
        return r.center();
    }
    // A mouse click at a point: press in one frame, release in the next.
    static void click(eng::Vec2 p) {
        eng::Input::injectMouseMove(p);
        eng::Input::injectMouseButton(0, true);
        frames(1);
        eng::Input::injectMouseButton(0, false);
        frames(1);
    }
};

}  // namespace uitest
