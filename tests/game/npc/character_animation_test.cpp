// Every soldier and dinosaur moves as its brain asks: the state machine follows
// "movementX" and "IsRun", the attack plays out and hands back to standing, and
// the hit zones ride on the moving parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/platform/paths.hpp"
#include "game/npc/EnemyAI.hpp"
#include "tests/support/scene_test.hpp"

namespace {

constexpr float kDt = 1.0f / 50;

class Character : public SceneTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Engine::get().clearScene(true);
        load(R"({"objects": []})");
    }
    void TearDown() override { eng::Engine::get().clearScene(true); }
    // The character alone, its brain switched off so only the test drives it.
    eng::GameObject* spawn() {
        eng::GameObject& t = eng::TemplateCache::load(GetParam());
        eng::GameObject* c = eng::instantiate(t, {0, 0, 0}, eng::Quat::identity());
        if (auto* ai = c->getComponent<EnemyAI>()) ai->setEnabled(false);
        return c;
    }
};

TEST_P(Character, StatesFollowTheBrainsParameters) {
    eng::GameObject* c = spawn();
    auto* anim = c->getComponent<eng::Animator>();
    ASSERT_TRUE(anim && anim->controller) << GetParam();
    struct Case {
        float movementX;
        bool isRun;
        const char* state;
    } cases[] = {{1, false, "Walk"},   {2, true, "Run"},   {0, false, "Idle"},
                 {3, false, "flinch"}, {1, false, "Walk"}, {0, false, "Idle"}};
    for (const Case& k : cases) {
        anim->setFloat("movementX", k.movementX);
        anim->setBool("IsRun", k.isRun);
        runFrames(40, kDt);
        EXPECT_TRUE(anim->currentStateInfo().isName(k.state))
            << GetParam() << " movementX " << k.movementX << ": " << anim->currentStateInfo().name;
    }
    anim->play("attack");
    runFrames(2, kDt);
    float length = anim->currentStateInfo().length;
    EXPECT_TRUE(anim->currentStateInfo().isName("attack"));
    runFrames(static_cast<int>((length + 0.5f) / kDt), kDt);
    EXPECT_TRUE(anim->currentStateInfo().isName("Idle")) << anim->currentStateInfo().name;
}

// A walking leg swings about its hip; a shot at where the leg is drawn now
// (not where it stood) hits that leg.
TEST_P(Character, HitZonesMoveWithTheirParts) {
    eng::GameObject* c = spawn();
    auto* anim = c->getComponent<eng::Animator>();
    eng::Transform* leg = c->transform().find("LegLeft");
    if (!leg) leg = c->transform().find("Leg0");
    ASSERT_TRUE(leg);
    eng::Vec3 rest = leg->position();
    anim->setFloat("movementX", 2);
    anim->setBool("IsRun", true);
    float farthest = 0;
    for (int i = 0; i < 40; ++i) {
        runFrames(1, kDt);
        float d = (leg->position() - rest).magnitude();
        farthest = std::max(farthest, d);
        if (d > 0.2f) break;
    }
    ASSERT_GT(farthest, 0.2f) << GetParam();
    runFrames(1, 0);  // the physics world takes the pose
    eng::Vec3 from = leg->position() + eng::Vec3{-5, 0, 0};
    bool onLeg = false;
    for (const eng::RaycastHit& h : eng::Physics::raycastAll(from, {1, 0, 0}, 10))
        onLeg = onLeg || &h.collider->transform() == leg;
    EXPECT_TRUE(onLeg) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Character,
                         ::testing::Values("templates/soldiers/Guard", "templates/soldiers/Officer",
                                           "templates/soldiers/Sniper",
                                           "templates/soldiers/SoldierA",
                                           "templates/soldiers/SoldierB", "templates/dinos/Raptor",
                                           "templates/dinos/TRex", "templates/dinos/Triceratops"));

}  // namespace
