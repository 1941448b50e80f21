// The five rifle templates of the game: what a level and the gun shop expect of
// them, and a full shot, bolt and reload on each one's own state machine.
#include <set>
#include <string>

#include "combat_world.hpp"
#include "engine/anim/animator.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace {

// The parameter is the rifle's number, which path() turns into a template name: 2 gives
// templates/Rifle2. SetUp points the assets root at the game's real assets, so these tests check
// shipped data.
class RifleTemplates : public CombatWorld, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        CombatWorld::SetUp();
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
    }
    std::string path() const { return "templates/Rifle" + std::to_string(GetParam()); }
};

TEST_P(RifleTemplates, CarryEverythingTheLevelAndTheShopUse) {
    // This is the cached template itself and not an instance, so the test just reads from it. A
    // change made here could reach later tests that load the same path.
    eng::GameObject& t = eng::TemplateCache::load(path());
    auto* g = t.getComponent<GunMecanim>();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->Bullets);
    EXPECT_TRUE(g->Shell && g->ShellSpawn && g->MuzzleFX && g->MuzzlePoint);
    // Asserted before the loop because the comparison needs neighbours. Fields of view must
    // strictly shrink, since two equal steps would make a zoom press do nothing.
    ASSERT_GE(g->ZoomFOVLists.size(), 3u);
    for (size_t i = 1; i < g->ZoomFOVLists.size(); ++i)
        EXPECT_LT(g->ZoomFOVLists[i], g->ZoomFOVLists[i - 1]);  // each step closer
    ASSERT_EQ(g->scopes.size(), 5u);                            // one per zoom upgrade count 0..4
    for (auto& s : g->scopes) EXPECT_TRUE(s);
    for (const char* parts : {"Model/MagPivot/MagSlide/Magazines", "Model/Grips"}) {
        eng::Transform* variants = t.transform().find(parts);
        ASSERT_TRUE(variants) << parts;
        EXPECT_EQ(variants->childCount(), 5) << parts;
    }
    EXPECT_TRUE(g->CrosshairImg && g->AimingCrosshair);
    EXPECT_NE(g->CrosshairImg.get(), g->AimingCrosshair.get());
    EXPECT_TRUE(g->SoundGunFire && g->SoundBoltStart && g->SoundBoltEnd && g->SoundReloadStart &&
                g->SoundReloadEnd);
    EXPECT_TRUE(t.getComponent<eng::AudioSource>());
    ASSERT_TRUE(g->animator);
    // A new rifle starts with a full magazine.
    EXPECT_EQ(g->ClipSize, g->Clip);
    // The model is drawn by the gun-view camera only.
    for (auto* r : t.getComponentsInChildren<eng::MeshRenderer>(true))
        EXPECT_EQ(r->gameObject().layer, 8);
}

TEST_P(RifleTemplates, ShootBoltAndReloadRunOnTheirOwnStateMachine) {
    eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
    load(R"({"objects": [{"name": "View", "tag": "MainCamera", "components": [{"type": "Camera"}],
                          "children": [{"name": "Holder"}]}]})");
    eng::GameObject* gunObj =
        eng::instantiate(eng::TemplateCache::load(path()), &at("View/Holder")->transform());
    auto* g = gunObj->getComponent<GunMecanim>();
    g->NormalCamera = comp<eng::Camera>("View");
    frames(15);
    g->AmmoIn = 0;  // the bolt chambers one from the magazine
    int clip = g->Clip;
    bool bolted = false;
    // Bolting is a passing state, so it is remembered once seen, and the loop ends when the gun is
    // ready again after it. The limit of 150 frames turns a stuck state machine into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 150 && !(bolted && g->gunState == Gun::kReady); ++i) {
        frames(1);
        bolted = bolted || g->gunState == Gun::kBolting;
    }
    ASSERT_TRUE(bolted);
    EXPECT_EQ(g->AmmoIn, 1);
    // The round is moved, not created: the magazine loses the one that the chamber gained.
    EXPECT_EQ(g->Clip, clip - 1);

    g->Shoot();
    // No frame runs between Shoot and these checks, so the chamber must empty and the bullet must
    // appear within the call itself.
    EXPECT_EQ(g->AmmoIn, 0);
    int bullets = 0;
    // Adds 1 for an object whose name begins with Bullet and 0 otherwise.
    for (auto* o : eng::Engine::get().allObjects()) bullets += o->name.find("Bullet") == 0;
    EXPECT_EQ(bullets, 1);

    // The gun gets time to finish the cycle started by the shot, so that Reload is called on a
    // ready gun.
    for (int i = 0; i < 100 && g->gunState != Gun::kReady; ++i) frames(1);
    g->Reload();
    for (int i = 0; i < 200 && g->gunState != Gun::kReady; ++i) frames(1);
    EXPECT_EQ(g->gunState, Gun::kReady);
    // The magazine is at least one round short by now, so a Reload that did nothing would fail
    // here even though the gun is ready.
    EXPECT_EQ(g->Clip, g->ClipSize);
}

// The upper bound is left out, which gives rifles 0 to 4.
INSTANTIATE_TEST_SUITE_P(Guns, RifleTemplates, ::testing::Range(0, 5));

TEST(RifleModels, AreDistinct) {
    eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
    std::set<std::string> looks;
    for (int i = 0; i < 5; ++i) {
        eng::GameObject& t = eng::TemplateCache::load("templates/Rifle" + std::to_string(i));
        // The signature joins name, colour and height for each mesh. Red, green and blue weigh 1,
        // 3 and 7, so pure red and pure green give different sums. Equal signatures collapse in
        // the set and lower its size.
        std::string sig;
        for (auto* r : t.getComponentsInChildren<eng::MeshRenderer>(true)) {
            eng::Color c = r->material.color;
            eng::Vec3 s = r->transform().localScale();
            sig += r->gameObject().name + std::to_string(c.r + c.g * 3 + c.b * 7) +
                   std::to_string(s.y) + ";";
        }
        looks.insert(sig);
    }
    EXPECT_EQ(looks.size(), 5u);
}

}  // namespace
