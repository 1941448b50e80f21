#pragma once
// The look pad of the touch-controls layer: a finger (or the mouse) dragged over it
// emits its movement as two axes, "Mouse X" and "Mouse Y" by default:
//   axis = movement in canvas units this frame x `sensitivity`, up positive.
// The first finger on the pad drives it until it lifts, wherever it goes. Needs a
// raycast-target graphic on its object (a transparent Image).
//   {"type": "TouchPad", "sensitivity": 0.1}
#include <string>

#include "engine/core/component.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/pointer_handler.hpp"

namespace eng {

class TouchPad : public Component, public ui::PointerHandler, public VirtualInputSource {
    ENG_COMPONENT(TouchPad)
    ~TouchPad() override;

    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 0.1f;

    bool isTouched() const { return touching_; }

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const ui::PointerData& p) override;
    void onDrag(const ui::PointerData& p) override;
    void onPointerUp(const ui::PointerData& p) override;
    void publishInput() override;

  private:
    bool touching_ = false;
    int pointer_ = 0;
    Vec2 moved_;  // canvas units since the last frame
    NamedId horizontal_, vertical_;
};

}  // namespace eng
