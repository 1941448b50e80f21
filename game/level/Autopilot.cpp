// The autopilot: a driver step that plays the running level as a careful
// player would, through the player's own controls.
//
//   autoplay [SECONDS] [until EXPECTATION]
//                          play until the scene leaves the level, SECONDS of
//                          game time passed (120 by default) or the driver
//                          expectation holds (`until HUD/HuntingObjectives:
//                          ObjectiveManager.count >= 5`); prints shots, kills,
//                          wrong kills, time and outcome
//   expect autoplay OUTCOME the last autoplay ended so (levelcomplete,
//                          gameover, dead: the player fell in a mode whose
//                          level goes on to its record panel, or playing) and
//                          shot nobody it should not
//
// What it shoots: in the campaign the level's targets; in hunting the kinds
// the current objective still asks for; in survival every creature, the
// nearest first. Each round it picks the nearest living one of those that it
// can see clear of everyone else, eases the view onto its head
// (the look targets the look pad moves), sets the zoom slider for the range,
// holds the breath button, waits for the scope to settle and presses fire; a
// bullet-camera flight is tapped away. A mode's opening cutscene is skipped and
// its briefing started; the panels between hunting objectives and survival
// waves are closed with their Next button, an advertisement over them with its
// close button.
// A character that is no wanted target is never shot: a shot is taken only
// when the first thing along the view is the chosen target. An empty chamber
// presses reload. When no target is left it waits for the outcome screen.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/field_text.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/driver/driver.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/slider.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/AS_Environment.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/combat/FPSController.hpp"
#include "game/combat/FPSInputController.hpp"
#include "game/combat/Gun.hpp"
#include "game/combat/GunHanddle.hpp"
#include "game/combat/GunMecanim.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SceneNames.hpp"
#include "game/level/GamePlay.hpp"
#include "game/level/ObjectiveManager.hpp"

namespace {

constexpr const char* kFire = "HUD/Controls/FireButton";
constexpr const char* kBreath = "HUD/Controls/BreathButton";
constexpr const char* kReload = "HUD/Controls/ReloadButton";
constexpr const char* kObjectiveMet = "HUD/HuntingTargetCompletePanel";
constexpr const char* kObjectiveMissed = "HUD/HuntingTargetMissedPanel";
constexpr const char* kWaveDone = "HUD/SurvivalWaveCompletePanel";
constexpr const char* kAdClose = "HouseAds/Interstitial/Close";
constexpr const char* kSkipCutscene = "CutsceneCanvas/SkipButton";
constexpr const char* kBriefingStart = "HUD/Briefing/Box/StartButton";
constexpr float kTurnSpeed = 90;         // degrees a second at most, as a thumb on the pad
constexpr float kSettle = 0.6f;          // seconds on target with the breath held before firing
constexpr float kShotWait = 8;           // seconds to wait for a shot's target to fall
constexpr float kMinShotWait = 0.1f;     // seconds a creature's hit takes to tell
constexpr float kHeadTolerance = 0.07f;  // units off the head's centre that still fire
constexpr float kBodyTolerance = 0.3f;   // units off a moving creature's head that still fire
constexpr float kQuickSettle = 0.25f;    // seconds on a creature before firing
constexpr float kViewLag = 0.12f;        // seconds the eased view trails the look pad

struct Pilot {
    Pilot(eng::Driver& driver, float seconds, std::string untilExpectation)
        : d(driver), limit(seconds), until(std::move(untilExpectation)) {}
    eng::Driver& d;
    float limit;
    std::string until;  // a driver expectation that ends the play once it holds
    float t = 0;
    int shots = 0, kills = 0, wrongKills = 0;
    bool breath = false;
    std::string stop;  // why the pilot gave up, empty while playing

    GamePlay* gp() { return GamePlay::instance.get(); }
    FPSController* look() {
        GamePlay* g = gp();
        return g && g->player ? g->player->getComponent<FPSController>() : nullptr;
    }
    std::vector<eng::Ref<eng::GameObject>> forbidden;  // characters no target of the level
    int misses = 0;                                    // hunting kills no objective asked for
    bool missShown = false;                            // the missed panel is up

    static bool shown(const char* path) {
        eng::GameObject* g = eng::Engine::get().findPath(path);
        return g && g->activeInHierarchy();
    }
    bool done() { return !until.empty() && d.runLine("expect " + until).empty(); }

    bool inLevel() { return eng::SceneManager::activeSceneName() == SceneNames::GameplayScene; }
    bool playerDead() {
        GamePlay* g = gp();
        DamageManager* m = g && g->player ? g->player->getComponent<DamageManager>() : nullptr;
        return m && (m->dead || m->hp <= 0);
    }
    // Forbidden characters that fell (their object gives way to a corpse).
    void countWrongKills() {
        if (!inLevel()) return;
        int n = 0;
        for (auto& f : forbidden) {
            DamageManager* m = f ? f->getComponent<DamageManager>() : nullptr;
            n += !m || m->dead ? 1 : 0;
        }
        // A missed hunting objective is a wrong kill too.
        bool miss = shown(kObjectiveMissed);
        if (miss && !missShown) ++misses;
        missShown = miss;
        wrongKills = std::max(wrongKills, n + misses);
    }

    void step(int n = 1) {
        d.frames(n);
        t += d.frameTime() * static_cast<float>(n);
    }
    void press(const char* path) { d.runLine(std::string("press ") + path); }
    void release(const char* path) { d.runLine(std::string("release ") + path); }
    // The breath button is under the thumb only while the controls show.
    void holdBreath(bool on) {
        eng::GameObject* button = eng::Engine::get().findPath(kBreath);
        if (on && (!button || !button->activeInHierarchy())) on = false;
        if (on == breath) return;
        breath = on;
        if (on)
            press(kBreath);
        else
            release(kBreath);
    }

    // Living characters of the level: every object with a damage manager that is not dead.
    std::vector<DamageManager*> living() {
        std::vector<DamageManager*> out;
        for (DamageManager* m : eng::findObjectsOfType<DamageManager>())
            if (!m->dead && m->hp > 0 && (!gp() || &m->gameObject() != gp()->player.get()))
                out.push_back(m);
        return out;
    }

    bool wanted(const eng::GameObject& g) {
        if (RunValues::modeType == ModeType::Survival) return g.tag() == "Enemy";
        if (RunValues::modeType == ModeType::Hunter) {
            ObjectiveManager* o = ObjectiveManager::instance.get();
            if (!o) return false;
            for (const TargetsInLane& lane : o->targetsInLine)
                if (lane.targetName == g.name && lane.amount > 0) return true;
            return false;
        }
        GamePlay* p = gp();
        int i = RunValues::CurrentLevel - 1;
        if (!p || i < 0 || i >= static_cast<int>(p->level.size())) return false;
        for (const Targets& tg : p->level[static_cast<size_t>(i)].targets)
            if (tg.targetName == g.name && tg.targetCount > 0) return true;
        return false;
    }

    // The part it aims at: the head, or for a creature whose head is hidden
    // (below the post, behind cover) the first part it can see.
    std::string part = "Head";
    std::vector<std::string> parts() const {
        if (RunValues::modeType == ModeType::Campaign) return {"Head"};
        return {"Head", "Neck", "Body", "Tail"};
    }
    static eng::Vec3 aimPoint(eng::GameObject& g, const std::string& name = "Head") {
        if (eng::Transform* p = g.transform().find(name)) return p->position();
        if (eng::Transform* head = g.transform().find("Head")) return head->position();
        return g.transform().position() + eng::Vec3{0, 1.5f, 0};
    }

    // Where to hold the crosshair for the level's wind to carry the shot onto `point`.
    eng::Vec3 holdFor(eng::Vec3 point) {
        AS_Environment* env = AS_Environment::instance.get();
        eng::Transform* cam = camera();
        if (!env || !cam) return point;
        eng::Vec3 to = point - cam->position();
        float speed = AS_Bullet::ShotSpeed(AS_Bullet::kDefaultMuzzleVelocity);
        return point - AS_Bullet::WindDrift(env->WindSpeed, to, to.magnitude(), speed);
    }

    // The first solid thing along the ray that is not the player.
    eng::Transform* firstHit(eng::Vec3 from, eng::Vec3 dir, float range, float* at = nullptr) {
        std::vector<eng::RaycastHit> hits = eng::Physics::raycastAll(from, dir, range);
        std::sort(hits.begin(), hits.end(), [](const eng::RaycastHit& a, const eng::RaycastHit& b) {
            return a.distance < b.distance;
        });
        eng::GameObject* me = gp() ? gp()->player.get() : nullptr;
        for (const eng::RaycastHit& h : hits) {
            if (!h.collider || h.collider->isTrigger) continue;
            eng::Transform& tr = h.collider->transform();
            if (me && (&tr == &me->transform() || tr.isChildOf(me->transform()))) continue;
            if (at) *at = h.distance;
            return &tr;
        }
        return nullptr;
    }
    static bool belongs(const eng::Transform* hit, eng::GameObject& g) {
        return hit && (hit == &g.transform() || hit->isChildOf(g.transform()));
    }

    eng::Transform* camera() {
        FPSController* l = look();
        return l && l->FPSCamera ? &l->FPSCamera->transform() : nullptr;
    }

    // The nearest wanted target in clear view; sets the part to aim at.
    eng::GameObject* pick() {
        eng::Transform* cam = camera();
        if (!cam) return nullptr;
        eng::GameObject* best = nullptr;
        float bestDist = 1e9f;
        for (DamageManager* m : living()) {
            eng::GameObject& g = m->gameObject();
            if (!wanted(g)) continue;
            for (const std::string& name : parts()) {
                eng::Vec3 to = aimPoint(g, name) - cam->position();
                float dist = to.magnitude();
                if (dist >= bestDist) break;
                if (!belongs(firstHit(cam->position(), to.normalized(), dist + 2), g)) continue;
                best = &g;
                bestDist = dist;
                part = name;
                break;
            }
        }
        return best;
    }

    Gun* gun() {
        FPSInputController* in = FPSInputController::instance.get();
        if (in && in->gunHanddle && in->gunHanddle->CurrentGun)
            return in->gunHanddle->CurrentGun.get();
        return in && in->mygun ? static_cast<Gun*>(in->mygun.get()) : nullptr;
    }

    void zoomFor(float dist) {
        FPSInputController* in = FPSInputController::instance.get();
        if (!in || !in->slid) return;
        // One zoom step for every 60 units of range, as far as the scope goes.
        float want = std::min(in->slid->maxValue, std::floor(dist / 60.0f) + 1);
        if (in->slid->value != want) in->slid->setValue(want);
    }

    // Eases the look targets toward the aim point; returns how far off it is, in units at the
    // target.
    float turnTo(eng::Vec3 point, eng::Vec3 meet) {
        FPSController* l = look();
        eng::Transform* cam = camera();
        if (!l || !cam) return 1e9f;
        eng::Vec3 to = point - cam->position();
        float dist = to.magnitude();
        eng::Vec3 f = cam->forward();
        float yawErr = std::atan2(to.x, to.z) - std::atan2(f.x, f.z);
        yawErr = eng::mathf::repeat(yawErr * eng::mathf::kRad2Deg + 180, 360) - 180;
        float pitchErr = (std::asin(std::clamp(to.y / dist, -1.0f, 1.0f)) -
                          std::asin(std::clamp(f.y, -1.0f, 1.0f))) *
                         eng::mathf::kRad2Deg;
        float maxStep = kTurnSpeed * d.frameTime();
        auto ease = [&](float& temp, float now, float err) {
            float want = now + err;
            temp += std::clamp((want - temp) * 0.35f, -maxStep, maxStep);
        };
        ease(l->rotationXtemp, l->rotationX, yawErr);
        ease(l->rotationYtemp, l->rotationY, pitchErr);
        eng::Vec3 toMeet = meet - cam->position();
        // atan2 of the cross and dot keeps the precision of tiny angles that
        // acos loses in float (a head at 240 units is 0.0003 radians wide).
        eng::Vec3 m = toMeet.normalized();
        float angle = std::atan2(eng::Vec3::cross(f, m).magnitude(), eng::Vec3::dot(f, m));
        return angle * toMeet.magnitude();
    }

    // Only a fire button on screen is pressed (a panel or the bullet camera
    // hides the controls).
    bool fire() {
        if (!shown(kFire)) {
            step();
            return false;
        }
        press(kFire);
        step(2);
        release(kFire);
        step(1);
        ++shots;
        return true;
    }

    // Waits while the bullet flies; a bullet-camera flight is tapped away
    // once it is under way, as an impatient player does.
    void awaitShot(eng::Ref<eng::GameObject> target) {
        bool tapped = false;
        for (float w = 0; w < kShotWait && inLevel() && t < limit; w += d.frameTime()) {
            if (!tapped && AS_Bullet::activeShot && w > 2 * AS_Bullet::kSkipAfter) {
                d.runLine("tap");
                tapped = true;
            }
            if (!target || !target->getComponent<DamageManager>() ||
                target->getComponent<DamageManager>()->dead)
                break;
            // A creature may take more than one bullet: once this one is spent,
            // aim again.
            if (RunValues::modeType != ModeType::Campaign && w > kMinShotWait &&
                eng::findObjectsOfType<AS_Bullet>().empty())
                break;
            step();
        }
    }

    // Characters it must never shoot: in the campaign whoever is no target; in
    // hunting and survival whoever is no creature (the objective's kinds change
    // as it goes, so a creature of another kind is only not shot now).
    bool spare(const eng::GameObject& g) {
        return RunValues::modeType == ModeType::Campaign ? !wanted(g) : g.tag() != "Enemy";
    }

    // Presses what stands between the player and the play: an advertisement's
    // close button once it shows, a cutscene's skip, the briefing's start, the
    // Next button of the panel between hunting objectives or survival waves.
    bool nextPanel() {
        for (const char* button : {kAdClose, kSkipCutscene, kBriefingStart}) {
            if (!shown(button)) continue;
            holdBreath(false);
            d.runLine(std::string("click ") + button);
            step();
            return true;
        }
        for (const char* panel : {kObjectiveMet, kWaveDone}) {
            if (!shown(panel)) continue;
            holdBreath(false);
            d.runLine(std::string("click ") + panel + "/Box/NextButton");
            step();
            return true;
        }
        return false;
    }

    void play() {
        for (DamageManager* m : living())
            if (spare(m->gameObject())) forbidden.emplace_back(&m->gameObject());
        while (t < limit && inLevel() && !done() && !playerDead()) {
            countWrongKills();
            if (nextPanel()) continue;
            GamePlay* g = gp();
            if (!g || g->IsPause || !look()) {
                step();
                continue;
            }
            bool campaign = RunValues::modeType == ModeType::Campaign;
            if (campaign && g->targetCount <= 0) {  // all down: the outcome screen follows
                countWrongKills();
                holdBreath(false);
                step();
                continue;
            }
            Gun* gn = gun();
            if (gn && gn->AmmoIn <= 0 && gn->gunState != Gun::kReloading) {
                press(kReload);
                step();
                release(kReload);
                step();
                continue;
            }
            eng::GameObject* target = pick();
            if (!target) {
                holdBreath(false);
                step();
                continue;
            }
            eng::Ref<eng::GameObject> ref(target);
            zoomFor((aimPoint(*target, part) - camera()->position()).magnitude());
            float onTarget = 0;
            // The pace is the character's own, not its swinging head's.
            eng::Vec3 last = target->transform().position(), pace;
            while (t < limit && inLevel() && ref) {
                eng::Vec3 now = aimPoint(*ref, part);
                eng::Vec3 at = ref->transform().position();
                pace = eng::Vec3::lerp(pace, (at - last) / d.frameTime(), 0.2f);
                last = at;
                // The bullet must meet the target where it will be: within the
                // fire-time rays' reach it strikes at once (a frame after the
                // press), beyond them after its flight. The eased view trails
                // its command, so the command runs that much further ahead.
                float range = (now - camera()->position()).magnitude();
                float flight =
                    range <= AS_Bullet::kFireRayLength
                        ? 2 * d.frameTime()
                        : range / AS_Bullet::ShotSpeed(AS_Bullet::kDefaultMuzzleVelocity);
                float off =
                    turnTo(holdFor(now + pace * (flight + kViewLag)), holdFor(now + pace * flight));
                holdBreath(off < 1.5f);
                bool campaign = RunValues::modeType == ModeType::Campaign;
                onTarget = off < (campaign ? kHeadTolerance : kBodyTolerance)
                               ? onTarget + d.frameTime()
                               : 0;
                bool ready = !gn || gn->gunState == Gun::kReady;
                if (onTarget >= (campaign ? kSettle : kQuickSettle) && ready) {
                    // Fire when the line of fire meets the target, or, leading a
                    // walker beyond the fire-time rays, meets nothing before it.
                    eng::Transform* cam = camera();
                    float at = 1e9f;
                    eng::Transform* first = firstHit(cam->position(), cam->forward(), 1000, &at);
                    if (belongs(first, *ref) ||
                        (range > AS_Bullet::kFireRayLength && at > range + 1))
                        break;
                    onTarget = 0;  // someone stepped into the line: look again
                    ref = eng::Ref<eng::GameObject>(pick());
                    if (!ref) break;
                }
                step();
            }
            if (!ref || !inLevel() || t >= limit) continue;
            int wantedBefore = g->targetCount;
            if (!fire()) continue;
            awaitShot(ref);
            if (!campaign)
                kills += !ref || !ref->getComponent<DamageManager>() ||
                         ref->getComponent<DamageManager>()->dead;
            else if (gp() && gp()->targetCount < wantedBefore)
                kills += wantedBefore - gp()->targetCount;
            countWrongKills();
        }
        holdBreath(false);
        if (t >= limit && inLevel() && !playerDead()) tellBlocked();
    }

    // Why the pilot found nothing to shoot: each wanted target still standing
    // and what stands between it and the view.
    void tellBlocked() {
        eng::Transform* cam = camera();
        if (!cam) return;
        for (DamageManager* m : living()) {
            eng::GameObject& g = m->gameObject();
            if (!wanted(g)) continue;
            eng::Vec3 to = aimPoint(g) - cam->position();
            eng::Transform* hit = firstHit(cam->position(), to.normalized(), to.magnitude() + 2);
            d.out() << "autoplay: " << eng::objectPath(g) << " at " << to.magnitude() << " units, "
                    << (belongs(hit, g) ? std::string("in clear view")
                        : hit           ? "behind " + eng::objectPath(hit->gameObject())
                                        : std::string("out of reach"))
                    << "\n";
        }
    }
};

// What the last autoplay ended with, for `expect autoplay`.
std::string lastOutcome;
int lastWrongKills = 0;

const bool added [[maybe_unused]] = [] {
    eng::Driver::addStep("autoplay", [](const eng::Driver::Args& a, eng::Driver& d) -> std::string {
        float seconds = 120;
        size_t untilAt = std::find(a.begin(), a.end(), "until") - a.begin();
        std::string until;
        for (size_t i = untilAt + 1; i < a.size(); ++i)
            until += (i > untilAt + 1 ? " " : "") + a[i];
        bool badSeconds = untilAt == 2 && (!eng::Driver::toFloat(a[1], seconds) || seconds <= 0);
        if (untilAt > 2 || badSeconds || (untilAt < a.size() && until.empty()))
            return "usage: autoplay [SECONDS] [until EXPECTATION] (SECONDS above 0)";
        if (eng::SceneManager::activeSceneName() != SceneNames::GameplayScene)
            return "autoplay plays a level: the scene is \"" +
                   eng::SceneManager::activeSceneName() + "\"";
        Pilot p(d, seconds, until);
        p.play();
        bool left = eng::SceneManager::activeSceneName() != SceneNames::GameplayScene;
        lastOutcome = !left && p.playerDead() ? "dead"
                      : !left                 ? "playing"
                      : RunValues::leveldone  ? "levelcomplete"
                      : RunValues::levelfail  ? "gameover"
                                              : eng::SceneManager::activeSceneName();
        lastWrongKills = p.wrongKills;
        d.out() << "autoplay: " << p.shots << " shots, " << p.kills << " kills, " << p.wrongKills
                << " wrong kills, " << p.t << " s, " << lastOutcome
                << (lastOutcome == "gameover" ? " (" + RunValues::failMessage + ")" : "") << "\n";
        return {};
    });
    eng::Driver::addStep(
        "autoplay",
        [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
            if (a.size() != 2) return "usage: expect autoplay levelcomplete|gameover|dead|playing";
            if (lastOutcome != a[1]) return "the autoplay ended with \"" + lastOutcome + "\"";
            if (lastWrongKills > 0)
                return "the autoplay killed " + std::to_string(lastWrongKills) +
                       " it should have spared";
            return {};
        },
        true);
    return true;
}();

}  // namespace
