/*
 * Emits particles and computes their place, size and colour from their age instead of moving them
 * each frame. Play and the steady rate both create particles through Emit, which stamps them with
 * the system's own clock. Each simulate step emits first, then advances the clock, removes the
 * expired and may destroy the object. Bounds and quads are derived from the same age-based
 * functions, so they agree at a given clock.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"

namespace eng {

ENG_REGISTER(ParticleSystem)

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.base<EffectRenderer>()
        .field("burstCount", &ParticleSystem::burstCount)
        .field("rate", &ParticleSystem::rate)
        .field("duration", &ParticleSystem::duration)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("randomness", &ParticleSystem::randomness)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("destroyWhenDone", &ParticleSystem::destroyWhenDone)
        .field("texture", &ParticleSystem::texture)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Emit", &ParticleSystem::Emit)
        .op("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::start() {
    if (playOnAwake) Play();
}

// Restarts the emission timer but keeps particles already in flight. The burst comes out at once,
// even when the rate is 0.
void ParticleSystem::Play() {
    played_ = true;
    emitting_ = rate > 0;
    emitTime_ = 0;
    owed_ = 0;
    Emit(burstCount);
}

// Particles already out live on to their end.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() {
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Most frames of a steady rate owe no whole particle yet.
    int room = std::max(0, std::min(maxParticles, kParticleLimit) - particleCount());
    // What does not fit is dropped, not postponed: with a limit of 100 and 95 alive, Emit(20)
    // makes 5.
    count = std::min(count, room);
    if (count <= 0) return;
    Transform& t = transform();
    Vec3 origin = t.position();
    Vec3 forward = t.forward().normalized(), right = t.right().normalized(),
         up = t.up().normalized();
    // Evenly over the spherical cap within the spread: cos of the angle uniform.
    float cosMax = std::cos(mathf::clamp(spreadAngle, 0.0f, 180.0f) * mathf::kDeg2Rad);
    float shrink = mathf::clamp01(randomness);
    for (int i = 0; i < count; ++i) {
        // `c` is the cosine of the angle off forward. A spread of 0 makes cosMax 1, so every
        // particle goes straight ahead; 180 makes it -1, which opens the whole sphere.
        float c = 1 - Random::value() * (1 - cosMax);
        float s = std::sqrt(std::max(0.0f, 1 - c * c));
        float a = Random::value() * 2 * mathf::kPi;
        Vec3 dir = forward * c + (right * std::cos(a) + up * std::sin(a)) * s;
        // Each call draws again, so speed, life and size vary independently. With randomness 0.4,
        // a draw of 0.5 scales by 0.8.
        auto vary = [&] { return 1 - shrink * Random::value(); };
        Particle p;
        p.origin = origin;
        p.velocity = dir * (speed * vary());
        p.born = clock_;
        // The minimum keeps the later division of age by life away from zero.
        p.life = std::max(1e-3f, lifetime * vary());
        p.size = vary();
        // Keeps the earliest end among the live particles. In an empty list the old value is
        // stale, so the first particle replaces it.
        nextEnd_ = particles_.empty() ? p.born + p.life : std::min(nextEnd_, p.born + p.life);
        particles_.push_back(p);
    }
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    if (emitting_) {
        float span = dt;
        // The last step counts only the time left: with duration 1, 0.9 already spent and dt 0.25,
        // it emits for 0.1.
        if (duration > 0 && emitTime_ + dt >= duration) {
            span = std::max(0.0f, duration - emitTime_);
            emitting_ = false;
        }
        emitTime_ += span;
        // Never more owed than the emitter can hold (a huge rate stays a number).
        owed_ = std::min(owed_ + rate * span, static_cast<float>(kParticleLimit));
        // Whole particles are emitted and the fraction carried over, so the rate holds at any
        // frame length. A rate of 10 over 0.25 owes 2.5: two now, 0.5 kept.
        int n = static_cast<int>(owed_);
        owed_ -= static_cast<float>(n);
        Emit(n);
    }
    clock_ += dt;
    // Nothing moves a particle but its age: the list is combed only when a life ended.
    if (!particles_.empty() && clock_ >= nextEnd_) {
        std::erase_if(particles_, [&](const Particle& p) { return clock_ - p.born >= p.life; });
        // If no particle is left this stays infinite until Emit sets it again.
        nextEnd_ = std::numeric_limits<double>::infinity();
        for (const Particle& p : particles_) nextEnd_ = std::min(nextEnd_, p.born + p.life);
    }
    // `played_` spares a system that has not been started yet, and `destroying_` makes the request
    // go out once.
    if (destroyWhenDone && played_ && !isAlive() && !destroying_) {
        destroying_ = true;
        destroy(gameObject());
    }
}

Vec3 ParticleSystem::positionOf(const Particle& p) const {
    // Falling with gravity and slowed by drag (dv/dt = -g y - drag v) from its launch:
    // the speed tends to the terminal one, -g/drag down y, by the factor exp(-drag t).
    const double t = clock_ - p.born;
    const double g = gravity;
    Vec3 at = p.origin;
    // Without drag the formulas below would divide by zero, so plain free fall has its own branch.
    if (drag > 0) {
        const double k = drag;
        // `gone` is the time that launch speed still counts for: with drag 2 after 1 second it is
        // about 0.432. expm1 keeps its digits when k * t is tiny, where subtracting the
        // exponential from 1 would lose them.
        const double gone = -std::expm1(-k * t) / k;  // (1 - exp(-k t)) / k
        at += p.velocity * static_cast<float>(gone);
        // With gravity 10 in that example the fall is 10 / 2 * (1 - 0.432), about 2.84, against 5
        // without drag.
        at.y -= static_cast<float>(g / k * (t - gone));
    } else {
        at += p.velocity * static_cast<float>(t);
        at.y -= static_cast<float>(0.5 * g * t * t);
    }
    return at;
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return mathf::lerp(startSize, endSize, ageOf(p) / p.life) * p.size;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return Color::lerp(startColor, endColor, ageOf(p) / p.life);
}

const Image& ParticleSystem::picture() const { return texture ? *texture.get() : softDot(); }

bool ParticleSystem::worldBounds(Vec3& centre, float& radius) const {
    PointBox box;
    float big = 0;
    // The box holds only the centres, so the largest size is passed along with it for the extent
    // of the quads.
    for (const Particle& p : particles_) {
        box.add(positionOf(p));
        big = std::max(big, sizeOf(p));
    }
    return box.sphere(big, centre, radius);
}

void ParticleSystem::build(const EffectView& view, std::vector<EffectVertex>& out) const {
    out.reserve(out.size() + particles_.size() * 6);
    for (const Particle& p : particles_) {
        float s = sizeOf(p);
        Vec3 u = view.right * s, v = view.up * s;
        // `u` and `v` are full edges, so stepping back by half of both centres the quad on the
        // particle. They follow the view's right and up, which turns it to face the camera.
        quad(out, positionOf(p) - (u + v) * 0.5f, u, v, colorOf(p));
    }
}

}  // namespace eng
