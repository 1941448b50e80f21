#pragma once
// Base of the components that draw a model part: a material, drawn by every camera
// whose culling mask holds the object's layer while the component is enabled and
// its object active. Hiding a part is `getComponent<eng::Renderer>()->setEnabled(false)`.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/mat4.hpp"
#include "engine/render/material.hpp"

namespace eng {

class Renderer : public Component {
    ENG_COMPONENT(Renderer)
    Material material;

    // Enabled renderers of active objects, in the order they were enabled.
    static const std::vector<Renderer*>& allRenderers();

    // The part's extent in its own coordinates (for culling and sorting).
    virtual void localBounds(Vec3& lo, Vec3& hi) const = 0;
    // Object to world for drawing.
    virtual Mat4 drawMatrix() const;

    void onEnable() override;
    void onDisable() override;
    ~Renderer() override;
};

}  // namespace eng
