/*
 * Makes timed attempts to place creatures, each drawing one template and one spawn point at
 * random. SpawnEnemy does the whole job: it checks the wave quota, refuses a point whose last
 * creature still exists, copies the template, adjusts the copy by mode and difficulty and reports
 * it to the level in survival. spawnedPositions runs parallel to enemyPositions and ties each
 * creature to its point, which the revive uses as well.
 */
#include "game/npc/SharkSpawner.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/data/RunValues.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/npc/EnemyAI.hpp"
#include "game/npc/NPCPoolManager.hpp"
#include "game/npc/SharkAI.hpp"

ENG_REGISTER(SharkSpawner)

void SharkSpawner::describe(eng::TypeBuilder<SharkSpawner>& t) {
    t.field("SpawnOnStart", &SharkSpawner::SpawnOnStart)
        .field("AttackMode", &SharkSpawner::AttackMode)
        .field("enemyTemplates", &SharkSpawner::enemyTemplates)
        .field("enemyPositions", &SharkSpawner::enemyPositions)
        .field("parent", &SharkSpawner::parent)
        .field("followPlayer", &SharkSpawner::followPlayer)
        .field("fleePoint", &SharkSpawner::fleePoint)
        .field("enableObjects", &SharkSpawner::enableObjects)
        .field("disableObjects", &SharkSpawner::disableObjects)
        .field("next", &SharkSpawner::next)
        .field("frequency", &SharkSpawner::frequency)
        .field("autoSpawner", &SharkSpawner::autoSpawner)
        .field("difficulty", &SharkSpawner::difficulty)
        .field("spawnedPositions", &SharkSpawner::spawnedPositions)
        .op("StartAutoSpawner", &SharkSpawner::StartAutoSpawner)
        .op("StopSpawner", &SharkSpawner::StopSpawner)
        .op("IncreaseDifficulty", &SharkSpawner::IncreaseDifficulty)
        .op("SurvivalRevive", &SharkSpawner::SurvivalRevive)
        .op("SpawnEnemy", &SharkSpawner::SpawnEnemy);
}

void SharkSpawner::start() {
    // One empty slot for each spawn point, so all of them begin as free.
    spawnedPositions.assign(enemyPositions.size(), {});
    // SpawnOnStart can only switch the timer on; when it is false, autoSpawner keeps its own
    // setting.
    if (SpawnOnStart) autoSpawner = true;
    EnableDisableObjects();
    if (enemyTemplates.empty() || enemyPositions.empty())
        eng::logWarning(
            gameObject().name +
            ": SharkSpawner has no creature templates or no spawn points; it spawns nothing");
}

void SharkSpawner::update() {
    if (!autoSpawner) return;
    NPCPoolManager* pool = NPCPoolManager::instance.get();
    // next is not moved during bullet time, so an attempt that came due meanwhile happens on the
    // first update afterwards.
    if (pool && pool->frozen) return;  // bullet time: nobody new walks in
    if (eng::Time::time() < next) return;
    SpawnEnemy();
    // Moves on whether or not anything was spawned: a draw of a taken point costs a full interval.
    next = eng::Time::time() + frequency;
}

void SharkSpawner::StartAutoSpawner() { autoSpawner = true; }
void SharkSpawner::StopSpawner() { autoSpawner = false; }

void SharkSpawner::IncreaseDifficulty() {
    difficulty += 1;
    // Starting from 4 the interval becomes 3, then 2, and stays there, while difficulty goes on
    // rising.
    if (frequency > 2) frequency -= 1;
}

void SharkSpawner::EnableDisableObjects() {
    for (auto& o : enableObjects)
        if (o) o->setActive(true);
    for (auto& o : disableObjects)
        if (o) o->setActive(false);
}

eng::GameObject* SharkSpawner::SpawnEnemy() {
    if (enemyTemplates.empty() || enemyPositions.empty()) return nullptr;
    // SpawnEnemy can be called by name, apart from the timer, so the two lists are matched here
    // before either is indexed.
    if (spawnedPositions.size() != enemyPositions.size())
        spawnedPositions.resize(enemyPositions.size());
    LevelCalls* calls = LevelCalls::current();
    bool survival = RunValues::modeType == ModeType::Survival;
    if (survival && calls && calls->SurvivalWaveFull()) {
        autoSpawner = false;
        return nullptr;
    }

    // The list size as upper bound relies on the integer range leaving that bound out.
    int ti = eng::Random::range(0, static_cast<int>(enemyTemplates.size()));
    int pi = eng::Random::range(0, static_cast<int>(enemyPositions.size()));
    const eng::TemplateRef& tpl = enemyTemplates[static_cast<size_t>(ti)];
    eng::Transform* point = enemyPositions[static_cast<size_t>(pi)].get();
    // An empty template or point ends the attempt; no other pair is drawn.
    if (!tpl || !point) return nullptr;
    if (spawnedPositions[static_cast<size_t>(pi)]) return nullptr;  // still taken

    // The position comes from the spawn point, but the rotation is the template's own.
    eng::GameObject* copy =
        eng::instantiate(*tpl, point->position(), tpl->transform().rotation(), parent.get());
    // Kill accounting compares the template's own name.
    for (size_t at; (at = copy->name.find("(Clone)")) != std::string::npos;)
        copy->name.erase(at, 7);
    spawnedPositions[static_cast<size_t>(pi)] = copy;

    auto* ai = copy->getComponent<EnemyAI>();
    auto* dm = copy->getComponent<DamageManager>();
    if (RunValues::modeType == ModeType::Hunter && ai && ai->redArrow)
        ai->redArrow->setActive(false);
    if (ai && dm) {
        if (AttackMode) {
            // At difficulty 3 an attacker gains 6 damage and 90 maximum hp. The changes go to the
            // copy, so the next spawn starts from the template's values again.
            if (ai->attacker) {
                ai->ignorePlayer = !followPlayer;
                ai->attackDamage += 2 * difficulty;
                dm->maxHp += 30 * difficulty;
                ai->BoostDetectRange();
                eng::GameObject* player = calls ? calls->playerObject() : nullptr;
                if (followPlayer && player) ai->SetTarget(*player);
            }
            if (ai->runner) {
                // An attack-mode runner takes the spawner's flee point even when it already has
                // one, unlike the harmless creatures below.
                if (fleePoint) ai->fleePoint = &fleePoint->gameObject();
                dm->maxHp += 30 * difficulty;
                ai->BoostDetectRange();
            }
        } else {
            ai->attacker = false;
            dm->maxHp = 100;
            // A harmless creature that is alarmed runs for the spawner's flee
            // point, unless its template brings its own.
            if (fleePoint && !ai->fleePoint) ai->fleePoint = &fleePoint->gameObject();
        }
    }

    // A beast (no navigation mesh) is tuned the same way as an attacker.
    if (auto* beast = copy->getComponent<SharkAI>(); beast && dm) {
        // Without followPlayer the beast is also told to ignore the player, so its own search can
        // only settle on civilians. The wider detectRange lets that search reach far across the
        // level.
        if (AttackMode && beast->attacker) {
            beast->ignorePlayer = !followPlayer;
            beast->attackDamage += 2 * difficulty;
            dm->maxHp += 30 * difficulty;
            beast->detectRange += 1000;
            eng::GameObject* player = calls ? calls->playerObject() : nullptr;
            if (followPlayer && player) beast->SetTarget(*player);
        } else if (!AttackMode) {
            beast->attacker = false;
            dm->maxHp = 100;
        }
    }

    if (survival && calls) {
        // Counted only once the copy exists. The quota is checked again straight away, so the
        // wave's last creature stops the timer without waiting for another attempt.
        calls->CreatureSpawned();
        if (calls->SurvivalWaveFull()) autoSpawner = false;
    }
    return copy;
}

// Puts the surviving creatures back on the points they came from, matched by index; destroyed ones
// and missing points are passed over. It does not touch the timer.
void SharkSpawner::SurvivalRevive() {
    for (size_t i = 0; i < spawnedPositions.size() && i < enemyPositions.size(); ++i)
        if (spawnedPositions[i] && enemyPositions[i])
            spawnedPositions[i]->transform().setPosition(enemyPositions[i]->position());
}
