// The player's hurt feedback: one pain flash per second however often he is
// hit, markers that point at the attacker and hide again, and a flash cut
// short by the bullet camera hiding the head-up display.
#include <gtest/gtest.h>

#include "engine/ui/image.hpp"
#include "game/combat/DamageIndicator.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/combat/PainFade.hpp"
#include "tests/game/combat/combat_world.hpp"

namespace {

// Adds a pain overlay, four hidden direction markers and an attacker to the rig. The player has no
// DamageManager in the scene text, so it is added by hand, and one frame runs to let it start
// before the first hit.
class HurtFeedback : public CombatWorld {
  protected:
    void SetUp() override {
        CombatWorld::SetUp();
        loadRig("", R"(,
          {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
             {"name": "Pain", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}, {"type": "PainFade"}]},
             {"name": "Marks", "components": [{"type": "DamageIndicator", "frontHit": "HUD/Marks/F", "backHit": "HUD/Marks/B",
                "rightHit": "HUD/Marks/R", "leftHit": "HUD/Marks/L"}],
              "children": [{"name": "F", "active": false}, {"name": "B", "active": false},
                           {"name": "R", "active": false}, {"name": "L", "active": false}]}]},
          {"name": "Attacker"})");
        input()->painImage = at("HUD/Pain");
        health = at("Player")->addComponent<DamageManager>();
        frames(1);
    }
    void attackFrom(eng::Vec3 p, int damage = 5) {
        // The attacker is moved before the damage is applied, because the marker is chosen from
        // where it stands at that moment.
        at("Attacker")->transform().setPosition(p);
        health->ApplyDamage(damage, at("Attacker"));
    }
    PainFade* fade() { return comp<PainFade>("HUD/Pain"); }
    eng::ui::Image* overlay() { return comp<eng::ui::Image>("HUD/Pain"); }
    DamageManager* health = nullptr;
};

// The second hit costs health, 100 - 5 - 5 = 90, but must not restart the flash. The frames add up
// to 25 + 27 = 52, or 1.04 s; a restarted flash would still be showing then, until about 1.5 s.
TEST_F(HurtFeedback, TwoHurtsHalfASecondApartGiveOneFlashOfASecond) {
    attackFrom({0, 0, 50});
    EXPECT_TRUE(fade()->IsFading);
    EXPECT_TRUE(overlay()->enabled());
    frames(25);  // half a second
    attackFrom({0, 0, 50});
    EXPECT_EQ(health->hp, 90);
    frames(27);  // a second after the first
    EXPECT_FALSE(overlay()->enabled());
    EXPECT_FALSE(fade()->IsFading);
    attackFrom({0, 0, 50});
    EXPECT_TRUE(overlay()->enabled());  // ready again
}

// The player stands at the origin facing +z, so +x is his right. The 70 frames are 1.4 s, enough
// for one marker to hide before the next case.
TEST_F(HurtFeedback, MarkerPointsAtTheAttackerAndHidesAfterAboutASecond) {
    struct Case {
        eng::Vec3 at;
        const char* marker;
    } cases[] = {{{0, 0, 50}, "HUD/Marks/F"}, {{0, 0, -50}, "HUD/Marks/B"},
                 {{50, 0, 0}, "HUD/Marks/R"}, {{-50, 0, 0}, "HUD/Marks/L"}};
    for (const Case& c : cases) {
        attackFrom(c.at);
        EXPECT_TRUE(at(c.marker)->activeSelf()) << c.marker;
        frames(70);
        EXPECT_FALSE(at(c.marker)->activeSelf()) << c.marker;
    }
}

// Only 0.2 s pass while the overlay is hidden, well short of the flash's second. So allowFade has
// to be restored by the hiding and showing, not by the flash running out; left false, it would
// block later flashes.
TEST_F(HurtFeedback, HidingTheOverlayMidFlashLeavesItReadyForTheNextHurt) {
    attackFrom({0, 0, 50});
    at("HUD/Pain")->setActive(false);
    frames(10);
    at("HUD/Pain")->setActive(true);
    EXPECT_TRUE(fade()->allowFade);
    attackFrom({0, 0, 50});
    EXPECT_TRUE(fade()->IsFading);
}

}  // namespace
