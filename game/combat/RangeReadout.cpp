/*
 * Measures along the view camera every frame, keeps the nearest solid hit in `distance` and shows
 * it as text. WindIndicator reads `distance` for its drift, so it is stored even when no text is
 * set.
 */
#include "game/combat/RangeReadout.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/text.hpp"
#include "game/combat/AS_Bullet.hpp"

ENG_REGISTER(RangeReadout)

void RangeReadout::describe(eng::TypeBuilder<RangeReadout>& t) {
    t.field("view", &RangeReadout::view)
        .field("text", &RangeReadout::text)
        .field("maxRange", &RangeReadout::maxRange)
        .field("distance", &RangeReadout::distance);
}

float RangeReadout::Measure(eng::Vec3 from, eng::Vec3 dir, float maxRange) {
    // Kept between calls to reuse its storage, so calls must not overlap.
    static std::vector<eng::RaycastHit> hits;
    // What a bullet would strike: not the water, zones or whole-body colliders.
    eng::Physics::raycastAll(from, dir, hits, maxRange, AS_Bullet::kHitMask);
    float best = -1;
    // No order of the hits is assumed: 90, 40 and 60 give 40.
    for (const eng::RaycastHit& h : hits) {
        if (!h.collider || h.collider->isTrigger) continue;
        eng::GameObject& g = h.collider->gameObject();
        // The tag is read at the root, so any collider under the player is passed over and what
        // lies behind it counts.
        if (g.transform().root().gameObject().compareTag("Player")) continue;
        if (best < 0 || h.distance < best) best = h.distance;
    }
    return best;
}

std::string RangeReadout::Shown(float d) {
    return d < 0 ? "---" : std::to_string(static_cast<int>(std::lround(d))) + " m";
}

void RangeReadout::update() {
    eng::Camera* cam = view ? view.get() : eng::Camera::main();
    if (!cam) return;
    eng::Transform& tr = cam->transform();
    distance = Measure(tr.position(), tr.forward(), maxRange);
    if (!text) return;
    std::string shown = Shown(distance);
    if (text->text != shown) text->text = shown;
}
