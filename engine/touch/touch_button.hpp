#pragma once
// An on-screen button of the touch-controls layer: while a finger (or the mouse)
// holds it, it emits the named button `button` ("Fire1", "Fire2", "Jump") and/or
// the virtual key `key` (R reload, Q switch gun, Z X C V aim offset, LeftShift
// breath). Needs a raycast-target graphic on its object (an Image, transparent or
// not) to catch the pointer. A press and release between two frames still reads as
// held for one frame.
//   {"type": "TouchButton", "button": "Fire1"}
//   {"type": "TouchButton", "key": "LeftShift"}
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_handler.hpp"

namespace eng {

class TouchButton : public Component, public ui::PointerHandler, public VirtualInputSource {
    ENG_COMPONENT(TouchButton)
    ~TouchButton() override;

    std::string button;
    Key key = Key::None;
    Ref<ui::Graphic> targetGraphic;  // tinted while held; defaults to the graphic on this object
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};

    bool isHeld() const { return !pointers_.empty(); }

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const ui::PointerData& p) override;
    void onPointerUp(const ui::PointerData& p) override;
    void publishInput() override;

  private:
    ui::Graphic* graphic() const;
    mutable Ref<ui::Graphic> ownGraphic_;  // the graphic on this object, as last found
    mutable std::uint64_t ownGraphicAt_ = ~std::uint64_t{0};  // at this structure version
    std::vector<int> pointers_;
    bool tapped_ = false;
    NamedId held_;
};

}  // namespace eng
