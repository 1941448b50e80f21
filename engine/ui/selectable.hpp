#pragma once
// The common part of the UI's controls: the `interactable` flag and the look of the
// control's graphic in each state (normal, highlighted under the mouse, pressed,
// disabled), as a colour tint or a swapped picture. `targetGraphic` defaults to the
// graphic on the control's own object. A control that is not interactable still
// catches pointers (it blocks what is under it) but does nothing with them.
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/component.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_handler.hpp"

namespace eng::ui {

enum class Transition { None, ColorTint, SpriteSwap };

class Selectable : public Component, public PointerHandler {
    ENG_COMPONENT(Selectable)
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    AssetRef<eng::Image> highlightedSprite;
    AssetRef<eng::Image> pressedSprite;
    AssetRef<eng::Image> disabledSprite;

    void SetInteractable(bool on) { interactable = on; }
    bool isPressed() const { return !pressedBy_.empty(); }
    bool isHovered() const { return hovered_; }
    // Interactable and active.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    Graphic* graphic() const;

    // Puts the state's look on the graphic; run by the UI before drawing.
    virtual void refreshLook();

    void onPointerDown(const PointerData& p) override;
    void onPointerUp(const PointerData& p) override;
    void onPointerEnter() override { hovered_ = true; }
    void onPointerExit() override { hovered_ = false; }
    void onDisable() override;

  protected:
    std::vector<int> pressedBy_;
    bool hovered_ = false;
};

}  // namespace eng::ui

ENG_ENUM(eng::ui::Transition, "None", "ColorTint", "SpriteSwap")
