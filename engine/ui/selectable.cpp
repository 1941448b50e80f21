/*
 * Turns the pointer events a control receives into a look for its graphic. The pointer callbacks
 * only record state, as the ids pressing the control and a hover flag, and refreshLook later reads
 * that state with `interactable` to pick one tint or sprite. Disabling the control drops the
 * recorded state.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/image.hpp"

namespace eng::ui {

ENG_REGISTER(Selectable)

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("highlightedSprite", &Selectable::highlightedSprite)
        .field("pressedSprite", &Selectable::pressedSprite)
        .field("disabledSprite", &Selectable::disabledSprite)
        .op("SetInteractable", &Selectable::SetInteractable);
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

// Works from a blank slate: the tint goes to white and an Image loses its override before the
// transition applies its own, so nothing lingers when `transition` changes at run time. Disabled
// beats pressed, and pressed beats hover.
void Selectable::refreshLook() {
    Graphic* g = graphic();
    if (!g) return;
    bool disabled = !interactable;
    bool pressed = !disabled && isPressed();
    bool hover = !disabled && hovered_;
    g->setTint(Color::white());
    if (auto* img = componentAs<Image>(g)) img->setSpriteOverride(nullptr);
    if (transition == Transition::ColorTint) {
        g->setTint(disabled  ? disabledColor
                   : pressed ? pressedColor
                   : hover   ? highlightedColor
                             : normalColor);
    } else if (transition == Transition::SpriteSwap) {
        if (auto* img = componentAs<Image>(g)) {
            // In the normal state this is null, which leaves the override cleared.
            const eng::Image* p = disabled  ? disabledSprite.get()
                                  : pressed ? pressedSprite.get()
                                  : hover   ? highlightedSprite.get()
                                            : nullptr;
            img->setSpriteOverride(p);
        }
    }
}

void Selectable::onPointerDown(const PointerData& p) {
    // An id is held once even if its press arrives twice; with two pointers down, the control
    // stays pressed until both are released.
    if (std::find(pressedBy_.begin(), pressedBy_.end(), p.pointerId) == pressedBy_.end())
        pressedBy_.push_back(p.pointerId);
}

void Selectable::onPointerUp(const PointerData& p) { std::erase(pressedBy_, p.pointerId); }

// Without this, a control disabled in mid-press would still count as pressed when enabled again.
void Selectable::onDisable() {
    pressedBy_.clear();
    hovered_ = false;
}

}  // namespace eng::ui
