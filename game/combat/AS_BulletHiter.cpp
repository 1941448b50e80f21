/*
 * Turns a hit into timed effects, each made only when its template is set. A ray hit can leave a
 * decal, an impact effect and a flow effect on the bullet, while a hit known only by pose gets the
 * impact effect alone. Neither path plays a sound: AddAudio is a separate call, which hands the
 * clips to an AS_SoundOnHit on a holder of its own.
 */
#include "game/combat/AS_BulletHiter.hpp"

#include <map>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/render/decal_pool.hpp"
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
        .field("Suffix", &AS_BulletHiter::Suffix)
        .field("Sounds", &AS_BulletHiter::Sounds)
        .field("HasAction", &AS_BulletHiter::HasAction)
        .field("BaseActionDistance", &AS_BulletHiter::BaseActionDistance);
}

void AS_BulletHiter::awake() {
    if (!RootObject) RootObject = &transform().root().gameObject();
}

eng::DecalPool* AS_BulletHiter::PoolFor(const eng::TemplateRef& pool) {
    // One pool per kind of mark and scene; a scene switch takes the pools with it.
    // (Held by its object: the pool's own `lifetime` field hides the one a Ref needs.)
    static std::map<const eng::GameObject*, eng::Ref<eng::GameObject>> pools;
    const eng::GameObject* key = pool.get();
    if (!key) return nullptr;
    // A new key gets an empty Ref here, and one whose pool went with its scene tests false as
    // well, so the next line serves both first use and a scene switch.
    eng::Ref<eng::GameObject>& p = pools[key];
    if (!p) p = eng::instantiate(*key);
    // Null when the template holds no DecalPool, in which case OnHit places no mark.
    return p->getComponentInChildren<eng::DecalPool>();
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

void AS_BulletHiter::OnHit(eng::Transform& hit, const BulletStrike&) {
    spawnImpact(hit.position(), hit.rotation());
}

void AS_BulletHiter::OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) {
    eng::Transform* struck = hit.transform();
    eng::Quat struckRotation = struck ? struck->rotation() : eng::Quat::identity();
    if (DecayFX)
        if (eng::DecalPool* marks = PoolFor(DecayFX))
            marks->place(hit.point, hit.normal, struck, eng::Random::range(0.0f, 360.0f));
    if (ParticleHit) {
        // A zero normal gives no direction to look along, so the struck object's rotation stands
        // in, or identity when the hit has no transform.
        eng::Quat facing =
            hit.normal.sqrMagnitude() > 0 ? eng::Quat::lookRotation(hit.normal) : struckRotation;
        spawnImpact(hit.point, facing);
    }
    if (ParticleFlow) {
        // Starts at this receiver's own position rather than at the hit point, then becomes the
        // bullet's child.
        eng::GameObject* f =
            eng::instantiate(*ParticleFlow, transform().position(), struckRotation);
        f->transform().setParent(&bullet.bullet);
        eng::destroy(*f, ParticleParticleFlowLifeTime);
    }
}

void AS_BulletHiter::AddAudio(eng::Vec3 point) {
    // One holder per hit, so two hits in a frame each play their own clip.
    eng::GameObject* holder = eng::Engine::get().createObject("SoundHit");
    holder->transform().setPosition(point);
    auto* src = holder->addComponent<eng::AudioSource>();
    src->playOnAwake = false;
    // Has to be filled before AS_SoundOnHit::start runs, since that picks the clip from it.
    holder->addComponent<AS_SoundOnHit>()->Sounds = Sounds;
    // Comes before the 4 seconds AS_SoundOnHit sets for itself, so this limit ends the holder.
    eng::destroy(*holder, 3);
}
