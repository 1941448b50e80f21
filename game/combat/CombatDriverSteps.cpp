// The combat's own driver steps:
//
//   destroy PATH     destroys the object now, as a timed end or a scene event
//                    would (a bullet half-way through a bullet-camera shot)
//   aim PATH [TOLERANCE]
//                    turns the view at the centre of what is drawn of the object
//                    (its visible bounds) through the look controller's aim
//                    targets, as a finger on the look pad would, and runs frames
//                    until the eased view rests on it (within TOLERANCE degrees,
//                    0.1 by default), for scripts that must hit something. When
//                    the object has colliders, the ray along the view must meet
//                    one of them first.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/driver/driver.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "game/combat/AS_Bullet.hpp"
#include "game/combat/FPSController.hpp"

namespace {

constexpr int kMaxFrames = 600;  // ten seconds at 60 frames a second

std::optional<eng::Vec3> visibleCentre(const eng::GameObject& g) {
    std::optional<eng::Vec3> lo, hi;
    for (eng::Renderer* r : g.getComponentsInChildren<eng::Renderer>()) {
        if (!r->enabled()) continue;
        eng::Vec3 a, b;
        r->localBounds(a, b);
        eng::Mat4 m = r->drawMatrix();
        for (int i = 0; i < 8; ++i) {
            eng::Vec3 w =
                m.transformPoint({i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z});
            if (!lo) lo = hi = w;
            lo = eng::Vec3{std::min(lo->x, w.x), std::min(lo->y, w.y), std::min(lo->z, w.z)};
            hi = eng::Vec3{std::max(hi->x, w.x), std::max(hi->y, w.y), std::max(hi->z, w.z)};
        }
    }
    if (!lo) return std::nullopt;
    return (*lo + *hi) * 0.5f;
}

// Heading and elevation of a direction, in degrees, as the look controller
// counts them: yaw about up from forward toward right, pitch up from level.
struct Angles {
    float yaw, pitch;
};
Angles anglesOf(eng::Vec3 v) {
    return {std::atan2(v.x, v.z) * eng::mathf::kRad2Deg,
            std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * eng::mathf::kRad2Deg};
}
float wrap180(float a) {
    a = std::fmod(a + 180, 360.0f);
    return (a < 0 ? a + 360 : a) - 180;
}

bool inSubtree(const eng::GameObject& g, const eng::GameObject& root) {
    for (const eng::Transform* t = &g.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

std::string aim(const eng::Driver::Args& a, eng::Driver& d) {
    float tol = 0.1f;
    if ((a.size() != 2 && a.size() != 3) || (a.size() == 3 && !eng::Driver::toFloat(a[2], tol)) ||
        tol <= 0)
        return "usage: aim PATH [TOLERANCE]";
    eng::GameObject* target = eng::Engine::get().findPath(a[1]);
    if (!target) return "no object at \"" + a[1] + "\"";
    FPSController* look = eng::findObjectOfType<FPSController>();
    if (!look) return "no active look controller (FPSController) in the scene";
    if (eng::Time::timeScale() <= 0) return "the game is paused: the view cannot turn";
    eng::Transform& body = look->FPSmain ? look->FPSmain->transform() : look->transform();
    for (int frame = 0; frame <= kMaxFrames; ++frame) {
        std::optional<eng::Vec3> centre = visibleCentre(*target);
        if (!centre) return "\"" + a[1] + "\" draws nothing to aim at";
        const eng::Transform& cam = look->FPSCamera ? look->FPSCamera->transform() : body;
        // Directions in the frame the controller turns in: its body's parent,
        // then the rest pose it started from.
        eng::Quat frameRot = (body.parent() ? body.parent()->rotation() : eng::Quat::identity()) *
                             look->originalRotation;
        eng::Quat toFrame = eng::Quat::inverse(frameRot);
        eng::Vec3 to = *centre - cam.position();
        Angles want = anglesOf(toFrame * to), have = anglesOf(toFrame * cam.forward());
        float yawError = wrap180(want.yaw - have.yaw), pitchError = want.pitch - have.pitch;
        bool resting = std::fabs(look->rotationXtemp - look->rotationX) < tol &&
                       std::fabs(look->rotationYtemp - look->rotationY) < tol &&
                       std::fabs(look->stunY) < tol;
        if (resting && std::fabs(yawError) <= tol && std::fabs(pitchError) <= tol) {
            eng::RaycastHit hit;
            bool hasColliders = !target->getComponentsInChildren<eng::Collider>().empty();
            // What a bullet would strike first: characters' whole-body colliders
            // let shots through to their parts.
            if (hasColliders &&
                eng::Physics::raycast(cam.position(), cam.forward(), hit, eng::Physics::kInfinity,
                                      AS_Bullet::kHitMask) &&
                hit.collider && !inSubtree(hit.collider->gameObject(), *target))
                return "the view rests on \"" + a[1] + "\", but \"" +
                       eng::objectPath(hit.collider->gameObject()) + "\" is in the way";
            d.out() << "aimed at " << a[1] << " in " << frame << " frames\n";
            return {};
        }
        // Like a player's finger: move the aim targets by what is still off,
        // and let the view ease after them.
        look->rotationXtemp = look->rotationX + yawError;
        look->rotationYtemp = look->rotationY + pitchError;
        if (look->rotationYtemp < look->minimumY || look->rotationYtemp > look->maximumY)
            return "\"" + a[1] + "\" is out of the view's reach (pitch " +
                   std::to_string(look->rotationYtemp) + ")";
        d.frames(1);
    }
    return "the view did not come to rest on \"" + a[1] + "\"";
}

const bool added [[maybe_unused]] = [] {
    eng::Driver::addStep("destroy", [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
        if (a.size() != 2) return "usage: destroy PATH";
        eng::GameObject* obj = eng::Engine::get().findPath(a[1]);
        if (!obj) return "no object at \"" + a[1] + "\"";
        eng::destroy(*obj);
        return {};
    });
    eng::Driver::addStep("aim", aim);
    return true;
}();

}  // namespace
