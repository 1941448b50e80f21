/*
 * Plays one random clip at start, then keeps its pitch in step with the time scale every frame.
 */
#include "game/combat/AS_SoundOnHit.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

ENG_REGISTER(AS_SoundOnHit)

void AS_SoundOnHit::describe(eng::TypeBuilder<AS_SoundOnHit>& t) {
    t.field("audiosource", &AS_SoundOnHit::audiosource).field("Sounds", &AS_SoundOnHit::Sounds);
}

// A time scale of 1 gives 1, 0.7 gives 0.7, and both 0.2 and a pause at 0 give 0.5.
float AS_SoundOnHit::PitchFor(float timeScale) { return std::max(timeScale, 0.5f); }

void AS_SoundOnHit::start() {
    auto* src = getComponent<eng::AudioSource>();
    if (src && !Sounds.empty()) {
        audiosource = src;
        src->pitch = PitchFor(eng::Time::timeScale());
        src->spatialBlend = 1;
        // Relies on the range leaving out its upper bound: 3 sounds give an index from 0 to 2.
        const auto& clip =
            Sounds[static_cast<size_t>(eng::Random::range(0, static_cast<int>(Sounds.size())))];
        if (clip) src->playOneShot(clip);
    }
    eng::destroy(gameObject(), 4);
}

void AS_SoundOnHit::update() {
    if (audiosource && !Sounds.empty()) audiosource->pitch = PitchFor(eng::Time::timeScale());
}
