/*
 * Turns pointer presses on a UI object into held input. The pointer handlers only record state,
 * and publishInput() turns it into a button, a key and a tint; the object is an input source while
 * enabled.
 */
#include "engine/touch/touch_button.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace eng {

ENG_REGISTER(TouchButton)

void TouchButton::describe(TypeBuilder<TouchButton>& t) {
    t.field("button", &TouchButton::button)
        .field("key", &TouchButton::key)
        .field("targetGraphic", &TouchButton::targetGraphic)
        .field("pressedColor", &TouchButton::pressedColor);
}

TouchButton::~TouchButton() { Input::removeSource(this); }

ui::Graphic* TouchButton::graphic() const {
    if (ui::Graphic* g = targetGraphic.get()) return g;
    // Asked every frame; the object's components stay while the structure does.
    const std::uint64_t version = Engine::get().structureVersion();
    // The component lookup is repeated only when the structure version changes; the initial
    // all-ones value forces the first one.
    if (ownGraphicAt_ != version) {
        ownGraphic_ = getComponent<ui::Graphic>();
        ownGraphicAt_ = version;
    }
    return ownGraphic_.get();
}

void TouchButton::onEnable() { Input::addSource(this); }

void TouchButton::onDisable() {
    Input::removeSource(this);
    // Dropped so that a finger down at disabling does not still count as held after the next
    // enable.
    pointers_.clear();
    tapped_ = false;
    if (ui::Graphic* g = graphic()) g->setTint(Color::white());
}

void TouchButton::onPointerDown(const ui::PointerData& p) {
    if (std::find(pointers_.begin(), pointers_.end(), p.pointerId) == pointers_.end())
        pointers_.push_back(p.pointerId);
    tapped_ = true;
}

void TouchButton::onPointerUp(const ui::PointerData& p) { std::erase(pointers_, p.pointerId); }

void TouchButton::publishInput() {
    // tapped_ covers a press whose release has already emptied pointers_, and is used up by one
    // publish.
    bool on = isHeld() || tapped_;
    tapped_ = false;
    if (on) {
        Input::holdButton(held_.button(button));
        if (key != Key::None) Input::holdKey(key);
    }
    if (ui::Graphic* g = graphic()) g->setTint(on ? pressedColor : Color::white());
}

}  // namespace eng
