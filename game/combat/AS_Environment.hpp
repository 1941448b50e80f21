#pragma once
// The scene's weather as bullets feel it: a wind acceleration every bullet
// created in the scene takes over.
#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

class AS_Environment : public eng::Component {
    ENG_COMPONENT(AS_Environment)

    static eng::Ref<AS_Environment> instance;

    eng::Vec3 WindSpeed;

    void awake() override;
};
