#pragma once
// The campaign target counter of the head-up display: one icon per target
// kind with the number still to be killed. It has room for three kinds.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/image.hpp"

class TargetCountManager : public eng::Component {
    ENG_COMPONENT(TargetCountManager)

    static constexpr int kMaxTargets = 3;

    std::vector<eng::Ref<eng::GameObject>> targetImages;  // each with an image and a text child
    int count = 0;                                        // target kinds placed

    void SetTarget(const eng::AssetRef<eng::Image>& image, int n);
    void UpdateTarget(int index, int n);
};
