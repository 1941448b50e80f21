#pragma once
// An ejected case: rattles with a random sound of `Sounds` on every collision
// and leaves the `ParticleHit` effect there.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace eng {
class AudioSource;
}

class ShellDrop : public eng::Component {
    ENG_COMPONENT(ShellDrop)

    std::vector<eng::AssetRef<eng::AudioClip>> Sounds;
    eng::TemplateRef ParticleHit;

    void awake() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;

  private:
    eng::Ref<eng::AudioSource> audio_;
};
