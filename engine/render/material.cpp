/*
 * Binds the material's fields to the names used in authored data, so renaming a string breaks
 * existing scenes.
 */
#include "engine/render/material.hpp"

namespace eng {

void Material::describe(TypeBuilder<Material>& t) {
    t.field("color", &Material::color)
        .field("texture", &Material::texture)
        .field("tiling", &Material::tiling)
        .field("lit", &Material::lit)
        .field("transparent", &Material::transparent);
}

}  // namespace eng
