/*
 * Copies world position and rotation down two trees at once, led by the target's children.
 */
#include "engine/anim/copy_pose.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"

namespace eng {

namespace {
Transform* childNamed(const Transform& t, const std::string& name) {
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* c = t.child(i); c->gameObject().name == name) return c;
    return nullptr;
}
}  // namespace

void copyPose(Transform& from, Transform& to, const PosePartCall& eachPart) {
    // Goes before the loop: a child placed first would be carried along again when its parent
    // moves.
    to.setPositionAndRotation(from.position(), from.rotation());
    for (int i = 0; i < to.childCount(); ++i) {
        Transform& c = *to.child(i);
        if (Transform* s = childNamed(from, c.gameObject().name)) copyPose(*s, c, eachPart);
    }
    if (eachPart) eachPart(from, to);
}

}  // namespace eng
