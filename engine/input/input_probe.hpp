#pragma once
// Counts what the game would read from one named button, key and axis, frame by
// frame. An automation aid: scripts check the counters to see exactly how long a
// control was held.
//   {"type": "InputProbe", "button": "Fire1", "key": "R", "axis": "Mouse X"}
#include <string>

#include "engine/core/component.hpp"
#include "engine/input/key_code.hpp"

namespace eng {

class InputProbe : public Component {
    ENG_COMPONENT(InputProbe)
    std::string button;
    Key key = Key::None;
    std::string axis;

    int heldFrames = 0;  // frames in which the button read as held
    int downCount = 0;
    int upCount = 0;
    int keyHeldFrames = 0;
    int keyDownCount = 0;
    float axisSum = 0;   // sum of the axis over all frames
    float axisLast = 0;  // the axis in the last frame

    void Clear();
    void update() override;
};

}  // namespace eng
