#pragma once
// Scene-wide physics settings, authored on any object of a scene. Applied when the
// object becomes active (and by the operation Apply).
//
//   {"type": "PhysicsSettings", "gravity": [0, -9.81, 0],
//    "ignoredLayerPairs": [{"a": 8, "b": 8}, {"a": 8, "b": 9}]}
//
// `ignoredLayerPairs` replaces the whole layer collision matrix (physics.hpp): the
// listed pairs never meet, every other pair does. A layer outside 0..31 is a
// content error, logged with the object's name; its pair is left out.
#include <vector>

#include "engine/core/component.hpp"

namespace eng {

struct LayerPair {
    ENG_RECORD(LayerPair)
    int a = 0;
    int b = 0;
};

class PhysicsSettings : public Component {
    ENG_COMPONENT(PhysicsSettings)

    Vec3 gravity{0, -9.81f, 0};
    std::vector<LayerPair> ignoredLayerPairs;

    void awake() override;
    void Apply();
};

}  // namespace eng
