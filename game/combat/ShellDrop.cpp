/*
 * Gives a dropped case its sound and its hit effect on each collision, both optional.
 */
#include "game/combat/ShellDrop.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

ENG_REGISTER(ShellDrop)

void ShellDrop::describe(eng::TypeBuilder<ShellDrop>& t) {
    t.field("Sounds", &ShellDrop::Sounds).field("ParticleHit", &ShellDrop::ParticleHit);
}

void ShellDrop::awake() {
    // The source is fetched only if Sounds has entries at this moment; clips added later stay
    // silent.
    if (!Sounds.empty()) audio_ = getComponent<eng::AudioSource>();
}

void ShellDrop::update() {
    // Pitch follows slow motion down to half: a time scale of 0.2 still gives 0.5.
    if (audio_) audio_->pitch = std::max(eng::Time::timeScale(), 0.5f);
}

void ShellDrop::onCollisionEnter(const eng::Collision&) {
    if (audio_ && !Sounds.empty()) {
        const auto& clip =
            Sounds[static_cast<size_t>(eng::Random::range(0, static_cast<int>(Sounds.size())))];
        if (clip) audio_->playOneShot(clip);
    }
    if (ParticleHit) {
        eng::Transform& tr = transform();
        // Each effect instance is removed after 3 seconds, so repeated bounces do not pile them
        // up.
        eng::destroy(*eng::instantiate(*ParticleHit, tr.position(), tr.rotation()), 3);
    }
}
