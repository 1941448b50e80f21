/*
 * Keeps a list of enabled lights, which the component callbacks maintain and the scene light is
 * picked from. Lights are held by plain pointer, so each must leave the list before its memory
 * goes.
 */
#include "engine/render/light.hpp"

#include <algorithm>

namespace eng {

ENG_REGISTER(Light)

void Light::describe(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::lightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}

namespace {
std::vector<Light*>& enabledLights() {
    static auto* v = new std::vector<Light*>;  // outlives every light, even at exit
    return *v;
}
}  // namespace

void Light::onEnable() { enabledLights().push_back(this); }
void Light::onDisable() { std::erase(enabledLights(), this); }
// Covers a light destroyed while still listed; erasing one that is absent does nothing.
Light::~Light() { std::erase(enabledLights(), this); }

std::vector<Light*> Light::allLights() { return enabledLights(); }

Light* Light::sceneLight() {
    Light* best = nullptr;
    for (Light* l : enabledLights()) {
        if (l->lightType != LightType::Directional) continue;
        // Strictly greater, so on a tie the light enabled first wins: intensities 1, 3, 3 pick the
        // second.
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

}  // namespace eng
