#pragma once
// How a model part looks: a colour, an optional picture, lit by the scene's light or
// not, and see-through or not. Authored inline on each renderer:
//   "material": {"color": [1, 0, 0], "texture": "pictures/bark.png", "tiling": [4, 4],
//                "lit": true, "transparent": false}
#include "engine/assets/asset_ref.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/color.hpp"
#include "engine/render/image.hpp"

namespace eng {

struct Material {
    ENG_RECORD(Material)
    Color color = Color::white();
    AssetRef<Image> texture;  // multiplied with `color`; none draws the colour alone
    Vec2 tiling{1, 1};        // how many times the picture repeats across the part
    bool lit = true;          // false: the colour as is, ignoring light and ambient
    // Blended by alpha (colour alpha times picture alpha) and drawn after the solid
    // parts, farthest first. Solid parts ignore alpha.
    bool transparent = false;
};

}  // namespace eng
