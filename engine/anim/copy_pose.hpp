#pragma once
// Pose transfer between two models built from the same named parts, as a dead body
// takes over the pose of the living character it replaces:
//
//   eng::copyPose(character.transform(), body.transform());
//
// `to` takes `from`'s world position and rotation; then each direct child of `to`
// is matched with the first direct child of `from` that has the same name, and the
// pair is copied the same way, down the whole tree. Parts of `to` without a match
// (and everything below them) keep the pose they had relative to their parent;
// parts of `from` without a match are left out. Scale is not copied: each model
// keeps its own. `eachPart`, when given, is called for every matched pair after
// the pair and all its children have been copied (the root pair last).
#include <functional>

namespace eng {

class Transform;

using PosePartCall = std::function<void(Transform& from, Transform& to)>;

void copyPose(Transform& from, Transform& to, const PosePartCall& eachPart = {});

}  // namespace eng
