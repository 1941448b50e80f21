/*
 * Keeps the process-wide list of enabled effects and the helpers that derived effects draw with: a
 * default picture, a quad builder and a bounding box that yields a sphere. Effects join the list
 * in onEnable and leave it in onDisable or on destruction.
 */
#include "engine/render/effect_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER(EffectRenderer)

void EffectRenderer::describe(TypeBuilder<EffectRenderer>& t) {
    t.field("additive", &EffectRenderer::additive);
}

namespace {
std::vector<EffectRenderer*>& enabledEffects() {
    static auto* v = new std::vector<EffectRenderer*>;  // outlives every effect, even at exit
    return *v;
}
}  // namespace

// This is the live list, not a copy: enabling or disabling an effect while walking it invalidates
// the iterators.
const std::vector<EffectRenderer*>& EffectRenderer::allEffects() { return enabledEffects(); }

const Image& EffectRenderer::softDot() {
    static const Image dot = [] {
        const int n = 32;
        Image img(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at pixel centres, so columns 0 and 31 map to about -0.97 and 0.97 and
                // the dot is symmetric.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Solid to half the radius, then a smooth fall to nothing at the rim.
                float t = std::clamp((1 - d) * 2, 0.0f, 1.0f);
                // Smoothstep of t: at d = 0.75, t is 0.5 and so is the alpha.
                img.setPixel(x, y, {1, 1, 1, t * t * (3 - 2 * t)});
            }
        return img;
    }();
    return dot;
}

void EffectRenderer::quad(std::vector<EffectVertex>& out, Vec3 a, Vec3 u, Vec3 v, Color c) {
    // The picture's top row (v = 0) along the far edge, a + v.
    EffectVertex p0{a, {0, 1}, c}, p1{a + u, {1, 1}, c}, p2{a + u + v, {1, 0}, c},
        p3{a + v, {0, 0}, c};
    // Both triangles share the diagonal from p0 to p2.
    out.insert(out.end(), {p0, p1, p2, p0, p2, p3});
}

void EffectRenderer::PointBox::add(Vec3 p) {
    // The first point sets both corners; otherwise the box would also stretch to the initial lo
    // and hi.
    if (!any) lo = hi = p;
    any = true;
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
    }
}

bool EffectRenderer::PointBox::sphere(float margin, Vec3& centre, float& radius) const {
    if (!any) return false;
    centre = (lo + hi) * 0.5f;
    // Half the box's diagonal: a 2 x 2 x 1 box gives 1.5 plus the margin, and a single point gives
    // the margin alone.
    radius = (hi - lo).magnitude() * 0.5f + margin;
    return true;
}

void EffectRenderer::onEnable() { enabledEffects().push_back(this); }
void EffectRenderer::onDisable() { std::erase(enabledEffects(), this); }
EffectRenderer::~EffectRenderer() { std::erase(enabledEffects(), this); }

}  // namespace eng
