#pragma once
// The holder of one hit sound: plays one of `Sounds` at random, fully
// positional, at a pitch that follows slow motion (never below 0.5), and
// removes itself after 4 seconds.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace eng {
class AudioSource;
}

class AS_SoundOnHit : public eng::Component {
    ENG_COMPONENT(AS_SoundOnHit)

    eng::Ref<eng::AudioSource> audiosource;
    std::vector<eng::AssetRef<eng::AudioClip>> Sounds;

    void start() override;
    void update() override;

    static float PitchFor(float timeScale);
};
