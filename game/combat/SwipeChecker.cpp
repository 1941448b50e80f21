#include "game/combat/SwipeChecker.hpp"

#include "engine/input/input.hpp"

ENG_REGISTER(SwipeChecker)

void SwipeChecker::describe(eng::TypeBuilder<SwipeChecker>& t) {
    t.field("onSwipeEvent", &SwipeChecker::onSwipeEvent).field("pressed", &SwipeChecker::pressed);
}

namespace {
bool firstTouchBegan() {
    return eng::Input::touchCount() > 0 && eng::Input::getTouch(0).phase == eng::TouchPhase::Began;
}

// A phone reads its touches. A desktop reads the left mouse button, and its touch
// screen too: the engine does not turn fingers into mouse clicks.
bool firstPressThisFrame() {
#ifdef __ANDROID__
    return firstTouchBegan();
#else
    return eng::Input::getMouseButtonDown(0) || firstTouchBegan();
#endif
}
}  // namespace

void SwipeChecker::update() {
    if (pressed || !firstPressThisFrame()) return;
    pressed = true;
    onSwipeEvent.invoke();
}
