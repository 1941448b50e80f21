// Automation steps that feed and check named input:
//   button NAME down|up        hold or let go a named button ("Fire1", "Jump")
//   key NAME down|up           a keyboard or virtual key ("R", "LeftShift")
//   axis NAME VALUE|off        hold an axis at VALUE ("Mouse X"), or let it go
//   expect button NAME held|released
//   expect key NAME held|released
//   expect axis NAME VALUE     the axis read in the last frame, within 1e-4
// Input takes effect in the next frame the script runs.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/driver/driver.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"

namespace eng {

namespace {

void ensureInputSystem() {
    if (!Engine::get().system<InputSystem>())
        Engine::get().addSystem(std::make_unique<InputSystem>());
}

bool parseUpDown(const std::string& s, bool& down) {
    if (s == "down")
        down = true;
    else if (s == "up")
        down = false;
    else
        return false;
    return true;
}

bool parseNumber(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && !*end && std::isfinite(out);
}

const bool registered [[maybe_unused]] = [] {
    Driver::addStep("button", [](const Driver::Args& a, Driver&) {
        bool down;
        if (a.size() != 3 || a[1].empty() || !parseUpDown(a[2], down))
            return std::string("usage: button NAME down|up");
        ensureInputSystem();
        Input::setButton(a[1], down);
        return std::string();
    });
    Driver::addStep("key", [](const Driver::Args& a, Driver&) {
        bool down;
        if (a.size() != 3 || !parseUpDown(a[2], down))
            return std::string("usage: key NAME down|up");
        auto k = keyFromName(a[1]);
        if (!k || *k == Key::None) return "unknown key \"" + a[1] + "\"";
        ensureInputSystem();
        Input::injectKey(*k, down);
        return std::string();
    });
    Driver::addStep("axis", [](const Driver::Args& a, Driver&) {
        float v = 0;
        if (a.size() != 3 || a[1].empty() || (a[2] != "off" && !parseNumber(a[2], v)))
            return std::string("usage: axis NAME VALUE|off");
        ensureInputSystem();
        if (a[2] == "off")
            Input::clearAxis(a[1]);
        else
            Input::setAxis(a[1], v);
        return std::string();
    });
    Driver::addStep(
        "button",
        [](const Driver::Args& a, Driver&) {
            if (a.size() != 3 || (a[2] != "held" && a[2] != "released"))
                return std::string("usage: expect button NAME held|released");
            bool held = Input::getButton(a[1]);
            if (held == (a[2] == "held")) return std::string();
            return "button \"" + a[1] + "\" is " + (held ? "held" : "released");
        },
        true);
    Driver::addStep(
        "key",
        [](const Driver::Args& a, Driver&) {
            if (a.size() != 3 || (a[2] != "held" && a[2] != "released"))
                return std::string("usage: expect key NAME held|released");
            auto k = keyFromName(a[1]);
            if (!k) return "unknown key \"" + a[1] + "\"";
            bool held = Input::getKey(*k);
            if (held == (a[2] == "held")) return std::string();
            return "key \"" + a[1] + "\" is " + (held ? "held" : "released");
        },
        true);
    Driver::addStep(
        "axis",
        [](const Driver::Args& a, Driver&) {
            float want;
            if (a.size() != 3 || !parseNumber(a[2], want))
                return std::string("usage: expect axis NAME VALUE");
            float got = Input::getAxis(a[1]);
            if (std::fabs(got - want) <= 1e-4f * std::max(1.0f, std::fabs(want)))
                return std::string();
            return "axis \"" + a[1] + "\" is " + std::to_string(got);
        },
        true);
    return true;
}();

}  // namespace

}  // namespace eng
