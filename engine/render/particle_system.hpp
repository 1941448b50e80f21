#pragma once
// A small particle emitter for blood, dust, sparks and muzzle smoke.
//
//   {"type": "ParticleSystem", "burstCount": 20, "lifetime": 0.6, "speed": 4,
//    "spreadAngle": 40, "startSize": 0.1, "endSize": 0.02, "gravity": 9.81,
//    "startColor": [0.6, 0, 0, 1], "endColor": [0.3, 0, 0, 0], "playOnAwake": true,
//    "destroyWhenDone": true}
//
// Particles leave from the object's position along its forward axis (+z), spread
// evenly within `spreadAngle` degrees of it (180: every way), at `speed` units a
// second. Each lives `lifetime` seconds, falls with `gravity` (units per second
// squared, down the world's y), slows by `drag` (the factor exp(-drag t)) and
// goes from its start size and colour to its end ones over its life, linearly.
// `randomness` (0..1) shortens a particle's speed, life and size by up to that
// fraction, at random. Particles live in the world: they stay where they flew when
// the emitter moves.
//
// Play emits one burst of `burstCount` at once and, with a `rate` above 0, goes on
// emitting `rate` particles a second for `duration` seconds (0: until Stop). Stop
// ends the emission; the particles in the air finish their lives. At most
// `maxParticles` live at a time, and never more than kParticleLimit (new ones are
// left out beyond that). Runs on scaled game time: bullet time slows it, time
// scale 0 holds it. With `destroyWhenDone` the object goes once it has played and
// its last particle died.
//
// Drawn as camera-facing squares of `texture` (none: a soft round dot) tinted by
// the particle's colour; see effect_renderer.hpp.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/render/effect_renderer.hpp"

namespace eng {

class ParticleSystem : public EffectRenderer {
    ENG_COMPONENT(ParticleSystem)

    int burstCount = 10;
    float rate = 0;
    float duration = 0;
    float lifetime = 1;
    float speed = 2;
    float spreadAngle = 30;
    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float gravity = 0;
    float drag = 0;
    float randomness = 0;
    int maxParticles = 200;
    static constexpr int kParticleLimit = 5000;
    bool playOnAwake = false;
    bool destroyWhenDone = false;  // the object goes once it stopped and its particles died
    AssetRef<Image> texture;

    void Play();
    void Stop();
    // Adds `count` particles now, whether playing or not.
    void Emit(int count);
    // Removes every particle and stops.
    void Clear();

    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Where and how fast a particle left, and when: its flight is worked out from
    // these when it is looked at, so that particles no one looks at (far away, or in a
    // run that draws nothing) cost nothing while they fly.
    struct Particle {
        Vec3 origin, velocity;
        double born = 0;           // the emitter's clock when it left
        float life = 1, size = 1;  // size: factor on the size over life
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's age, place, size and colour now.
    float ageOf(const Particle& p) const { return static_cast<float>(clock_ - p.born); }
    Vec3 positionOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    void start() override;
    void update() override;
    // Advances the particles by `dt` seconds (update() does it with the frame time).
    void simulate(float dt);

    const Image& picture() const override;
    bool worldBounds(Vec3& centre, float& radius) const override;
    void build(const EffectView& view, std::vector<EffectVertex>& out) const override;

  private:
    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool played_ = false;
    bool destroying_ = false;
    float emitTime_ = 0;  // seconds of emission so far
    double clock_ = 0;    // seconds simulated so far
    double nextEnd_ = 0;  // the clock at the soonest end of a particle's life
    float owed_ = 0;      // fraction of a particle the rate owes
};

}  // namespace eng
