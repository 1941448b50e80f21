#pragma once
// Plays the animation state named after `animClip` on each activation.
#include "engine/anim/animation_clip.hpp"
#include "engine/assets/asset_ref.hpp"
#include "engine/core/game_object.hpp"

namespace eng {
class Animator;
}

class RandomAnimation : public eng::Component {
    ENG_COMPONENT(RandomAnimation)

    eng::Ref<eng::Animator> animator;
    eng::AssetRef<eng::AnimationClip> animClip;

    void onEnable() override;
};
