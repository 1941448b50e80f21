#pragma once
// What the level's zones share.
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace props {
// The character a collider belongs to: the object of the nearest damage
// receiver at or above it, else the collider's own object.
eng::GameObject& characterOf(eng::Collider& c);
// A bullet in flight: zones, mines and stoppers let it pass.
bool isBullet(eng::Collider& c);
}  // namespace props
