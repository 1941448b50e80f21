#pragma once
// One level look: sky, ambient light, fog and the terrain placed in the level.
#include "engine/assets/template_ref.hpp"
#include "engine/math/color.hpp"
#include "engine/render/sky_material.hpp"

struct Environment {
    ENG_RECORD(Environment)
    eng::SkyMaterial skybox;
    eng::Color ambientColor{0.3f, 0.3f, 0.32f};
    bool enableFog = false;
    eng::Color fogColor{0.5f, 0.5f, 0.5f};
    eng::TemplateRef terrainTemplate;
    // Light on characters' edges (RenderSettings::rimColor): what lets a night
    // target stand out in the scope. Black: none.
    eng::Color rimColor = eng::Color::black();
};
