/*
 * Picks an entry of the look list from the run values, copies it into the active render settings
 * and places its terrain, then adds the mode's own ground. The run values must be set before
 * start() runs, since nothing here reads them again later.
 */
#include "game/frontend/EnvironmentSetting.hpp"

#include "engine/core/engine.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/render_settings.hpp"
#include "game/data/RunValues.hpp"

ENG_REGISTER(EnvironmentSetting)

void EnvironmentSetting::describe(eng::TypeBuilder<EnvironmentSetting>& t) {
    t.field("environment", &EnvironmentSetting::environment)
        .field("levelEnvironment", &EnvironmentSetting::levelEnvironment)
        .field("huntingGround", &EnvironmentSetting::huntingGround)
        .field("survivalGround", &EnvironmentSetting::survivalGround)
        .op("SetEnvironment", &EnvironmentSetting::SetEnvironment);
}

void EnvironmentSetting::start() {
    SetEnvironment(chosenEnvironment());
    // Stays null in the campaign, which gets no extra ground; the test below also skips a mode
    // whose template is unset.
    const eng::TemplateRef* ground = RunValues::modeType == ModeType::Hunter     ? &huntingGround
                                     : RunValues::modeType == ModeType::Survival ? &survivalGround
                                                                                 : nullptr;
    if (ground && *ground) {
        // The copy stands where the template itself stands, so its placement is edited in the
        // template.
        const eng::Transform& t = (*ground)->transform();
        eng::instantiate(**ground, t.position(), t.rotation());
    }
}

int EnvironmentSetting::chosenEnvironment() const {
    switch (RunValues::modeType) {
        case ModeType::Hunter:
            return static_cast<int>(EnvironmentNum::African);
        case ModeType::Survival:
            return static_cast<int>(EnvironmentNum::DesertNight);
        case ModeType::Campaign:
            break;
    }
    // Levels count from 1 and the list from 0: level 3 reads entry 2, while level 0 gives -1 and
    // falls through to Desert.
    int i = RunValues::CurrentLevel - 1;
    if (i >= 0 && i < static_cast<int>(levelEnvironment.size()))
        return static_cast<int>(levelEnvironment[static_cast<size_t>(i)].environmentNum);
    // A level without an entry plays in the first look rather than in none.
    eng::logContent(*this, "campaign level " + std::to_string(RunValues::CurrentLevel) +
                               " has no levelEnvironment entry; using Desert");
    return static_cast<int>(EnvironmentNum::Desert);
}

void EnvironmentSetting::SetEnvironment(int index) {
    // Checked before anything is written, so a bad index, such as 5 in a list of five, never
    // leaves a look half applied.
    if (index < 0 || index >= static_cast<int>(environment.size())) {
        eng::logContent(*this, "no environment " + std::to_string(index) + " (" +
                                   std::to_string(environment.size()) +
                                   " are set); the scene keeps its own look");
        return;
    }
    const Environment& env = environment[static_cast<size_t>(index)];
    eng::RenderSettings& rs = eng::RenderSettings::active();
    rs.skybox = env.skybox;
    rs.ambientColor = env.ambientColor;
    rs.fogColor = env.fogColor;
    rs.fog = env.enableFog;
    rs.rimColor = env.rimColor;
    // The settings above are overwritten, but terrain is added: each call places a further copy
    // and removes none.
    if (env.terrainTemplate) {
        const eng::Transform& t = env.terrainTemplate->transform();
        eng::instantiate(*env.terrainTemplate, t.position(), t.rotation());
    }
}
