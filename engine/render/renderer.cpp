/*
 * Keeps one list of the enabled renderers; onDisable() and the destructor both erase from it, so
 * no destroyed renderer stays listed.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/core/transform.hpp"

namespace eng {

ENG_REGISTER(Renderer)

void Renderer::describe(TypeBuilder<Renderer>& t) { t.field("material", &Renderer::material); }

namespace {
std::vector<Renderer*>& enabledRenderers() {
    static auto* v = new std::vector<Renderer*>;  // outlives every renderer, even at exit
    return *v;
}
}  // namespace

// The live list, not a copy: enabling or disabling a renderer during a walk can invalidate the
// iterators.
const std::vector<Renderer*>& Renderer::allRenderers() { return enabledRenderers(); }

Mat4 Renderer::drawMatrix() const { return transform().localToWorldMatrix(); }

void Renderer::onEnable() { enabledRenderers().push_back(this); }
void Renderer::onDisable() { std::erase(enabledRenderers(), this); }
Renderer::~Renderer() { std::erase(enabledRenderers(), this); }

}  // namespace eng
