#pragma once
// A hit receiver: sits on a collider that bullets can hit, spawns the hit
// effects (impact puff, decal, an effect that trails the bullet) and plays a
// random hit sound at the hit point. The body-zone subclasses also pass the
// hit on to the character's damage receiver.
//
// `HasAction` and `BaseActionDistance` tell the action camera whether and
// from how far it may follow hits on this receiver.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "game/combat/BulletStrike.hpp"

namespace eng {
class DecalPool;
struct RaycastHit;
}  // namespace eng

class AS_BulletHiter : public eng::Component {
    ENG_COMPONENT(AS_BulletHiter)

    bool ParticleSticky = true;  // the impact effect stays on the struck part
    eng::TemplateRef ParticleHit;
    eng::TemplateRef ParticleFlow;  // attached to the bullet after the hit
    float ParticleLifeTime = 5;
    float ParticleParticleFlowLifeTime = 5;
    eng::Ref<eng::GameObject> RootObject;  // the character; the hierarchy's root when not set
    // The kind of mark left at the hit point: a template holding a decal pool,
    // shared by every receiver that names it (the pool says how long marks last).
    eng::TemplateRef DecayFX;
    int Suffix = 0;  // hit-zone code handed to the damage receiver
    std::vector<eng::AssetRef<eng::AudioClip>> Sounds;
    bool HasAction = true;
    float BaseActionDistance = 0;

    void awake() override;

    // A hit where only the bullet's pose is known.
    virtual void OnHit(eng::Transform& hit, const BulletStrike& bullet);
    // A hit of a ray: point, surface normal, struck collider.
    virtual void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet);
    // Plays one of `Sounds` at the point, pitched down with slow motion.
    void AddAudio(eng::Vec3 point);

    // The scene's pool of marks made from `pool`, created on first use.
    static eng::DecalPool* PoolFor(const eng::TemplateRef& pool);

  protected:
    // The impact effect, stuck to this part as "FX" when sticky.
    void spawnImpact(eng::Vec3 point, eng::Quat rotation);
};
