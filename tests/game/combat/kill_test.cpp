// The kill loop on small scenes: the bullet's fire-time detection and zone
// damage, the bullet-camera shot and every way it can end, hits along the
// path, death and dead bodies, shot scoring and the hit receivers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/platform/paths.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/AS_SoundOnHit.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/combat/Hit_Body.hpp"
#include "game/combat/ScoreManager.hpp"
#include "game/combat/SharkHitBody.hpp"
#include "game/data/RunValues.hpp"
#include "game/level/GamePlay.hpp"
#include "game/npc/CivilianAI.hpp"
#include "game/npc/CivilianController.hpp"
#include "game/npc/EnemyAI.hpp"
#include "game/npc/PatrolBehavior.hpp"
#include "tests/support/scene_test.hpp"

// Notes the order in which a bullet reports hits to receivers.
class RecordingHiter : public AS_BulletHiter {
    ENG_COMPONENT(RecordingHiter)
    static std::vector<std::string> hits;
    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override {
        hits.push_back(gameObject().name);
        AS_BulletHiter::OnHit(hit, bullet);
    }
};
std::vector<std::string> RecordingHiter::hits;
void RecordingHiter::describe(eng::TypeBuilder<RecordingHiter>& t) { t.base<AS_BulletHiter>(); }
ENG_REGISTER(RecordingHiter)

namespace {

constexpr float kDt = 1.0f / 60;

// A soldier (or civilian) standing at x, z: a torso and a head zone.
std::string character(const std::string& name, float x, float z, const std::string& tag = "Enemy",
                      int hp = 100, const std::string& torso = "") {
    std::string t = "\"" + tag + "\"";
    return R"({"name": ")" + name + R"(", "tag": )" + t + R"(, "position": [)" + std::to_string(x) +
           ", 0, " + std::to_string(z) + R"(],
       "components": [{"type": "EnemyAI"}, {"type": "DamageManager", "maxHp": )" +
           std::to_string(hp) + R"(, "deadbody": ["templates/dead/GuardDead"]}],
       "children": [
         {"name": "Torso", "tag": )" +
           t + R"(, "position": [0, 1.3, 0], "scale": [0.5, 0.6, 0.3],
          "components": [{"type": "BoxCollider"}, {"type": "Hit_Body")" +
           torso + R"(}]},
         {"name": "Head", "tag": )" +
           t + R"(, "position": [0, 1.75, 0], "scale": [0.3, 0.3, 0.3],
          "components": [{"type": "SphereCollider"}, {"type": "Hit_Body", "hitPoint": "Head", "Suffix": 1, "DamageMult": 1}]}]})";
}

class Kill : public SceneTest {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Hunter;  // every kill counts one up, nothing else
        RecordingHiter::hits.clear();
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        eng::Time::setTimeScale(1);
        RunValues::modeType = ModeType::Campaign;
    }
    void world(const std::string& objects) {
        load(R"({"objects": [
          {"name": "LevelController", "components": [{"type": "GamePlay", "fpsCamera": "View", "player": "Player", "mainCanvas": "HUD"}]},
          {"name": "ScoreManager", "components": [{"type": "ScoreManager"}]},
          {"name": "NPCPoolManager", "components": [{"type": "NPCPoolManager"}]},
          {"name": "HUD"},
          {"name": "View", "tag": "MainCamera", "position": [0, 1.75, 0], "components": [{"type": "Camera"}]},
          {"name": "Player", "tag": "Player", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4}]},
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]})" +
             objects + "]}");
        frames(1);
        eng::Time::setTimeScale(1);  // past the level's briefing pause
        gp()->IsPause = false;
    }
    static void frames(int n, float dt = kDt) { runFrames(n, dt); }
    static GamePlay* gp() { return GamePlay::instance.get(); }
    DamageManager* dm(const std::string& path) { return comp<DamageManager>(path); }

    // A bullet of the first rifle fired from the view's height at `at`.
    AS_Bullet* fire(eng::Vec3 at, int damage, eng::Vec3 from = {0, 1.75f, 0}) {
        eng::GameObject& t = eng::TemplateCache::load("templates/Bullet0");
        eng::GameObject* b = eng::instantiate(t, from, eng::Quat::lookRotation(at - from));
        auto* bullet = b->getComponent<AS_Bullet>();
        bullet->Damage = damage;
        return bullet;
    }
    // Runs frames until `done` or `seconds` of real time passed; the frames run.
    template <class F>
    int until(F done, float seconds, float dt = kDt) {
        int n = 0;
        while (!done() && n < static_cast<int>(seconds / dt)) {
            frames(1, dt);
            ++n;
        }
        return n;
    }
};

// ---------------------------------------------------------------- fire-time detection

constexpr int kKilled = -1;

struct Detection {
    const char* what;
    float z;          // the target's distance
    const char* aim;  // "Torso" or "Head"
    int damage;
    std::string tag;
    int hpAfter;  // right after the shot; kKilled: dead and gone
    bool bulletCam;
    int giveScore;  // the kill score's base after the shot
};

class FireTime : public Kill, public ::testing::WithParamInterface<Detection> {};

TEST_P(FireTime, HurtsByZoneAtOnceOrFliesTheBulletCamera) {
    const Detection& c = GetParam();
    world("," + character("T", 0, c.z, c.tag, 100, R"(, "DamageMult": 10)"));
    float y = std::string(c.aim) == "Head" ? 1.75f : 1.3f;
    eng::Ref<DamageManager> t = dm("T");
    eng::Ref<AS_Bullet> b = fire({0, y, c.z}, c.damage);
    frames(1);
    // A bullet spent on its target is gone after the frame; only a bullet-camera
    // shot flies on.
    EXPECT_EQ(b && b->bulletCam, c.bulletCam) << c.what;
    if (c.hpAfter == kKilled) {
        EXPECT_EQ(at("T"), nullptr) << c.what;
        if (c.tag == "civilian") {
            EXPECT_EQ(gp()->failMessage, "Civilian has been killed");
            EXPECT_EQ(ScoreManager::instance->Score, 0);  // civilians score nothing
            return;
        }
        EXPECT_EQ(gp()->EnemyCount, 1) << c.what;
        // Scored from the measured distance with the untouched base score.
        int zone = std::string(c.aim) == "Head" ? ScoreManager::kHead : ScoreManager::kBody;
        EXPECT_EQ(ScoreManager::instance->Score,
                  ScoreManager::KillScore(c.giveScore, c.z - 0.15f, zone, 10))
            << c.what;
        return;
    }
    EXPECT_EQ(t->hp, c.hpAfter) << c.what;
    EXPECT_EQ(t->GiveScore, c.giveScore) << c.what;
    if (c.bulletCam) {
        EXPECT_NEAR(b->bulletSpeed, c.z / 6000 + 0.022f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shots, FireTime,
    ::testing::Values(
        // Lethal (10 x 10 on 100) and close: at once, no shot bonus.
        Detection{"lethal at 20", 20, "Torso", 10, "Enemy", kKilled, false, 10},
        // The same 50 units away: the bullet camera flies it, the target is unhurt until then.
        Detection{"lethal at 50", 50, "Torso", 10, "Enemy", 100, true, 10},
        // Not lethal: the bonus first, then the damage.
        Detection{"not lethal", 50, "Torso", 3, "Enemy", 70, false, 11},
        // A head zone takes ten times the bullet's damage whatever it was given.
        Detection{"head", 20, "Head", 10, "Enemy", kKilled, false, 10},
        Detection{"head far", 50, "Head", 9, "Enemy", 10, false, 11},
        // A civilian is hurt at once, never flown to.
        Detection{"civilian far", 50, "Torso", 10, "civilian", kKilled, false, 10}));

TEST_F(Kill, AnEnemysHealthBarShowsOnTheFirstHitAndFollowsItsHitPoints) {
    world(
        R"(, {"name": "T", "tag": "Enemy", "components": [{"type": "DamageManager", "healthBar": "T/Bar", "healthBarFiller": "T/Bar/Fill"}],
       "children": [{"name": "Bar", "active": false, "children": [{"name": "Fill", "scale": [1, 2, 3]}]}]})");
    eng::Ref<DamageManager> t = dm("T");
    t->ApplyDamage(30, {}, nullptr, 10);
    EXPECT_TRUE(at("T/Bar")->activeSelf());
    eng::Vec3 s = at("T/Bar/Fill")->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, 0.7f);
    EXPECT_FLOAT_EQ(s.y, 2);
    EXPECT_FLOAT_EQ(s.z, 3);
    t->ApplyDamage(70, {}, nullptr, 10);  // none left: the bar keeps its last filling
    EXPECT_FLOAT_EQ(at("T/Bar/Fill")->transform().localScale().x, 0.7f);
}

TEST_F(Kill, AHitGoesToTheCharacterItStruckNotTheFirstOfTheGroup) {
    world(R"(, {"name": "Squad", "children": [)" + character("A", -3, 20) + "," +
          character("B", 3, 20) + "]}");
    fire({3, 1.3f, 20}, 100);
    frames(2);
    EXPECT_EQ(dm("Squad/A")->hp, 100);
    EXPECT_TRUE(at("Squad/B") == nullptr || dm("Squad/B")->dead);
}

// ---------------------------------------------------------------- death

TEST_F(Kill, AKillIsReportedOnceAndTheDeadTakeNothingMore) {
    world("," + character("T", 0, 10));
    // Two pellets in one frame, both lethal.
    fire({0, 1.3f, 10}, 150);
    fire({0, 1.3f, 10}, 150);
    eng::Ref<DamageManager> t = dm("T");
    frames(1);
    EXPECT_EQ(gp()->EnemyCount, 1);
    EXPECT_TRUE(t == nullptr || t->dead);
    frames(3);
    EXPECT_EQ(gp()->EnemyCount, 1);
    EXPECT_EQ(at("T"), nullptr);
    ASSERT_NE(at("GuardDead(Clone)"), nullptr);
}

TEST_F(Kill, ASecondBulletBeforeTheDeathIsRefused) {
    world("," + character("T", 0, 10));
    eng::Ref<DamageManager> t = dm("T");
    EXPECT_TRUE(t->ApplyDamage(150, {}, nullptr, 10));
    EXPECT_EQ(t->hp, -50);
    EXPECT_TRUE(t->ApplyDamage(150, {}, nullptr, 10));
    EXPECT_EQ(t->hp, -50);
    t->ApplyDamage(10, static_cast<eng::GameObject*>(nullptr));  // an attack
    EXPECT_EQ(t->hp, -50);
    frames(1);
    EXPECT_EQ(gp()->EnemyCount, 1);
}

TEST_F(Kill, ThePlayerDiesOnceAndARevivedPlayerCanBeHurtAgain) {
    world("");
    eng::GameObject* player = at("Player");
    auto* me = player->addComponent<DamageManager>();
    me->IsPlayer = true;
    me->deadbody.emplace_back("templates/dead/PlayerDead");
    frames(1);
    me->ApplyDamage(150, static_cast<eng::GameObject*>(nullptr));
    frames(1);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(gp()->failMessage, "You are dead ! Try again ?");
    ASSERT_TRUE(gp()->playerDeadBody);
    EXPECT_EQ(ScoreManager::instance->Score, 0);  // the player's death scores nothing
    me->ApplyDamage(10, static_cast<eng::GameObject*>(nullptr));  // the dead are left alone
    EXPECT_EQ(me->hp, -50);
    // A revive: hit points first, then the body back.
    me->hp = 200;
    player->setActive(true);
    me->ApplyDamage(250, static_cast<eng::GameObject*>(nullptr));
    frames(1);
    EXPECT_FALSE(player->activeSelf());
}

TEST_F(Kill, ACivilianUnderAttackRaisesTheAlarmAndItsDeathFailsTheLevel) {
    world("," + character("V", 0, 10, "civilian"));
    dm("V")->ApplyDamage(40, at("Player"));
    EXPECT_FALSE(gp()->alarm);  // the alarm banner is up
    dm("V")->ApplyDamage(70, at("Player"));
    frames(1);
    EXPECT_EQ(at("V"), nullptr);
    EXPECT_EQ(gp()->failMessage, "Civilian has been killed");
}

TEST_F(Kill, AnEnemysBodyIsNotTheOneARevivesClearsAway) {
    world("," + character("T", 0, 10));
    dm("T")->ApplyDamage(500, {}, nullptr, 10);
    frames(1);
    EXPECT_FALSE(gp()->playerDeadBody);
}

TEST_F(Kill, TheDeadBodyTakesOverThePoseAndTheStuckEffects) {
    world("," + character("T", 4, 12));
    eng::GameObject* t = at("T");
    t->transform().setRotation(eng::Quat::euler(0, 30, 0));
    eng::GameObject* fx =
        eng::Engine::get().createObject("FX", at("T/Head") ? &at("T/Head")->transform() : nullptr);
    eng::Vec3 head = at("T/Head")->transform().position();
    dm("T")->ApplyDamage(500, {0, 0, 5}, at("T/Head"), 12);
    dm("T")->Dead(1);
    eng::GameObject* body = at("GuardDead(Clone)");
    ASSERT_NE(body, nullptr);
    eng::Transform* deadHead = body->transform().find("Corpse/Head");
    ASSERT_NE(deadHead, nullptr);
    EXPECT_LT((deadHead->position() - head).magnitude(), 0.05f);
    EXPECT_TRUE(fx->transform().isChildOf(*deadHead));
    // A part the living model does not have keeps the template's pose.
    EXPECT_NE(body->transform().find("Corpse/LegLeft"), nullptr);
}

class Templates : public Kill, public ::testing::WithParamInterface<const char*> {};

// Each character of the game, shot through its middle from 15 units: the hit
// reaches its own damage receiver, and its dead body has its parts.
TEST_P(Templates, CanBeShotDeadAndLeaveABodyWithTheirParts) {
    world("");
    std::string path = GetParam();
    eng::GameObject& t = eng::TemplateCache::load(path);
    eng::GameObject* c = eng::instantiate(t, {0, 0, 15}, eng::Quat::euler(0, 180, 0));
    std::vector<std::string> parts;
    for (eng::Transform* p : c->transform().children())
        if (p->gameObject().name != "HealthBar") parts.push_back(p->gameObject().name);
    // Whatever a soldier or a villager wears on his head is his head too.
    if (eng::Transform* head = c->transform().find("Head")) {
        for (Hit_Body* zone : c->getComponentsInChildren<Hit_Body>()) {
            if (zone->transform().localPosition().y >= head->localPosition().y) {
                EXPECT_EQ(zone->hitPoint, "Head") << zone->gameObject().name;
            }
        }
    }
    frames(1);
    eng::Transform* middle = c->transform().find("Torso");
    if (!middle) middle = c->transform().find("Body");
    ASSERT_TRUE(middle);
    fire(middle->position(), 5000, {0, middle->position().y, 0});
    frames(3);
    EXPECT_FALSE(comp<DamageManager>(t.name + "(Clone)"));
    eng::GameObject* body = at(t.name + "Dead(Clone)");
    ASSERT_TRUE(body);
    for (const std::string& part : parts)
        EXPECT_TRUE(body->transform().find("Corpse/" + part)) << part;
    if (t.compareTag("civilian")) {
        EXPECT_EQ(gp()->failMessage, "Civilian has been killed");
    } else {
        EXPECT_EQ(gp()->EnemyCount, 1);
    }
}

// A character that walked and turned on its way (as its agent moves it) takes a
// shot at its head where the head is now: a head shot, not a miss or a body hit
// where it stood.
TEST_P(Templates, AWalkingCharacterIsShotInTheHeadWhereItIsNow) {
    world("");
    eng::GameObject& t = eng::TemplateCache::load(GetParam());
    eng::GameObject* c = eng::instantiate(t, {0, 0, 15}, eng::Quat::euler(0, 180, 0));
    // The test walks it by hand: its own legs stay still.
    if (auto* ai = c->getComponent<EnemyAI>()) ai->setEnabled(false);
    if (auto* ai = c->getComponent<CivilianAI>()) ai->setEnabled(false);
    if (auto* walker = c->getComponent<CivilianController>()) walker->setEnabled(false);
    if (auto* patrol = c->getComponent<PatrolBehavior>()) patrol->setEnabled(false);
    frames(1);
    eng::Transform* head = c->transform().find("Head");
    ASSERT_TRUE(head);
    eng::Vec3 stood = head->position();
    for (int i = 1; i <= 30; ++i) {
        c->transform().setPosition({0.1f * i, 0, 15 + 0.05f * i});
        c->transform().setRotation(eng::Quat::euler(0, 180 - 3.0f * i, 0));
        frames(1);
    }
    eng::Vec3 now = head->position();
    ASSERT_GT((now - stood).magnitude(), 2.5f);
    // From its side, where no horn or hat stands before the head.
    fire(now, 5000, now + c->transform().right() * 12);
    frames(3);
    EXPECT_TRUE(at(t.name + "Dead(Clone)"));
    if (t.compareTag("civilian")) {
        // A civilian's death scores nothing: it fails the level.
        EXPECT_EQ(gp()->failMessage, "Civilian has been killed");
    } else {
        EXPECT_EQ(ScoreManager::instance->hitType, "Head shot");
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, Templates,
                         ::testing::Values("templates/soldiers/Guard", "templates/soldiers/Officer",
                                           "templates/soldiers/Sniper",
                                           "templates/soldiers/SoldierA",
                                           "templates/soldiers/SoldierB",
                                           "templates/civilians/Villager", "templates/dinos/Raptor",
                                           "templates/dinos/TRex", "templates/dinos/Triceratops"));

// ---------------------------------------------------------------- scoring

TEST(KillScore, ByDistanceAndZone) {
    struct Case {
        int score;
        float distance;
        int suffix;
        int expected;
    } cases[] = {
        {10, 120, ScoreManager::kBody, 650},  // 10 x 5 x 13
        {10, 50, ScoreManager::kBody, 60},    // 50 is not beyond 50
        {10, 0, ScoreManager::kBody, 10},
        {10, 151, ScoreManager::kBody, 1600},  // 10 x 10 x 16
        {11, 74, ScoreManager::kBody, 176},
        {11, 74, ScoreManager::kHead, 1760},  // a head shot: ten times
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScoreManager::KillScore(c.score, c.distance, c.suffix, 10), c.expected)
            << c.distance << " " << c.suffix;
}

TEST_F(Kill, AKillScoresAndRecordsItsDistanceAndHitType) {
    world("");
    ScoreManager* s = ScoreManager::instance.get();
    s->AddScore(10, 120, ScoreManager::kHead);
    EXPECT_EQ(s->Score, 6500);
    EXPECT_EQ(s->hitType, "Head shot");
    EXPECT_FLOAT_EQ(s->BestDistance, 120);
    s->AddScore(10, 30, 7);  // an unknown zone keeps the last hit type
    EXPECT_EQ(s->hitType, "Head shot");
    EXPECT_FLOAT_EQ(s->BestDistance, 120);
    EXPECT_TRUE(s->showdistance);
    frames(static_cast<int>(3.1f / kDt));
    EXPECT_FALSE(s->showdistance);
}

// ---------------------------------------------------------------- bullet-camera shot

class BulletCamRate : public Kill, public ::testing::WithParamInterface<float> {};

TEST_P(BulletCamRate, TakesTheSameRealTimeFreezesEveryoneAndReleasesThem) {
    float dt = GetParam();
    world("," + character("T", 0, 80) + "," + character("Bystander", 20, 40));
    eng::Ref<AS_Bullet> b = fire({0, 1.3f, 80}, 100);
    frames(1, dt);
    ASSERT_TRUE(b->bulletCam);
    float expected = b->flightDuration;
    EXPECT_NEAR(expected, 80 / (790 / 60.0f * 62 * (80 / 6000.0f + 0.022f)), 0.01f);
    EXPECT_FALSE(at("View")->activeSelf());
    EXPECT_FALSE(at("HUD")->activeSelf());
    EXPECT_FALSE(comp<EnemyAI>("Bystander")->enabled());
    eng::Ref<DamageManager> t = dm("T");
    int n = until([&] { return !t || t->hp < 1; }, 10, dt);
    EXPECT_NEAR(static_cast<float>(n + 1) * dt, expected, 2 * dt);
    EXPECT_TRUE(comp<EnemyAI>("Bystander")->enabled());
    frames(2, dt);
    EXPECT_EQ(gp()->EnemyCount, 1);
    // The camera shows the kill a moment longer, then the view comes back.
    until([&] { return at("View")->activeSelf(); }, 3, dt);
    EXPECT_TRUE(at("View")->activeSelf());
    EXPECT_TRUE(at("HUD")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BulletCamRate,
                         ::testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 120));

TEST_F(Kill, ABulletCamShotEndsHoweverItsBulletOrTargetGoes) {
    enum End { BulletDestroyed, TargetDestroyed, Paused, SceneLeft };
    for (End end : {BulletDestroyed, TargetDestroyed, Paused, SceneLeft}) {
        SCOPED_TRACE(end);
        world("," + character("T", 0, 80) + "," + character("Bystander", 20, 40));
        gp()->EnemyCount = 0;
        eng::Ref<AS_Bullet> b = fire({0, 1.3f, 80}, 100);
        frames(1);
        ASSERT_TRUE(b->bulletCam);
        frames(60);  // half-way
        ASSERT_TRUE(comp<AS_Bullet>("Bullet0(Clone)"));
        if (end == BulletDestroyed) eng::destroy(b->gameObject());
        if (end == TargetDestroyed) eng::destroy(*at("T"));
        if (end == Paused) eng::Time::setTimeScale(0);
        if (end == SceneLeft) {
            eng::Engine::get().clearScene(true);
            EXPECT_EQ(AS_Bullet::activeShot.get(), nullptr);
            continue;
        }
        frames(static_cast<int>(3.0f / kDt));
        eng::Time::setTimeScale(1);
        frames(static_cast<int>(2.5f / kDt));
        EXPECT_EQ(comp<AS_Bullet>("Bullet0(Clone)"), nullptr);
        EXPECT_EQ(AS_Bullet::activeShot.get(), nullptr);
        EXPECT_TRUE(comp<EnemyAI>("Bystander")->enabled());
        EXPECT_TRUE(at("View")->activeSelf());
        EXPECT_TRUE(at("HUD")->activeSelf());
        // The pending kill lands unless its target went first.
        EXPECT_EQ(gp()->EnemyCount, end == TargetDestroyed ? 0 : 1);
        eng::Engine::get().clearScene(true);
    }
}

TEST_F(Kill, TheGunsTimedEndOfItsBulletDoesNotCutALongShotShort) {
    world("," + character("T", 0, 200));
    eng::Ref<AS_Bullet> b = fire({0, 1.3f, 200}, 100);
    eng::destroy(b->gameObject(), 2);  // the gun's bullet lifetime, shorter than this flight
    frames(1);
    ASSERT_TRUE(b->bulletCam);
    EXPECT_LE(b->flightDuration, AS_Bullet::kMaxFlightSeconds);
    frames(static_cast<int>(2.5f / kDt));
    EXPECT_TRUE(comp<AS_Bullet>("Bullet0(Clone)"));
    frames(static_cast<int>(2.0f / kDt));
    EXPECT_EQ(gp()->EnemyCount, 1);
}

// ---------------------------------------------------------------- hits along the path

TEST_F(Kill, HitsRegisterNearestFirstAndTheSpendingHitStopsTheBullet) {
    auto box = [](const char* name, float z, const char* extra = "") {
        return std::string(R"(, {"name": ")") + name + R"(", "position": [0, 1.75, )" +
               std::to_string(z) +
               R"(], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2])" + extra +
               R"(}, {"type": "RecordingHiter"}]})";
    };
    // Out of order in the file; a trigger zone, another bullet and the player's
    // own capsule in the way count for nothing.
    world(box("Far", 30) + box("Near", 5) + box("Mid", 12) +
          box("Zone", 3, R"(, "isTrigger": true)"));
    eng::Ref<AS_Bullet> other = fire({0, 1.75f, 40}, 1, {0, 1.75f, 2});
    other->DestroyWhenHit = false;
    eng::Ref<AS_Bullet> b = fire({0, 1.75f, 40}, 1);
    b->DestroyWhenHit = false;
    frames(1);
    ASSERT_GE(RecordingHiter::hits.size(), 3u);
    EXPECT_EQ(
        (std::vector<std::string>(RecordingHiter::hits.begin(), RecordingHiter::hits.begin() + 3)),
        (std::vector<std::string>{"Near", "Mid", "Far"}));
    EXPECT_EQ(b->hitcount, 3);
    frames(20);  // later rays cross them again: each once per bullet
    EXPECT_EQ(b->hitcount, 3);

    // A bullet spent by its first hit goes no further: the wall stops it.
    eng::Engine::get().clearScene(true);
    RecordingHiter::hits.clear();
    world(box("Wall", 8) + box("Behind", 16));
    eng::Ref<AS_Bullet> s = fire({0, 1.75f, 40}, 1);
    frames(1);
    EXPECT_EQ(RecordingHiter::hits, std::vector<std::string>{"Wall"});
    EXPECT_TRUE(!s || s->destroyed);
    frames(30);
    EXPECT_EQ(RecordingHiter::hits, std::vector<std::string>{"Wall"});
    if (s) {
        EXPECT_LT(s->transform().position().z, 8.5f);
    }
}

TEST_F(Kill, OnlyPointsWithinSixtyDegreesOfTheFiringLineCount) {
    world(
        R"(, {"name": "Box", "position": [0, 1.75, 6], "components": [{"type": "BoxCollider"}, {"type": "RecordingHiter"}]})");
    eng::Ref<AS_Bullet> b = fire({0, 1.75f, 6}, 1);
    // Its trigger would end the bullet on touching the box; this test flies it
    // once more.
    b->getComponent<eng::Collider>()->setEnabled(false);
    frames(1);
    ASSERT_EQ(RecordingHiter::hits.size(), 1u);
    ASSERT_TRUE(b);
    // A flight ray that meets it at a wide angle from the firing point.
    RecordingHiter::hits.clear();
    b->hittedList.clear();
    b->destroyed = false;
    b->initialDirection = {1, 0, 0};
    b->RayShoot(true);
    EXPECT_TRUE(RecordingHiter::hits.empty());
}

// ---------------------------------------------------------------- hit receivers

TEST_F(Kill, BeastsAreHurtByTheirPartsWithTheDistanceFromTheFiringPoint) {
    world(R"(, {"name": "Rex", "tag": "Enemy", "position": [0, 0, 120],
       "components": [{"type": "DamageManager", "maxHp": 500}],
       "children": [{"name": "Body", "position": [0, 1.75, 0], "scale": [2, 2, 2],
                     "components": [{"type": "BoxCollider"}, {"type": "SharkHitBody", "DamageMult": 1.5}]}]})");
    fire({0, 1.75f, 120}, 25);
    frames(1);
    EXPECT_EQ(dm("Rex")->hp, 500 - 37);
    EXPECT_NEAR(dm("Rex")->distancedamage, 119, 0.5f);
}

TEST(HitSound, PitchFollowsSlowMotionDownToAHalf) {
    EXPECT_FLOAT_EQ(AS_SoundOnHit::PitchFor(0.3f), 0.5f);
    EXPECT_FLOAT_EQ(AS_SoundOnHit::PitchFor(1), 1);
}

TEST(HitDirection, CodesByTheAttackersHeading) {
    struct Case {
        float degrees;
        int code;
    } cases[] = {{90, DamageManager::kLeft},   {-90, DamageManager::kRight},
                 {0, DamageManager::kBack},    {130, DamageManager::kBack},
                 {180, DamageManager::kFront}, {-150, DamageManager::kFront}};
    for (const Case& c : cases)
        EXPECT_EQ(DamageManager::HitDirectionCode(c.degrees), c.code) << c.degrees;
}

}  // namespace

// The range the gun shop sells: nothing past it is hit, at once or in flight,
// and the bullet is spent there.
TEST_F(Kill, ABulletReachesOnlyItsRange) {
    struct Case {
        float range;
        bool hurt;
    };
    for (Case c : {Case{0, true}, Case{100, true}, Case{40, false}}) {
        SCOPED_TRACE(c.range);
        world("," + character("Far", 0, 60));
        eng::Ref<AS_Bullet> b = fire({0, 1.3f, 60}, 10);
        b->Range = c.range;
        frames(60);
        EXPECT_EQ(dm("Far")->hp < 100, c.hurt);
        if (!c.hurt) {
            EXPECT_EQ(comp<AS_Bullet>("Bullet0(Clone)"), nullptr);
        }
        eng::Engine::get().clearScene(true);
    }
    // A range upgraded past the fire-time ray's 400 units finds its target as it fires.
    world("," + character("Far", 0, 500));
    eng::Ref<AS_Bullet> b = fire({0, 1.3f, 500}, 10);
    b->Range = 600;
    frames(1);
    EXPECT_LT(dm("Far")->hp, 100);
}
