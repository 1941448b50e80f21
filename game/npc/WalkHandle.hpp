#pragma once
// A wandering animal patrolling between points: it walks to each (within 5
// units), waits, and goes on to the next, round and round; `isFarword` false
// walks it backwards. It holds still through bullet time and the action
// camera (its waits still run out). Once `enemy` is set it is handed to
// physics: gravity on, the walk off.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/game_object.hpp"
#include "game/npc/PatrolBehavior.hpp"

class WalkHandle : public eng::Component {
    ENG_COMPONENT(WalkHandle)

    std::vector<eng::Ref<eng::Transform>> patrolPoints;
    float patrolWalkSpeed = 2;
    float delayAtPatrolPointMin = 2;
    float delayAtPatrolPointMax = 5;
    PatrolBehaviorState patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    int patrolPointIndex = 0;
    float timeToWaitBeforeNextMove = -1;
    eng::Ref<eng::GameObject> enemy;
    bool isFarword = true;

    void awake() override;
    void update() override;

    void UseGravity();
    // A hit sound heard from far off, at `position`, on an object of its own.
    void PlayAudioClipAnimalHit(const eng::AssetRef<eng::AudioClip>& clip, eng::Vec3 position,
                                float volume);

  private:
    bool warned_ = false;
};
