#include "game/combat/DamageManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/combat/DamageIndicator.hpp"
#include "game/combat/EnemyDeath.hpp"
#include "game/combat/FPSController.hpp"
#include "game/combat/FPSInputController.hpp"
#include "game/combat/PainFade.hpp"
#include "game/combat/ScoreManager.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/npc/NPCRegistry.hpp"

ENG_REGISTER(DamageManager)

void DamageManager::describe(eng::TypeBuilder<DamageManager>& t) {
    t.field("deadbody", &DamageManager::deadbody)
        .field("hitsound", &DamageManager::hitsound)
        .field("hp", &DamageManager::hp)
        .field("maxHp", &DamageManager::maxHp)
        .field("GiveScore", &DamageManager::GiveScore)
        .field("distancedamage", &DamageManager::distancedamage)
        .field("IsPlayer", &DamageManager::IsPlayer)
        .field("healthBar", &DamageManager::healthBar)
        .field("healthBarFiller", &DamageManager::healthBarFiller)
        .field("deadsuffix", &DamageManager::deadsuffix)
        .field("hitvelocity", &DamageManager::hitvelocity)
        .field("hitobject", &DamageManager::hitobject)
        .field("maxDeathImpulse", &DamageManager::maxDeathImpulse)
        .field("hitDirection", &DamageManager::hitDirection)
        .field("dead", &DamageManager::dead)
        .op("Dead", &DamageManager::Dead)
        .op("Hurt", &DamageManager::hurt);
}

void DamageManager::start() {
    hp = maxHp;
    NPCRegistry* pool = NPCRegistry::current();
    if (!pool) return;
    if (gameObject().compareTag("Enemy")) pool->RegisterEnemyNPC(gameObject());
    if (gameObject().compareTag("civilian")) pool->RegisterCivilianNPC(gameObject());
}

// The player's body comes back with a revive, which gives it hit points first.
void DamageManager::onEnable() {
    if (hp >= 1) dead = false;
}

void DamageManager::update() {
    if (hp <= 0) Dead(deadsuffix);
}

void DamageManager::playHurt(float volume) {
    if (hitsound.empty() || !hitsound[0]) return;
    if (auto* src = getComponent<eng::AudioSource>()) src->playOneShot(hitsound[0], volume);
}

bool DamageManager::ApplyDamage(int damage, eng::Vec3 velosity, eng::GameObject* hit,
                                float distance) {
    if (hp < 1 || dead) return true;
    hitvelocity = velosity;
    hitobject = hit;
    distancedamage = distance;
    hp -= damage;
    if (gameObject().compareTag("Enemy")) {
        playHurt(1);
        // A wounded soldier flinches and, if unaware, finds the shooter.
        if (hp >= 1)
            if (NPCRegistry* pool = NPCRegistry::current()) pool->Flinch(gameObject(), velosity, hit);
        if (healthBar) {
            healthBar->setActive(true);
            float f = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0;
            if (f > 0 && healthBarFiller) {
                eng::Transform& bar = healthBarFiller->transform();
                eng::Vec3 s = bar.localScale();
                bar.setLocalScale({f, s.y, s.z});
            }
        }
    }
    return hp < 1;
}

bool DamageManager::ApplyDamage(int, eng::Vec3, eng::GameObject*, float, int) { return true; }

void DamageManager::ApplyDamage(int damage, eng::GameObject* attacker) {
    // The dead (also the player's inactive body waiting for a revive) take no more hurt.
    if (hp < 1 || dead || !gameObject().activeInHierarchy()) return;
    hp -= damage;
    if (gameObject().compareTag("Player")) {
        FPSInputController* input = FPSInputController::instance.get();
        eng::GameObject* overlay = input ? input->painImage.get() : nullptr;
        PainFade* fade = overlay ? overlay->getComponent<PainFade>() : nullptr;
        if (!fade || !fade->IsFading) playHurt(1);
        if (fade && overlay->activeInHierarchy()) fade->StartFader();
        if (healthBarFiller)
            level::setFill(healthBarFiller.get(),
                           maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0);
        if (attacker) {
            ApplyHitDirection(attacker->transform());
            if (DamageIndicator* marks = DamageIndicator::instance.get())
                marks->ShowDamageDirection(hitDirection);
        }
    }
    if (gameObject().compareTag("civilian")) {
        playHurt(1);
        if (LevelCalls* calls = LevelCalls::current())
            calls->SetEnemyAlarm("Civilian in Danger. Help !!!");
    }
}

int DamageManager::HitDirectionCode(float a) {
    if (a > 40 && a < 120) return kLeft;
    if (a > -120 && a < -60) return kRight;
    if (a > -140 && a < 140) return kBack;
    return kFront;
}

void DamageManager::ApplyHitDirection(const eng::Transform& hitTransform) {
    const eng::Transform* body = &transform();
    if (auto* look = getComponentInChildren<FPSController>(true); look && look->FPSmain)
        body = &look->FPSmain->transform();
    eng::Vec3 up = body->up();
    auto flat = [&](eng::Vec3 v) { return (v - up * eng::Vec3::dot(v, up)).normalized(); };
    // Which way the shot came: from the attacker to the player, so that the
    // marker points at the attacker whichever way he turns.
    eng::Vec3 from = transform().position() - hitTransform.position();
    eng::Vec3 a = flat(body->forward()), b = flat(from.magnitude() > 0.01f ? from : hitTransform.forward());
    float deg =
        std::atan2(eng::Vec3::dot(eng::Vec3::cross(a, b), up), eng::Vec3::dot(a, b)) * 57.29578f;
    hitDirection = HitDirectionCode(deg);
}

void DamageManager::Shot(const std::string& shotType, int bonus) {
    if (dead) return;
    GiveScore += bonus;
    if (LevelCalls* calls = LevelCalls::current()) calls->GiveScorePopUp(GiveScore, shotType);
}

void DamageManager::Dead(int suffix) {
    if (dead) return;
    // Latched before anything that could fail, so a kill is reported once.
    dead = true;
    eng::GameObject& self = gameObject();
    bool player = self.compareTag("Player");
    if (player)
        self.setActive(false);
    else
        eng::destroy(self);

    // The kill's score counts before the level controller sees the kill, so
    // the last target's own score is part of the level's reward.
    if (!IsPlayer) AfterDead(suffix);

    LevelCalls* calls = LevelCalls::current();
    if (calls) {
        if (self.compareTag("Enemy")) calls->EnemyKilled(self);
        if (self.compareTag("civilian")) calls->CivilianKilled();
        if (player) calls->PlayerDied();
    }

    if (deadbody.empty()) return;
    const eng::TemplateRef& pick =
        deadbody[static_cast<size_t>(eng::Random::range(0, static_cast<int>(deadbody.size())))];
    if (!pick) return;
    eng::Transform& tr = transform();
    eng::GameObject* body = eng::instantiate(*pick, tr.position(), tr.rotation());
    // Only the player's own body is the one a revive clears away.
    if (calls && player) calls->PlayerBodyPlaced(*body);
    CopyTransformsRecurse(tr, *body);
}

namespace {
// The dead body's part of this name: a direct child, else one nested under
// parts the living model does not have (the body's own pivot).
eng::Transform* partNamed(eng::Transform& root, const std::string& name) {
    std::vector<eng::Transform*> open(root.children());
    for (size_t i = 0; i < open.size(); ++i) {
        if (open[i]->gameObject().name == name) return open[i];
        for (eng::Transform* c : open[i]->children()) open.push_back(c);
    }
    return nullptr;
}
}  // namespace

void DamageManager::CopyTransformsRecurse(eng::Transform& src, eng::GameObject& dst) {
    eng::Transform& d = dst.transform();
    d.setPositionAndRotation(src.position(), src.rotation());
    std::vector<eng::Transform*> fx;
    for (eng::Transform* s : src.children()) {
        if (s->gameObject().name == "FX") {
            fx.push_back(s);
            continue;
        }
        if (eng::Transform* c = partNamed(d, s->gameObject().name))
            CopyTransformsRecurse(*s, c->gameObject());
    }
    // Effects stuck in this part go over to the dead body's part, after the
    // walk over the children so that it does not change them under it.
    for (eng::Transform* f : fx) f->setParent(&d);
    if (hitobject && dst.name == hitobject->name) {
        eng::Vec3 push = hitvelocity;
        float m = push.magnitude();
        if (m > maxDeathImpulse) push = push * (maxDeathImpulse / m);
        // A body just made joins the physics world at the next step.
        if (auto* fall = d.root().gameObject().getComponent<EnemyDeath>())
            fall->Push(push, d.position());
        else if (eng::Rigidbody* rb = dst.getComponentInParent<eng::Rigidbody>())
            rb->addForceAtPosition(push, d.position(), eng::ForceMode::Impulse);
    }
}

void DamageManager::AfterDead(int suffix) {
    if (gameObject().compareTag("civilian")) return;
    if (ScoreManager* s = ScoreManager::instance.get())
        s->AddScore(GiveScore, distancedamage, suffix);
}
