/*
 * Samples one named button, one key and one axis through Input on each update and adds the
 * readings to counters exposed as fields, which the Clear op zeroes.
 */
#include "engine/input/input_probe.hpp"

#include "engine/input/input.hpp"

namespace eng {

ENG_REGISTER(InputProbe)

void InputProbe::describe(TypeBuilder<InputProbe>& t) {
    t.field("button", &InputProbe::button)
        .field("key", &InputProbe::key)
        .field("axis", &InputProbe::axis)
        .field("heldFrames", &InputProbe::heldFrames)
        .field("downCount", &InputProbe::downCount)
        .field("upCount", &InputProbe::upCount)
        .field("keyHeldFrames", &InputProbe::keyHeldFrames)
        .field("keyDownCount", &InputProbe::keyDownCount)
        .field("axisSum", &InputProbe::axisSum)
        .field("axisLast", &InputProbe::axisLast)
        .op("Clear", &InputProbe::Clear);
}

// Only the tallies are zeroed; button, key and axis keep their values, so counting resumes at the
// next update.
void InputProbe::Clear() {
    heldFrames = downCount = upCount = keyHeldFrames = keyDownCount = 0;
    axisSum = axisLast = 0;
}

void InputProbe::update() {
    if (!button.empty()) {
        // Each bool adds 0 or 1: a press held for three updates leaves heldFrames at 3 and
        // downCount at 1.
        heldFrames += Input::getButton(button);
        downCount += Input::getButtonDown(button);
        upCount += Input::getButtonUp(button);
    }
    if (key != Key::None) {
        keyHeldFrames += Input::getKey(key);
        keyDownCount += Input::getKeyDown(key);
    }
    if (!axis.empty()) {
        axisLast = Input::getAxis(axis);
        axisSum += axisLast;
    }
}

}  // namespace eng
