/*
 * Finds a scene marker by tag and moves a transform toward a point in bounded steps.
 */
#include "game/npc/MoverHelpers.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"

namespace movers {
eng::Transform* markerTagged(const eng::Component& who, const char* tag) {
    if (eng::GameObject* m = eng::findWithTag(tag)) return &m->transform();
    eng::logContent(who,
                    std::string("no marker tagged \"") + tag + "\" in the scene; it stays put");
    return nullptr;
}

void stepToward(eng::Transform& t, eng::Vec3 goal, float step) {
    eng::Vec3 d = goal - t.position();
    float left = d.magnitude();
    // Avoids dividing by a zero distance below. With 5 units left, a step of 2 covers 2/5 of the
    // way.
    if (left < 1e-5f) return;
    t.lookAt(goal);
    t.setPosition(t.position() + d * (std::min(step, left) / left));
}
}  // namespace movers
