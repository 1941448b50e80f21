#pragma once
// The health of every character that can be hurt: enemy soldiers and
// creatures ("Enemy"), civilians ("civilian") and the player ("Player").
//
// Bullets hurt through the four-argument ApplyDamage (refused once the
// character is dead), attacks through ApplyDamage(damage, attacker). When the
// hit points run out the character dies exactly once: the kill is reported to
// the level controller, a dead body takes over its pose and is thrown by the
// killing bullet, and the kill is scored by distance and hit zone.
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"

class DamageManager : public eng::Component {
    ENG_COMPONENT(DamageManager)

    // Indicator codes of ApplyHitDirection.
    static constexpr int kFront = 1, kBack = 2, kRight = 3, kLeft = 4;

    std::vector<eng::TemplateRef> deadbody;               // one is picked at random on death
    std::vector<eng::AssetRef<eng::AudioClip>> hitsound;  // the first is the hurt sound
    int hp = 100;
    int maxHp = 100;
    int GiveScore = 10;        // base score of the kill, raised by shot bonuses
    float distancedamage = 0;  // distance of the last bullet damage
    bool IsPlayer = false;     // no kill score for this character
    eng::Ref<eng::GameObject> healthBar;
    // The bar's filling: scaled on x for NPCs, an image fill for the player.
    eng::Ref<eng::GameObject> healthBarFiller;
    int deadsuffix = 0;                   // hit zone of the killing shot
    eng::Vec3 hitvelocity;                // force of the last bullet damage
    eng::Ref<eng::GameObject> hitobject;  // struck part of the last bullet damage
    // The push a struck limb of the dead body gets is capped here, so it falls
    // over instead of flying off.
    float maxDeathImpulse = 25;
    int hitDirection = 0;  // last indicator code of an attack, 0 none yet
    bool dead = false;     // Dead has run; nothing changes the character any more

    void start() override;
    void onEnable() override;
    void update() override;

    virtual void AfterDead(int suffix);
    // Bullet damage; true when the character is (or already was) dead.
    virtual bool ApplyDamage(int damage, eng::Vec3 velosity, eng::GameObject* hit, float distance);
    // The body-zone form: accepted and ignored (soldiers take bullet damage
    // from the bullet's own detection, which knows the zone).
    virtual bool ApplyDamage(int damage, eng::Vec3 velosity, eng::GameObject* hit, float distance,
                             int suffix);
    // Attack damage; the attacker may be missing.
    void ApplyDamage(int damage, eng::GameObject* attacker);
    void Shot(const std::string& shotType, int bonus);
    void ApplyHitDirection(const eng::Transform& hitTransform);
    void Dead(int suffix);
    // Gives the dead body the living pose, part by part by name.
    void CopyTransformsRecurse(eng::Transform& src, eng::GameObject& dst);

    // The indicator code for an attacker whose forward is `degrees` from the
    // player's forward about the player's up.
    static int HitDirectionCode(float degrees);

  private:
    void playHurt(float volume);
    // Attack damage without an attacker, for scene events and the driver.
    void hurt(int damage) { ApplyDamage(damage, nullptr); }
};
