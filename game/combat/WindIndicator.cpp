/*
 * Reads the wind from AS_Environment each frame and turns it into an arrow, a strength and a
 * sideways drift relative to the view. The drift needs a distance from RangeReadout; without one
 * its text is emptied while arrow and strength stay. Still air or a missing camera ends the step
 * early.
 */
#include "game/combat/WindIndicator.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/text.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/AS_Environment.hpp"
#include "game/combat/RangeReadout.hpp"

ENG_REGISTER(WindIndicator)

void WindIndicator::describe(eng::TypeBuilder<WindIndicator>& t) {
    t.field("view", &WindIndicator::view)
        .field("range", &WindIndicator::range)
        .field("shown", &WindIndicator::shown)
        .field("arrow", &WindIndicator::arrow)
        .field("strength", &WindIndicator::strength)
        .field("drift", &WindIndicator::drift)
        .field("muzzleSpeed", &WindIndicator::muzzleSpeed)
        .field("sideways", &WindIndicator::sideways);
}

namespace {
constexpr float kStill = 0.05f;  // weaker winds carry a shot less than a millimetre

void setText(eng::ui::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}
}  // namespace

const char* WindIndicator::Arrow(eng::Vec3 wind, eng::Vec3 forward) {
    static const char* arrows[] = {"↑", "↗", "→", "↘", "↓", "↙", "←", "↖"};
    // Both bearings run clockwise from +z, so their difference is the wind's angle as seen from
    // the view.
    float deg =
        (std::atan2(wind.x, wind.z) - std::atan2(forward.x, forward.z)) * eng::mathf::kRad2Deg;
    // Wind along +x seen looking along +z is 90 degrees, index 2, "→". 350 degrees rounds to 8,
    // which the remainder wraps to 0, "↑".
    int i = static_cast<int>(std::lround(eng::mathf::repeat(deg, 360) / 45)) % 8;
    return arrows[i];
}

void WindIndicator::update() {
    AS_Environment* env = AS_Environment::instance.get();
    eng::Vec3 wind = env ? env->WindSpeed : eng::Vec3{};
    eng::Vec3 flat{wind.x, 0, wind.z};
    bool blowing = wind.magnitude() >= kStill;
    if (shown && shown->activeSelf() != blowing) shown->setActive(blowing);
    // Cleared before the early returns so that no old drift outlives its reading.
    sideways = 0;
    eng::Camera* cam = view ? view.get() : eng::Camera::main();
    if (!blowing || !cam) return;
    eng::Transform& tr = cam->transform();

    setText(arrow.get(), Arrow(flat, tr.forward()));
    char buf[64];
    std::snprintf(buf, sizeof buf, "WIND %.1f", wind.magnitude());
    setText(strength.get(), buf);

    float d = range ? range->distance : -1;
    // Covers both an unset readout and its -1 for no hit.
    if (d <= 0) {
        setText(drift.get(), "");
        return;
    }
    float speed =
        muzzleSpeed > 0 ? muzzleSpeed : AS_Bullet::ShotSpeed(AS_Bullet::kDefaultMuzzleVelocity);
    eng::Vec3 carried = AS_Bullet::WindDrift(wind, tr.forward(), d, speed);
    // Keeps just the part across the view: 0.3 units along its right reads "DRIFT 30 cm RIGHT".
    // Under half a centimetre rounds to 0 and names no side.
    sideways = eng::Vec3::dot(carried, tr.right());
    int cm = static_cast<int>(std::lround(std::fabs(sideways) * 100));
    std::snprintf(buf, sizeof buf, "DRIFT %d cm %s", cm,
                  cm == 0 ? "" : (sideways > 0 ? "RIGHT" : "LEFT"));
    setText(drift.get(), buf);
}
