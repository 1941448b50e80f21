#pragma once
// The look of a scene: ambient colour, fog and sky. One component per scene,
// authored in the scene file:
//   {"name": "Environment", "components": [{"type": "RenderSettings",
//     "ambientColor": [0.4, 0.4, 0.45], "fog": true, "fogColor": [0.6, 0.6, 0.6],
//     "fogStartDistance": 20, "fogEndDistance": 400,
//     "rimColor": [0.3, 0.35, 0.5], "rimLayers": 536870912,
//     "skybox": {"kind": "Gradient", "topColor": [0.5, 0.5, 0.5], ...}}]}
// Game code changes the look at run time through RenderSettings::active(), for
// example `RenderSettings::active().skybox = environment.skybox;`.
#include "engine/core/component.hpp"
#include "engine/render/sky_material.hpp"

namespace eng {

enum class FogMode { Linear, Exponential, ExponentialSquared };

}  // namespace eng

ENG_ENUM(eng::FogMode, "Linear", "Exponential", "ExponentialSquared")

namespace eng {

class RenderSettings : public Component {
    ENG_COMPONENT(RenderSettings)
    Color ambientColor{0.3f, 0.3f, 0.32f};  // light every lit part gets from all sides
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f};
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0;  // linear: clear up to here...
    float fogEndDistance = 300;  // ...and all fog from here on
    float fogDensity = 0.01f;    // exponential modes
    SkyMaterial skybox;
    // Light on the edges of lit parts seen side-on, added to their colour: it outlines
    // characters against a dark ground at night. Black: none. Only parts on the layers
    // of `rimLayers` (a mask: bit n is layer n) get it.
    Color rimColor = Color::black();
    int rimLayers = -1;

    // The settings in force: the most recently enabled RenderSettings of the scene,
    // or, in a scene without one, a stand-in with the defaults above that is reset
    // whenever a scene is loaded.
    static RenderSettings& active();
    static void resetStandIn();

    // How much of a surface's own colour is left at `distance` (1 = no fog).
    float fogFactor(float distance) const;

    void onEnable() override;
    void onDisable() override;
    ~RenderSettings() override;
};

}  // namespace eng
