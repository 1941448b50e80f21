#pragma once
// What the NPC brains look for: the characters they may attack, found through
// the few tagged objects rather than every collider in range.
#include <initializer_list>

#include "engine/math/vec.hpp"

namespace eng {
class GameObject;
}
class DamageManager;

namespace npc {

// The damage receiver of a character, from the object itself or one of its parents.
DamageManager* receiverOf(eng::GameObject& obj);

// The nearest living character within `range` of `from` among the objects with
// one of `tags` ("Player" left out when `ignorePlayer`). A character's tagged
// part stands for the whole character. Null when there is none.
eng::GameObject* nearestTarget(eng::Vec3 from, float range, std::initializer_list<const char*> tags,
                               bool ignorePlayer);

}  // namespace npc
