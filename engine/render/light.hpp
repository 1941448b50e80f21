#pragma once
// A light component. The scene is lit by one directional light, the brightest
// enabled one, shining along its object's forward (+Z), plus the ambient colour of
// the scene's RenderSettings. Point and spot lights keep their values (a muzzle
// flash fades its intensity) but light nothing yet.
#include <vector>

#include "engine/core/component.hpp"

namespace eng {

enum class LightType { Directional, Point, Spot };

}  // namespace eng

ENG_ENUM(eng::LightType, "Directional", "Point", "Spot")

namespace eng {

class Light : public Component {
    ENG_COMPONENT(Light)
    LightType lightType = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // point and spot
    float spotAngle = 30;  // spot, degrees

    // The directional light that lights the scene, or null.
    static Light* sceneLight();
    static std::vector<Light*> allLights();

    void onEnable() override;
    void onDisable() override;
    ~Light() override;
};

}  // namespace eng
