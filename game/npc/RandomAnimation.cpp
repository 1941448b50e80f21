/*
 * Fetches the animator from its own object at each activation, replacing an assigned one, and does
 * nothing without animator or clip.
 */
#include "game/npc/RandomAnimation.hpp"

#include "engine/anim/animator.hpp"

ENG_REGISTER(RandomAnimation)

void RandomAnimation::describe(eng::TypeBuilder<RandomAnimation>& t) {
    t.field("animator", &RandomAnimation::animator).field("animClip", &RandomAnimation::animClip);
}

void RandomAnimation::onEnable() {
    animator = getComponent<eng::Animator>();
    if (animator && animClip) animator->play(animClip->name);
}
