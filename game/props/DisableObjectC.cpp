/*
 * Each activation cancels the pending Hide before queuing another, so a timer left from an earlier
 * showing cannot cut the new one short.
 */
#include "game/props/DisableObjectC.hpp"

#include "engine/core/game_object.hpp"

ENG_REGISTER(DisableObjectC)

void DisableObjectC::describe(eng::TypeBuilder<DisableObjectC>& t) {
    t.field("duration", &DisableObjectC::duration).op(Op::Hide, &DisableObjectC::Hide);
}

void DisableObjectC::onEnable() {
    cancelInvoke(Op::Hide);
    invoke(Op::Hide, duration);
}

void DisableObjectC::Hide() { gameObject().setActive(false); }
