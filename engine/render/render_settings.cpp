/*
 * Keeps a list of enabled settings whose last entry is in force, and works out fog from the fields
 * of the object asked. Enabling appends and disabling or destroying erases, so the one enabled
 * before takes over again; an empty list falls back to one shared default object.
 */
#include "engine/render/render_settings.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

ENG_REGISTER(RenderSettings)

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.field("ambientColor", &RenderSettings::ambientColor)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("skybox", &RenderSettings::skybox)
        .field("rimColor", &RenderSettings::rimColor)
        .field("rimLayers", &RenderSettings::rimLayers);
}

namespace {
std::vector<RenderSettings*>& enabledSettings() {
    static auto* v = new std::vector<RenderSettings*>;  // outlives every component, even at exit
    return *v;
}
RenderSettings& standIn() {
    static auto* s = new RenderSettings;
    return *s;
}
}  // namespace

RenderSettings& RenderSettings::active() {
    auto& v = enabledSettings();
    return v.empty() ? standIn() : *v.back();
}

void RenderSettings::resetStandIn() {
    RenderSettings fresh;
    // Copies only the fields registered in describe(); one left out there would keep its changed
    // value.
    for (const FieldInfo* f : TypeInfo::of<RenderSettings>().allFields())
        f->assign(f->in(&standIn()), f->in(&fresh));
}

float RenderSettings::fogFactor(float d) const {
    if (!fog) return 1;
    switch (fogMode) {
        case FogMode::Linear: {
            float span = fogEndDistance - fogStartDistance;
            // Avoids dividing by zero or a negative span: the fog becomes a hard step at the end
            // distance.
            if (span <= 1e-6f) return d < fogEndDistance ? 1.0f : 0.0f;
            // Start 20, end 400: at 210 this is 190 / 380 = 0.5.
            return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential:
            return std::clamp(std::exp(-fogDensity * d), 0.0f, 1.0f);
        case FogMode::ExponentialSquared: {
            // Density 0.01 at distance 50: k = 0.5, leaving about 0.78, against 0.61 in the plain
            // exponential mode.
            float k = fogDensity * d;
            return std::clamp(std::exp(-k * k), 0.0f, 1.0f);
        }
    }
    return 1;
}

void RenderSettings::onEnable() { enabledSettings().push_back(this); }
void RenderSettings::onDisable() { std::erase(enabledSettings(), this); }
// Does nothing if onDisable already erased the pointer; otherwise it keeps active() from returning
// a destroyed object.
RenderSettings::~RenderSettings() { std::erase(enabledSettings(), this); }

}  // namespace eng
