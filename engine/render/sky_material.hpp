#pragma once
// The sky behind everything a camera clearing to the sky draws: a vertical gradient
// (top, horizon, bottom) or a cube with one colour per face. A plain record, so a
// scene or a game record can carry several and swap them at run time:
//   "skybox": {"kind": "Gradient", "topColor": [0.3, 0.5, 0.9], "horizonColor": [0.8, 0.85, 0.9],
//              "bottomColor": [0.4, 0.4, 0.4], "exponent": 1}
//   "skybox": {"kind": "Cube", "right": "#ff0000", "left": ..., "up": ..., "down": ..., "front":
//   ..., "back": ...}
#include "engine/core/type_registry.hpp"
#include "engine/math/color.hpp"

namespace eng {

enum class SkyKind { Gradient, Cube };

}  // namespace eng

ENG_ENUM(eng::SkyKind, "Gradient", "Cube")

namespace eng {

struct SkyMaterial {
    ENG_RECORD(SkyMaterial)
    SkyKind kind = SkyKind::Gradient;
    // Gradient: colour straight up, at the horizon and straight down; `exponent`
    // bends the blend (above 1 keeps the horizon colour higher up).
    Color topColor{0.25f, 0.45f, 0.85f};
    Color horizonColor{0.75f, 0.82f, 0.9f};
    Color bottomColor{0.35f, 0.33f, 0.3f};
    float exponent = 1;
    // Cube: the face seen when looking along +X, -X, +Y, -Y, +Z, -Z.
    Color right = Color::white(), left = Color::white(), up = Color::white();
    Color down = Color::white(), front = Color::white(), back = Color::white();

    // The sky's colour seen along `direction` (any length); the renderer draws the same.
    Color colorAt(Vec3 direction) const;
    bool operator==(const SkyMaterial&) const = default;
};

}  // namespace eng
