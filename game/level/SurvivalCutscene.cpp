/*
 * Extends the CutscenePlayer update with movement for the second shot, applied each frame while
 * that shot is marked active.
 */
#include "game/level/SurvivalCutscene.hpp"

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

ENG_REGISTER(SurvivalCutscene)

void SurvivalCutscene::describe(eng::TypeBuilder<SurvivalCutscene>& t) {
    t.base<CutscenePlayer>();
}

void SurvivalCutscene::update() {
    CutscenePlayer::update();
    if (scenes.size() < 2 || !scenes[1].act || !scenes[1].scene) return;
    eng::Transform& holder = scenes[1].scene->transform();
    // Scaling by frame time keeps the speed independent of frame rate: a 0.02 second frame moves
    // each child 0.16 units.
    for (int c = 0; c < 2 && c < holder.childCount(); ++c)
        holder.child(c)->translate(eng::Vec3::forward() * (-8 * eng::Time::deltaTime()));
}
