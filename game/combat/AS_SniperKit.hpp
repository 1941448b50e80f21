#pragma once
// Where bullets find the scene's action camera: it registers itself here on
// creation. A scene without one has no presets and no action-camera shots.
#include "engine/core/object.hpp"

class AS_ActionCamera;

struct AS_SniperKit {
    static inline eng::Ref<AS_ActionCamera> ActionCam;
};
