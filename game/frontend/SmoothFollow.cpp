/*
 * Moves the camera once a frame in lateUpdate: heading and height are eased first, then the
 * position is built from them and aimed. Other screens steer it through the static instance.
 */
#include "game/frontend/SmoothFollow.hpp"

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quat.hpp"

ENG_REGISTER(SmoothFollow)

eng::Ref<SmoothFollow> SmoothFollow::instance;

void SmoothFollow::describe(eng::TypeBuilder<SmoothFollow>& t) {
    t.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("heightDamping", &SmoothFollow::heightDamping);
}

void SmoothFollow::awake() { instance = this; }

void SmoothFollow::lateUpdate() {
    if (!target) return;
    eng::Vec3 goal = target->position();
    float wantedHeading = target->eulerAngles().y;
    float wantedHeight = goal.y + height;
    eng::Transform& me = transform();
    float heading = eng::mathf::lerpAngle(me.eulerAngles().y, wantedHeading,
                                          rotationDamping * eng::Time::deltaTime());
    // With heightDamping 2 and a frame of 0.1 s the factor is 0.2, so a gap of 5 closes by 1. The
    // clamp keeps a long frame from overshooting.
    float y = eng::mathf::lerp(me.position().y, wantedHeight,
                               eng::mathf::clamp01(heightDamping * eng::Time::deltaTime()));
    // Only the heading turns the offset, so distance is measured horizontally.
    eng::Vec3 p = goal - (eng::Quat::euler(0, heading, 0) * eng::Vec3::forward()) * distance;
    p.y = y;
    me.setPosition(p);
    me.lookAt(goal);
}
