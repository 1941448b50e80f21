// The sniper's tools: the range readout, and the wind indicator against the
// bullet's own drift.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/paths.hpp"
#include "engine/ui/text.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/AS_BulletHiter.hpp"
#include "game/combat/RangeReadout.hpp"
#include "game/combat/WindIndicator.hpp"
#include "game/data/RunValues.hpp"
#include "tests/support/scene_test.hpp"

// Notes where the bullets struck it.
class StruckWall : public AS_BulletHiter {
    ENG_COMPONENT(StruckWall)
    static std::vector<eng::Vec3> points;
    // Notes the hit point first and then hands the hit on to the base class, so the wall still
    // reacts as an ordinary receiver.
    void OnHit(const eng::RaycastHit& hit, const BulletStrike& bullet) override {
        points.push_back(hit.point);
        AS_BulletHiter::OnHit(hit, bullet);
    }
};
// Static, so it is shared by all walls and outlives the scene. A test has to clear it before a
// shot whose hits it counts.
std::vector<eng::Vec3> StruckWall::points;
void StruckWall::describe(eng::TypeBuilder<StruckWall>& t) { t.base<AS_BulletHiter>(); }
ENG_REGISTER(StruckWall)

namespace {

constexpr float kDt = 1.0f / 60;

// Returns a scene object as JSON text with a leading comma, because world() splices it in after
// its own last object. The box is 0.2 thick and centred on z, so its near face is at z - 0.1:
// wall(300) is struck at 299.9. At 40 units wide it still catches a shot that drifts up to 20 to
// either side.
std::string wall(float z) {
    return R"(, {"name": "Wall", "position": [0, 1.75, )" + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "size": [40, 40, 0.2]}, {"type": "StruckWall"}]})";
}

class SniperTools : public SceneTest {
  protected:
    // The assets root has to be set before fire() loads the bullet template. The mode is global
    // state, which is why TearDown puts Campaign back for the tests that follow.
    void SetUp() override {
        eng::paths::setAssetsRoot(BRAKENFALL_SOURCE_DIR "/assets");
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Hunter;
    }
    void TearDown() override {
        eng::Engine::get().clearScene(true);
        RunValues::modeType = ModeType::Campaign;
    }
    // The view at eye height looking along +Z; the player's own capsule around it.
    void world(const std::string& wind, const std::string& objects) {
        // `wind` is pasted in as a JSON array such as "[30, 0, 0]". `objects` is either empty or
        // starts with a comma.
        load(R"({"objects": [
          {"name": "Ballistics", "components": [{"type": "AS_Environment", "WindSpeed": )" +
             wind + R"(}]},
          {"name": "View", "tag": "MainCamera", "position": [0, 1.75, 0], "components": [{"type": "Camera"}]},
          {"name": "Player", "tag": "Player", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4}]},
          {"name": "Scope", "components": [{"type": "Text"}, {"type": "RangeReadout", "text": "Scope:Text"},
             {"type": "WindIndicator", "range": "Scope:RangeReadout", "shown": "Scope/Shown",
              "drift": "Scope/Shown/Drift:Text", "arrow": "Scope/Shown/Arrow:Text"}],
           "children": [{"name": "Shown", "children": [{"name": "Drift", "components": [{"type": "Text"}]},
                                                       {"name": "Arrow", "components": [{"type": "Text"}]}]}]})" +
             objects + "]}");
        // One frame lets the readout and the indicator work out their values, so callers can read
        // them as soon as world() returns.
        runFrames(1, kDt);
    }
    // Dereferences without a check, so the path must name an object that has a Text.
    static eng::ui::Text& text(const std::string& path) { return *comp<eng::ui::Text>(path); }
    // Turns the bullet to face `at` from `from`, so the two points must differ. Wind is not
    // allowed for in the aim, which leaves the whole drift visible at the wall.
    static AS_Bullet* fire(eng::Vec3 at, eng::Vec3 from = {0, 1.75f, 0}) {
        eng::GameObject& t = eng::TemplateCache::load("templates/Bullet0");
        return eng::instantiate(t, from, eng::Quat::lookRotation(at - from))
            ->getComponent<AS_Bullet>();
    }
};

}  // namespace

TEST_F(SniperTools, RangeReadsWhatTheCrosshairRestsOn) {
    struct Case {
        const char* what;
        std::string objects;
        const char* shown;
        float distance;  // -1: no reading
    } cases[] = {
        {"a target at 150 units", wall(150), "150 m", 150},
        {"a trigger zone in front is looked through",
         wall(150) +
             R"(, {"name": "Zone", "position": [0, 1.75, 40], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 10, 10]}]})",
         "150 m", 150},
        {"open sky", "", "---", -1},
    };
    // The trigger zone is 10 deep and centred on 40, so it spans 35 to 45. A readout that counted
    // it would show about 35 instead of 150.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Engine::get().clearScene(true);
        world("[0, 0, 0]", c.objects);
        auto* r = comp<RangeReadout>("Scope");
        EXPECT_EQ(text("Scope").text, c.shown);
        // -1 is also the value the readout itself holds when it has no reading, so it is compared
        // exactly. Real distances get 1 per cent: 1.5 units at 150, which takes in the wall's near
        // face at 149.9.
        if (c.distance < 0)
            EXPECT_EQ(r->distance, -1);
        else
            EXPECT_NEAR(r->distance, c.distance, c.distance * 0.01f);
    }
}

TEST_F(SniperTools, ShotDriftsAsTheWindIndicatorShows) {
    struct Case {
        const char* wind;
        float z;
        bool shown;
        const char* arrow;
    } cases[] = {
        {"[30, 0, 0]", 300, true, "→"},   // across from the left: carried right
        {"[-12, 0, 0]", 200, true, "←"},  // the other way, nearer
        {"[0, 0, 25]", 300, true, "↑"},   // from behind: no drift across
        {"[0, 0, 0]", 300, false, ""},    // still air: nothing shown, straight shot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("wind ") + c.wind);
        eng::Engine::get().clearScene(true);
        world(c.wind, wall(c.z));
        auto* w = comp<WindIndicator>("Scope");
        EXPECT_EQ(at("Scope/Shown")->activeSelf(), c.shown);
        // In still air the arrow's parent is inactive, so its text is not looked at and the empty
        // string in the table is never compared.
        if (c.shown) {
            EXPECT_EQ(text("Scope/Shown/Arrow").text, c.arrow);
        }
        // Copied before firing, because the shot needs another frame and the indicator could
        // update in it. The hit is held against what was shown when the shot left.
        float shownDrift = w->sideways;
        // Without this the second case would find two points, its own and the first case's, and
        // fail the count below.
        StruckWall::points.clear();
        ASSERT_TRUE(fire({0, 1.75f, c.z}));
        // This single step has to carry the bullet all the way to the wall, up to 300 units off,
        // for the hit to be there on the next line.
        runFrames(1, kDt);
        ASSERT_EQ(StruckWall::points.size(), 1u);
        // The shot starts at x = 0 and is aimed at x = 0, so the x of the hit is the drift itself,
        // with its sign: positive is to the right.
        float struck = StruckWall::points[0].x;
        EXPECT_NEAR(StruckWall::points[0].z, c.z - 0.1f, 0.05f);
        // A fixed 0.02 plus 2 per cent of the drift. A shown drift of 1 may be off by 0.04, while
        // with no wind across only the 0.02 remains.
        EXPECT_NEAR(struck, shownDrift, 0.02f + std::fabs(shownDrift) * 0.02f);
        // Keeps the comparison above from passing on two values that are both close to zero.
        if (std::string(c.wind) == "[30, 0, 0]") {
            EXPECT_GT(struck, 0.5f) << "a drift worth holding off";
        }
    }
}
