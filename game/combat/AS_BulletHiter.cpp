#include "game/combat/AS_BulletHiter.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/AS_SoundOnHit.hpp"

ENG_REGISTER(AS_BulletHiter)

void AS_BulletHiter::describe(eng::TypeBuilder<AS_BulletHiter>& t) {
    t.field("ParticleSticky", &AS_BulletHiter::ParticleSticky)
        .field("ParticleHit", &AS_BulletHiter::ParticleHit)
        .field("ParticleFlow", &AS_BulletHiter::ParticleFlow)
        .field("ParticleLifeTime", &AS_BulletHiter::ParticleLifeTime)
        .field("ParticleParticleFlowLifeTime", &AS_BulletHiter::ParticleParticleFlowLifeTime)
        .field("RootObject", &AS_BulletHiter::RootObject)
        .field("DecayFX", &AS_BulletHiter::DecayFX)
        .field("DecayDuration", &AS_BulletHiter::DecayDuration)
        .field("Suffix", &AS_BulletHiter::Suffix)
        .field("Sounds", &AS_BulletHiter::Sounds)
        .field("HasAction", &AS_BulletHiter::HasAction)
        .field("BaseActionDistance", &AS_BulletHiter::BaseActionDistance);
}

void AS_BulletHiter::awake() {
    if (!RootObject) RootObject = &transform().root().gameObject();
}

void AS_BulletHiter::spawnImpact(eng::Vec3 point, eng::Quat rotation) {
    if (!ParticleHit) return;
    eng::GameObject* fx = eng::instantiate(*ParticleHit, point, rotation);
    if (ParticleSticky) {
        fx->transform().setParent(&transform());
        fx->name = "FX";
    }
    eng::destroy(*fx, ParticleLifeTime);
}

void AS_BulletHiter::OnHit(eng::Transform& hit, AS_Bullet&) {
    spawnImpact(hit.position(), hit.rotation());
}

void AS_BulletHiter::OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) {
    eng::Transform* struck = hit.transform();
    eng::Quat struckRotation = struck ? struck->rotation() : eng::Quat::identity();
    if (DecayFX) {
        eng::GameObject* d = eng::instantiate(*DecayFX, hit.point, eng::Quat::identity());
        // Laid flat on the surface, so it reads as a mark on walls and ground.
        d->transform().setRotation(eng::Quat::lookRotation(-hit.normal, bullet.transform().forward()));
        eng::destroy(*d, DecayDuration);
    }
    if (ParticleHit) {
        eng::Quat facing = hit.normal.sqrMagnitude() > 0 ? eng::Quat::lookRotation(hit.normal)
                                                         : struckRotation;
        spawnImpact(hit.point, facing);
    }
    if (ParticleFlow) {
        eng::GameObject* f =
            eng::instantiate(*ParticleFlow, transform().position(), struckRotation);
        f->transform().setParent(&bullet.transform());
        eng::destroy(*f, ParticleParticleFlowLifeTime);
    }
}

void AS_BulletHiter::AddAudio(eng::Vec3 point) {
    // One holder per hit, so two hits in a frame each play their own clip.
    eng::GameObject* holder = eng::Engine::get().createObject("SoundHit");
    holder->transform().setPosition(point);
    auto* src = holder->addComponent<eng::AudioSource>();
    src->playOnAwake = false;
    holder->addComponent<AS_SoundOnHit>()->Sounds = Sounds;
    eng::destroy(*holder, 3);
}
