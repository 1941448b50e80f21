/*
 * Populates a scene with walkers on a one-second timer that starts in awake. A tick first drops
 * vanished walkers from the list and the live count, then checks the global flags and the cap, and
 * only then spends an attempt on a random root and template. The new walker takes its goal and
 * route from that root and its speed from this component, depending on which walking components it
 * carries. The timer ends when the attempts are used up or there is nothing to choose from.
 */
#include "game/npc/GeneratePoints.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "game/data/Global.hpp"
#include "game/npc/NavController.hpp"
#include "game/npc/PatrolBehavior.hpp"
#include "game/npc/WalkHandle.hpp"

ENG_REGISTER(GeneratePoints)

void WalkPoints::describe(eng::TypeBuilder<WalkPoints>& t) {
    t.field("points", &WalkPoints::points);
}

void ObjectRoot::describe(eng::TypeBuilder<ObjectRoot>& t) {
    t.field("walkPoints", &ObjectRoot::walkPoints)
        .field("targetPos", &ObjectRoot::targetPos)
        .field("generatePoint", &ObjectRoot::generatePoint);
}

void GeneratePoints::describe(eng::TypeBuilder<GeneratePoints>& t) {
    t.field("generateObjects", &GeneratePoints::generateObjects)
        .field("objId", &GeneratePoints::objId)
        .field("maxObsAtATime", &GeneratePoints::maxObsAtATime)
        .field("totalObjs2Gen", &GeneratePoints::totalObjs2Gen)
        .field("TotalObjectGen", &GeneratePoints::TotalObjectGen)
        .field("objectRoot", &GeneratePoints::objectRoot)
        .field("walkSpeed", &GeneratePoints::walkSpeed)
        .field("runSpeed", &GeneratePoints::runSpeed)
        .field("aliveObjs", &GeneratePoints::aliveObjs)
        .field("parent", &GeneratePoints::parent)
        .field("generated", &GeneratePoints::generated)
        .op(Op::WalkAndRun, &GeneratePoints::WalkAndRun)
        .op("ObjDestroyed", &GeneratePoints::ObjDestroyed);
}

void GeneratePoints::awake() { invokeRepeating(Op::WalkAndRun, 0, 1); }

// An event for another id is ignored, and the count never drops below zero.
void GeneratePoints::ObjDestroyed(const std::string& parm) {
    if (parm == objId && aliveObjs > 0) aliveObjs -= 1;
}

namespace {
// The upper bound is exclusive: three entries give index 0, 1 or 2. An empty vector has no valid
// index, so callers must rule that out first.
template <class T>
const T& pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(eng::Random::range(0, static_cast<int>(v.size())))];
}
}  // namespace

void GeneratePoints::WalkAndRun() {
    // Walkers that are gone no longer count as alive.
    for (auto it = generated.begin(); it != generated.end();) {
        if (*it) {
            ++it;
            continue;
        }
        it = generated.erase(it);
        ObjDestroyed(objId);
    }
    // This return and the next come before the attempt is counted, so a paused or full scene uses
    // up no attempts.
    if (!Global::genObjs || Global::isPause || Global::isGameOver || Global::isSuccess) return;
    if (aliveObjs >= maxObsAtATime) return;
    if (generateObjects.empty() || objectRoot.empty()) {
        if (!warned_)
            eng::logContent(*this, "no templates or no generation points; it makes nothing");
        warned_ = true;
        cancelInvoke(Op::WalkAndRun);
        return;
    }
    // Counted before the copy is made, so a missing template or point still costs an attempt. With
    // a total of 3, the third attempt cancels the timer below, whether or not it made a walker.
    totalObjs2Gen += 1;
    const ObjectRoot& root = pick(objectRoot);
    const eng::TemplateRef& tmpl = pick(generateObjects);
    eng::GameObject* copy = nullptr;
    if (tmpl && root.generatePoint) {
        copy = eng::instantiate(*tmpl, root.generatePoint->position(),
                                root.generatePoint->rotation(), parent.get());
    } else {
        eng::logContent(*this,
                        "a template or a generation point is missing; the attempt makes nothing");
    }
    if (copy) {
        copy->name = tmpl->name;  // "Deer", not "Deer(Clone)"
        if (auto* nav = copy->getComponent<NavController>()) nav->target = root.targetPos;
        if (auto* patrol = copy->getComponent<PatrolBehavior>();
            patrol && !root.walkPoints.empty()) {
            patrol->walkPoints = pick(root.walkPoints).points;
            // One walker in three hurries along.
            patrol->patrolWalkSpeed = eng::Random::range(0, 3) == 0 ? runSpeed : walkSpeed;
        }
        if (auto* walk = copy->getComponent<WalkHandle>(); walk && !root.walkPoints.empty()) {
            walk->patrolPoints = pick(root.walkPoints).points;
            walk->patrolWalkSpeed = walkSpeed;
            // Enabled last, once its route and speed are in place.
            walk->setEnabled(true);
        }
        aliveObjs += 1;
        generated.push_back(copy);
    }
    if (totalObjs2Gen >= TotalObjectGen) cancelInvoke(Op::WalkAndRun);
}
