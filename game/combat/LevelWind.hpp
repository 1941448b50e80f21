#pragma once
// A level's own wind: while the level's object is active the scene's weather
// (AS_Environment) blows with `WindSpeed`; the scene's wind comes back when it
// goes. Bullets take the wind over when they are made.
#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

class LevelWind : public eng::Component {
    ENG_COMPONENT(LevelWind)

    eng::Vec3 WindSpeed;

    void onEnable() override;
    void onDisable() override;

  private:
    eng::Vec3 sceneWind_;
    bool applied_ = false;
};
