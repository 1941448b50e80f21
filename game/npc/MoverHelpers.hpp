#pragma once
// What the scripted movers share.
#include "engine/core/object.hpp"
#include "engine/math/vec.hpp"

namespace eng {
class Component;
class Transform;
}  // namespace eng

namespace movers {
// The marker tagged `tag`; none is a content fault, logged for `who`.
eng::Transform* markerTagged(const eng::Component& who, const char* tag);
// Faces `goal` and moves toward it by at most `step`, never past it.
void stepToward(eng::Transform& t, eng::Vec3 goal, float step);
}  // namespace movers
