/*
 * Registers the sky's fields and computes its colour along a direction, from one face of a cube or
 * from a gradient blended by the height of the unit direction.
 */
#include "engine/render/sky_material.hpp"

#include <cmath>

namespace eng {

void SkyMaterial::describe(TypeBuilder<SkyMaterial>& t) {
    t.field("kind", &SkyMaterial::kind)
        .field("topColor", &SkyMaterial::topColor)
        .field("horizonColor", &SkyMaterial::horizonColor)
        .field("bottomColor", &SkyMaterial::bottomColor)
        .field("exponent", &SkyMaterial::exponent)
        .field("right", &SkyMaterial::right)
        .field("left", &SkyMaterial::left)
        .field("up", &SkyMaterial::up)
        .field("down", &SkyMaterial::down)
        .field("front", &SkyMaterial::front)
        .field("back", &SkyMaterial::back);
}

Color SkyMaterial::colorAt(Vec3 d) const {
    d = d.normalized();
    if (kind == SkyKind::Cube) {
        float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        // The largest component picks the face; ties go to x, then y.
        if (ax >= ay && ax >= az) return d.x >= 0 ? right : left;
        if (ay >= az) return d.y >= 0 ? up : down;
        return d.z >= 0 ? front : back;
    }
    // An exponent of 0 would make the blend 1 at every height. With exponent 2, a d.y of 0.5 takes
    // a quarter of topColor.
    float e = exponent > 0 ? exponent : 1.0f;
    if (d.y >= 0) return Color::lerp(horizonColor, topColor, std::pow(d.y, e));
    return Color::lerp(horizonColor, bottomColor, std::pow(-d.y, e));
}

}  // namespace eng
