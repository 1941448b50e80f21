/*
 * Loads the content files kind by kind, turning each failure into one reported line, then loads
 * the gameplay scene for each campaign level and tests the objects it builds. Both passes write
 * into one Faults, whose count decides the closing line and the exit code. The level pass works
 * through shared state: it sets RunValues before a scene load and reads the GamePlay instance that
 * the load leaves behind. The world is cleared first and last, and the scenes are registered
 * before the level pass.
 */
#include "game/level/ContentCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/assets/field_text.hpp"
#include "engine/assets/scene_loader.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/platform/paths.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/data/Cars.hpp"
#include "game/data/JsonHelper.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SceneNames.hpp"
#include "game/frontend/EnvironmentSetting.hpp"
#include "game/level/GameOver.hpp"
#include "game/level/GamePlay.hpp"
#include "game/level/MissionTextTyping.hpp"

namespace ContentCheck {

namespace {

namespace fs = std::filesystem;

// Writes each fault as it is found, so the lines follow the order of the checks; only the count is
// kept. `out` must outlive it.
struct Faults {
    std::ostream& out;
    int count = 0;
    void add(const std::string& line) {
        out << line << "\n";
        ++count;
    }
};

// The .json files under an assets folder, as asset paths, in a stable order.
std::vector<std::string> filesUnder(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    fs::path root = eng::paths::asset(dir);
    // A missing folder gives an empty list, so a content root without that kind of file is no
    // fault.
    if (!fs::is_directory(root, ec)) return files;
    for (auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(dir + "/" + fs::relative(e.path(), root).generic_string());
    // Directory iteration has no fixed order; sorting makes two runs over the same files report
    // alike.
    std::sort(files.begin(), files.end());
    return files;
}

// Returns how many files were tried, failed ones included: with 5 files of which 2 throw, the
// result is 5 and two faults are added. A throw ends only that file's load.
template <class Load>
int loadEach(Faults& f, const std::string& dir, Load load) {
    int n = 0;
    for (const std::string& file : filesUnder(dir)) {
        ++n;
        try {
            load(file);
        } catch (const std::exception& e) {
            f.add(e.what());
        }
    }
    return n;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Visits `g` itself first, then each child's whole subtree, so a component on the root is found as
// well.
void forEachBelow(eng::GameObject& g, const std::function<void(eng::GameObject&)>& visit) {
    visit(g);
    for (eng::Transform* c : g.transform().children()) forEachBelow(c->gameObject(), visit);
}

// Climbs from `g` through its parents, so `g` counts as within itself. A null root contains
// nothing, which lets groundAt be called without a `skip`.
bool isWithin(const eng::GameObject& g, const eng::GameObject* root) {
    if (!root) return false;
    for (const eng::Transform* t = &g.transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// What stands at `at`, seen straight down from high above: the terrain's
// surface there and the highest solid surface not above the feet (the ground
// or a platform), leaving out `self` and `skip`.
struct Ground {
    // Empty means that no surface qualified, which is not the same as a surface at height 0.
    std::optional<float> terrain, support;
};
// The ray starts 500 above `at` and is 1000 long, so it also reaches 500 below. With feet at 10
// and hits at 14 (a roof), 10.1 (a platform) and 8 (the terrain), the roof is above 10.25 and is
// left out: support is 10.1 and terrain is 8.
Ground groundAt(eng::Vec3 at, const eng::GameObject& self, const eng::GameObject* skip) {
    Ground g;
    for (const eng::RaycastHit& h :
         eng::Physics::raycastAll(at + eng::Vec3{0, 500, 0}, {0, -1, 0}, 1000)) {
        if (!h.collider || h.collider->isTrigger) continue;
        const eng::GameObject& hit = h.collider->gameObject();
        // A character's own colliders would otherwise pass for ground under its feet; for the
        // start point, so would the player's.
        if (isWithin(hit, &self) || isWithin(hit, skip)) continue;
        float y = h.point.y;
        // Recorded even when it lies above the feet, since that is how standsOnGround recognises
        // something buried.
        if (dynamic_cast<eng::TerrainCollider*>(h.collider))
            g.terrain = std::max(g.terrain.value_or(y), y);
        // The tolerance keeps a surface as support when the feet are sunk slightly into it.
        if (y <= at.y + kGroundTolerance) g.support = std::max(g.support.value_or(y), y);
    }
    return g;
}

// Tests one level at a time in the loaded gameplay scene. play(n) must have returned true before
// numbers() or check(n), because both dereference GamePlay::instance.
class LevelRules {
  public:
    LevelRules(Faults& f, std::string sceneFile) : f_(f), scene_(std::move(sceneFile)) {}

    // Loads the level scene as the game would for campaign level `n`; false
    // when it does not load (the load pass has said why).
    bool play(int n) {
        // Set before the load, so that the objects it creates already find the level they are to
        // build.
        RunValues::modeType = ModeType::Campaign;
        RunValues::CurrentLevel = n;
        if (!eng::SceneManager::loadNow(SceneNames::GameplayScene)) return false;
        eng::Engine::get().frame(1.0f / 60);  // the environment lays its ground
        // The rays in groundAt query the physics world, so it has to take over the transforms as
        // that frame left them.
        eng::Physics::syncTransforms();
        return static_cast<bool>(GamePlay::instance);
    }

    // The campaign's levels, one file each: as many as the campaign has.
    std::vector<int> numbers() {
        const GamePlay& gp = *GamePlay::instance;
        const size_t files = gp.levelFiles.size();
        // A mismatch is reported but does not change the result: 3 level files give 1, 2, 3
        // whatever kLastLevel is.
        if (files != static_cast<size_t>(GameOver::kLastLevel))
            fault(eng::objectPath(gp.gameObject()),
                  "levelFiles: " + std::to_string(files) + " level files for the campaign's " +
                      std::to_string(GameOver::kLastLevel) + " levels");
        std::vector<int> out;
        for (size_t i = 0; i < files; ++i) out.push_back(static_cast<int>(i) + 1);
        return out;
    }

    // `n` must come from numbers(), because n - 1 indexes levelFiles without a test. Faults name
    // the scene file at first, the level's own file for its setup and characters, and the scene
    // file again for the environment and briefing.
    void check(int n) {
        GamePlay& gp = *GamePlay::instance;
        Levels* L = gp.currentLevel();
        if (!L) {
            fault(eng::objectPath(gp.gameObject()),
                  "levelFiles[" + std::to_string(n - 1) +
                      "]: " + gp.levelFiles[static_cast<size_t>(n - 1)] +
                      " builds no campaign level " + std::to_string(n));
            return;
        }
        std::string level = eng::objectPath(*L->LevelsObject);
        std::string of = " (campaign level " + std::to_string(n) + ")";
        // What is wrong with the level itself is in its own file.
        in_ = gp.levelFiles[static_cast<size_t>(n - 1)];
        // The list may leave out the extension; it is added so that the fault names the real file.
        if (!in_.ends_with(".json")) in_ += ".json";

        if (!L->Playerpos) {
            fault(level, "setup.Playerpos: no start point" + of);
        } else {
            standsOnGround(L->Playerpos->gameObject(), gp.player.get(), "the start point", of);
        }

        if (L->targets.empty()) fault(level, "setup.targets: no targets; the first kill wins" + of);
        // Counted by object name over the whole level, and only where a DamageManager sits on the
        // object itself.
        std::map<std::string, int> characters;
        forEachBelow(*L->LevelsObject, [&](eng::GameObject& g) {
            if (!g.getComponent<DamageManager>()) return;
            ++characters[g.name];
            standsOnGround(g, nullptr, "this character", of);
        });
        for (size_t i = 0; i < L->targets.size(); ++i) {
            const Targets& t = L->targets[i];
            std::string at = "setup.targets[" + std::to_string(i) + "]";
            // A name that no character has yields 0, so a misspelt targetName shows up as a
            // shortage, such as 3 to kill and 0 there.
            int there = characters[t.targetName];
            // Tested first, because a count of 0 or less would pass the comparison below with no
            // characters at all.
            if (t.targetCount < 1)
                fault(level,
                      at + ".targetCount: " + std::to_string(t.targetCount) + " to kill" + of);
            else if (there < t.targetCount)
                fault(level, at + ": " + std::to_string(t.targetCount) + " \"" + t.targetName +
                                 "\" to kill, but the level has " + std::to_string(there) + of);
            if (!t.targetSprite) fault(level, at + ".targetSprite: no picture" + of);
        }

        in_ = scene_;
        if (auto* env = eng::findObjectOfType<EnvironmentSetting>(true)) {
            // Level 1 uses entry 0, so level 5 needs at least 5 entries.
            auto i = static_cast<size_t>(n - 1);
            if (i >= env->levelEnvironment.size())
                fault(eng::objectPath(env->gameObject()),
                      "levelEnvironment: no entry for level " + std::to_string(n));
        }
        if (auto* brief = eng::findObjectOfType<MissionTextTyping>(true)) {
            auto i = static_cast<size_t>(n - 1);
            if (i >= brief->story.size() || brief->story[i].empty())
                fault(eng::objectPath(brief->gameObject()),
                      "story: no briefing for level " + std::to_string(n));
        }
    }

  private:
    void fault(const std::string& at, const std::string& what) {
        f_.add(eng::paths::display(in_) + ": " + at + ": " + what);
    }

    // Buried is tested first, since the ray may also find a lower surface and the object would
    // then be reported as in the air. With feet at 2.00, terrain at 3.10 gives "1.10 under the
    // terrain"; with no terrain above, support at 1.50 gives "0.50 in the air", and support at
    // 1.80 is within the tolerance and gives no fault.
    void standsOnGround(eng::GameObject& g, const eng::GameObject* skip, const char* what,
                        const std::string& of) {
        eng::Vec3 p = g.transform().position();
        Ground ground = groundAt(p, g, skip);
        std::string at = eng::objectPath(g);
        if (ground.terrain && *ground.terrain > p.y + kGroundTolerance) {
            fault(at, std::string(what) + " stands " + number(*ground.terrain - p.y) +
                          " under the terrain (feet at " + number(p.y) + ", ground at " +
                          number(*ground.terrain) + ")" + of);
        } else if (!ground.support) {
            fault(at, std::string(what) + " stands over nothing" + of);
        } else if (p.y - *ground.support > kGroundTolerance) {
            fault(at, std::string(what) + " stands " + number(p.y - *ground.support) +
                          " in the air (feet at " + number(p.y) + ", ground at " +
                          number(*ground.support) + ")" + of);
        }
    }

    Faults& f_;
    // Must stay declared before in_, whose initialiser copies it.
    std::string scene_;
    std::string in_ = scene_;  // the file a fault is in
};

// Level 1 is loaded first only to learn how many level files there are. Each level, 1 included,
// then gets a load of its own, so no check sees objects left by the level before.
void checkCampaign(Faults& f) {
    const std::string scene = "scenes/" + std::string(SceneNames::GameplayScene) + ".json";
    LevelRules rules(f, scene);
    if (!rules.play(1)) return;
    std::vector<int> levels = rules.numbers();
    for (int n : levels)
        if (rules.play(n)) rules.check(n);
}

void clearWorld() {
    eng::Engine::get().clearScene(true);
    eng::TemplateCache::clear();
}

}  // namespace

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    for (size_t i = 1; i < args.size(); ++i) {
        // `--assets` as the last word has no folder after it and falls through to the usage
        // message.
        if (args[i] == "--assets" && i + 1 < args.size()) {
            eng::paths::setAssetsRoot(args[++i]);
        } else {
            err << "usage: brakenfall check [--assets DIR]\n";
            return 2;
        }
    }
    std::error_code ec;
    // Tested before anything is cleared, so a wrong folder returns 2 with the current scene still
    // in place.
    if (!fs::is_directory(eng::paths::asset("scenes"), ec)) {
        err << "brakenfall check: no scenes under " << eng::paths::assetsRoot() << "\n";
        return 2;
    }
    clearWorld();
    // Switched off again after the level pass; a return added between the two would leave it on
    // for the rest of the process.
    eng::setNamedPlaces(true);
    Faults f{out};
    int files = 0;
    files += loadEach(f, "scenes", [](const std::string& file) { eng::loadSceneFile(file); });
    for (const char* dir : {"templates", "levels"})
        files += loadEach(f, dir, [](const std::string& file) { eng::loadTemplateFile(file); });
    files += loadEach(f, "animators", [](const std::string& file) {
        eng::AssetCache::load<eng::AnimatorController>(file);
    });
    files += loadEach(f, "animations", [](const std::string& file) {
        eng::AssetCache::load<eng::AnimationClip>(file);
    });
    files += loadEach(f, "sounds",
                      [](const std::string& file) { eng::AssetCache::load<eng::AudioClip>(file); });
    // The catalogue lies outside the folders walked above, so it is counted by hand, readable or
    // not.
    ++files;
    std::string text, why;
    if (!eng::paths::readFile(eng::paths::asset("catalogue/guns.json"), text, &why)) {
        f.add(eng::paths::display("catalogue/guns.json") + ": " + why);
    } else {
        try {
            // The parsed result is dropped; only whether parsing throws matters here.
            JsonHelper::FromJson<Cars>(text);
        } catch (const JsonHelper::Error& e) {
            f.add(eng::paths::display("catalogue/guns.json") + ": " + e.what());
        }
    }
    // Has to come before checkCampaign, which loads the gameplay scene by name.
    eng::SceneManager::registerAll();
    checkCampaign(f);
    eng::setNamedPlaces(false);
    clearWorld();
    if (f.count == 0)
        out << "no faults in " << files << " files\n";
    else
        out << f.count << (f.count == 1 ? " fault\n" : " faults\n");
    return f.count == 0 ? 0 : 1;
}

}  // namespace ContentCheck
